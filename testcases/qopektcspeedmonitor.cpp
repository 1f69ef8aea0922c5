/*
 * Checks the drive's speed monitor by the speeds at which its status bit switches on and back off.
 * adjustTraceSettings places trigger and marker at the limit from parameter 9546, the trace
 * evaluation delivers the two switching speeds under the ids mapped in info(), and judgeRecording
 * requires both to be present. limitFor supplies the rule and the hysteresis from parameter 9547
 * for rating them.
 */
#include "qopektcspeedmonitor.h"

#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

QoPekTcSafeSpeedMonitor::QoPekTcSafeSpeedMonitor(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafeSpeedMonitor::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SSM"),
        {},
        {limitElement("LIMIT_SSM_SPEED_LIMIT", "SpeedLimit", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SSM_HYSTERESIS", "Hysteresis", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SSM_SWITCH_SPEED", "SwitchSpeed", QoPekTcQuantity::Speed),
         limitElement("LIMIT_SSM_SWITCH_BACK_SPEED", "SwitchBackSpeed", QoPekTcQuantity::Speed)},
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
    // The drive needs both the extended functions and the enable bit for this monitor.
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
    // Status comes second and position third here, while the software limit and standstill
    // recordings have the position second, so the indexes are set one by one.
    rSettings.m_SSM_StatusSignalId = 1;
    rSettings.m_iPositionSignalId = 2;
    bool bOk = false;
    const double dLimit = doubleValue(getSelectedDrive(), QStringLiteral("9546"), &bOk);
    // If the limit is unreadable, trigger level and marker keep their earlier values instead of
    // moving to a meaningless speed.
    if (bOk) {
        rSettings.m_dTriggerLevel = dLimit;
        rSettings.m_iMarker_Y_SignalId = SIG_SPEED;
        rSettings.m_dMarker_Y_Value = dLimit;
    }
}

void QoPekTcSafeSpeedMonitor::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    // A finding about the direction ends the judgement, so no messages about missing switching
    // speeds are added to it.
    if (judgeDirection(rVerdict, QStringLiteral("LIMIT_SSM_SWITCH_SPEED")))
        return;
    const struct
    {
        const char* szLimitTextId;
        const char* szMessageId;
    } s_switches[] = {{"LIMIT_SSM_SWITCH_SPEED", "PEK_RESULT_SSM_NOT_OK"},
                      {"LIMIT_SSM_SWITCH_BACK_SPEED", "PEK_RESULT_SSM_NOT_SWITCHED_BACK"}};
    // Both speeds are checked even if the first is missing, so one run can report two failures.
    for (const auto& check : s_switches) {
        bool bNumber = false;
        traceValue(QLatin1String(check.szLimitTextId)).toDouble(&bNumber);
        // A value that is no number means that no such switching was found in the trace; how far
        // the speed lies from the limit is not tested here.
        if (!bNumber)
            rVerdict.fail(text(check.szMessageId), QLatin1String(check.szLimitTextId));
    }
}

QoPekTcLimit QoPekTcSafeSpeedMonitor::limitFor(const QString& szLimitTextId) const
{
    // The bit reports the crossing within the hysteresis of the limit, and
    // switches back only once the speed lies the hysteresis below it.
    QoPekTcLimit limit;
    if (szLimitTextId == QLatin1String("LIMIT_SSM_SWITCH_SPEED"))
        limit.eRule = QoPekTcLimit::Within;
    else if (szLimitTextId == QLatin1String("LIMIT_SSM_SWITCH_BACK_SPEED"))
        limit.eRule = QoPekTcLimit::AtLeastBelow;
    else
        return limit;
    // The hysteresis serves both rules. With 9546 at 1000 and 9547 at 20, switching back is
    // expected at 980 or lower. bKnown takes over whether the parameter could be read.
    limit.dLimit = doubleValue(getSelectedDrive(), QStringLiteral("9547"), &limit.bKnown);
    return limit;
}
