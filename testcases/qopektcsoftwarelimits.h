#pragma once
// Safe software limits of an axis with NC-based safety: the axis moves over
// the selected end position, which must stop it with the configured stop reaction.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafeSoftwareLimits : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeSoftwareLimits(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();
    bool isModuloCheckNecessary() const override;

protected:
    // The stop reaction the configuration sets for a passed end position.
    PekStopReaction configuredStop() const override;
    bool expectsStop() const override { return true; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;
};
