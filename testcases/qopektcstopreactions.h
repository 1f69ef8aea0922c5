#pragma once
// Stop reactions of the drive: the selected stop is requested while the axis
// moves; the drive must brake within the stop's configured delay.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafeStopReactions : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeStopReactions(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();

protected:
    // The selected stop reaction.
    PekStopReaction configuredStop() const override;
    bool expectsStop() const override { return true; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;
};
