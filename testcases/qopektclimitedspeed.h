#pragma once
// Safely limited speed of the drive: the drive runs above the limit of the
// selected level, which must stop it with the level's stop reaction.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafelyLimitedSpeed : public QoPekTcCommon
{
public:
    explicit QoPekTcSafelyLimitedSpeed(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();

protected:
    // The stop reaction the drive's configuration sets for the selected level.
    PekStopReaction configuredStop() const override;
    bool expectsStop() const override { return true; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;
};
