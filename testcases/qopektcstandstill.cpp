/*
 * Prepares and judges a run in which the axis is moved out of its monitored standstill.
 * adjustTraceSettings reads the actual position from the NC just before the recording and notes in
 * m_bStartPositionRead whether that worked; judgeRecording depends on this flag, so the settings
 * must be made before the judgement. With a start position, the verdict comes from the shared stop
 * check on the reaction time.
 */
#include "qopektcstandstill.h"

#include "qopekconfdata.h"
#include "qopekmachinemodel.h"
#include "qopektcrecordings.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"

using namespace QoPekTcConfig;
using namespace QoPekTcRecording;

QoPekTcSafeStandstill::QoPekTcSafeStandstill(QoPekTest* pParent, QoPekTcSectionLayouts* pLayouts)
    : QoPekTcCommon(pParent, info(), pLayouts)
{
}

const QoPekTcTypeInfo& QoPekTcSafeStandstill::info()
{
    // Deviation and reaction time are filled from the trace evaluation through the map below, the
    // deviation being measured from the start position. The ids must stay the same as those in
    // judgeRecording and limitFor.
    static const QoPekTcTypeInfo s_info{
        QStringLiteral("SBH"),
        {},
        {limitElement("LIMIT_SBH_TOLERANCE", "Tolerance", QoPekTcQuantity::Position),
         limitElement("LIMIT_SBH_DEVIATION", "Deviation", QoPekTcQuantity::Position),
         limitElement("LIMIT_SBH_REACTION_TIME", "ReactionTime", QoPekTcQuantity::Time),
         limitElement("LIMIT_SBH_POSITION", "Position", QoPekTcQuantity::Position)},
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
    return isBitSet(drive.getAxis(), ncEnable(), NC_SBH_SG);
}

void QoPekTcSafeStandstill::adjustTraceSettings(QoPekTraceSettings& rSettings) const
{
    // The shipped recording: speed, position, safety status. The axis is
    // traversed in the positive direction; the Y marker lies one standstill
    // tolerance beyond the position at the start.
    m_bStartPositionRead = false;
    const QoPekDrive* pDrive = getSelectedDrive();
    const QoPekAxis* pAxis = pDrive ? pDrive->getAxis() : nullptr;
    QoPekConfigData* pConfig = QoPekConfigData::getInstance(nullptr);
    // Leaves the flag false, so a run without axis or configuration data is later judged as
    // lacking its start position.
    if (!pAxis || !pConfig)
        return;
    rSettings.m_bDirIsPositive = true;
    useSpeedAndPosition(rSettings);
    rSettings.m_iMarker_C_SignalId = SIG_SPEED;
    QStringList values;
    // Encoder choice 2 reads the second measuring system, any other value the first. Axis 3 with
    // choice 2 gives /Nck/MachineAxis/measPos2[3].
    const QString szPosition = QStringLiteral("/Nck/MachineAxis/measPos%1[%2]")
                                   .arg(rSettings.m_iEncChoice == 2 ? 2 : 1)
                                   .arg(pAxis->getAxisNumber());
    // The flag becomes true just when the read succeeds and its first value is a number; a text
    // that is no number counts as not read.
    if (pConfig->readVar(QStringList{szPosition}, values) == 0 && !values.isEmpty())
        rSettings.m_dStartPosition = values.first().toDouble(&m_bStartPositionRead);
    // Without the start position there is no tolerance window to mark.
    if (!m_bStartPositionRead)
        return;
    rSettings.m_iMarker_Y_SignalId = SIG_POSITION;
    bool bTolerance = false;
    const double dTolerance = doubleValue(pAxis, QStringLiteral("$MA_SAFE_STANDSTILL_TOL"), &bTolerance);
    // The tolerance is added because the axis moves in the positive direction: a start at 120.0
    // with a tolerance of 1.0 puts the marker at 121.0. If the tolerance is unreadable, the marker
    // lies on the start position itself.
    rSettings.m_dMarker_Y_Value = rSettings.m_dStartPosition + (bTolerance ? dTolerance : 0.0);
}

void QoPekTcSafeStandstill::judgeRecording(QoPekTcVerdict& rVerdict) const
{
    if (!m_bStartPositionRead) {
        rVerdict.fail(text("PEK_RESULT_START_POSITION"), QStringLiteral("LIMIT_SBH_DEVIATION"));
        // The reaction time fails as well, but with an empty text, since the cause is already
        // given with the deviation.
        rVerdict.fail(QString(), QStringLiteral("LIMIT_SBH_REACTION_TIME"));
        return;
    }
    judgeStop(rVerdict, QStringLiteral("LIMIT_SBH_REACTION_TIME"), QStringLiteral("PEK_RESULT_SBH_NOT_OK"));
}

QoPekTcLimit QoPekTcSafeStandstill::limitFor(const QString& szLimitTextId) const
{
    // Braking must begin before the NC cancels the pulses.
    if (szLimitTextId == QLatin1String("LIMIT_SBH_REACTION_TIME"))
        return ncPulseDisableDelayLimit();
    return QoPekTcLimit();
}

bool QoPekTcSafeStandstill::isModuloCheckNecessary() const
{
    const QoPekDrive* pDrive = getSelectedDrive();
    return pDrive && unsignedValue(pDrive->getAxis(), QStringLiteral("$MA_ROT_IS_MODULO")) != 0;
}
