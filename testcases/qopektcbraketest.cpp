#include "qopektcbraketest.h"

#include "qopeklimititems.h"
#include "qopekmachinemodel.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;

QoPekTcBrakeTest::QoPekTcBrakeTest(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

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

namespace {

// Below this share of the configured test torque the drive did not apply it.
const double s_dTorqueReached = 0.95;

// A recorded result that has a value: "-----" and the invalid variant have none.
bool hasValue(const QVariant& value)
{
    return value.isValid() && !value.toString().isEmpty() && value.toString() != QLatin1String("-----");
}

} // namespace

QString QoPekTcBrakeTest::testTorqueParameter() const
{
    const QString szBrake = currentOf(QStringLiteral("BrakeList"));
    const int iSequence = currentOf(QStringLiteral("Sequence")).toInt();
    if (szBrake.isEmpty() || iSequence < 1 || iSequence > 2)
        return QString();
    return QStringLiteral("%1[%2]")
        .arg(szBrake == QLatin1String("2") ? QStringLiteral("10220") : QStringLiteral("10209"))
        .arg(iSequence - 1);
}

QoPekTcBrakeTest::Verdict QoPekTcBrakeTest::judge() const
{
    const QString szBrake = currentOf(QStringLiteral("BrakeList"));
    const QString szSequence = currentOf(QStringLiteral("Sequence"));
    if (szBrake.isEmpty() || szSequence.isEmpty())
        return {false, QStringLiteral("PEK_SBT_NO_SELECTION"), {}};
    // The test time runs while the drive holds the test torque against the
    // closed brake: without it the brake test did not run.
    if (!hasValue(traceValue(QStringLiteral("LIMIT_SBT_TEST_TIME"))))
        return {false, QStringLiteral("PEK_SBT_NO_TEST"), {}};
    // Only within the test time does the recording say which brake and
    // sequence were tested.
    if (traceValue(QStringLiteral("LIMIT_SBT_BRAKE")).toString() != szBrake)
        return {false, QStringLiteral("PEK_SBT_OTHER_BRAKE_TESTED"), {}};
    if (traceValue(QStringLiteral("LIMIT_SBT_SEQUENCE")).toString() != szSequence)
        return {false, QStringLiteral("PEK_SBT_OTHER_SEQUENCE_TESTED"), {}};
    bool bConfigured = false;
    const double dConfigured = doubleValue(getSelectedDrive(), testTorqueParameter(), &bConfigured);
    bool bMeasured = false;
    const QVariant torque = traceValue(QStringLiteral("LIMIT_SBT_TORQUE_DURING_TEST"));
    const double dMeasured = hasValue(torque) ? torque.toString().toDouble(&bMeasured) : 0.0;
    if (!bConfigured || !bMeasured || dConfigured == 0.0)
        return {false, QStringLiteral("PEK_SBT_TORQUE_NOT_JUDGED"), {}};
    if (qAbs(dMeasured) < s_dTorqueReached * qAbs(dConfigured))
        return {false,
                QStringLiteral("PEK_SBT_TORQUE_NOT_HELD"),
                {QString::number(dMeasured, 'f', 3), QString::number(dConfigured, 'f', 3)}};
    return {true, QString(), {}};
}

long QoPekTcBrakeTest::getTraceSettings(QoPekTraceSettings& rSettings)
{
    m_bJudged = false;
    return QoPekTcCommon::getTraceSettings(rSettings);
}

void QoPekTcBrakeTest::onTraceDataCollected()
{
    QoPekTcCommon::onTraceDataCollected();
    m_bJudged = m_pTraceData != nullptr;
    if (!m_pParent || !m_bJudged)
        return;
    const Verdict verdict = judge();
    // Every value with its limit: the selection the recording must confirm,
    // the configured test torque, and units where the value has one.
    const QoPekDrive* pDrive = getSelectedDrive();
    bool bConfigured = false;
    const double dConfigured = doubleValue(pDrive, testTorqueParameter(), &bConfigured);
    QString szTorqueUnit = pDrive ? pDrive->getAttribute(QStringLiteral("80"), QStringLiteral("unit")) : QString();
    if (szTorqueUnit.isEmpty())
        szTorqueUnit = QStringLiteral("Nm");
    const struct
    {
        const char* szLimit;
        QVariant limit;
        QString szUnit;
        bool bError;
    } s_items[] = {
        {"LIMIT_SBT_BRAKE", currentOf(QStringLiteral("BrakeList")), QString(),
         verdict.szMessageId == QLatin1String("PEK_SBT_OTHER_BRAKE_TESTED")},
        {"LIMIT_SBT_SEQUENCE", currentOf(QStringLiteral("Sequence")), QString(),
         verdict.szMessageId == QLatin1String("PEK_SBT_OTHER_SEQUENCE_TESTED")},
        {"LIMIT_SBT_TORQUE_DURING_TEST", bConfigured ? QVariant(QString::number(dConfigured, 'f', 3)) : QVariant(),
         szTorqueUnit,
         verdict.szMessageId == QLatin1String("PEK_SBT_TORQUE_NOT_HELD") ||
             verdict.szMessageId == QLatin1String("PEK_SBT_TORQUE_NOT_JUDGED")},
        {"LIMIT_SBT_TEST_TIME", QVariant(), QStringLiteral("s"),
         verdict.szMessageId == QLatin1String("PEK_SBT_NO_TEST")},
    };
    for (const auto& item : s_items) {
        QVector<QoPekLimitItem*> items;
        m_pParent->getLimitItems(QLatin1String(item.szLimit), items);
        for (QoPekLimitItem* pItem : qAsConst(items)) {
            if (item.limit.isValid())
                pItem->setLimit(item.limit);
            QString szValue;
            pItem->getData(nullptr, &szValue, nullptr, nullptr);
            if (hasValue(szValue) && !item.szUnit.isEmpty())
                pItem->setValue(QVariant(szValue), item.szUnit);
            pItem->setErrorFlag(item.bError);
        }
    }
}

bool QoPekTcBrakeTest::checkTraceResults(QString& szMessage) const
{
    // Nothing recorded is nothing proven.
    const Verdict verdict = m_bJudged ? judge() : Verdict{false, QStringLiteral("PEK_SBT_NO_TEST"), {}};
    if (verdict.bPassed)
        return true;
    QString szText = const_cast<QoPekTcBrakeTest*>(this)->getText(verdict.szMessageId);
    for (const QString& szArg : verdict.args) {
        if (szText.contains(QLatin1Char('%')))
            szText = szText.arg(szArg);
    }
    szMessage = szText;
    return false;
}

void QoPekTcBrakeTest::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, torque, the brake test's step
    // (its fixed place, the fourth signal, gives the test time) and the
    // brake test's selection (bit 2 brake 2, bit 4 sequence 2).
    rSettings.m_iSpeedSignalId = 0;
    rSettings.m_iPositionSignalId = 1;
    rSettings.m_iTorqueSignalId = 2;
    rSettings.m_iSequenceSignalId = 4;
}
