#pragma once

#include "qopekalarm.h"
#include "qopeklib.h"
#include "qopeklogic.h"
#include "qopekpageoverviewdata.h"
#include "qopektracesrv.h"

#include <QMap>
#include <QString>
#include <QVector>

#include <atomic>

class QoPekCallbackIfc;
class QoPekTest;
class QoPekTestCasesIfc;

// Exported for the tests, which reach it through a peer.
class QOPEKLOGIC_EXPORT QoPekLogicPriv
{
public:
    QoPekLogicPriv(QoPekLogic* pLogic, QoPekCallbackIfc* pCallback);
    virtual ~QoPekLogicPriv();

    void deleteAllTests();

    QString getApplPath() const { return m_szPekDirAppl; }
    QString getPekWritePath() const { return m_szPekDirWrite; }
    // The folder name of the connected control: its serial number, the last
    // one saved, or "NCU".
    QString getSerialNumber() const;
    // The test's trace settings file name; empty when it records none.
    QString getTraceSettingsFilename(const QoPekTest* pTest) const;
    QString getUserTraceSettingsDir() const;
    // The folder that holds the test's trace settings file; empty when none does.
    QString getTraceSettingsFilePath(const QoPekTest* pTest) const;

    QoPekTestCasesIfc* m_pTestCases;
    QVector<QoPekTest*> m_Tests;
    int m_iCurrentTest;
    bool m_bTemplateActive;
    bool m_bWorkInProgress;
    bool m_bNcGlOutput;
    bool m_bCommOK;
    PEK_reasonInitBroken m_eReasonInitBroken;
    bool m_bStatusDetailsActive;
    bool m_bForeignSessionLoaded;
    QoPekTraceSrv m_TraceSrv;
    QoPekAlarm m_Alarm;
    QoPekPageOverviewData m_OverviewData;
    QoPekCallbackIfc* m_pCallback;
    std::atomic<bool> m_bWaitForDrives;
    QoPekLib m_Lib;
    QoPekLogic* m_pLogic;
    QString m_szAccLanguageDir;
    QString m_szPekDirWrite;
    QString m_szPekDirInstall;
    QString m_szPekDirAppl;
    QMap<QString, QString> m_mapPekaSettings;
};
