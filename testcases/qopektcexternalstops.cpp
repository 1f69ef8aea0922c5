#include "qopektcexternalstops.h"

#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

QoPekTcExternalStops::QoPekTcExternalStops(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcExternalStops::info()
{
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("XS"),
        {selection("XSSelection", "ExternalStop", "XSSelection")},
        {limitElement("LIMIT_XS_PULSE_DISABLE_DELAY", "PulseDisableDelay", QoPekTcQuantity::Time),
         limitElement("LIMIT_XS_STOP_TIME", "StopTime", QoPekTcQuantity::Time)},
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

QoPekTestBase::PekStopReaction QoPekTcExternalStops::configuredStop() const
{
    return stopReactionOf(currentOf(QStringLiteral("XSSelection")));
}

void QoPekTcExternalStops::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status, the stop input.
    // The axis moves in the positive direction; the stop time runs from the
    // input's switching to the start of braking.
    markStopRequest(rSettings);
}

void QoPekTcExternalStops::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    judgeStop(rVerdict, QStringLiteral("LIMIT_XS_STOP_TIME"), QStringLiteral("PEK_RESULT_XS_NOT_OK"));
}

QoPekTcLimit QoPekTcExternalStops::limitFor(const QString& szLimitTextId) const
{
    // Braking must begin before the NC cancels the pulses.
    if (szLimitTextId == QLatin1String("LIMIT_XS_STOP_TIME"))
        return ncPulseDisableDelayLimit();
    return QoPekTcLimit();
}
