#include "qopeklogic.h"

#include "qopekcallbackifc.h"
#include "qopekconfdata.h"
#include "qopekinifile.h"
#include "qopeklogicbasics.h"
#include "qopeklogicpriv_p.h"
#include "qopektest.h"
#include "qopektestcasesifc.h"
#include "../foundation/qopektrace_p.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Guards the work-in-progress and NcGL output flags, nothing else.
QMutex s_logicFlagMutex(QMutex::Recursive);

} // namespace

// ---------------------------------------------------------------- private part

QoPekLogicPriv::QoPekLogicPriv(QoPekLogic* pLogic, QoPekCallbackIfc* pCallback)
    : m_pTestCases(nullptr),
      m_iCurrentTest(0),
      m_bTemplateActive(false),
      m_bWorkInProgress(false),
      m_bNcGlOutput(false),
      m_bCommOK(true),
      m_bStatusDetailsActive(false),
      m_bForeignSessionLoaded(false),
      m_pCallback(pCallback),
      m_bWaitForDrives(false),
      m_pLogic(pLogic)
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
