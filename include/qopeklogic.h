#pragma once
// The exported entry object through which the user interface drives the library.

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
    explicit QoPekLogic(QoPekCallbackIfc* pCallback);
    ~QoPekLogic() override;

    QoPekCallbackIfc* getCallBackPtr() const;
    QoPekConfigData* getConfigData();
    // The one overview page data object; never null.
    QoPekPageOverviewData* getOverviewData();
    QoPekTest* getCurrentTest();
    long getCurrentTestIdx() const;
    long getTests(QVector<QoPekTest*>& tests);
    QoPekTest* getTest(int iIdx);
    // Whether the test-case library was found and its creator answered.
    bool hasTestCaseLibrary() const;

    bool getCommOK() const;
    bool isForeignSessionLoaded() const;
    // Whether the configuration data report communication with the control.
    bool isOnline();
    // Whether results may not be written.
    bool isReadOnlyModeActive();
    // A customizing template is loaded.
    bool isTemplateActive() const;
    // Stops the live status items of the current test's command page; always true.
    bool stopHotlinkForCurrentTest();
    // Whether the test at the index may be left; true without a test there.
    bool getTestCanLeave(int iIdx);
    // Reads the test's trace settings file into the record's m_dTimeLimit;
    // true when the file was not found or holds no time limit.
    bool getDefaultTraceSettings(const QoPekTest* pTest, QoPekTraceSettings& rSettings);
    // The alarm collector; never null.
    QoPekAlarm* getAlarmIfc();
    // The folder of the connected control below the write root, not created;
    // empty while the write root is not known.
    QString getPekWritePathWithNcu();
    bool isWorkInProgress();
    void setWorkInProgress(bool bWorkInProgress);
    bool isNcGlOutput() const;
    void setNcGlOutput(bool bNcGlOutput);
    bool isStatusDetailsActive() const;
    void setStatusDetailsActive(bool bActive);
    bool isWaitForDrives();
    void setWaitForDrives(bool bWait);
    void emitUpdateSignal();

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

private:
    QoPekLogicPriv* m_pPriv;
    friend class QoPekLogicTestPeer; // lets tests set up states that need a session or template
};
