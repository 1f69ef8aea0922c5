#include "qopektracesrvmarkerinfo.h"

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

QoPekTraceSrvMarkerInfo::~QoPekTraceSrvMarkerInfo() = default;
