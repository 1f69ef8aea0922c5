#include "qopektesttypes.h"

#include "qopektcbraketest.h"
#include "qopektcsafelogic.h"

#include "qopekconfdata.h"
#include "qopekmachinemodel.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;

namespace {

// Below this speed (position units per minute) an axis counts as stopped.
const double s_dStoppedSpeed = 1.0;

// Drive messages of a provoked violation, as the collector numbers them.
const long DRIVE_MESSAGE_SLS = 200000 + 1714;
const long DRIVE_MESSAGE_SLP = 200000 + 1715;

// Bits of the drive's enable words: 9601 the functions integrated in the
// drive (bit 0 terminals, bit 2 motion monitoring, bit 3 safe fieldbus), 9501
// the motion monitoring functions.
const int P9601_TERMINALS = 0;
const int P9601_SAFE_BUS = 3;
const int P9501_SLS = 0;
const int P9501_SLP = 1;
const int P9501_SSM = 16;

// Bits of "$MA_SAFE_FUNCTION_ENABLE": standstill and reduced speeds, end positions.
const int NC_SBH_SG = 0;
const int NC_SE = 1;

const QString s_szNcEnable = QStringLiteral("$MA_SAFE_FUNCTION_ENABLE");

// The level number of an entry "<prefix><n>"; 0 for none.
int levelOf(const QString& szEntry, const QString& szPrefix)
{
    return szEntry.startsWith(szPrefix) ? szEntry.mid(szPrefix.size()).toInt() : 0;
}

// A stop reaction raises its own alarm: 27101 for STOP_A to 27106 for STOP_F.
const long NC_ALARM_STOP_BASE = 27100;

QVector<long> stopReactionAlarm(const QString& szReaction)
{
    if (szReaction.size() != 6 || !szReaction.startsWith(QLatin1String("STOP_")))
        return QVector<long>();
    const int iReaction = szReaction.at(5).unicode() - QLatin1Char('A').unicode() + 1;
    return iReaction >= 1 && iReaction <= 6 ? QVector<long>{NC_ALARM_STOP_BASE + iReaction} : QVector<long>();
}

QString stopReactionName(QoPekTestBase::PekStopReaction eReaction)
{
    if (eReaction == QoPekTestBase::PEK_STOP_NONE)
        return QString();
    return QStringLiteral("STOP_") + QChar(QLatin1Char('A').unicode() + (int(eReaction) - 1));
}

// Signals of the shipped recordings (their trace settings files): most begin
// with the speed and the position.
const int SIG_SPEED = 0;
const int SIG_POSITION = 1;

// A limit passed in the direction of motion: marker B where the signal
// reaches it, marker C where the speed stops growing after it (the system
// reaction), so the reaction time runs from B to C.
void markLimitCrossing(QoPekTraceSettings& rSettings, int iLimitSignal, double dLimit)
{
    rSettings.m_iMarker_Y_SignalId = iLimitSignal;
    rSettings.m_dMarker_Y_Value = dLimit;
    rSettings.m_iMarker_C_SignalId = rSettings.m_iSpeedSignalId;
}

void useSpeedAndPosition(QoPekTraceSettings& rSettings)
{
    rSettings.m_iSpeedSignalId = SIG_SPEED;
    rSettings.m_iPositionSignalId = SIG_POSITION;
}

// Recordings of a stop: the fourth signal is the request or reaction (a bit, 1 when set).
void markStopRequest(QoPekTraceSettings& rSettings)
{
    useSpeedAndPosition(rSettings);
    rSettings.m_bDirIsPositive = true;
    markLimitCrossing(rSettings, 3, 1.0);
}

} // namespace

// ---------------------------------------------------------------- SBH

QoPekTcSafeStandstill::QoPekTcSafeStandstill(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafeStandstill::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SBH"),
        {},
        {limitElement("LIMIT_SBH_TOLERANCE", "Tolerance"), limitElement("LIMIT_SBH_DEVIATION", "Deviation"),
         limitElement("LIMIT_SBH_REACTION_TIME", "ReactionTime"), limitElement("LIMIT_SBH_POSITION", "Position")},
        {{QoPekTraceData::PEK_OVERTRAVEL_FROM_START, QStringLiteral("LIMIT_SBH_DEVIATION")},
         {QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_SBH_REACTION_TIME")}},
        {},
        {},
        2.0,
        false};
    return s_info;
}

bool QoPekTcSafeStandstill::acceptsDrive(const QoPekDrive& drive) const
{
    return isBitSet(drive.getAxis(), s_szNcEnable, NC_SBH_SG);
}

QVector<long> QoPekTcSafeStandstill::expectedAlarms() const
{
    // A violated standstill stops the axis with STOP B.
    return stopReactionAlarm(stopReactionName(PEK_STOP_B));
}

void QoPekTcSafeStandstill::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status. The axis is
    // traversed in the positive direction; the Y marker lies one standstill
    // tolerance beyond the position at the start.
    const QoPekDrive* pDrive = getSelectedDrive();
    const QoPekAxis* pAxis = pDrive ? pDrive->getAxis() : nullptr;
    QoPekConfigData* pConfig = QoPekConfigData::getInstance(nullptr);
    if (!pAxis || !pConfig)
        return;
    rSettings.m_bDirIsPositive = true;
    useSpeedAndPosition(rSettings);
    rSettings.m_iMarker_C_SignalId = SIG_SPEED;
    QStringList values;
    const QString szPosition = QStringLiteral("/Nck/MachineAxis/measPos%1[%2]")
                                   .arg(rSettings.m_iEncChoice == 2 ? 2 : 1)
                                   .arg(pAxis->getAxisNumber());
    bool bPosition = false;
    if (pConfig->readVar(QStringList{szPosition}, values) == 0 && !values.isEmpty())
        rSettings.m_dStartPosition = values.first().toDouble(&bPosition);
    // Without the start position there is no tolerance window to mark.
    if (!bPosition)
        return;
    rSettings.m_iMarker_Y_SignalId = SIG_POSITION;
    bool bTolerance = false;
    const double dTolerance = doubleValue(pAxis, QStringLiteral("$MA_SAFE_STANDSTILL_TOL"), &bTolerance);
    rSettings.m_dMarker_Y_Value = rSettings.m_dStartPosition + (bTolerance ? dTolerance : 0.0);
}

void QoPekTcSafeStandstill::onTraceDataCollected()
{
    QoPekTcCommon::onTraceDataCollected();
    // Whether the axis still moves in the last recorded row: the monitoring
    // has then not stopped it.
    m_bMovingAtEnd = false;
    const auto* pStore = dynamic_cast<const QoPekTraceSrvSignalInfos*>(m_pTraceData);
    double dSpeed = 0.0;
    if (pStore && pStore->getSignalValueAt(0, pStore->m_vecLogData.size() - 1, dSpeed) == 0)
        m_bMovingAtEnd = qAbs(dSpeed) > s_dStoppedSpeed;
}

bool QoPekTcSafeStandstill::checkTraceResults(QString& szMessage) const
{
    // The axis left the tolerance (the distance has a value) and was not
    // stopped: the standstill monitoring did not respond.
    const QVariant deviation = traceValue(QStringLiteral("LIMIT_SBH_DEVIATION"));
    const bool bLeft = deviation.isValid() && deviation.toString() != QLatin1String("-----");
    if (bLeft && m_bMovingAtEnd) {
        szMessage = const_cast<QoPekTcSafeStandstill*>(this)->getText(QStringLiteral("PEK_RESULT_SBH_NOT_OK"));
        return false;
    }
    return true;
}

bool QoPekTcSafeStandstill::isModuloCheckNecessary() const
{
    const QoPekDrive* pDrive = getSelectedDrive();
    return pDrive && unsignedValue(pDrive->getAxis(), QStringLiteral("$MA_ROT_IS_MODULO")) != 0;
}

// ---------------------------------------------------------------- SBC

QoPekTcSafeBrakeControl::QoPekTcSafeBrakeControl(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafeBrakeControl::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SBC"),
        {selection("SubType", "Subtype", "SubtypeSelection")},
        {limitElement("LIMIT_SBC_ENABLE", "BrakeControl"), limitElement("LIMIT_SBC_CLOSING_TIME", "ClosingTime")},
        {{QoPekTraceData::PEK_SBC_TEST_TIME, QStringLiteral("LIMIT_SBC_CLOSING_TIME")}},
        {QStringLiteral("9506")},
        {},
        1.0,
        true};
    return s_info;
}

bool QoPekTcSafeBrakeControl::acceptsDrive(const QoPekDrive& drive) const
{
    return unsignedValue(&drive, QStringLiteral("9602")) != 0;
}

QStringList QoPekTcSafeBrakeControl::choicesFor(const QString&, const QoPekDrive* pDrive) const
{
    // The subtype is how the brake control is commanded: basic functions over
    // the terminals or safe fieldbus, motion monitoring over the safe fieldbus or the KX31
    // module, with or without encoder.
    QStringList list;
    if (!pDrive || !acceptsDrive(*pDrive))
        return list;
    const bool bSafeBus = isBitSet(pDrive, QStringLiteral("9601"), P9601_SAFE_BUS);
    if (!hasExtendedFunctions(*pDrive)) {
        if (isBitSet(pDrive, QStringLiteral("9601"), P9601_TERMINALS))
            list << QStringLiteral("B_CU_SBC");
        if (bSafeBus)
            list << QStringLiteral("B_PS_SBC");
        return list;
    }
    const bool bWithEncoder = unsignedValue(pDrive, QStringLiteral("9506")) == 0;
    if (bSafeBus)
        list << (bWithEncoder ? QStringLiteral("E_PS_ENC_SBC") : QStringLiteral("E_PS_SBC"));
    else
        list << (bWithEncoder ? QStringLiteral("E_KX31_ENC_SBC") : QStringLiteral("E_KX31_SBC"));
    return list;
}

void QoPekTcSafeBrakeControl::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, brake control, torque. The closing time
    // is taken from the change of the torque (else of the brake control).
    rSettings.m_iSpeedSignalId = SIG_SPEED;
    rSettings.m_iBreakSignalId = 1;
    rSettings.m_iTorqueSignalId = 2;
}

// ---------------------------------------------------------------- SG

QoPekTcSafelyReducedSpeed::QoPekTcSafelyReducedSpeed(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafelyReducedSpeed::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SG"),
        {selection("SGSelection", "Level", "SGSelection")},
        {limitElement("LIMIT_SG1_SPEED_LIMIT", "SpeedLimitSG1"), limitElement("LIMIT_SG2_SPEED_LIMIT", "SpeedLimitSG2"),
         limitElement("LIMIT_SG3_SPEED_LIMIT", "SpeedLimitSG3"), limitElement("LIMIT_SG4_SPEED_LIMIT", "SpeedLimitSG4"),
         limitElement("LIMIT_SG_ACTIVE_LIMIT", "ActiveLimit"), limitElement("LIMIT_SG_MAX_SPEED", "MaxSpeed"),
         limitElement("LIMIT_SG_REACTION_TIME", "ReactionTime"), limitElement("LIMIT_SG_OVERTRAVEL", "Overtravel")},
        {{QoPekTraceData::PEK_SPEED_EXCEED_FROM_EXCEED, QStringLiteral("LIMIT_SG_MAX_SPEED")},
         {QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_SG_REACTION_TIME")},
         {QoPekTraceData::PEK_OVERTRAVEL_FROM_EXCEED, QStringLiteral("LIMIT_SG_OVERTRAVEL")}},
        {},
        {},
        2.0,
        false};
    return s_info;
}

bool QoPekTcSafelyReducedSpeed::acceptsDrive(const QoPekDrive& drive) const
{
    return isBitSet(drive.getAxis(), s_szNcEnable, NC_SBH_SG);
}

QStringList QoPekTcSafelyReducedSpeed::choicesFor(const QString&, const QoPekDrive* pDrive) const
{
    // SG1 always; the two select inputs add SG2 and SG3, both together SG4.
    if (!pDrive || !acceptsDrive(*pDrive))
        return QStringList();
    const QoPekAxis* pAxis = pDrive->getAxis();
    const bool bSelect0 = unsignedValue(pAxis, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[0]")) != 0;
    const bool bSelect1 = unsignedValue(pAxis, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[1]")) != 0;
    const bool offered[] = {true, bSelect0, bSelect1, bSelect0 && bSelect1};
    return numberedWhere(QStringLiteral("SG"), 4, [&offered](int i) { return offered[i]; });
}

QVector<long> QoPekTcSafelyReducedSpeed::expectedAlarms() const
{
    // Each level has its own stop reaction.
    const int iLevel = levelOf(currentOf(QStringLiteral("SGSelection")), QStringLiteral("SG"));
    const QoPekDrive* pDrive = getSelectedDrive();
    bool bOk = false;
    const int iStop = int(doubleValue(pDrive ? pDrive->getAxis() : nullptr,
                                      QStringLiteral("$MA_SAFE_VELO_STOP_REACTION[%1]").arg(iLevel - 1), &bOk));
    return iLevel > 0 && bOk ? stopReactionAlarm(stopReactionName(getStopReaction(iStop))) : QVector<long>();
}

long QoPekTcSafelyReducedSpeed::getSelectList(const QString& szStepTyp, QStringList& list, int* p_iCurIdx)
{
    if (szStepTyp != QLatin1String("SGLevel"))
        return QoPekTcCommon::getSelectList(szStepTyp, list, p_iCurIdx);
    list << QStringLiteral("SG1") << QStringLiteral("SG2") << QStringLiteral("SG3") << QStringLiteral("SG4");
    const int iLevel = levelOf(currentOf(QStringLiteral("SGSelection")), QStringLiteral("SG"));
    if (p_iCurIdx && iLevel > 0)
        *p_iCurIdx = iLevel - 1;
    return 0;
}

void QoPekTcSafelyReducedSpeed::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status. The axis is
    // traversed in the negative direction; marker B lies where the speed
    // passes the limit of the selected level. The start trigger stays at the
    // standstill tolerance, so that the recording shows the speed rise to it.
    useSpeedAndPosition(rSettings);
    rSettings.m_bDirIsPositive = false;
    const int iLevel = levelOf(currentOf(QStringLiteral("SGSelection")), QStringLiteral("SG"));
    bool bOk = false;
    const double dLimit =
        doubleValue(getSelectedDrive()->getAxis(), QStringLiteral("$MA_SAFE_VELO_LIMIT[%1]").arg(iLevel - 1), &bOk);
    if (iLevel > 0 && bOk)
        markLimitCrossing(rSettings, SIG_SPEED, -qAbs(dLimit));
}

// ---------------------------------------------------------------- SLS

QoPekTcSafelyLimitedSpeed::QoPekTcSafelyLimitedSpeed(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafelyLimitedSpeed::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SLS"),
        {selection("SLSSelection", "Level", "SLSSelection"), selection("GearList", "GearStep", "GearStep")},
        {limitElement("LIMIT_SLS1_SPEED_LIMIT", "SpeedLimitSLS1"),
         limitElement("LIMIT_SLS2_SPEED_LIMIT", "SpeedLimitSLS2"),
         limitElement("LIMIT_SLS3_SPEED_LIMIT", "SpeedLimitSLS3"),
         limitElement("LIMIT_SLS4_SPEED_LIMIT", "SpeedLimitSLS4"), limitElement("LIMIT_SLS_MAX_SPEED", "MaxSpeed"),
         limitElement("LIMIT_SLS_REACTION_TIME", "ReactionTime")},
        {{QoPekTraceData::PEK_SPEED_EXCEED_FROM_EXCEED, QStringLiteral("LIMIT_SLS_MAX_SPEED")},
         {QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_SLS_REACTION_TIME")}},
        indexed(QStringLiteral("9531"), 4) + indexed(QStringLiteral("9522"), 8),
        {DRIVE_MESSAGE_SLS},
        2.0,
        true};
    return s_info;
}

bool QoPekTcSafelyLimitedSpeed::acceptsDrive(const QoPekDrive& drive) const
{
    return hasExtendedFunctions(drive) && isBitSet(&drive, QStringLiteral("9501"), P9501_SLS);
}

QStringList QoPekTcSafelyLimitedSpeed::choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const
{
    if (!pDrive || !acceptsDrive(*pDrive))
        return QStringList();
    if (szStepTyp == QLatin1String("SLSSelection")) {
        // A level with a limit of 0 is not set up.
        return numberedWhere(QStringLiteral("SLS"), 4,
                             [pDrive](int i) { return doubleValue(pDrive, QStringLiteral("9531[%1]").arg(i)) > 0.0; });
    }
    // Gear stages are set up from the first on, one ratio each; a drive
    // without any has the one stage.
    int iStages = 0;
    while (iStages < 8 && doubleValue(pDrive, QStringLiteral("9522[%1]").arg(iStages)) != 0.0)
        ++iStages;
    return numberedWhere(QString(), qMax(iStages, 1), [](int) { return true; });
}

void QoPekTcSafelyLimitedSpeed::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status. The drive is
    // traversed in the positive direction; marker B where the speed passes
    // the selected limit. A start trigger at the limit would put B on the
    // first row, where it has no time: the catalogue's level stays.
    useSpeedAndPosition(rSettings);
    rSettings.m_bDirIsPositive = true;
    const int iLevel = levelOf(currentOf(QStringLiteral("SLSSelection")), QStringLiteral("SLS"));
    bool bOk = false;
    const double dLimit = doubleValue(getSelectedDrive(), QStringLiteral("9531[%1]").arg(iLevel - 1), &bOk);
    if (iLevel > 0 && bOk)
        markLimitCrossing(rSettings, SIG_SPEED, qAbs(dLimit));
}

// ---------------------------------------------------------------- SSM

QoPekTcSafeSpeedMonitor::QoPekTcSafeSpeedMonitor(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafeSpeedMonitor::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SSM"),
        {},
        {limitElement("LIMIT_SSM_SPEED_LIMIT", "SpeedLimit"), limitElement("LIMIT_SSM_HYSTERESIS", "Hysteresis"),
         limitElement("LIMIT_SSM_SWITCH_SPEED", "SwitchSpeed"),
         limitElement("LIMIT_SSM_SWITCH_BACK_SPEED", "SwitchBackSpeed")},
        {{QoPekTraceData::PEK_SPEED_EXCEED_2, QStringLiteral("LIMIT_SSM_SWITCH_SPEED")},
         {QoPekTraceData::PEK_SAFE_SPEED_UNDERSHOOT, QStringLiteral("LIMIT_SSM_SWITCH_BACK_SPEED")}},
        {QStringLiteral("9546"), QStringLiteral("9547")},
        {},
        0.0,
        true};
    return s_info;
}

bool QoPekTcSafeSpeedMonitor::acceptsDrive(const QoPekDrive& drive) const
{
    return hasExtendedFunctions(drive) && isBitSet(&drive, QStringLiteral("9501"), P9501_SSM);
}

void QoPekTcSafeSpeedMonitor::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, safety status (bit 15 the speed monitor),
    // position. The drive is accelerated in the positive direction over the
    // limit and back: the speeds where the status switches are measured
    // against it.
    rSettings.m_bDirIsPositive = true;
    rSettings.m_iSpeedSignalId = SIG_SPEED;
    rSettings.m_SSM_StatusSignalId = 1;
    rSettings.m_iPositionSignalId = 2;
    bool bOk = false;
    const double dLimit = doubleValue(getSelectedDrive(), QStringLiteral("9546"), &bOk);
    if (bOk) {
        rSettings.m_dTriggerLevel = dLimit;
        rSettings.m_iMarker_Y_SignalId = SIG_SPEED;
        rSettings.m_dMarker_Y_Value = dLimit;
    }
}

// ---------------------------------------------------------------- SE

QoPekTcSafeSoftwareLimits::QoPekTcSafeSoftwareLimits(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafeSoftwareLimits::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SE"),
        {selection("SePosition", "LimitPair", "SESelection"), selection("SeLimitType", "LimitType", "SELimitType")},
        {limitElement("LIMIT_SE1_PLUS", "LimitPlusSE1"), limitElement("LIMIT_SE1_MINUS", "LimitMinusSE1"),
         limitElement("LIMIT_SE2_PLUS", "LimitPlusSE2"), limitElement("LIMIT_SE2_MINUS", "LimitMinusSE2"),
         limitElement("LIMIT_SE_ACTIVE_LIMIT", "ActiveLimit"), limitElement("LIMIT_SE_OVERTRAVEL", "Overtravel"),
         limitElement("LIMIT_SE_REACTION_TIME", "ReactionTime")},
        {{QoPekTraceData::PEK_OVERTRAVEL_FROM_EXCEED, QStringLiteral("LIMIT_SE_OVERTRAVEL")},
         {QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_SE_REACTION_TIME")}},
        {},
        {},
        2.0,
        false};
    return s_info;
}

bool QoPekTcSafeSoftwareLimits::acceptsDrive(const QoPekDrive& drive) const
{
    return isBitSet(drive.getAxis(), s_szNcEnable, NC_SE);
}

QVector<long> QoPekTcSafeSoftwareLimits::expectedAlarms() const
{
    const QoPekDrive* pDrive = getSelectedDrive();
    bool bOk = false;
    const int iStop =
        int(doubleValue(pDrive ? pDrive->getAxis() : nullptr, QStringLiteral("$MA_SAFE_POS_STOP_MODE"), &bOk));
    return bOk ? stopReactionAlarm(stopReactionName(getStopReaction(iStop))) : QVector<long>();
}

bool QoPekTcSafeSoftwareLimits::isModuloCheckNecessary() const
{
    const QoPekDrive* pDrive = getSelectedDrive();
    return pDrive && unsignedValue(pDrive->getAxis(), QStringLiteral("$MA_ROT_IS_MODULO")) != 0;
}

QStringList QoPekTcSafeSoftwareLimits::choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const
{
    if (!pDrive || !acceptsDrive(*pDrive))
        return QStringList();
    if (szStepTyp == QLatin1String("SeLimitType"))
        return {QStringLiteral("SE_UPPER_POSITIVE"), QStringLiteral("SE_LOWER_NEGATIVE")};
    // The second pair exists only with an input that switches to it.
    QStringList list{QStringLiteral("SE1")};
    if (unsignedValue(pDrive->getAxis(), QStringLiteral("$MA_SAFE_POS_SELECT_INPUT")) != 0)
        list << QStringLiteral("SE2");
    return list;
}

void QoPekTcSafeSoftwareLimits::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status. The axis moves
    // towards the selected limit; marker B where its position passes it.
    useSpeedAndPosition(rSettings);
    const QString szType = currentOf(QStringLiteral("SeLimitType"));
    const QString szPair = currentOf(QStringLiteral("SePosition"));
    if (szType.isEmpty() || szPair.isEmpty())
        return;
    const bool bUpper = szType == QLatin1String("SE_UPPER_POSITIVE");
    const int iPair = levelOf(szPair, QStringLiteral("SE")) - 1;
    bool bOk = false;
    const double dLimit = doubleValue(getSelectedDrive()->getAxis(),
                                      QStringLiteral("$MA_SAFE_POS_LIMIT_%1[%2]")
                                          .arg(bUpper ? QStringLiteral("PLUS") : QStringLiteral("MINUS"))
                                          .arg(iPair),
                                      &bOk);
    rSettings.m_bDirIsPositive = bUpper;
    if (iPair >= 0 && bOk)
        markLimitCrossing(rSettings, SIG_POSITION, dLimit);
}

// ---------------------------------------------------------------- SLP

QoPekTcSafelyLimitedPosition::QoPekTcSafelyLimitedPosition(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafelyLimitedPosition::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SLP"),
        {selection("SlpPosition", "Range", "SLPSelection")},
        {limitElement("LIMIT_SLP1_UPPER", "UpperSLP1"), limitElement("LIMIT_SLP1_LOWER", "LowerSLP1"),
         limitElement("LIMIT_SLP2_UPPER", "UpperSLP2"), limitElement("LIMIT_SLP2_LOWER", "LowerSLP2"),
         limitElement("LIMIT_SLP_OVERTRAVEL", "Overtravel"), limitElement("LIMIT_SLP_REACTION_TIME", "ReactionTime")},
        {{QoPekTraceData::PEK_OVERTRAVEL_FROM_EXCEED, QStringLiteral("LIMIT_SLP_OVERTRAVEL")},
         {QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_SLP_REACTION_TIME")}},
        indexed(QStringLiteral("9534"), 2) + indexed(QStringLiteral("9535"), 2),
        {DRIVE_MESSAGE_SLP},
        2.0,
        true};
    return s_info;
}

bool QoPekTcSafelyLimitedPosition::acceptsDrive(const QoPekDrive& drive) const
{
    return hasExtendedFunctions(drive) && isBitSet(&drive, QStringLiteral("9501"), P9501_SLP);
}

QStringList QoPekTcSafelyLimitedPosition::choicesFor(const QString&, const QoPekDrive* pDrive) const
{
    // A range is set up when its upper limit lies above its lower one.
    if (!pDrive || !acceptsDrive(*pDrive))
        return QStringList();
    return numberedWhere(QStringLiteral("SLP"), 2, [pDrive](int i) {
        bool bUpper = false;
        bool bLower = false;
        const double dUpper = doubleValue(pDrive, QStringLiteral("9534[%1]").arg(i), &bUpper);
        const double dLower = doubleValue(pDrive, QStringLiteral("9535[%1]").arg(i), &bLower);
        return bUpper && bLower && dUpper > dLower;
    });
}

void QoPekTcSafelyLimitedPosition::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status. The drive is
    // traversed in the negative direction over the lower limit of the range.
    useSpeedAndPosition(rSettings);
    rSettings.m_bDirIsPositive = false;
    const int iRange = levelOf(currentOf(QStringLiteral("SlpPosition")), QStringLiteral("SLP")) - 1;
    bool bOk = false;
    const double dLower = doubleValue(getSelectedDrive(), QStringLiteral("9535[%1]").arg(iRange), &bOk);
    if (iRange >= 0 && bOk)
        markLimitCrossing(rSettings, SIG_POSITION, dLower);
}

// ---------------------------------------------------------------- stop reactions

QoPekTcSafeStopReactions::QoPekTcSafeStopReactions(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcSafeStopReactions::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SS2"),
        {selection("StopReaction", "StopReaction", "StopReaction")},
        {limitElement("LIMIT_STOP_DELAY_B", "StopDelayB"), limitElement("LIMIT_STOP_DELAY_C", "StopDelayC"),
         limitElement("LIMIT_STOP_DELAY_D", "StopDelayD"), limitElement("LIMIT_STOP_DELAY_E", "StopDelayE"),
         limitElement("LIMIT_STOP_TIME", "StopTime")},
        {{QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_STOP_TIME")}},
        indexed(QStringLiteral("9563"), 4),
        {},
        1.0,
        true};
    return s_info;
}

bool QoPekTcSafeStopReactions::acceptsDrive(const QoPekDrive& drive) const
{
    return hasExtendedFunctions(drive);
}

QStringList QoPekTcSafeStopReactions::choicesFor(const QString&, const QoPekDrive* pDrive) const
{
    // STOP A (pulses off) always; besides it the reactions the drive's
    // speed limits are set up to stop with.
    if (!pDrive || !acceptsDrive(*pDrive))
        return QStringList();
    bool offered[7] = {false, true, false, false, false, false, false};
    for (int i = 0; i < 4; ++i) {
        bool bOk = false;
        const int iStop = int(doubleValue(pDrive, QStringLiteral("9563[%1]").arg(i), &bOk));
        if (bOk)
            offered[getStopReaction(iStop)] = true;
    }
    QStringList list;
    for (int i = PEK_STOP_A; i <= PEK_STOP_F; ++i) {
        if (offered[i])
            list << stopReactionName(PekStopReaction(i));
    }
    return list;
}

QVector<long> QoPekTcSafeStopReactions::expectedAlarms() const
{
    return stopReactionAlarm(currentOf(QStringLiteral("StopReaction")));
}

void QoPekTcSafeStopReactions::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status, the stop
    // reaction signal. The axis moves in the positive direction; the stop
    // time runs from the signal to the start of braking.
    markStopRequest(rSettings);
}

// ---------------------------------------------------------------- XS

QoPekTcExternalStops::QoPekTcExternalStops(QoPekTest* pParent) : QoPekTcCommon(pParent, info()) {}

const QoPekTcTypeInfo& QoPekTcExternalStops::info()
{
    static const QoPekTcTypeInfo s_info{QStringLiteral("XS"),
                                        {selection("XSSelection", "ExternalStop", "XSSelection")},
                                        {limitElement("LIMIT_XS_PULSE_DISABLE_DELAY", "PulseDisableDelay"),
                                         limitElement("LIMIT_XS_STOP_TIME", "StopTime")},
                                        {{QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_XS_STOP_TIME")}},
                                        {},
                                        {},
                                        1.0,
                                        false};
    return s_info;
}

bool QoPekTcExternalStops::acceptsDrive(const QoPekDrive& drive) const
{
    return !choicesFor(QStringLiteral("XSSelection"), &drive).isEmpty();
}

QStringList QoPekTcExternalStops::choicesFor(const QString&, const QoPekDrive* pDrive) const
{
    // The inputs of the external stops A, C, D and E; 0 is an input not wired.
    static const char* const s_stops[] = {"STOP_A", "STOP_C", "STOP_D", "STOP_E"};
    QStringList list;
    const QoPekAxis* pAxis = pDrive ? pDrive->getAxis() : nullptr;
    for (int i = 0; i < 4; ++i) {
        if (unsignedValue(pAxis, QStringLiteral("$MA_SAFE_EXT_STOP_INPUT[%1]").arg(i)) != 0)
            list << QLatin1String(s_stops[i]);
    }
    return list;
}

QVector<long> QoPekTcExternalStops::expectedAlarms() const
{
    return stopReactionAlarm(currentOf(QStringLiteral("XSSelection")));
}

void QoPekTcExternalStops::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status, the stop input.
    // The axis moves in the positive direction; the stop time runs from the
    // input's switching to the start of braking.
    markStopRequest(rSettings);
}

// ---------------------------------------------------------------- creation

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
