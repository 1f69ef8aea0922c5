#pragma once
// The exported entry object through which the user interface drives the library.
//
// Everything runs on the user interface's thread; the configuration read runs
// on a worker thread and reaches the logic through queued signals, apart from
// isOnline and setWaitForDrives, which it calls directly.

#include "qopeklogic_export.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QoPekAlarm;
class QoPekCallbackIfc;
class QoPekConfigData;
class QoPekLogicPriv;
class QoPekPageOverviewData;
class QoPekTest;
class QoPekTraceSettings;

// Why the initialisation is broken; set by the user interface only.
enum PEK_reasonInitBroken : int {
    PEK_INIT_INTACT = 0,
    PEK_INIT_RESULTS_OFFLINE = 5, // read-only only with a foreign session; results are not written online
};

class QOPEKLOGIC_EXPORT QoPekLogic : public QObject
{
    Q_OBJECT
public:
    // The callback may be null: texts then fall back to their ids and
    // message boxes go to the trace only.
    explicit QoPekLogic(QoPekCallbackIfc* pCallback);
    ~QoPekLogic() override;

    // --- start-up, communication state, configuration read ---
    // Folders, test list, a new configuration job and the connections; the
    // read itself starts with startConfDataReadAsync. Always 0.
    long initLogic();
    // Aborts a running read and starts the read job; always 0.
    long startConfDataReadAsync();
    void cancelConfDataReadAsync();
    bool setLogicConnections(bool bConnect);
    bool setCommunicationStateConnections(bool bConnect);
    void setCommOK(bool bCommOK);
    bool getCommOK() const;
    void setInitState(PEK_reasonInitBroken eReason);
    PEK_reasonInitBroken getInitState();
    // Whether results may not be written.
    bool isReadOnlyModeActive();
    bool isForeignSessionLoaded() const;
    // Whether the configuration data report communication with the control.
    bool isOnline();
    void setLanguage(const QString& szLanguage);
    // The text of an enumeration value; enum id "<access type>_<unit>_<parameter>".
    QString getEnumText(const QString& szValue, const QString& szEnumId, const QString& szLanguage);
    long setPekTestPhase(bool bActivate);
    // The acceptance-test phase is active and was set by someone else.
    bool isPekTestPhaseActive() const;
    bool isCheckSplConditionOk();
    bool hasSafetyDrives();
    void emitUpdateSignal();
    QoPekCallbackIfc* getCallBackPtr() const;
    // The configuration singleton, created without test-specific names when missing.
    QoPekConfigData* getConfigData();
    // The alarm collector; never null.
    QoPekAlarm* getAlarmIfc();
    // The one overview page data object; never null.
    QoPekPageOverviewData* getOverviewData();
    // Whether the test-case library was found and its creator answered.
    bool hasTestCaseLibrary() const;

    // --- guarded flags ---
    bool isWorkInProgress();
    void setWorkInProgress(bool bWorkInProgress);
    bool isNcGlOutput() const;
    void setNcGlOutput(bool bNcGlOutput);
    bool isStatusDetailsActive() const;
    void setStatusDetailsActive(bool bActive);
    bool isWaitForDrives();
    void setWaitForDrives(bool bWait);

    // --- folders ---
    QString getApplPath();
    QString getPekWritePath();
    // The folder of the connected control below the write root, not created;
    // empty while the write root is not known.
    QString getPekWritePathWithNcu();
    // The session file of the connected control (its folder is created).
    QString getSessionFile(bool* pbExists);
    long createFolder(const QString& szPath, bool bCreateParentFolders) const;
    // Deletes every writable file of the connected control's folder.
    void removeFiles();

    // --- the test list ---
    long getTests(QVector<QoPekTest*>& rTests);
    // Null when the index is out of range.
    QoPekTest* getTest(int iTestIdx);
    long getLastTestIdx() const;
    bool hasInstances(QoPekTest* pTest) const;
    int insertInstance(QoPekTest* pTest, bool bCopySettings, bool bDeleteSource);
    long removeCurrentTest(int iNewTestToSelect);
    void clearActResults();
    void clearAllResultsOrInstances();
    void clearAllResultsOrInstancesFromCurIndex();
    void clearGroup();
    void clearGroupFromCurIndex();

    // --- navigation; the searches answer a position and move nothing ---
    QoPekTest* getCurrentTest();
    long getCurrentTestIdx() const;
    void setCurrentTestIdx(int iIdx);
    int firstTest(bool bSearchNextUntested, bool bSkipChosenKey);
    int nextTest(bool bSearchNextUntested, bool bSkipChosenKey, bool bAutomationRunning);
    int nextTestKeyDown();
    int prevTestKeyUp();
    int prevTest();
    // Whether the test at the index has completed its execution; false outside the list.
    bool isKeyTested(int iTestIdx);
    // Whether the test at the index may be left; true without a test there.
    bool getTestCanLeave(int iIdx);
    void hideAllLeaveGeneral();

    // --- session file ---
    long saveSession(QString szFileName);
    long loadSession(QString szFileName);

    // --- templates, certificate, results archive ---
    long loadTemplate(const QString& szFileName);
    long saveTemplate(const QString& szFileName, bool bCreateFromRootTags);
    long checkNumberOfAxesInTemplate(const QString& szFileName, bool& rbEqual);
    void continueLoading();
    // A customizing template is loaded.
    bool isTemplateActive() const;
    void unloadTemplate(bool bClearOverviewData);
    // Starts the certificate of the control's session in the file; szFurther an
    // optional further input of the generator. 0 started (the end comes through
    // the generator's processReady), 0x83100801 busy, 0x8310080a an input is missing.
    long generateCertificate(const QString& szFileName, const QString& szLanguage, const QString& szFurther);
    long generateCertificateReady(long lError, const QString& szErrorArg);
    // Pack or unpack the control's results archive: 0 started, 0x83100801
    // (save) or -1 (load) while a generator job runs, else the refusing code.
    long saveResults(const QString& szFileName);
    long loadResults(const QString& szFileName);
    long saveResultsReady(long lError, const QString& szErrorArg);
    long loadResultsReady(long lError, const QString& szErrorArg);

    // --- data collection of the current test ---
    long startDataCollection();
    long stopDataCollection();
    // Stops the live status items of the current test's command page; always true.
    bool stopHotlinkForCurrentTest();
    QString getTraceErrorDetails();
    long setPekTestMode(int iMode, int& riMonitoringResult, bool bActivate);
    // Reads the test's trace settings file into the record's m_dTimeLimit;
    // true when the file was not found or holds no time limit.
    bool getDefaultTraceSettings(const QoPekTest* pTest, QoPekTraceSettings& rSettings);
    bool isTraceSettingsFileExists(QoPekTest* pTest);

public Q_SLOTS:
    void onCommunicationStateChanged(bool bCommunicationOK);
    void onAbortPressed();

Q_SIGNALS:
    void progressChanged(QString szMessage, int iPercent);
    void numTestsChanged(int iSelectIdx);
    void dlgLineMessageChanged(QString szMessage);
    void readOnlyModeChanged(bool bReadOnlyModeActive);
    void traceStateChanged(int TraceSessStateEnum);
    void updateData();
    void startReadConfData();
    void finishedReadConfData(long lRet);
    void dataCollectionStartet(long lRet);
    void pekTestModeStatusChanged(long lStatus);
    void basicLengthChanged(long lBasicLength);
    void pekTestPhaseChanged(long lActive);

private Q_SLOTS:
    void onTraceDataCollected(int PEKError);
    void onStopDataCollection();
    void onTraceStateChange(int TraceSessStateEnum);
    void onStartDataCollectionTrace();
    void onPekStopTriggerChanged(long lError, QStringList rValues);
    void onAtcProcessReady(int iProcessType, long lError);
    void onFinishedReadConfData(long lRet);
    void onPekGlobalHotlinkChanged(long lError, const QStringList& rValues);
    void onPekTestModeStatusChanged(long lError, QStringList rValues);

private:
    QoPekLogicPriv* m_pPriv;
    friend class QoPekLogicPriv;
};
