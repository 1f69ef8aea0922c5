#include "qopektesttypes.h"

#include "qopeksubtypes.h"
#include "qopektest.h"

namespace {

QoPekTcLimitElement limitElement(const char* szTextId, const char* szName)
{
    const QString name = QLatin1String(szName);
    return {QLatin1String(szTextId), name + QStringLiteral("Value"), name + QStringLiteral("Limit")};
}

QStringList numbered(const QString& szPrefix, int iFirst, int iLast)
{
    QStringList list;
    for (int i = iFirst; i <= iLast; ++i)
        list << szPrefix + QString::number(i);
    return list;
}

QStringList driveSubtypes()
{
    QStringList list;
    const QoPekSubTypes* pSubTypes = QoPekSubTypes::getInstance();
    for (int i = QoPekSubTypes::B_CU; i <= QoPekSubTypes::E_KX31_ENC_SBC; ++i)
        list << pSubTypes->getName(static_cast<QoPekSubTypes::SubType>(i));
    return list;
}

} // namespace

#define QOPEK_TESTCASE_IMPL(Name)                                                                                      \
    Name::Name(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}                                                 \
    Name::~Name() = default;

QOPEK_TESTCASE_IMPL(QoPekTcSafeStandstill)
QOPEK_TESTCASE_IMPL(QoPekTcSafeBrakeControl)
QOPEK_TESTCASE_IMPL(QoPekTcBrakeTest)
QOPEK_TESTCASE_IMPL(QoPekTcSafelyReducedSpeed)
QOPEK_TESTCASE_IMPL(QoPekTcSafelyLimitedSpeed)
QOPEK_TESTCASE_IMPL(QoPekTcSafeSpeedMonitor)
QOPEK_TESTCASE_IMPL(QoPekTcSafeSoftwareLimits)
QOPEK_TESTCASE_IMPL(QoPekTcSafelyLimitedPosition)
QOPEK_TESTCASE_IMPL(QoPekTcSafeStopReactions)
QOPEK_TESTCASE_IMPL(QoPekTcExternalStops)
QOPEK_TESTCASE_IMPL(QoPekTcSafeLogicInputsOutputs)

#undef QOPEK_TESTCASE_IMPL

const QoPekTcTypeInfo& QoPekTcSafeStandstill::info()
{
    static const QoPekTcTypeInfo s_info{QStringLiteral("SBH"),
                                        {},
                                        {limitElement("LIMIT_SBH_TOLERANCE", "Tolerance"),
                                         limitElement("LIMIT_SBH_DEVIATION", "Deviation"),
                                         limitElement("LIMIT_SBH_STATE", "StopState")},
                                        false};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcSafeBrakeControl::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SBC"),
        {{QStringLiteral("SubType"), driveSubtypes(), QStringLiteral("Subtype"), QStringLiteral("SubtypeSelection")}},
        {limitElement("LIMIT_SBC_ENABLE", "BrakeControl"), limitElement("LIMIT_SBC_CLOSING_TIME", "ClosingTime")},
        true};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcBrakeTest::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SBT"),
        {{QStringLiteral("Brake"), numbered(QString(), 1, 2), QStringLiteral("Brake"), QStringLiteral("Brake")},
         {QStringLiteral("Sequence"), numbered(QString(), 1, 4), QStringLiteral("Sequence"),
          QStringLiteral("Sequence")}},
        {limitElement("LIMIT_SBT_TEST_TORQUE_BRAKE1", "TestTorqueBrake1"),
         limitElement("LIMIT_SBT_TEST_TORQUE_BRAKE2", "TestTorqueBrake2")},
        true};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcSafelyReducedSpeed::info()
{
    static const QoPekTcTypeInfo s_info{QStringLiteral("SG"),
                                        {{QStringLiteral("SGSelection"), numbered(QStringLiteral("SG"), 1, 3),
                                          QStringLiteral("Level"), QStringLiteral("SGSelection")}},
                                        {limitElement("LIMIT_SG1_SPEED_LIMIT", "SpeedLimitSG1"),
                                         limitElement("LIMIT_SG2_SPEED_LIMIT", "SpeedLimitSG2"),
                                         limitElement("LIMIT_SG_MAX_SPEED", "MaxSpeed")},
                                        false};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcSafelyLimitedSpeed::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SLS"),
        {{QStringLiteral("SLSSelection"), numbered(QStringLiteral("SLS"), 1, 4), QStringLiteral("Level"),
          QStringLiteral("SLSSelection")}},
        {limitElement("LIMIT_SLS_SPEED_LIMIT", "SpeedLimit"), limitElement("LIMIT_SLS_MAX_SPEED", "MaxSpeed")},
        true};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcSafeSpeedMonitor::info()
{
    static const QoPekTcTypeInfo s_info{QStringLiteral("SSM"),
                                        {},
                                        {limitElement("LIMIT_SSM_SPEED_LIMIT", "SpeedLimit"),
                                         limitElement("LIMIT_SSM_HYSTERESIS", "Hysteresis"),
                                         limitElement("LIMIT_SSM_SWITCH_SPEED", "SwitchSpeed")},
                                        true};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcSafeSoftwareLimits::info()
{
    static const QoPekTcTypeInfo s_info{QStringLiteral("SE"),
                                        {{QStringLiteral("SESelection"), numbered(QStringLiteral("SE"), 1, 2),
                                          QStringLiteral("LimitPair"), QStringLiteral("SESelection")}},
                                        {limitElement("LIMIT_SE_PLUS", "LimitPlus"),
                                         limitElement("LIMIT_SE_MINUS", "LimitMinus"),
                                         limitElement("LIMIT_SE_STOP_POSITION", "StopPosition")},
                                        false};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcSafelyLimitedPosition::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SLP"),
        {{QStringLiteral("Identification"), numbered(QStringLiteral("SLP"), 1, 2), QStringLiteral("Range"),
          QStringLiteral("Identification")}},
        {limitElement("LIMIT_SLP_UPPER", "Upper"), limitElement("LIMIT_SLP_LOWER", "Lower")},
        true};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcSafeStopReactions::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SS2"),
        {{QStringLiteral("StopReaction"),
          {QStringLiteral("STOP_A"), QStringLiteral("SS1"), QStringLiteral("SS2")},
          QStringLiteral("StopReaction"),
          QStringLiteral("StopReaction")}},
        {limitElement("LIMIT_STOP_DELAY", "StopDelay"), limitElement("LIMIT_STOP_TIME", "StopTime")},
        true};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcExternalStops::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("XS"), {}, {limitElement("LIMIT_XS_STOP_DELAY", "StopDelay")}, false};
    return s_info;
}

const QoPekTcTypeInfo& QoPekTcSafeLogicInputsOutputs::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SPL"), {}, {limitElement("LIMIT_SPL_INPUTS_TESTED", "InputsTested")}, false};
    return s_info;
}

QoPekTestBase* qopekCreateTestCase(QoPekTest* pTest)
{
    if (!pTest)
        return nullptr;
    using Creator = QoPekTestBase* (*)(QoPekTest*);
    struct Entry
    {
        const char* szTypKey;
        Creator create;
    };
    static const Entry s_entries[] = {
        {"SBH", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeStandstill(p); }},
        {"SBC", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeBrakeControl(p); }},
        {"SBT", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcBrakeTest(p); }},
        {"SG", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafelyReducedSpeed(p); }},
        {"SLS", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafelyLimitedSpeed(p); }},
        {"SSM", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeSpeedMonitor(p); }},
        {"SE", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeSoftwareLimits(p); }},
        {"SLP", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafelyLimitedPosition(p); }},
        {"SS2", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeStopReactions(p); }},
        {"XS", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcExternalStops(p); }},
        {"SPL", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeLogicInputsOutputs(p); }},
    };
    const QString szTypKey = pTest->getTypKey();
    for (const Entry& entry : s_entries) {
        if (szTypKey == QLatin1String(entry.szTypKey))
            return entry.create(pTest);
    }
    return nullptr;
}
