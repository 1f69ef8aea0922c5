#pragma once
// What one test run wants recorded by the control's trace service, and how
// the recorded signals are evaluated and drawn. Times are in seconds; signal
// ids index the recorded signals, -1 meaning none.

#include "qopeklogic_export.h"

#include <QString>
#include <QStringList>

class QOPEKLOGIC_EXPORT QoPekTraceSettings
{
public:
    QoPekTraceSettings();
    QoPekTraceSettings(const QoPekTraceSettings& other);
    QoPekTraceSettings& operator=(const QoPekTraceSettings& other);
    ~QoPekTraceSettings();

    // The members as one text for trace output.
    QString dumpTraceSettingsMembers() const;

    bool m_bDontReplaceSettings; // put the setup of the settings file unchanged
    long m_lDriveHdl;            // drive-configuration handle of the test's drive
    bool m_bDirIsPositive;
    bool m_bDoModuloCorrection;
    double m_dModuloRange;
    double m_dModuloStartRange;
    double m_dDriveSampleRate;
    double m_dServoSampleRate;
    double m_dIpoSampleRate;
    double m_dTimeLimit; // also the test's default time limit
    double m_dStartTriggerDelay;
    double m_dTriggerLevel;
    double m_dTriggerLevel2; // used only with m_bUseTriggerLevel2, else the negated first level
    bool m_bUseTriggerLevel2;
    double m_dPositionScalingFactor; // 1.0 and 0.0 leave the values unscaled
    double m_dSpeedScalingFactor;
    bool m_bIsNcGl;
    int m_iEncChoice;                 // 2 selects the second encoder
    int m_iMemoryLimit;               // below 0: no limit
    QStringList m_szStopTriggerItems; // watched by a stop-trigger hotlink while recording
    bool m_bShowMarker;
    bool m_bScaleTogether;
    bool m_bScaleAllWithinTrace;
    int m_iSpeedSignalId;
    int m_iPositionSignalId;
    int m_iMarker_Y_SignalId;
    int m_iMarker_C_SignalId;
    int m_iMarker_C2_SignalId;
    int m_iTorqueSignalId;
    int m_iBreakSignalId;
    int m_iSequenceSignalId;
    int m_TorqueSignSignalId;
    int m_SSM_StatusSignalId;
    double m_dMarker_Y_Value;
    QString m_szMarker_color;
    int m_iTextsize;
    QStringList m_szMarker_legendTexts; // markers A to D; shown markers need all four
    double m_dStartPosition;
    bool m_bIsLinearAxis;
    bool m_bIsHLADrive;
};
