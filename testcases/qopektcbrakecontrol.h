#pragma once
// Safe brake control by the drive: when the pulses are cancelled the drive
// closes the holding brake, which takes over the load.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcSafeBrakeControl : public QoPekTcCommon
{
public:
    explicit QoPekTcSafeBrakeControl(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();

protected:
    // Ends when the recording time is over, not at a standstill.
    bool stopsAtStandstill() const override { return false; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
    // The recording shows the brake closing (the brake control or the torque changes).
    void judgeRecording(QoPekTcVerdict& rVerdict) const override;
    QoPekTcLimit limitFor(const QString& szLimitTextId) const override;
};
