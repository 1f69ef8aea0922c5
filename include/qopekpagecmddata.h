#pragma once
// Values of a test's command page: its steps, its live status items and the
// settings of the data collection.

#include "qopeklogic_export.h"
#include "qopekstatusitembase.h"

#include <QString>
#include <QVector>

// One step of the command page.
class QOPEKLOGIC_EXPORT QoPekPageCmdStepItem
{
public:
    QoPekPageCmdStepItem();
    QoPekPageCmdStepItem(const QoPekPageCmdStepItem& other);
    QoPekPageCmdStepItem& operator=(const QoPekPageCmdStepItem& other);
    virtual ~QoPekPageCmdStepItem();

    QString m_szStepText;      // text or text id shown for the step
    QString m_szStepTyp;       // empty: a plain step; else the selection the step asks for, e.g. "AxList"
    QString m_szStepVisibleIf; // kept as the catalogue gives it
    bool m_bStepTextFromTemplate;
    bool m_bNoSelectionPossible; // a made selection hands the walk to the test case
};

class QOPEKLOGIC_EXPORT QoPekPageCmdData
{
public:
    QoPekPageCmdData();
    // Status items are cloned through their factory: a copy owns its own
    // items and runs no hotlink.
    QoPekPageCmdData(const QoPekPageCmdData& other);
    QoPekPageCmdData& operator=(const QoPekPageCmdData& other);
    ~QoPekPageCmdData();

    QString m_szTraceSettingFile;  // empty when the test type records no trace
    QString m_szTraceSettingText;  // for the user interface and the test cases
    long m_lTraceSampleRateFactor; // 0: derived from the drive
    long m_lTraceSampleTimeLimitMs;
    long m_lTraceStartTriggerDelayMs;
    double m_dTraceStartTriggerLevel;
    bool m_bTraceShowMarker;
    bool m_bTraceScaleTogether;
    bool m_bMsgBoxCloseAuto;
    int m_iPekTestModeNeeded; // above 0: the test runs in the acceptance-test mode
    bool m_bCollectAlarms;
    bool m_bHasAlarmViewer;
    bool m_bHasStatusItems;
    bool m_bReservedFlag; // for the user interface and the test cases
    bool m_bHasAxisSelection;
    QVector<QoPekPageCmdStepItem> m_Steps;
    int m_iStepForCollection; // 99: the catalogue names no collection step
    int m_iActiveStep;
    QoPekStatusItemVector m_StatusItems;
    QString m_szPromptCollectingData;
    bool m_bPromptCollectingDataFromTemplate;
    bool m_bSettingsAvailable; // the user may change the recording settings
};
