#pragma once
// Safely limited position of the drive: the drive passes a limit of the
// selected range, which must stop it with the configured stop reaction.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafelyLimitedPosition : public QoPekTcCommon
{
public:
    explicit QoPekTcSafelyLimitedPosition(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();

protected:
    // The stop reaction the drive's configuration sets for a passed range limit.
    PekStopReaction configuredStop() const override;
    bool expectsStop() const override { return true; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;
};
