/*
 * Gives the marker, signal and scaling data of a trace display defined start values and writes
 * them out as text for diagnosis. Signal ids and marker indices start at -1, which no zero-based
 * index can take, while times, positions and values start at 0.0. The dump reads the members
 * without changing them and can be called at any time after construction.
 */
#include "qopektracesrvmarkerinfo.h"

namespace {

// Six significant digits, so 12.3456789 shows as 12.3457; the dump is for reading and cannot
// restore the exact values.
QString g6(double d)
{
    return QString::number(d, 'g', 6);
}

} // namespace

QoPekTraceSrvMarkerInfo::QoPekTraceSrvMarkerInfo()
    : m_bShowMarker(false)
    , m_iMarker_Y_SignalId(-1)
    , m_iMarker_C_SignalId(-1)
    , m_iMarker_C2_SignalId(-1)
    , m_dMarker_Y_Value(0.0)
    , m_szMarker_color(QStringLiteral("000000ff"))
    , m_iTextsize(10)
    , m_iSpeedSignalId(-1)
    , m_iPositionSignalId(-1)
    , m_dStartPosition(0.0)
    , m_iTorqueSignalId(-1)
    , m_iBreakSignalId(-1)
    , m_iSequenceSignalId(-1)
    , m_TorqueSignSignalId(-1)
    , m_SSM_StatusSignalId(-1)
    , m_bScaleTogether(false)
    , m_iMarker_idx{-1, -1, -1, -1}
    , m_dMarker_time{0.0, 0.0, 0.0, 0.0}
    , m_dScalingXStartTime(0.0)
    , m_dScalingXEndTime(0.0)
    , m_iScalingXStartIdx(-1)
    , m_iScalingXEndIdx(-1)
    , m_dMaxSpeed(0.0)
    , m_dMaxPosition(0.0)
    , m_dErrorPosition(0.0)
    , m_iTestTimeStartIdx(0)
    , m_iTestTimeEndIdx(0)
{
}

// Copies member by member, with the four marker indices and times taken over element by element.
QoPekTraceSrvMarkerInfo::QoPekTraceSrvMarkerInfo(const QoPekTraceSrvMarkerInfo& other) = default;

QoPekTraceSrvMarkerInfo& QoPekTraceSrvMarkerInfo::operator=(const QoPekTraceSrvMarkerInfo& other) = default;

QoPekTraceSrvMarkerInfo::~QoPekTraceSrvMarkerInfo() = default;

// The marker colour and the two test time indices are left out. A new member does not appear here
// until it is added by hand.
QString QoPekTraceSrvMarkerInfo::dumpMarkerInfoMembers() const
{
    QString sz;
    // Flags are converted to int and show as 0 or 1. The text opens with a line break, so it
    // starts on a line of its own behind a log prefix.
    sz += QStringLiteral("\nm_bShowMarker %1,").arg(int(m_bShowMarker));
    sz += QStringLiteral("Y_SignalID %1,").arg(m_iMarker_Y_SignalId);
    sz += QStringLiteral("Y_Value %1,").arg(g6(m_dMarker_Y_Value));
    sz += QStringLiteral("C_SignalID %1,").arg(m_iMarker_C_SignalId);
    sz += QStringLiteral("A_idx %1,").arg(m_iMarker_idx[0]);
    sz += QStringLiteral("B_idx %1,").arg(m_iMarker_idx[1]);
    sz += QStringLiteral("C_idx %1,").arg(m_iMarker_idx[2]);
    sz += QStringLiteral("D_idx %1,\n").arg(m_iMarker_idx[3]);
    sz += QStringLiteral("m_iScalingXStartIdx %1,").arg(m_iScalingXStartIdx);
    sz += QStringLiteral("m_iScalingXEndIdx %1,").arg(m_iScalingXEndIdx);
    sz += QStringLiteral("m_dScalingXStartTime %1,").arg(g6(m_dScalingXStartTime));
    sz += QStringLiteral("m_dScalingXEndTime %1,").arg(g6(m_dScalingXEndTime));
    sz += QStringLiteral("m_bScaleTogether %1,").arg(int(m_bScaleTogether));
    sz += QStringLiteral("m_iTextsize %1\n").arg(m_iTextsize);
    sz += QStringLiteral("m_iTorqueSignalId %1, ").arg(m_iTorqueSignalId);
    sz += QStringLiteral("m_iBreakSignalId %1, ").arg(m_iBreakSignalId);
    sz += QStringLiteral("m_iSequenceSignalId %1, ").arg(m_iSequenceSignalId);
    sz += QStringLiteral("m_TorqueSignSignalId %1,\n").arg(m_TorqueSignSignalId);
    sz += QStringLiteral("m_SSM_StatusSignalId %1,").arg(m_SSM_StatusSignalId);
    sz += QStringLiteral("m_iSpeedSignalId %1, ").arg(m_iSpeedSignalId);
    sz += QStringLiteral("m_iMarker_C2_SignalId %1, ").arg(m_iMarker_C2_SignalId);
    sz += QStringLiteral("m_iPositionSignalId %1, ").arg(m_iPositionSignalId);
    sz += QStringLiteral("m_dStartPosition %1, ").arg(g6(m_dStartPosition));
    sz += QStringLiteral("m_dMaxSpeed %1, ").arg(g6(m_dMaxSpeed));
    sz += QStringLiteral("m_dMaxPosition %1, ").arg(g6(m_dMaxPosition));
    sz += QStringLiteral("m_dErrorPosition %1, \n").arg(g6(m_dErrorPosition));
    // Repeats the indices shown above as A to D, now paired with their times; a new object gives
    // m_iMarker_idx[0]=-1, m_dMarker_time[0]=0 on the first line. The counter is passed twice
    // because each numbered place takes its own argument.
    for (int k = 0; k < 4; ++k)
        sz += QStringLiteral("m_iMarker_idx[%1]=%2, m_dMarker_time[%3]=%4\n")
                  .arg(k)
                  .arg(m_iMarker_idx[k])
                  .arg(k)
                  .arg(g6(m_dMarker_time[k]));
    return sz;
}
