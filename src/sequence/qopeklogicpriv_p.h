#pragma once
// Private part of the entry object: owns every service object of the logic.
//
// Source files of the logic, one per area:
//   qopeklogic.cpp            construction, teardown, flags, simple queries
//   qopeklogicstartup.cpp     initLogic, configuration read hand-off, communication state
//   qopeklogicfolders.cpp     working folders and file locations
//   qopeklogiclist.cpp        test list, instances, removal and clearing
//   qopeklogicnavigation.cpp  current test, navigation, visibility
//   qopeklogicsession.cpp     session file writing and loading
//   qopeklogictemplate.cpp    templates, certificate generator, results archive
//   qopeklogiccollect.cpp     data collection, acceptance-test mode, trace settings

#include "../foundation/qopekinternal_p.h"
#include "qopekalarm.h"
#include "qopekasync.h"
#include "qopeklib.h"
#include "qopeklogic.h"
#include "qopekpageoverviewdata.h"
#include "qopektracesrv.h"
#include "qopekxmlutils.h"

#include <qopekatcgen.h>
#include <qothread.h>

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QTimer>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <atomic>
#include <memory>

class QoPekAlarmInfoItem;
class QoPekAlarmItem;
class QoPekAlarmTemplateData;
class QoPekCallbackIfc;
class QoPekStringBasedMap;
struct QoPekDbGLParameterList;
class QoPekTest;
class QoPekTestCasesIfc;
class QoPekXmlFileBase;
class QoPekXmlTplElement;

class QOPEKLOGIC_INTERNAL QoPekLogicPriv
{
public:
    // The private part of an entry object.
    static QoPekLogicPriv* of(QoPekLogic& logic) { return logic.m_pPriv; }

    QoPekLogicPriv(QoPekLogic* pLogic, QoPekCallbackIfc* pCallback);
    virtual ~QoPekLogicPriv();
    QoPekLogicPriv(const QoPekLogicPriv&) = delete;
    QoPekLogicPriv& operator=(const QoPekLogicPriv&) = delete;

    // --- texts and messages through the callback (null-safe) ---
    // The display text of a text id; the id itself without a callback.
    QString getText(const QString& szTextId) const;
    // An error box through the callback; only traced without one.
    void showError(const QString& szTitle, const QString& szText) const;

    // --- start-up and configuration read hand-off ---
    void initConfData();
    void startConfDataReadAsync();
    void setFinishedReadConfData(bool bFinished) { m_configdata_initialized = bFinished; }
    // Re-initialisation after communication returned; runs queued, outside
    // the configuration singleton's own signal.
    void scheduleReinit();

    // --- folders ---
    void initDirectories();
    QString getApplPath() const { return m_szPekDirAppl; }
    QString getPekWritePath() const { return m_szPekDirWrite; }
    // The folder name of the connected control: its serial number, the last
    // one saved, or "NCU"; only a plain folder name is accepted.
    QString getSerialNumber() const;
    // The per-control folder, created when missing.
    QString getPekWritePathWithNcu();
    QString getSessionFile(bool* pbExists);
    long createFolder(const QString& szPath, bool bCreateParentFolders) const;
    void removeFiles(const QString& szDir);

    // --- the test list ---
    int initTests();
    void addTestTypesFromXML(QVector<QoPekTest*>& rList);
    QString getTypKeyForXmlElem(QoPekXmlTplElement* pXmlElem, int& riIdx, QoPekXmlFileBase*& rpDataClass);
    QoPekTest* insertNewTest(const QString& szTypKey, bool bDoUpdateModelIdx);
    QoPekTest* insertNewTest(QoPekTest* pSourceOfCopy, bool bDoUpdateModelIdx);
    // A new instance of the source's type with its test case, not yet in the list.
    QoPekTest* createInstance(QoPekTest* pSourceOfCopy);
    static int findRootIdx(const QVector<QoPekTest*>& list, const QString& szTypKey);
    static int findLastInstanceIdx(const QVector<QoPekTest*>& list, const QString& szTypKey);
    void updateModelIndex();
    void deleteAllTests();
    void removeTest(int idx, bool bUpdateIndexes);
    void clearAllResults();
    void clearAllResultsFromCurIndex();
    void deleteAllTestInstances();
    void deleteAllTestInstancesFromCurIndex();

    // --- navigation and visibility ---
    int firstTest(bool bSearchNextUntested, bool bSkipChosenKey);
    int nextTest(bool bSearchNextUntested, bool bSkipChosenKey, bool bAutomationRunning);
    int prevTest();
    int nextTestKeyDown();
    int prevTestKeyUp();
    void showAllTestTypAvailable();
    void updateTestVisibility(const QMap<QString, QString>& values);
    void hideUnusedTestTypes();

    // --- the session file (qopeklogicsession.cpp) ---
    // The online save: the whole file; 0 or the write error code.
    long saveOnlineSession(const QString& szFileName);
    long saveSessionSkipElements();
    void saveTestIndepSessionSection(QoPekStringBasedMap* pMap, const QString& szSectionName, bool bIterated,
                                     const QString& szStartTagSuffix);
    void writeDbGLFunctionBlocks(const QVector<QoPekStringBasedMap*>& sections);
    void writeDbGLParameterList(const QMap<QString, QoPekDbGLParameterList>& lists);
    // Also the template writer's: test null for the overview sections.
    void saveXmlSection(QoPekXmlFileBase* pSection, QoPekTest* pTest, bool bSession, bool bUseDefault);
    long saveTestsSession(const QString& szFileName, int iElementsReady);
    void saveXmlSessionAlarm(QoPekTest* pTest);
    // The number of kept lines; rlError 0 or the code of a failed merge.
    // Whether the file is well-formed with the session's root element.
    static bool isReadableSession(const QString& szFileName);
    int saveOfflineSession(const QString& szFileName, long& rlError);
    long loadSession(const QString& szFileName);
    void loadTestIndepSessionSection(const QVector<QoPekXmlTplElement*>& elements, int& riIdx,
                                     QoPekStringBasedMap* pMap);
    // Shared with the template reader: one test section, or an overview or
    // template section; leaves riIdx on the section's end marker.
    long loadTest(const QVector<QoPekXmlTplElement*>& elements, int& riIdx, bool bIsSessionFile);
    void setXmlValues(QoPekXmlFileBase* pSection, const QVector<QoPekXmlTplElement*>& elements, int& riIdx,
                      int iNestingLevel, QoPekTest* pTest);
    int loadXmlSessionAlarms(const QVector<QoPekXmlTplElement*>& elements, int& riIdx, QVector<QoPekAlarmItem>& alarms);
    bool isDbGLParameterMismatch(const QVector<QoPekXmlTplElement*>& elements, int& riIdx);
    // Instances a session load made, in file order; placed after their types' last
    // instances at the end of the load (one pass, however many there are).
    void placeLoadedInstances(const QVector<QoPekTest*>& instances);

    // --- templates (qopeklogictemplate.cpp) ---
    // A template's alarm expectations from riIdx on (the "AlarmInformation" container).
    int loadTemplateAlarms(const QVector<QoPekXmlTplElement*>& elements, int& riIdx, QoPekAlarmTemplateData* pData);
    long loadCustomTemplate();
    void unloadTemplate(bool bClearOverviewData);
    // "<per-control folder>/customtemplate.xml"; empty without the folder.
    QString getCustomTemplateFile();
    // Reads the template into elements (owned by reader) and checks it; the
    // error box and 0x83100901 or 0x83100907 on failure, else 0.
    long readTemplate(QoPekXmlUtils& reader, const QString& szTemplateFile, QVector<QoPekXmlTplElement*>& elements);
    long validateTemplate(const QVector<QoPekXmlTplElement*>& elements);
    // Template mode on, the template's tests into the list, the copy to the custom template.
    void applyTemplate(const QString& szTemplateFile, const QVector<QoPekXmlTplElement*>& elements,
                       const QString& szCopyOfTemplate = QString());
    // Reads a template into the existing list (also the custom template); 0 or the read error.
    long loadTemplate(const QString& szTemplateFile);
    void finishTemplateLoad();
    int loadAlarmSection(const QVector<QoPekXmlTplElement*>& elements, int& riIdx, QVector<QoPekAlarmInfoItem>& list);
    int loadAlarmInformation(const QVector<QoPekXmlTplElement*>& elements, int& riIdx,
                             QVector<QoPekAlarmInfoItem>& list);
    void saveTemplateVersionInfo(const QString& szVersion);
    long saveTestsTemplate(const QString& szFileName, int iElementsReady, bool bCreateFromRootTags);
    void saveXmlTemplateAlarm(QoPekTest* pTest);
    void saveXmlTemplateAlarmSection(const QString& szAlarmTyp, const QVector<QoPekAlarmInfoItem>& list);
    long removeCustomTemplate();
    long createCustomTemplate(const QString& szSource);
    void deleteTestsForUnloadTemplate();

    // --- certificate and results archive (qopeklogictemplate.cpp) ---
    QString getAtcertTemplateFile(const QString& szLanguage, bool bIsSafePLC) const;
    // The first of the user, oem, addon and product trees that holds the file; empty when none.
    QString findInCertificateTrees(const QString& szCandidate) const;
    QStringList getPekInputFileList();
    // The message of a generator job's end code (kind 0 certificate, 1 load, 2 save).
    void showJobEnd(int iKind, long lError, const QString& szDetail) const;
    // Puts the unpacked archive in place of the control's folder; 0, or the
    // code and in *pDetail the path that failed, with the old files kept.
    long takeUnpackedResults(QString* pDetail);
    void dropResultsUnpackFolder();

    // --- trace settings files (qopeklogiccollect.cpp) ---
    // The test's trace settings file name; empty when it records none.
    QString getTraceSettingsFilename(const QoPekTest* pTest) const;
    QString getUserTraceSettingsDir() const;
    // The folder that holds the test's trace settings file; empty when none does.
    QString getTraceSettingsFilePath(const QoPekTest* pTest) const;
    // False only for a named file that lies in neither folder.
    bool isTraceSettingsFileExists(const QoPekTest* pTest) const;
    // Lists the functional-relationship tests whose named file is missing.
    void checkAllTraceSettingsFiles();
    // Output names of a recording of the test: "<write folder of the control>/pek_...xml"
    // and the graph file "pek_....png"; counts the test case's recordings.
    void buildTraceOutputNames(QoPekTest* pTest, QString& rszOutputFile, QString& rszGraphFile);

    // --- data collection (qopeklogiccollect.cpp) ---
    // Whether every drive safety message of the current drive is among the collected alarms.
    bool checkIfDriveAlarmsValid();

    // Members in the order they are built.
    QoPekTestCasesIfc* m_pTestCases;
    QVector<QoPekTest*> m_Tests;
    QoPekXmlUtils m_XmlUtils;
    int m_iCurrentTest;
    bool m_bTemplateActive;
    QoPekAlarm m_Alarm;
    QoPekAtcGen m_AtcGen;
    bool m_bWorkInProgress; // under the logic flag mutex
    bool m_bNcGlOutput;     // under the logic flag mutex
    bool m_bCommOK;
    PEK_reasonInitBroken m_eReasonInitBroken;
    bool m_bStatusDetailsActive;
    bool m_bForeignSessionLoaded;
    QoPekTraceSrv m_TraceSrv;
    QoPekPageOverviewData m_OverviewData;
    QoPekCallbackIfc* m_pCallback;
    QoPekAsync m_PEKModeMonitor;
    QoPekAsync m_PEKBasicLengthMonitor;
    QoPekAsync m_PEKStopTriggerMonitor;
    QString m_szTestModeMonitoringItem;
    long m_lBasicLength;
    long m_lChangeCounter;
    QString m_szSafeAcceptCheckPhase;
    int m_iStopDelayed;
    std::atomic<bool> m_bWaitForDrives; // written by the configuration read's thread
    QoPekLib m_Lib;
    QoPekLogic* m_pLogic;
    QString m_szAccLanguageDir;
    QString m_szPekDirWrite;
    QString m_szPekDirInstall;
    QString m_szPekDirAppl;
    int m_iLoadingTestIdx;
    bool m_configdata_initialized;
    QoThread m_ConfigReadThread;
    QMap<QString, QString> m_mapPekaSettings;
    // A queued re-initialisation waits; a later "lost" report cancels it.
    bool m_bReinitPending;
    // Where a results archive is unpacked before it replaces the control's files.
    std::unique_ptr<QTemporaryDir> m_pResultsUnpackDir;
    // While a session file is loaded: the new instances, placed at its end.
    QVector<QoPekTest*>* m_pLoadedInstances = nullptr;
    // While a session loads: the root index of each type key asked for (the
    // list does not change until the loaded instances are placed).
    QHash<QString, int>* m_pLoadedRootIdx = nullptr;
    // The data collection's pending stop: one timer, so that stopping a run
    // cancels it and a stale timeout never ends a later run.
    QTimer m_StopDataTimer;
    // Clock of the trace output names (null: the local time); tests fix it.
    QDateTime (*m_pfnTraceNameClock)();
};
