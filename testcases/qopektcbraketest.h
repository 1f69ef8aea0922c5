#pragma once
// The brake test: the drive tests its motor holding brake or an external
// brake by holding the axis against a test torque with the brake closed.

#include "qopektccommon.h"

class QoPekTest;

class QoPekTcBrakeTest : public QoPekTcCommon
{
public:
    explicit QoPekTcBrakeTest(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts = nullptr);
    static const QoPekTcTypeInfo& info();

protected:
    // Ends when the recording time is over, not at a standstill.
    bool stopsAtStandstill() const override { return false; }
    bool acceptsDrive(const QoPekDrive& drive) const override;
    QStringList choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const override;
    // Failed unless the recording shows the selected brake and sequence
    // tested with the configured test torque.
    bool checkTraceResults(QString& szMessage) const override;
    void adjustTraceSettings(QoPekTraceSettings& rSettings) const override;

public:
    // A new recording: nothing is judged until it is evaluated.
    long getTraceSettings(QoPekTraceSettings& rSettings) override;
    // Takes the recorded brake, sequence, torque and test time over, with
    // their limits and units.
    void onTraceDataCollected() override;

private:
    struct Verdict
    {
        bool bPassed;
        QString szMessageId;
        QStringList args; // fill the message's %1, %2
    };
    Verdict judge() const;
    // The drive parameter of the selected brake's and sequence's test torque; empty without both.
    QString testTorqueParameter() const;

    bool m_bJudged = false; // a recording was evaluated
};
