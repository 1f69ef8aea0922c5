#pragma once
// Safe speed monitor of the drive: its status bit reports that the speed lies
// above the monitored limit, and switches back once it lies the hysteresis below it.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafeSpeedMonitor : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeSpeedMonitor(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();

protected:
    bool acceptsDrive(const QoPekDrive& drive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    // The status bit switched when the speed passed the limit, and back.
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;
};
