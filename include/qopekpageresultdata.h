#pragma once
// Values of a test's result page: result texts, limit items, the recorded
// alarms and the position adjustment record.

#include "qopeklimititems.h"
#include "qopeklogic_export.h"

#include <QString>
#include <QStringList>

class QoPekAlarmResultData;
class QoPekAlarmTemplateData;

// Filled and read by the test cases and the user interface only.
class QOPEKLOGIC_EXPORT QoPekPosAdjustData
{
public:
    QoPekPosAdjustData();
    QoPekPosAdjustData(const QoPekPosAdjustData& other);
    QoPekPosAdjustData(QoPekPosAdjustData&& other) noexcept;
    QoPekPosAdjustData& operator=(const QoPekPosAdjustData& other);
    QoPekPosAdjustData& operator=(QoPekPosAdjustData&& other) noexcept;
    ~QoPekPosAdjustData();

    QString m_szPositions[4];
    QString m_szUnits[4];
    QStringList m_szTexts;
    bool m_bAdjusted;
    QString m_szAxisText;
    QString m_szDriveText;
    QString m_szNoteText;
    bool m_bConfirmed;
    int m_iSelection;
};

class QOPEKLOGIC_EXPORT QoPekPageResultData
{
public:
    QoPekPageResultData();
    // The copy owns copies of the alarm records (none where the source has none).
    QoPekPageResultData(const QoPekPageResultData& other);
    QoPekPageResultData& operator=(const QoPekPageResultData& other);
    // Deletes the alarm records.
    virtual ~QoPekPageResultData();

    QString m_szTraceGraphFile;
    QString m_szTriggerConditionText;
    QString m_szReservedText1; // for the user interface and the test cases
    QString m_szTestResultText;
    QString m_szReservedText2; // for the user interface and the test cases
    QString m_szAxisGroupLabel;
    QString m_szAxisGroupList;
    bool m_bHasAlarmViewer;
    bool m_bHasLimitItems;
    bool m_bHasTrace;
    bool m_bHasResultText;
    bool m_bResultTextSet; // reset when the results are cleared
    bool m_bUseStopGroupLabel;
    QoPekAlarmTemplateData* m_pAlarmTemplateData; // owned
    QoPekAlarmResultData* m_pAlarmResultData;     // owned
    QString m_szTestNameText;
    QoPekLimitItemVector m_LimitItems;
    QoPekPosAdjustData m_PosAdjustData;
    QString m_szPromptFailText;
    bool m_bPromptFailTextFromTemplate;
    QString m_szPromptPassText;
    bool m_bPromptPassTextFromTemplate;
    QString m_szTestNameTextId;
    bool m_bTestNameTextLangform;
    bool m_bResultSelectionEnabled;
    bool m_bReservedFlag; // for the user interface and the test cases

private:
    void copyAlarmData(const QoPekPageResultData& other);
};
