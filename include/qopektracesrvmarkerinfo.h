#pragma once
// The markers, scaling window, extremes and test-time span of one evaluated
// trace, with the marker settings copied from the test's trace settings.

#include "qopeklogic_export.h"

#include <QString>
#include <QStringList>

class QOPEKLOGIC_EXPORT QoPekTraceSrvMarkerInfo
{
public:
    QoPekTraceSrvMarkerInfo();
    QoPekTraceSrvMarkerInfo(const QoPekTraceSrvMarkerInfo& other);
    QoPekTraceSrvMarkerInfo& operator=(const QoPekTraceSrvMarkerInfo& other);
    virtual ~QoPekTraceSrvMarkerInfo();

    // The record as one text for the store's dump.
    QString dumpMarkerInfoMembers() const;

    // Copied from the trace settings before each trace.
    bool m_bShowMarker;
    int m_iMarker_Y_SignalId;
    int m_iMarker_C_SignalId;
    int m_iMarker_C2_SignalId;
    double m_dMarker_Y_Value; // SBH: re-based on the start position by the evaluation
    QString m_szMarker_color;
    int m_iTextsize;
    QStringList m_szMarker_legendTexts; // markers A to D
    int m_iSpeedSignalId;
    int m_iPositionSignalId;
    double m_dStartPosition; // moved by the modulo correction
    int m_iTorqueSignalId;
    int m_iBreakSignalId;
    int m_iSequenceSignalId;
    int m_TorqueSignSignalId;
    int m_SSM_StatusSignalId;
    bool m_bScaleTogether;

    // Written by the evaluation; rows are -1 for none, a marker without a row has time -10.0.
    int m_iMarker_idx[4]; // rows of the markers A, B, C, D
    double m_dMarker_time[4];
    double m_dScalingXStartTime;
    double m_dScalingXEndTime;
    int m_iScalingXStartIdx;
    int m_iScalingXEndIdx;
    double m_dMaxSpeed;      // extreme speed in the direction of motion
    double m_dMaxPosition;   // extreme position in the direction of motion
    double m_dErrorPosition; // position at marker B
    int m_iTestTimeStartIdx; // SBC and SBT only
    int m_iTestTimeEndIdx;
};
