/*
 * Sets up and judges a test that drives an axis faster than the limit of a selected speed level,
 * in the negative direction, and expects it to brake. Unlike the tests of drive-integrated
 * functions, it reads its configuration from the axis of the selected drive. The selected level
 * picks the stop reaction and the speed at which marker B is set. The evaluation measures from
 * that marker, and the resulting reaction time is judged against the pulse-disable delay.
 */
#include "qopektcreducedspeed.h"

#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

QoPekTcSafelyReducedSpeed::QoPekTcSafelyReducedSpeed(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafelyReducedSpeed::info()
{
    // The drive parameter list is empty because the methods below read axis data only. The alarm
    // list is empty too: the alarm of a stop depends on the reaction configured for the level,
    // from 27101 for STOP A to 27106 for STOP F.
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SG"),
        {selection("SGSelection", "Level", "SGSelection")},
        {limitElement("LIMIT_SG1_SPEED_LIMIT", "SpeedLimitSG1", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SG2_SPEED_LIMIT", "SpeedLimitSG2", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SG3_SPEED_LIMIT", "SpeedLimitSG3", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SG4_SPEED_LIMIT", "SpeedLimitSG4", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SG_ACTIVE_LIMIT", "ActiveLimit", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SG_MAX_SPEED", "MaxSpeed", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SG_REACTION_TIME", "ReactionTime", QoPekTcQuantity::Time),
         limitElement("LIMIT_SG_OVERTRAVEL", "Overtravel", QoPekTcQuantity::Position)},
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
    return isBitSet(drive.getAxis(), ncEnable(), NC_SBH_SG);
}

QStringList QoPekTcSafelyReducedSpeed::choicesFor(const QString&, const QoPekDrive* pDrive) const
{
    // SG1 always; the two select inputs add SG2 and SG3, both together SG4.
    if (!pDrive || !acceptsDrive(*pDrive))
        return QStringList();
    const QoPekAxis* pAxis = pDrive->getAxis();
    const bool bSelect0 = unsignedValue(pAxis, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[0]")) != 0;
    const bool bSelect1 = unsignedValue(pAxis, QStringLiteral("$MA_SAFE_VELO_SELECT_INPUT[1]")) != 0;
    // Entry i stands for level i + 1. With only the second input wired this is true, false, true,
    // false, which offers SG1 and SG3.
    const bool offered[] = {true, bSelect0, bSelect1, bSelect0 && bSelect1};
    return numberedWhere(QStringLiteral("SG"), 4, [&offered](int i) { return offered[i]; });
}

QoPekTestBase::PekStopReaction QoPekTcSafelyReducedSpeed::configuredStop() const
{
    // Each level has its own stop reaction.
    const int iLevel = levelOf(currentOf(QStringLiteral("SGSelection")), QStringLiteral("SG"));
    const QoPekDrive* pDrive = getSelectedDrive();
    bool bOk = false;
    const int iStop = int(doubleValue(pDrive ? pDrive->getAxis() : nullptr,
                                      QStringLiteral("$MA_SAFE_VELO_STOP_REACTION[%1]").arg(iLevel - 1), &bOk));
    // SG3 reads index 2. Without a level the index above is -1, so the value counts only when a
    // level is selected and the read succeeded.
    return iLevel > 0 && bOk ? getStopReaction(iStop) : PEK_STOP_NONE;
}

// The step SGLevel lists all four levels whatever inputs are wired, while SGSelection goes through
// choicesFor. Its current index follows SGSelection, so SG3 gives 2. When no level is selected the
// caller's index is left untouched, so the caller has to initialise it.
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
    const QoPekDrive* pDrive = getSelectedDrive();
    bool bOk = false;
    const double dLimit = doubleValue(pDrive ? pDrive->getAxis() : nullptr,
                                      QStringLiteral("$MA_SAFE_VELO_LIMIT[%1]").arg(iLevel - 1), &bOk);
    // The marker value needs the sign of the motion: for SG2 with a limit of 2000 in index 1,
    // marker B is set at -2000. A positive value would not be reached while the axis moves in the
    // negative direction.
    if (iLevel > 0 && bOk)
        markLimitCrossing(rSettings, SIG_SPEED, -qAbs(dLimit));
}

void QoPekTcSafelyReducedSpeed::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    judgeStop(rVerdict, QStringLiteral("LIMIT_SG_REACTION_TIME"), QStringLiteral("PEK_RESULT_SG_NOT_OK"));
}

QoPekTcLimit QoPekTcSafelyReducedSpeed::limitFor(const QString& szLimitTextId) const
{
    // Braking must begin before the NC cancels the pulses.
    if (szLimitTextId == QLatin1String("LIMIT_SG_REACTION_TIME"))
        return ncPulseDisableDelayLimit();
    // The default limit has no rule, so maximum speed and overtravel are documented but cannot
    // fail the test here.
    return QoPekTcLimit();
}
