#include "qopektcbraketest.h"

#include "qopekmachinemodel.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;

QoPekTcBrakeTest::QoPekTcBrakeTest(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcBrakeTest::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SBT"),
        {selection("BrakeList", "Brake", "BrakeSelection"), selection("Sequence", "Sequence", "SequenceSelection")},
        {limitElement("LIMIT_SBT_BRAKE", "TestedBrake"), limitElement("LIMIT_SBT_SEQUENCE", "TestedSequence"),
         limitElement("LIMIT_SBT_TORQUE_B1_S1", "TestTorqueBrake1Sequence1"),
         limitElement("LIMIT_SBT_TORQUE_B1_S2", "TestTorqueBrake1Sequence2"),
         limitElement("LIMIT_SBT_TORQUE_B2_S1", "TestTorqueBrake2Sequence1"),
         limitElement("LIMIT_SBT_TORQUE_B2_S2", "TestTorqueBrake2Sequence2"),
         limitElement("LIMIT_SBT_TORQUE_DURING_TEST", "TorqueDuringTest"),
         limitElement("LIMIT_SBT_TEST_TIME", "TestTime")},
        {{QoPekTraceData::PEK_SELECTED_BRAKE, QStringLiteral("LIMIT_SBT_BRAKE")},
         {QoPekTraceData::PEK_TEST_SEQUENCE, QStringLiteral("LIMIT_SBT_SEQUENCE")},
         {QoPekTraceData::PEK_TORQUE_DURING_TEST, QStringLiteral("LIMIT_SBT_TORQUE_DURING_TEST")},
         {QoPekTraceData::PEK_BREAK_TEST_TIME, QStringLiteral("LIMIT_SBT_TEST_TIME")}},
        QStringList{QStringLiteral("10201")} + indexed(QStringLiteral("10209"), 2) +
            indexed(QStringLiteral("10220"), 2),
        {},
        1.0,
        true};
    return s_info;
}

bool QoPekTcBrakeTest::acceptsDrive(const QoPekDrive& drive) const
{
    // A brake under safe control, and the brake test set up for one of its brakes.
    return hasExtendedFunctions(drive) && unsignedValue(&drive, QStringLiteral("9602")) != 0 &&
           !choicesFor(QStringLiteral("BrakeList"), &drive).isEmpty();
}

QStringList QoPekTcBrakeTest::choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const
{
    if (!pDrive)
        return QStringList();
    if (szStepTyp == QLatin1String("BrakeList")) {
        // 10201: bit 0 the motor holding brake, bit 1 an external brake.
        return numberedWhere(QString(), 2, [pDrive](int i) { return isBitSet(pDrive, QStringLiteral("10201"), i); });
    }
    // A sequence is set up when its test torque for the selected brake is.
    const QString szBrake = currentOf(QStringLiteral("BrakeList"));
    if (szBrake.isEmpty())
        return QStringList();
    const QString szTorque = szBrake == QLatin1String("2") ? QStringLiteral("10220") : QStringLiteral("10209");
    return numberedWhere(QString(), 2, [pDrive, &szTorque](int i) {
        return doubleValue(pDrive, QStringLiteral("%1[%2]").arg(szTorque).arg(i)) != 0.0;
    });
}

bool QoPekTcBrakeTest::checkTraceResults(QString& szMessage) const
{
    // The recording must show the brake and sequence the operator selected.
    const struct
    {
        const char* szLimit;
        const char* szStep;
        const char* szMessageId;
    } s_checks[] = {{"LIMIT_SBT_BRAKE", "BrakeList", "PEK_SBT_OTHER_BRAKE_TESTED"},
                    {"LIMIT_SBT_SEQUENCE", "Sequence", "PEK_SBT_OTHER_SEQUENCE_TESTED"}};
    for (const auto& check : s_checks) {
        const QVariant traced = traceValue(QLatin1String(check.szLimit));
        const QString szSelected = currentOf(QLatin1String(check.szStep));
        if (traced.isValid() && !szSelected.isEmpty() && traced.toString() != szSelected) {
            szMessage = const_cast<QoPekTcBrakeTest*>(this)->getText(QLatin1String(check.szMessageId));
            return false;
        }
    }
    return true;
}

void QoPekTcBrakeTest::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, torque, the brake test's step
    // (its fixed place, the fourth signal, gives the test time).
    rSettings.m_iSpeedSignalId = 0;
    rSettings.m_iPositionSignalId = 1;
    rSettings.m_iTorqueSignalId = 2;
}
