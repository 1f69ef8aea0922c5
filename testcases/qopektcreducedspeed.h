#pragma once
// Safely reduced speed of an axis with NC-based safety: the axis runs above
// the speed of the selected level, which must stop it with the level's stop reaction.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafelyReducedSpeed : public QoPekTcCommon
{
public:
    explicit QoPekTcSafelyReducedSpeed(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();
    // "SGLevel" lists all four levels; its current index is the selected level less one.
    long getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx) override;

protected:
    // The stop reaction the configuration sets for the selected level.
    PekStopReaction configuredStop() const override;
    bool expectsStop() const override { return true; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;
};
