/*
 * Sets up and judges a test that moves a drive below the lower limit of a selected position range,
 * which must make it stop. The drive's parameters decide which ranges are offered, and the
 * selected range fixes where the trace settings place marker B. The evaluation of the recording
 * then yields a reaction time and an overtravel. The reaction time is judged against the delay of
 * the configured stop reaction, while the overtravel is documented without a limit.
 */
#include "qopektclimitedposition.h"

#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

namespace {

// The drive's stop reaction for a passed range limit (a stop value 0 to 5).
const char* const s_szStopReaction = "9562";

} // namespace

QoPekTcSafelyLimitedPosition::QoPekTcSafelyLimitedPosition(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafelyLimitedPosition::info()
{
    // The section layouts use the address of this table in their keys, so it has to stay one
    // static object. The first four limit elements have no trace result; the last two are filled
    // by the evaluation, matched by text id, so the reaction time's id must read the same in
    // judgeRecording and limitFor.
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SLP"),
        {selection("SlpPosition", "Range", "SLPSelection")},
        {limitElement("LIMIT_SLP1_UPPER", "UpperSLP1", QoPekTcQuantity::Position),
         limitElement("LIMIT_SLP1_LOWER", "LowerSLP1", QoPekTcQuantity::Position),
         limitElement("LIMIT_SLP2_UPPER", "UpperSLP2", QoPekTcQuantity::Position),
         limitElement("LIMIT_SLP2_LOWER", "LowerSLP2", QoPekTcQuantity::Position),
         limitElement("LIMIT_SLP_OVERTRAVEL", "Overtravel", QoPekTcQuantity::Position),
         limitElement("LIMIT_SLP_REACTION_TIME", "ReactionTime", QoPekTcQuantity::Time)},
        {{QoPekTraceData::PEK_OVERTRAVEL_FROM_EXCEED, QStringLiteral("LIMIT_SLP_OVERTRAVEL")},
         {QoPekTraceData::PEK_REACTION_TIME, QStringLiteral("LIMIT_SLP_REACTION_TIME")}},
        indexed(QStringLiteral("9534"), 2) + indexed(QStringLiteral("9535"), 2) +
            QStringList{QLatin1String(s_szStopReaction), QStringLiteral("9552"), QStringLiteral("9553"),
                        QStringLiteral("9554"), QStringLiteral("9556")},
        {DRIVE_MESSAGE_SLP},
        2.0,
        true};
    return s_info;
}

bool QoPekTcSafelyLimitedPosition::acceptsDrive(const QoPekDrive& drive) const
{
    return hasExtendedFunctions(drive) && isBitSet(&drive, QStringLiteral("9501"), P9501_SLP);
}

QoPekTestBase::PekStopReaction QoPekTcSafelyLimitedPosition::configuredStop() const
{
    bool bOk = false;
    const int iStop = int(doubleValue(getSelectedDrive(), QLatin1String(s_szStopReaction), &bOk));
    // The number is used only after a successful read, so a missing parameter gives no stop
    // instead of a wrong one.
    return bOk ? getStopReaction(iStop) : PEK_STOP_NONE;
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
        // Equal limits, such as both 0, leave the range out, as does a limit that cannot be read.
        // With 9534[1] = 100 and 9535[1] = -100, index 1 passes and is offered as SLP2.
        return bUpper && bLower && dUpper > dLower;
    });
}

void QoPekTcSafelyLimitedPosition::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status. The drive is
    // traversed in the negative direction over the lower limit of the range.
    useSpeedAndPosition(rSettings);
    rSettings.m_bDirIsPositive = false;
    // Levels count from 1, parameter indexes from 0: SLP2 gives 1 and reads 9535[1]. Without a
    // selection this is -1, and the check below then sets no marker.
    const int iRange = levelOf(currentOf(QStringLiteral("SlpPosition")), QStringLiteral("SLP")) - 1;
    bool bOk = false;
    const double dLower = doubleValue(getSelectedDrive(), QStringLiteral("9535[%1]").arg(iRange), &bOk);
    if (iRange >= 0 && bOk)
        markLimitCrossing(rSettings, SIG_POSITION, dLower);
}

void QoPekTcSafelyLimitedPosition::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    judgeStop(rVerdict, QStringLiteral("LIMIT_SLP_REACTION_TIME"), QStringLiteral("PEK_RESULT_SLP_NOT_OK"));
}

QoPekTcLimit QoPekTcSafelyLimitedPosition::limitFor(const QString& szLimitTextId) const
{
    // Braking must begin within the delay the drive gives the configured stop reaction.
    if (szLimitTextId == QLatin1String("LIMIT_SLP_REACTION_TIME"))
        return driveStopDelayLimit(configuredStop());
    return QoPekTcLimit();
}
