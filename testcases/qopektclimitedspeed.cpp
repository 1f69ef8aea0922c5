#include "qopektclimitedspeed.h"

#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

QoPekTcSafelyLimitedSpeed::QoPekTcSafelyLimitedSpeed(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafelyLimitedSpeed::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SLS"),
        {selection("SLSSelection", "Level", "SLSSelection"), selection("GearList", "GearStep", "GearStep")},
        {limitElement("LIMIT_SLS1_SPEED_LIMIT", "SpeedLimitSLS1", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SLS2_SPEED_LIMIT", "SpeedLimitSLS2", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SLS3_SPEED_LIMIT", "SpeedLimitSLS3", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SLS4_SPEED_LIMIT", "SpeedLimitSLS4", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SLS_MAX_SPEED", "MaxSpeed", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SLS_REACTION_TIME", "ReactionTime", QoPekTcQuantity::Time)},
        {{QoPekTraceData::PEK_SPEED_EXCEED_FROM_EXCEED, QStringLiteral("LIMIT_SLS_MAX_SPEED")},
         {QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_SLS_REACTION_TIME")}},
        indexed(QStringLiteral("9531"), 4) + indexed(QStringLiteral("9522"), 8) + indexed(QStringLiteral("9563"), 4) +
            QStringList{QStringLiteral("9552"), QStringLiteral("9553"), QStringLiteral("9554"), QStringLiteral("9556")},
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

QoPekTestBase::PekStopReaction QoPekTcSafelyLimitedSpeed::configuredStop() const
{
    const int iLevel = levelOf(currentOf(QStringLiteral("SLSSelection")), QStringLiteral("SLS"));
    bool bOk = false;
    const int iStop = int(doubleValue(getSelectedDrive(), QStringLiteral("9563[%1]").arg(iLevel - 1), &bOk));
    return iLevel > 0 && bOk ? getStopReaction(iStop) : PEK_STOP_NONE;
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

void QoPekTcSafelyLimitedSpeed::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    judgeStop(rVerdict, QStringLiteral("LIMIT_SLS_REACTION_TIME"), QStringLiteral("PEK_RESULT_SLS_NOT_OK"));
}

QoPekTcLimit QoPekTcSafelyLimitedSpeed::limitFor(const QString& szLimitTextId) const
{
    // Braking must begin within the delay the drive gives the level's stop reaction.
    if (szLimitTextId == QLatin1String("LIMIT_SLS_REACTION_TIME"))
        return driveStopDelayLimit(configuredStop());
    return QoPekTcLimit();
}
