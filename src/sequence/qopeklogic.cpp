#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopekcallbackifc.h"
#include "qopekconfdata.h"
#include "qopekinifile.h"
#include "qopeklogicbasics.h"
#include "qopeklogicpriv_p.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektestcasesifc.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

// Guards the work-in-progress and NcGL output flags, nothing else.
QMutex s_logicFlagMutex(QMutex::Recursive);

} // namespace

// ---------------------------------------------------------------- private part

QoPekLogicPriv::QoPekLogicPriv(QoPekLogic* pLogic, QoPekCallbackIfc* pCallback)
    : m_pTestCases(nullptr)
    , m_iCurrentTest(0)
    , m_bTemplateActive(false)
    , m_bWorkInProgress(false)
    , m_bNcGlOutput(false)
    , m_bCommOK(true)
    , m_eReasonInitBroken(PEK_INIT_INTACT)
    , m_bStatusDetailsActive(false)
    , m_bForeignSessionLoaded(false)
    , m_pCallback(pCallback)
    , m_bWaitForDrives(false)
    , m_pLogic(pLogic)
{
    PEK_TRC0("->QoPekLogicPriv::QoPekLogicPriv");
    m_pTestCases = static_cast<QoPekTestCasesIfc*>(
        m_Lib.createLibraryInterface(QStringLiteral("qopektestcases"), "qo_create_qopektestcases"));
    m_mapPekaSettings = QoPekIniFile::ReadQopekIniSection(QStringLiteral("PEKASettings"));
    PEK_TRC0("<-QoPekLogicPriv::QoPekLogicPriv, m_pTestCases=%p", static_cast<void*>(m_pTestCases));
}

QoPekLogicPriv::~QoPekLogicPriv()
{
    PEK_TRC0("->QoPekLogicPriv::~QoPekLogicPriv");
    // The tests' implementations come from the test-case library: tests first,
    // then its interface, and the library itself goes with m_Lib.
    deleteAllTests();
    QoPekConfigData::destroyInstance();
    delete m_pTestCases;
    m_pTestCases = nullptr;
    m_mapPekaSettings.clear();
    PEK_TRC0("<-QoPekLogicPriv::~QoPekLogicPriv");
}

void QoPekLogicPriv::deleteAllTests()
{
    qDeleteAll(m_Tests);
    m_Tests.clear();
}

QString QoPekLogicPriv::getTraceSettingsFilename(const QoPekTest* pTest) const
{
    if (!pTest)
        return QString();
    const QString szDebugFile =
        QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("useTraceSettingFile"));
    if (!szDebugFile.isEmpty())
        return szDebugFile;
    const QString szFile = pTest->getPageCmdDataPtr().m_szTraceSettingFile;
    if (!szFile.isEmpty())
        return szFile;
    // The functional-relationship test lets the user choose the recording.
    if (!pTest->getIsRootItem() && pTest->getTypKey() == QLatin1String("FR") && pTest->getTestBasePtr()) {
        QString szSelected;
        pTest->getTestBasePtr()->getSelection(QStringLiteral("TraceList"), szSelected, false);
        if (szSelected != QLatin1String("STEP_TRACEAUSWAHL_NO_TRACE"))
            return szSelected;
    }
    return QString();
}

QString QoPekLogicPriv::getSerialNumber() const
{
    if (const QoPekNCK* pNCK = QoPekConfigData::getInstance(nullptr)->getNCK()) {
        const QString szSerialNumber = pNCK->getSerialNumber();
        if (!szSerialNumber.isEmpty() && szSerialNumber != QLatin1String("#"))
            return szSerialNumber;
    }
    const QString szLastNcuDir = QoPekIniFile::ReadQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir"));
    if (!szLastNcuDir.isEmpty())
        return szLastNcuDir;
    return QStringLiteral("NCU");
}

QString QoPekLogicPriv::getUserTraceSettingsDir() const
{
    const QString szDir =
        QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("usePathforTraceSettings"));
    if (!szDir.isEmpty())
        return szDir;
    return getPekWritePath() + QStringLiteral("/trace");
}

QString QoPekLogicPriv::getTraceSettingsFilePath(const QoPekTest* pTest) const
{
    const QString szFile = getTraceSettingsFilename(pTest);
    if (szFile.isEmpty())
        return QString();
    const QString szApplDir = getApplPath();
    if (szApplDir.isEmpty())
        return QString();
    if (QFile::exists(QStringLiteral("%1/%2").arg(szApplDir, szFile)))
        return szApplDir;
    const QString szUserDir = getUserTraceSettingsDir();
    if (QFile::exists(QStringLiteral("%1/%2").arg(szUserDir, szFile)))
        return szUserDir;
    PEK_TRC2("D--Trace file %s not found!!", PEK_CZ(szFile));
    return QString();
}

// ---------------------------------------------------------------- entry object

QoPekLogic::QoPekLogic(QoPekCallbackIfc* pCallback) : QObject(nullptr), m_pPriv(nullptr)
{
    PEK_TRC0("->QoPekLogic::QoPekLogic");
    m_pPriv = new QoPekLogicPriv(this, pCallback);
    g_pekLogicBasics.setLogicPtr(this);
    PEK_TRC0("<-QoPekLogic::QoPekLogic");
}

QoPekLogic::~QoPekLogic()
{
    PEK_TRC0("->QoPekLogic::~QoPekLogic");
    stopHotlinkForCurrentTest();
    g_pekLogicBasics.setLogicPtr(nullptr);
    delete m_pPriv;
    m_pPriv = nullptr;
    PEK_TRC0("<-QoPekLogic::~QoPekLogic");
}

QoPekCallbackIfc* QoPekLogic::getCallBackPtr() const
{
    return m_pPriv ? m_pPriv->m_pCallback : nullptr;
}

QoPekConfigData* QoPekLogic::getConfigData()
{
    return QoPekConfigData::getInstance(nullptr);
}

QoPekPageOverviewData* QoPekLogic::getOverviewData()
{
    return &m_pPriv->m_OverviewData;
}

QoPekTest* QoPekLogic::getCurrentTest()
{
    return getTest(m_pPriv ? m_pPriv->m_iCurrentTest : -1);
}

long QoPekLogic::getCurrentTestIdx() const
{
    return m_pPriv ? m_pPriv->m_iCurrentTest : -1;
}

long QoPekLogic::getTests(QVector<QoPekTest*>& tests)
{
    tests = m_pPriv ? m_pPriv->m_Tests : QVector<QoPekTest*>();
    return tests.size();
}

QoPekTest* QoPekLogic::getTest(int iIdx)
{
    if (!m_pPriv || iIdx < 0 || iIdx >= m_pPriv->m_Tests.size())
        return nullptr;
    return m_pPriv->m_Tests.at(iIdx);
}

bool QoPekLogic::hasTestCaseLibrary() const
{
    return m_pPriv && m_pPriv->m_pTestCases;
}

bool QoPekLogic::getCommOK() const
{
    return m_pPriv && m_pPriv->m_bCommOK;
}

bool QoPekLogic::isForeignSessionLoaded() const
{
    return m_pPriv && m_pPriv->m_bForeignSessionLoaded;
}

bool QoPekLogic::isOnline()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(nullptr);
    return pConfigData && pConfigData->getCommunicationState();
}

bool QoPekLogic::isReadOnlyModeActive()
{
    if (!m_pPriv)
        return false;
    const QoPekLogicPriv* d = m_pPriv;
    PEK_TRC2("->QoPekLogic::isReadOnlyModeActive, m_bCommOK=%d m_eReasonInitBroken=%d m_bForeignSessionLoaded=%d",
             d->m_bCommOK, int(d->m_eReasonInitBroken), d->m_bForeignSessionLoaded);
    if (d->m_eReasonInitBroken == PEK_INIT_RESULTS_OFFLINE)
        return d->m_bForeignSessionLoaded;
    return (isOnline() && !d->m_bCommOK) || d->m_eReasonInitBroken != PEK_INIT_INTACT || d->m_bForeignSessionLoaded;
}

bool QoPekLogic::isTemplateActive() const
{
    return m_pPriv && m_pPriv->m_bTemplateActive;
}

bool QoPekLogic::stopHotlinkForCurrentTest()
{
    PEK_TRC1("->QoPekLogic::stopHotlinkForCurrentTest");
    QoPekTest* pTest = getCurrentTest();
    if (pTest && pTest->getTestBasePtr())
        pTest->getTestBasePtr()->stopHotlinkForSelectedDrive();
    return true;
}

bool QoPekLogic::getTestCanLeave(int iIdx)
{
    QoPekTest* pTest = getTest(iIdx);
    return pTest ? pTest->getTestCanLeave() : true;
}

bool QoPekLogic::getDefaultTraceSettings(const QoPekTest* pTest, QoPekTraceSettings& rSettings)
{
    if (!m_pPriv)
        return true;
    const QString szDir = m_pPriv->getTraceSettingsFilePath(pTest);
    // Without a folder the file was not found: a bare "/name" would be looked up at the file system's root.
    if (szDir.isEmpty()) {
        PEK_TRC1("<-QoPekLogic::getDefaultTraceSettings, no trace settings file");
        return true;
    }
    const QString szPath = QStringLiteral("%1/%2").arg(szDir, m_pPriv->getTraceSettingsFilename(pTest));
    const long lError = m_pPriv->m_TraceSrv.parseSettings(szPath, rSettings);
    PEK_TRC1("<-QoPekLogic::getDefaultTraceSettings, path=%s, lError=0x%lX", PEK_CZ(szPath), lError);
    return lError != 0;
}

QoPekAlarm* QoPekLogic::getAlarmIfc()
{
    return m_pPriv ? &m_pPriv->m_Alarm : nullptr;
}

QString QoPekLogic::getPekWritePathWithNcu()
{
    // Before the folders are set up a bare "/<name>" would point at the file system's root.
    if (!m_pPriv || m_pPriv->getPekWritePath().isEmpty())
        return QString();
    return QStringLiteral("%1/%2").arg(m_pPriv->getPekWritePath(), m_pPriv->getSerialNumber());
}

bool QoPekLogic::isWorkInProgress()
{
    if (!m_pPriv)
        return false;
    QMutexLocker lock(&s_logicFlagMutex);
    PEK_TRC2("nach Lock");
    return m_pPriv->m_bWorkInProgress;
}

void QoPekLogic::setWorkInProgress(bool bWorkInProgress)
{
    if (!m_pPriv)
        return;
    QMutexLocker lock(&s_logicFlagMutex);
    PEK_TRC2("nach Lock");
    m_pPriv->m_bWorkInProgress = bWorkInProgress;
}

bool QoPekLogic::isNcGlOutput() const
{
    if (!m_pPriv)
        return false;
    QMutexLocker lock(&s_logicFlagMutex);
    PEK_TRC2("nach Lock");
    return m_pPriv->m_bNcGlOutput;
}

void QoPekLogic::setNcGlOutput(bool bNcGlOutput)
{
    if (!m_pPriv)
        return;
    QMutexLocker lock(&s_logicFlagMutex);
    PEK_TRC2("nach Lock");
    m_pPriv->m_bNcGlOutput = bNcGlOutput;
}

bool QoPekLogic::isStatusDetailsActive() const
{
    return m_pPriv && m_pPriv->m_bStatusDetailsActive;
}

void QoPekLogic::setStatusDetailsActive(bool bActive)
{
    if (m_pPriv)
        m_pPriv->m_bStatusDetailsActive = bActive;
}

bool QoPekLogic::isWaitForDrives()
{
    return m_pPriv && m_pPriv->m_bWaitForDrives.load();
}

void QoPekLogic::setWaitForDrives(bool bWait)
{
    if (m_pPriv)
        m_pPriv->m_bWaitForDrives.store(bWait);
}

void QoPekLogic::emitUpdateSignal()
{
    Q_EMIT updateData();
}
