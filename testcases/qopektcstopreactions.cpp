#include "qopektcstopreactions.h"

#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

QoPekTcSafeStopReactions::QoPekTcSafeStopReactions(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafeStopReactions::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SS2"),
        {selection("StopReaction", "StopReaction", "StopReaction")},
        {limitElement("LIMIT_STOP_DELAY_B", "StopDelayB", QoPekTcQuantity::Time),
         limitElement("LIMIT_STOP_DELAY_C", "StopDelayC", QoPekTcQuantity::Time),
         limitElement("LIMIT_STOP_DELAY_D", "StopDelayD", QoPekTcQuantity::Time),
         limitElement("LIMIT_STOP_DELAY_E", "StopDelayE", QoPekTcQuantity::Time),
         limitElement("LIMIT_STOP_TIME", "StopTime", QoPekTcQuantity::Time)},
        {{QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_STOP_TIME")}},
        indexed(QStringLiteral("9563"), 4) +
            QStringList{QStringLiteral("9552"), QStringLiteral("9553"), QStringLiteral("9554"), QStringLiteral("9556")},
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

QoPekTestBase::PekStopReaction QoPekTcSafeStopReactions::configuredStop() const
{
    return stopReactionOf(currentOf(QStringLiteral("StopReaction")));
}

void QoPekTcSafeStopReactions::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status, the stop
    // reaction signal. The axis moves in the positive direction; the stop
    // time runs from the signal to the start of braking.
    markStopRequest(rSettings);
}

void QoPekTcSafeStopReactions::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    judgeStop(rVerdict, QStringLiteral("LIMIT_STOP_TIME"), QStringLiteral("PEK_RESULT_STOP_NOT_OK"));
}

QoPekTcLimit QoPekTcSafeStopReactions::limitFor(const QString& szLimitTextId) const
{
    // Braking must begin within the delay the drive gives the selected stop.
    if (szLimitTextId == QLatin1String("LIMIT_STOP_TIME"))
        return driveStopDelayLimit(configuredStop());
    return QoPekTcLimit();
}
