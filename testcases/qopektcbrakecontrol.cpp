#include "qopektcbrakecontrol.h"

#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

namespace {

// The drive's closing time of the holding brake, in milliseconds.
const char* const s_szBrakeClosingTime = "1217";

} // namespace

QoPekTcSafeBrakeControl::QoPekTcSafeBrakeControl(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafeBrakeControl::info()
{
    static const QoPekTcTypeInfo s_info{QStringLiteral("SBC"),
                                        {selection("SubType", "Subtype", "SubtypeSelection")},
                                        {limitElement("LIMIT_SBC_ENABLE", "BrakeControl"),
                                         limitElement("LIMIT_SBC_CLOSING_TIME", "ClosingTime", QoPekTcQuantity::Time)},
                                        {{QoPekTraceData::PEK_SBC_TEST_TIME, QStringLiteral("LIMIT_SBC_CLOSING_TIME")}},
                                        {QStringLiteral("9506"), QLatin1String(s_szBrakeClosingTime)},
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

void QoPekTcSafeBrakeControl::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    // Neither the brake control nor the torque changed: there is no closing time.
    bool bNumber = false;
    traceValue(QStringLiteral("LIMIT_SBC_CLOSING_TIME")).toDouble(&bNumber);
    if (!bNumber)
        rVerdict.fail(text("PEK_RESULT_SBC_NOT_OK"), QStringLiteral("LIMIT_SBC_CLOSING_TIME"));
}

QoPekTcLimit QoPekTcSafeBrakeControl::limitFor(const QString& szLimitTextId) const
{
    QoPekTcLimit limit;
    if (szLimitTextId != QLatin1String("LIMIT_SBC_CLOSING_TIME"))
        return limit;
    // The brake must have taken the load within the closing time the drive allows it.
    limit.eRule = QoPekTcLimit::AtMost;
    limit.dLimit = doubleValue(getSelectedDrive(), QLatin1String(s_szBrakeClosingTime), &limit.bKnown) / 1000.0;
    return limit;
}
