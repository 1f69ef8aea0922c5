/*
 * Sets up and judges a run in which the axis passes one of its safe end positions. The operator's
 * two choices, limit pair and direction, pick the machine data element that adjustTraceSettings
 * reads and marks on the position signal. The trace evaluation's overtravel and reaction time are
 * mapped to limit ids in info(), and judgeRecording and limitFor refer to the reaction time by the
 * same id.
 */
#include "qopektcsoftwarelimits.h"

#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

QoPekTcSafeSoftwareLimits::QoPekTcSafeSoftwareLimits(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafeSoftwareLimits::info()
{
    // The ids tie the methods together: the selection names reappear in choicesFor and
    // adjustTraceSettings, and LIMIT_SE_REACTION_TIME in judgeRecording and limitFor. Renaming one
    // here alone would break those string comparisons without a compile error.
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SE"),
        {selection("SePosition", "LimitPair", "SESelection"), selection("SeLimitType", "LimitType", "SELimitType")},
        {limitElement("LIMIT_SE1_PLUS", "LimitPlusSE1", QoPekTcQuantity::Position),
         limitElement("LIMIT_SE1_MINUS", "LimitMinusSE1", QoPekTcQuantity::Position),
         limitElement("LIMIT_SE2_PLUS", "LimitPlusSE2", QoPekTcQuantity::Position),
         limitElement("LIMIT_SE2_MINUS", "LimitMinusSE2", QoPekTcQuantity::Position),
         limitElement("LIMIT_SE_ACTIVE_LIMIT", "ActiveLimit", QoPekTcQuantity::Position),
         limitElement("LIMIT_SE_OVERTRAVEL", "Overtravel", QoPekTcQuantity::Position),
         limitElement("LIMIT_SE_REACTION_TIME", "ReactionTime", QoPekTcQuantity::Time)},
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
    return isBitSet(drive.getAxis(), ncEnable(), NC_SE);
}

QoPekTestBase::PekStopReaction QoPekTcSafeSoftwareLimits::configuredStop() const
{
    const QoPekDrive* pDrive = getSelectedDrive();
    bool bOk = false;
    const int iStop =
        int(doubleValue(pDrive ? pDrive->getAxis() : nullptr, QStringLiteral("$MA_SAFE_POS_STOP_MODE"), &bOk));
    // An unreadable stop mode gives no stop reaction, so the converted number is not used in that
    // case.
    return bOk ? getStopReaction(iStop) : PEK_STOP_NONE;
}

bool QoPekTcSafeSoftwareLimits::isModuloCheckNecessary() const
{
    const QoPekDrive* pDrive = getSelectedDrive();
    return pDrive && unsignedValue(pDrive->getAxis(), QStringLiteral("$MA_ROT_IS_MODULO")) != 0;
}

QStringList QoPekTcSafeSoftwareLimits::choicesFor(const QString& szStepTyp, const QoPekDrive* pDrive) const
{
    // The drive is tested again here, so no choices are offered for a missing drive or one without
    // this function.
    if (!pDrive || !acceptsDrive(*pDrive))
        return QStringList();
    if (szStepTyp == QLatin1String("SeLimitType"))
        return {QStringLiteral("SE_UPPER_POSITIVE"), QStringLiteral("SE_LOWER_NEGATIVE")};
    // The second pair exists only with an input that switches to it.
    QStringList list{QStringLiteral("SE1")};
    // A nonzero input assignment adds SE2; otherwise SE1 is the single choice.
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
    // Without both selections there is no limit to mark; the signal assignment made above remains.
    if (szType.isEmpty() || szPair.isEmpty())
        return;
    const bool bUpper = szType == QLatin1String("SE_UPPER_POSITIVE");
    // Pair names count from 1, the machine data from 0: SE2 with the upper limit reads
    // $MA_SAFE_POS_LIMIT_PLUS[1].
    const int iPair = levelOf(szPair, QStringLiteral("SE")) - 1;
    bool bOk = false;
    const double dLimit = doubleValue(getSelectedDrive()->getAxis(),
                                      QStringLiteral("$MA_SAFE_POS_LIMIT_%1[%2]")
                                          .arg(bUpper ? QStringLiteral("PLUS") : QStringLiteral("MINUS"))
                                          .arg(iPair),
                                      &bOk);
    // The direction follows from the choice alone and is set even if the limit value cannot be
    // read.
    rSettings.m_bDirIsPositive = bUpper;
    // A pair name without a usable number or an unreadable limit leaves the marker out, as a
    // marker at a default value would show a false crossing.
    if (iPair >= 0 && bOk)
        markLimitCrossing(rSettings, SIG_POSITION, dLimit);
}

void QoPekTcSafeSoftwareLimits::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    judgeStop(rVerdict, QStringLiteral("LIMIT_SE_REACTION_TIME"), QStringLiteral("PEK_RESULT_SE_NOT_OK"));
}

QoPekTcLimit QoPekTcSafeSoftwareLimits::limitFor(const QString& szLimitTextId) const
{
    // Braking must begin before the NC cancels the pulses.
    if (szLimitTextId == QLatin1String("LIMIT_SE_REACTION_TIME"))
        return ncPulseDisableDelayLimit();
    return QoPekTcLimit();
}
