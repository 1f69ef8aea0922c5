#pragma once
// The brake test: the drive tests its motor holding brake or an external
// brake by holding the axis against a test torque with the brake closed.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcBrakeTest : public QoPekTcCommon
{
public:
    explicit QoPekTcBrakeTest(QoPekTest* pParent);
    static const QoPekTcTypeInfo& info();

protected:
    // Ends when the recording time is over, not at a standstill.
    bool stopsAtStandstill() const override { return false; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    bool checkTraceResults(QString& szMessage) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;
};
