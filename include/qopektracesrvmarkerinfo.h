#pragma once
// The marker record of a recorded trace: what the test wants marked, and the
// markers, scaling range and extremes the evaluation finds.

#include "qopeklogic_export.h"

#include <QString>
#include <QStringList>

class QOPEKLOGIC_EXPORT QoPekTraceSrvMarkerInfo
{
public:
    QoPekTraceSrvMarkerInfo();
    QoPekTraceSrvMarkerInfo(const QoPekTraceSrvMarkerInfo& other) = default;
    QoPekTraceSrvMarkerInfo& operator=(const QoPekTraceSrvMarkerInfo& other) = default;
    virtual ~QoPekTraceSrvMarkerInfo();

    // Taken from the test's trace settings when a trace starts.
    bool m_bShowMarker;
    int m_iMarker_Y_SignalId;
    int m_iMarker_C_SignalId;
    int m_iMarker_C2_SignalId;
    double m_dMarker_Y_Value;
    QString m_szMarker_color;
    int m_iTextsize;
    QStringList m_szMarker_legendTexts;
    int m_iSpeedSignalId;
    int m_iPositionSignalId;
    double m_dStartPosition;
    int m_iTorqueSignalId;
    int m_iBreakSignalId;
    int m_iSequenceSignalId;
    int m_TorqueSignSignalId;
    int m_SSM_StatusSignalId;
    bool m_bScaleTogether;

    // Found by the evaluation; markers A, B, C and D by index, -1 for none.
    int m_iMarker_idx[4];
    double m_dMarker_time[4];
    double m_dScalingXStartTime;
    double m_dScalingXEndTime;
    int m_iScalingXStartIdx;
    int m_iScalingXEndIdx;
    double m_dMaxSpeed;
    double m_dMaxPosition;
    double m_dErrorPosition;
    int m_iTestTimeStartIdx;
    int m_iTestTimeEndIdx;
};
