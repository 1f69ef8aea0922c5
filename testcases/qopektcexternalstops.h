#pragma once
// External stops of an axis with NC-based safety: the selected stop input is
// set while the axis moves; the NC must brake it with that stop.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcExternalStops : public QoPekTcCommon
{
public:
    explicit QoPekTcExternalStops(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();

protected:
    // The stop of the selected input.
    PekStopReaction configuredStop() const override;
    bool expectsStop() const override { return true; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;
};
