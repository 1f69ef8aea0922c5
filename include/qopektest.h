#pragma once
// One entry of the test list: a root entry (the Overview and Finished entries
// and one per test type) or a test instance, with its state, its pages and
// the test case that implements it.

#include "qopeklogic_export.h"

#include <QString>
#include <QVector>

class QoPekAlarmResultData;
class QoPekAlarmTemplateData;
class QoPekDrive;
class QoPekLimitItem;
class QoPekLogic;
class QoPekPageCmdData;
class QoPekPageResultData;
class QoPekPageStartData;
class QoPekStatusItemBase;
class QoPekTestBase;
class QoPekTestPriv;

enum QoPekTestStatusEnum : int {
    QOPEKTEST_RESULT_OK = 0,
    QOPEKTEST_RESULT_NOT_OK = 1,
    QOPEKTEST_NOT_RUN = 2,
    QOPEKTEST_INCOMPLETE = 3, // the command page runs
    QOPEKTEST_FINISHED_PAGE = 4,
    QOPEKTEST_ROOT_ELEMENT = 5,
    QOPEKTEST_NOT_NECESSARY = 6,
    QOPEKTEST_OVERVIEW_PAGE = 7,
    QOPEKTEST_COMPLETE = 8,
    QOPEKTEST_AUTO_COMPLETE = 9,
};

enum QoPekPageEnum : int {
    QOPEKPAGE_UNKNOWN = 0,
    QOPEKPAGE_OVERVIEW = 1,
    QOPEKPAGE_START = 2,
    QOPEKPAGE_CMD = 3,
    QOPEKPAGE_RESULT = 4,
    QOPEKPAGE_FINISHED = 5,
};

struct QOPEKLOGIC_EXPORT QoPekTestTimeLimit
{
    QoPekTestTimeLimit();

    bool m_bUseDefault;  // the default time limit applies
    double m_dTimeLimit; // seconds
};

class QOPEKLOGIC_EXPORT QoPekTest
{
public:
    // Root entries and test types.
    QoPekTest(const QString& szTestName, bool bIsRootItem, QoPekTestStatusEnum eState);
    // A new instance of rhs's test type: not a root, state 2, its own empty
    // alarm records, no results and no test case.
    explicit QoPekTest(const QoPekTest* rhs);
    virtual ~QoPekTest();

    QoPekTest(const QoPekTest&) = delete;
    QoPekTest& operator=(const QoPekTest&) = delete;

    // --- state and pages ---
    // Sets the page of the state; entering state 3 starts the test case's
    // live status items and walks to the first active step, any other state
    // stops them.
    void setTestState(QoPekTestStatusEnum eState);
    QoPekTestStatusEnum getTestState() const;
    QoPekPageEnum getActivePage() const;
    static QString getTestStateText(QoPekTestStatusEnum eState);
    static QString getActivePageText(QoPekPageEnum ePage);
    // States 0, 1 and 9.
    bool isTestExecutionCompleted() const;
    bool getTestCanLeave() const;
    // Whether every live status item is fulfilled; true for a page without items.
    bool isTestModesActive() const;

    // --- identity, list position and flags ---
    QString getTypKey() const;
    void setTypKey(const QString& szTypKey);
    QString getTypKeyNum() const;
    void setTypKeyNum(const QString& szTypKeyNum);
    QString getKey() const;
    void setKey(const QString& szKey);
    bool getIsRootItem() const;
    bool getIsHidden() const;
    void setHidden(bool bHidden);
    int getCurIndex() const;
    void setCurIndex(int iIndex);
    int getParentIndex() const;
    void setParentIndex(int iIndex);
    int getInstanceIndex() const;
    void setInstanceIndex(int iIndex);
    bool getCreatedByTemplate() const;
    void setCreatedByTemplate(bool bCreatedByTemplate);
    QString getTestFinishedTime() const;
    void setTestFinishedTime(QString szTime);

    // --- page data and attached objects ---
    QoPekPageStartData& getPageStartDataPtr() const;
    QoPekPageCmdData& getPageCmdDataPtr() const;
    QoPekPageResultData& getPageResultDataPtr() const;
    QoPekTestBase* getTestBasePtr() const;
    // The test owns the test case from then on; a replaced one is deleted.
    void setTestBasePtr(QoPekTestBase* pTestBase);
    QoPekLogic* getLogicPtr() const;
    QoPekAlarmResultData* getAlarmResultData() const;
    QoPekAlarmTemplateData* getAlarmTemplateData() const;
    QString getTraceGraphFile() const;
    void setTraceGraphFile(const QString& szFile);
    QString getTriggerConditionText() const;
    void setTriggerConditionText(const QString& szText);
    QString getTestResultText() const;
    void setTestResultText(const QString& szText);
    bool getHasTrace() const;
    bool getMsgBoxCloseAuto() const;
    int getPekTestModeNeeded() const;

    // --- command steps ---
    // Advances the active step from iFromStep past plain steps, hidden steps
    // and made selections; returns the active step.
    int setNextActiveStep(int iFromStep);
    // Moves the active step when the data collection starts or stops.
    int setDataCollectionStep(bool bRunning);
    bool isStepHidden(int iStepIdx) const;
    bool isStepEnabled(int iStepIdx) const;
    bool isLastStepReached() const;
    bool isDataCollectionEnabled() const;
    QString getStepText(int iStep, bool bTemplateTextOnly) const;
    void setStepText(int iStep, const QString& szText, bool bTemplate);
    bool isStatusDetailsEnabled() const;
    bool isSettingsAvailable() const;
    bool isFunctionSkEnabled(const QString& szFunction);
    bool isProblemAlarmSelectedOnPage() const;
    void setProblemAlarmSelectedOnPage(bool bSelected);

    // --- texts ---
    QString getTestNameText() const;
    void setTestNameText(const QString& szName);
    QString getTestNameTextId() const;
    void setTestNameTextId(const QString& szTextId);
    bool getTestNameTextLangform() const;
    // The name with the test case's placeholders replaced.
    QString getReplacedTestNameText(const QString& szTestName) const;
    QString getCmdPageWarning() const;
    void setCmdPageWarning(QString szWarning);
    // With bTemplateTextOnly a text is returned only when a template gave it.
    QString getTextProcedure(bool bTemplateTextOnly) const;
    void setTextProcedure(const QString& szText, bool bTemplate);
    QString getPromptCollectingData(bool bTemplateTextOnly) const;
    void setPromptCollectingData(const QString& szText, bool bTemplate);
    QString getPromptPassText(bool bTemplateTextOnly) const;
    void setPromptPassText(const QString& szText, bool bTemplate);
    QString getPromptFailText(bool bTemplateTextOnly) const;
    void setPromptFailText(const QString& szText, bool bTemplate);
    // Takes over the catalogue texts and steps of another test of the type.
    void replaceText(const QoPekTest* pOther);
    QString getXmlSessionPrefix() const;
    void setXmlSessionPrefix(const QString& szPrefix);
    QString getXmlTemplatePrefix() const;
    void setXmlTemplatePrefix(const QString& szPrefix);
    void getAxisGroup(QString& szLabel, QString& szList) const;
    void setAxisGroup(const QString& szLabel, const QString& szList);

    // --- time limits and availability ---
    // Read anew from the test's trace settings file and test case on every call.
    double getDefaultTimeLimit() const;
    // From the selected drive for tests in the acceptance-test mode; 0.0: none known.
    double getMaximumTimeLimit() const;
    double getTimeLimit() const;
    void setTimeLimit(double dTimeLimit);
    bool isDefaultTimeLimit() const;
    void useDefaultTimeLimit();
    // Whether the test type is offered on this machine.
    bool isTestTypAvailable() const;
    bool isTestAvailable(QoPekDrive* pDrive) const;
    bool getIsNcGlTest() const;
    void setIsNcGlTest(bool bIsNcGl);
    long getDriveHandle() const;
    bool isTemplateActive() const;

    // --- results ---
    // Back to "test not run" on the start page without results or result
    // files; while a template is active its values are applied again.
    void clearResults();
    // Judges the collected alarms against the template's and the test case's
    // expectations and appends the expected ones that did not occur.
    void createResultAlarmList(bool bUseTemplate);
    // Removes the recorded trace and its image from the control's folder.
    void removeResultsFiles();
    // The first item with the text id (and visible, when asked); null when none.
    QoPekLimitItem* getLimitItem(const QString& szTextId, bool bOnlyVisible);
    void getLimitItems(const QString& szTextId, QVector<QoPekLimitItem*>& rItems);
    void updateLimitItemsFromTest();
    void updateLimitItemsForSessionLoad();
    // Takes ownership; false for null.
    bool appendNewLimitItem(QoPekLimitItem* pItem);
    // Into the command page's status items, which own it; false for null.
    bool appendNewStatusItem(QoPekStatusItemBase* pItem);

private:
    QoPekTestPriv* m_pPriv;
};
