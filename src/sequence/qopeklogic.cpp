// Construction and teardown of the entry object, its guarded flags and
// simple queries.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopekcallbackifc.h"
#include "qopekconfdata.h"
#include "qopekinifile.h"
#include "qopeklogicbasics.h"
#include "../config/qopekconfdata_p.h"
#include "qopeklogicpriv_p.h"
#include "qopektestcasesifc.h"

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
    , m_PEKModeMonitor(QStringLiteral("QoPekLogicPriv:m_PEKModeMonitor"))
    , m_PEKBasicLengthMonitor(QStringLiteral("QoPekLogicPriv:PEKBasicLengthMonitor"))
    , m_PEKStopTriggerMonitor(QStringLiteral("QoPekLogicPriv:m_PEKStopTriggerMonitor"))
    , m_lBasicLength(0)
    , m_lChangeCounter(0)
    , m_iStopDelayed(0)
    , m_bWaitForDrives(false)
    , m_pLogic(pLogic)
    , m_iLoadingTestIdx(0)
    , m_configdata_initialized(false)
    , m_ConfigReadThread(QStringLiteral("QoPekConfigRead"))
    , m_bReinitPending(false)
    , m_pfnTraceNameClock(nullptr)
{
    PEK_TRC0("->QoPekLogicPriv::QoPekLogicPriv");
    // The cast is unchecked, so the library's factory has to deliver a QoPekTestCasesIfc. A null
    // result does not stop the construction; hasTestCaseLibrary() then answers false.
    m_pTestCases = static_cast<QoPekTestCasesIfc*>(
        m_Lib.createLibraryInterface(QStringLiteral("qopektestcases"), "qo_create_qopektestcases"));
    // The items are only named here; this constructor does not start the hotlink.
    m_PEKBasicLengthMonitor.setLinkItems({QStringLiteral("/nck/configuration/basiclengthunit"),
                                          QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[1, 31]")});
    m_mapPekaSettings = QoPekIniFile::ReadQopekIniSection(QStringLiteral("PEKASettings"));
    PEK_TRC0("<-QoPekLogicPriv::QoPekLogicPriv, m_pTestCases=%p", static_cast<void*>(m_pTestCases));
}

QoPekLogicPriv::~QoPekLogicPriv()
{
    PEK_TRC0("->QoPekLogicPriv::~QoPekLogicPriv");
    m_PEKBasicLengthMonitor.stoppHotlink();
    // The tests' implementations come from the test-case library: tests first,
    // then its interface, and the library itself goes with m_Lib.
    deleteAllTests();
    // Comes after deleteAllTests(), so the tests are deleted while the configuration instance
    // still exists.
    QoPekConfigData::destroyInstance();
    delete m_pTestCases;
    m_pTestCases = nullptr;
    m_mapPekaSettings.clear();
    PEK_TRC0("<-QoPekLogicPriv::~QoPekLogicPriv");
}

// Without a callback the id itself serves as the text. Such an id has no place markers, so an
// arg() applied to it by the caller leaves it unchanged.
QString QoPekLogicPriv::getText(const QString& szTextId) const
{
    if (!m_pCallback)
        return szTextId;
    return m_pCallback->getTextForId(szTextId, 1, 0, QString());
}

void QoPekLogicPriv::showError(const QString& szTitle, const QString& szText) const
{
    // Without a callback the error ends up in the trace only, and the caller is not told.
    if (!m_pCallback) {
        PEK_TRC0("E--QoPekLogicPriv::showError, no callback: %s: %s", PEK_CZ(szTitle), PEK_CZ(szText));
        return;
    }
    m_pCallback->showError(szTitle, szText, QString());
}

// ---------------------------------------------------------------- entry object

QoPekLogic::QoPekLogic(QoPekCallbackIfc* pCallback) : QObject(nullptr), m_pPriv(nullptr)
{
    PEK_TRC0("->QoPekLogic::QoPekLogic");
    m_pPriv = new QoPekLogicPriv(this, pCallback);
    // Registered only after m_pPriv is set, so code that fetches the pointer from g_pekLogicBasics
    // finds the private part in place. While the private part is being constructed, this object is
    // not registered yet.
    g_pekLogicBasics.setLogicPtr(this);
    PEK_TRC0("<-QoPekLogic::QoPekLogic");
}

QoPekLogic::~QoPekLogic()
{
    PEK_TRC0("->QoPekLogic::~QoPekLogic");
    // Has to run before m_pPriv is deleted, because the private destructor deletes the tests whose
    // hotlink is stopped here.
    stopHotlinkForCurrentTest();
    // Cleared before the private part goes, so that nobody obtains a half-destroyed object through
    // g_pekLogicBasics.
    g_pekLogicBasics.setLogicPtr(nullptr);
    setLogicConnections(false);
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

// The address points into the private part: the caller does not own it and must not use it after
// this object is gone.
QoPekPageOverviewData* QoPekLogic::getOverviewData()
{
    return &m_pPriv->m_OverviewData;
}

QoPekAlarm* QoPekLogic::getAlarmIfc()
{
    return m_pPriv ? &m_pPriv->m_Alarm : nullptr;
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

bool QoPekLogic::isTemplateActive() const
{
    return m_pPriv && m_pPriv->m_bTemplateActive;
}

bool QoPekLogic::hasSafetyDrives()
{
    // A missing configuration counts as having no safety drives.
    QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance();
    if (!pConfigData)
        return false;
    // The read on the worker thread rebuilds the list meanwhile.
    QoPekConfigLock lock;
    // The result is computed before the lock's destructor runs, so the list cannot be rebuilt
    // between fetching and testing it.
    return !pConfigData->getDrives().isEmpty();
}

void QoPekLogic::emitUpdateSignal()
{
    Q_EMIT updateData();
}

bool QoPekLogic::isWorkInProgress()
{
    if (!m_pPriv)
        return false;
    // The mutex is static, so all logic objects share it. Each accessor locks for itself: a query
    // followed by setWorkInProgress() is two separate steps, and another thread may change the
    // flag in between.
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
    // Locking works in this const method because the mutex lies outside the object.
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
    // Without a private part the request is dropped, and isStatusDetailsActive() keeps answering
    // false.
    if (m_pPriv)
        m_pPriv->m_bStatusDetailsActive = bActive;
}

bool QoPekLogic::isWaitForDrives()
{
    // This flag is accessed by load() and store() and needs no mutex, unlike the two flags above.
    return m_pPriv && m_pPriv->m_bWaitForDrives.load();
}

void QoPekLogic::setWaitForDrives(bool bWait)
{
    if (m_pPriv)
        m_pPriv->m_bWaitForDrives.store(bWait);
}
