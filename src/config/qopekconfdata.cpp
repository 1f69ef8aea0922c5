/*
 * Builds and owns the configuration model of the control: control units, drives, axes, and the
 * sections derived from them. A run starts in doJob, which clears the old model; readData then
 * fetches raw records through a QoPekDataIO, buildModel turns them into linked objects,
 * buildSections derives the sections, and finishRead adds the checksums. One recursive lock guards
 * the model, while a separate mutex guards the reader pointer so that an abort can reach a running
 * read. Pointers handed out belong to the model and die with the next clean-up. Beside the model,
 * it tracks whether communication works and reads or writes single variables on the control.
 */
#include "qopekconfdata.h"

#include "../foundation/qopekinifile_p.h"
#include "../foundation/qopektrace_p.h"
#include "qopekconfdata_p.h"
#include "qopekerrors.h"
#include "qopekinifile.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopektestbase.h"
#include "qopekvaluemaps_p.h"

#include <atomic>
#include <ccfglist.h>
#include <cdcapi.h>
#include <cstring>
#include <qodcadapter.h>
#include <qomd.h>
#include <qomdtext.h>

#include <QRegularExpression>

namespace {

// A code as the 32-bit value it is, for trace lines.
unsigned long traceCode(long lCode)
{
    // Where long has 64 bits, a negative code would be printed sign-extended with 16 hex digits;
    // cut to 32 bits, -1 reads FFFFFFFF on every platform.
    return static_cast<uint32_t>(lCode);
}

// Recursive because methods that hold the lock call others that take it again: findAxisAssignments
// calls findAxisAssignment, and buildSections, run under the lock of readSteps, calls
// getUnassignedDrives. A plain mutex would deadlock there.
QMutex s_configDataLock(QMutex::Recursive);

// isFPlcConfigured accepts either of two signs: this machine data equal to 1, or the control type
// below.
const QString s_szPlcLogic = QStringLiteral("$ON_SAFE_PLC_LOGIC");
constexpr unsigned long s_ulControlTypeWithFPlc = 21000;

// setPekTestPhase writes axes 1 to 31, while isPekTestPhaseActive reads back just the last of
// them. Both use this constant, so they stay in step when it changes.
constexpr int s_iPhaseAxes = 31;
const QString s_szTestPhaseVariable = QStringLiteral("/nck/MachineAxis/safeAcceptTestPhase[u1, %1]");
const QString s_szCheckPhaseVariable = QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[1, %1]");
const QString s_szStopTriggerVariable = QStringLiteral("/nck/State/anQoTrace");
// Takes the place of a value that could not be read, so that a value list keeps the positions of
// its names.
const QString& s_szNotRead = qopekNotReadText();

// The access types under which the text service knows drive objects.
constexpr int s_iFirstDriveAccType = 1;
// For an access type outside 1 to 21 initQoMdText asks for no handle and reports failure, so
// getEnumText falls back to the plain number.
constexpr int s_iLastDriveAccType = 21;

// The installation may release the SPL tests although the synchronous-action
// locks are not set: [debug] "ForceSPLTests" must then equal the five-digit
// code of [installation] "ForceSPLTestsCode". Nothing set, nothing released.
// The code comes from the installation's areas only: a user who could write
// it into his own ini could release the tests himself.
// Both are read untraced: the code must never reach the trace.
bool isSplTestReleaseSet()
{
    static const QRegularExpression fiveDigits(QStringLiteral("^\\d{5}$"));
    const QString szCode = QoPekIniFileUntraced::read(
        QStringLiteral("installation"), QStringLiteral("ForceSPLTestsCode"), QoPekIniFileUntraced::InstallationOnly,
        QoPekIniFileUntraced::SemicolonStartsComment);
    // An empty or malformed code must end here. If the comparison ran first, an empty code would
    // equal an empty "ForceSPLTests" and release the tests.
    if (!fiveDigits.match(szCode).hasMatch())
        return false;
    return QoPekIniFileUntraced::read(QStringLiteral("debug"), QStringLiteral("ForceSPLTests"),
                                      QoPekIniFileUntraced::AllAreas,
                                      QoPekIniFileUntraced::SemicolonStartsComment) == szCode;
}

// Setting the pointer to null lets the clean-up run repeatedly, as it does at the start of each
// job and again in the destructor, without deleting an object twice.
template <typename T> void deleteMember(T*& pMember)
{
    delete pMember;
    pMember = nullptr;
}

// For lists that own their elements. Lists that only refer to the same objects must be cleared
// without deleting.
template <typename T> void deleteList(QVector<T*>& list)
{
    qDeleteAll(list);
    list.clear();
}

} // namespace

// Hands out the very mutex that QoPekConfigLock takes, so code outside can exclude a rebuild of
// the model. Whoever locks it by hand must also unlock it.
QMutex& qopekConfigDataLock()
{
    return s_configDataLock;
}

// The initializer blocks until the mutex is free, so the trace line appears only once the lock is
// held.
QoPekConfigLock::QoPekConfigLock() : m_locker(&s_configDataLock)
{
    PEK_TRC2("nach QOPEK Lock");
}

QoPekConfigLock::~QoPekConfigLock() = default;

// ---------------------------------------------------------------- private part

QoPekConfigDataPriv::QoPekConfigDataPriv(QoPekConfigData* pQ) : q(pQ) {}

// The public destructor runs cleanUpConfigData first, which parks the sections for reuse instead
// of deleting them. Their final release happens here.
QoPekConfigDataPriv::~QoPekConfigDataPriv()
{
    dropLastSections();
}

// The address of the member list serves as the key under which reuseNodes finds the old sections
// again, so a list has to be passed as the member itself and not as a copy. Ownership moves to
// m_lastSections. An entry already stored under the key would be overwritten and its sections
// lost, which is why cleanUpConfigData calls dropLastSections beforehand.
void QoPekConfigDataPriv::keepSections(QVector<QoPekStringBasedMap*>& list)
{
    m_lastSections[&list] = list;
    list.clear();
}

// A single section is parked as a list of one, to be found at index 0. A null section leaves no
// entry, and reuseNodes then simply has nothing to reuse.
void QoPekConfigDataPriv::keepSection(QoPekStringBasedMap*& pSection)
{
    if (pSection)
        m_lastSections[&pSection] = {pSection};
    pSection = nullptr;
}

// Lets a new section take over the nodes of the section that stood at the same place and index in
// the last model, and returns the new section in every case. If the last model had three axes,
// index 3 is past the end and the fourth axis gets its section unchanged.
QoPekConfSection* QoPekConfigDataPriv::reuseNodes(const void* pPlace, int iIndex, QoPekConfSection* pSection)
{
    const auto it = m_lastSections.find(pPlace);
    if (it == m_lastSections.end() || iIndex >= it->size() || !it->at(iIndex))
        return pSection;
    QoPekStringBasedMap*& pLast = (*it)[iIndex];
    // Only a section this model built lends its nodes; one set from elsewhere just goes.
    if (QoPekConfSection* pPrevious = dynamic_cast<QoPekConfSection*>(pLast))
        pSection->reuseNodesOf(*pPrevious);
    // Deleted only after its nodes were taken over. The null marks the slot as used up, so
    // dropLastSections does not delete the section a second time.
    delete pLast;
    pLast = nullptr;
    return pSection;
}

// Slots already consumed by reuseNodes are null and do no harm here; what is left are sections
// without a counterpart in the new model.
void QoPekConfigDataPriv::dropLastSections()
{
    for (const QVector<QoPekStringBasedMap*>& list : qAsConst(m_lastSections))
        qDeleteAll(list);
    m_lastSections.clear();
}

// The lock is held across the whole loop, so no other holder of the lock sees the drives half
// linked.
void QoPekConfigDataPriv::findAxisAssignments()
{
    QoPekConfigLock lock;
    for (QoPekDrive* pDrive : qAsConst(m_drives))
        findAxisAssignment(pDrive);
}

// Links drive and axis in both directions by their axis number. The first axis with the number
// wins, and without a match both sides stay as they were.
void QoPekConfigDataPriv::findAxisAssignment(QoPekDrive* pDrive)
{
    QoPekConfigLock lock;
    if (!pDrive)
        return;
    const unsigned long ulAxisNumber = pDrive->getAxisNumber();
    // Number 0 means that no axis belongs to the drive. It stays without one and is later returned
    // by getUnassignedDrives.
    if (ulAxisNumber == 0)
        return;
    for (QoPekAxis* pAxis : qAsConst(m_axes)) {
        if (pAxis && pAxis->getAxisNumber() == ulAxisNumber) {
            pAxis->setAssignedDrive(pDrive);
            pDrive->setAxis(pAxis);
            return;
        }
    }
}

// Not a pure query: it records the change counter, so it answers true at most once per counter
// value. With counter 7 the first call can succeed, and a second call with the counter still at 7
// returns false.
bool QoPekConfigDataPriv::isConfigStateValid()
{
    if (!hasAdapter())
        return false;
    long lCfgState = 0;
    const long lStateResult = m_dcAdapter->getCfgState(lCfgState);
    if (lStateResult < 0 || lCfgState != QoDcAdapter::CFG_STATE_USABLE)
        return false;

    CDcApi api;
    unsigned long ulCount = 0;
    const long lCountResult = api.CfgChgCnt(&ulCount, E_CFG_CHG_CNT_GLOBAL, 0);
    // Cut to 32 bits so that the comparison with the stored counter does not depend on the width
    // of unsigned long.
    const unsigned long ulCounter = static_cast<quint32>(ulCount);
    // Three conditions together: the query worked, the counter is not 0, and it differs from the
    // one seen last.
    const bool bNewCounter = lCountResult >= 0 && ulCounter != 0 && ulCounter != m_lastCfgChgCnt;
    // Stored before the names are checked: a failed check waits for the next counter.
    m_lastCfgChgCnt = ulCounter;
    if (!bNewCounter)
        return false;

    for (unsigned long ulKind : {2ul, 4ul}) {
        CCfgListDoObj list;
        if (list.Create(ulKind) < 0)
            return false;
        const unsigned long ulCount = list.GetNumberOfItems();
        for (unsigned long i = 0; i < ulCount; ++i) {
            const QString szName = list.GetDoName(i);
            // A single empty name, or one containing '#', rejects the whole state. A list without
            // items passes.
            if (szName.isEmpty() || szName.contains(QLatin1Char('#'))) {
                PEK_TRC1("QoPekConfigData::isConfigStateValid: kind %lu item %lu name '%s'", ulKind, i, PEK_CZ(szName));
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- lifecycle

QoPekConfigData* QoPekConfigData::m_instance = nullptr;

// Sets up the adapter connection, the first reader and the text service. A part that cannot be
// obtained is traced and the object still comes into being, so later code has to test these
// pointers.
QoPekConfigData::QoPekConfigData(TestSpecificParameterNames* pNames)
    : QoJobObjectBase(nullptr), d(new QoPekConfigDataPriv(this))
{
    PEK_TRC0("->QoPekConfigData::QoPekConfigData, pNames=%p", static_cast<void*>(pNames));
    d->m_dcAdapterError = QoDcAdapter::getObject(d->m_dcAdapter);

    QoPekConfigLock lock;
    if (pNames)
        d->m_testSpecificParameterNames = *pNames;

    // The signals report later changes only, so the state at start is asked for once here.
    if (d->hasAdapter()) {
        long lCfgState = 0;
        if (d->m_dcAdapter->getCfgState(lCfgState) == 0)
            d->m_communicationOK = lCfgState == QoDcAdapter::CFG_STATE_USABLE;
        // These connections are made by signature text and checked at run time. A renamed signal
        // or slot still compiles and shows up only in the trace below.
        const bool bStateConnected =
            connect(d->m_dcAdapter, SIGNAL(qoDcQSigCfgStateChanged(long)), this, SLOT(dcCfgStateChanged(long)));
        const bool bCounterConnected = connect(d->m_dcAdapter, SIGNAL(qoDcQSigGlobalChgCntChanged(long)), this,
                                               SLOT(dcChangeCounterChanged(long)));
        if (!bStateConnected || !bCounterConnected)
            PEK_TRC0("E--QoPekConfigData::QoPekConfigData: establishing connection to QoDcAdapter failed.");
    } else {
        PEK_TRC0("E--QoPekConfigData::QoPekConfigData: QoDcAdapterPtrType invalid.");
    }

    {
        // This reader serves until the first job: doJob's clean-up deletes it, and readData then
        // creates one with the language valid at that time.
        QMutexLocker readerLock(&d->m_dataIOMutex);
        d->m_dataIO = new QoPekDataIO(&d->m_testSpecificParameterNames, d->m_language, true);
    }
    // The connection is direct, so the progress signal goes out on whichever thread the reader is
    // working in.
    if (!connect(d->m_dataIO, SIGNAL(readProgressChanged(const QString&, int)), this,
                 SIGNAL(readProgressChanged(const QString&, int)), Qt::DirectConnection))
        PEK_TRC0("E--QoPekConfigData::QoPekConfigData: establishing connection failed.");
    d->m_mdText = QoMdText::createObject("QoPekConfigData");
    if (!d->m_mdText)
        PEK_TRC0("E--QoPekConfigData::QoPekConfigData: QoMdText::createObject() failed.");
    PEK_TRC0("<-QoPekConfigData::QoPekConfigData, m_communicationOK=%d", d->m_communicationOK.load());
}

QoPekConfigData::~QoPekConfigData()
{
    PEK_TRC0("->QoPekConfigData::~QoPekConfigData");
    // A run on the worker thread must be over before the model goes.
    abortJob();
    detachJob();
    {
        QMutexLocker readerLock(&d->m_dataIOMutex);
        // From here on the reader's progress is no longer forwarded, even though the reader itself
        // lives until cleanUpConfigData.
        if (d->m_dataIO)
            disconnect(d->m_dataIO, nullptr, this, nullptr);
    }
    // Both adapter signals: no slot of this object may run from here on.
    if (d->m_dcAdapter)
        disconnect(d->m_dcAdapter, nullptr, this, nullptr);
    // The model goes while the private part is still whole. The PLC bit can be written after this
    // because that needs only the ini file and a machine-data object, not the model.
    cleanUpConfigData();
    if (d->m_mdText)
        QoMdText::deleteObject(d->m_mdText);
    // The application no longer runs its acceptance tests.
    setWizardRunningPLCBit(QStringLiteral("0"));
    // Released only after its signals were disconnected above, so it holds no connection to this
    // object any more.
    if (d->m_dcAdapter)
        QoDcAdapter::releaseObject(d->m_dcAdapter);
    PEK_TRC0("<-QoPekConfigData::~QoPekConfigData");
}

// Passing names while an instance exists replaces that instance, so every pointer to the old one
// or into its model becomes invalid. Without names the existing instance is returned, or one is
// created.
QoPekConfigData* QoPekConfigData::getInstance(TestSpecificParameterNames* pNames)
{
    if (m_instance && pNames) {
        // The names may live in memory that the old instance frees.
        TestSpecificParameterNames names = *pNames;
        // Has to be fetched before destroyInstance, since the language lives in the instance that
        // is about to go. The new instance gets it back below.
        const QString szLanguage = m_instance->getLanguage();
        destroyInstance();
        m_instance = new QoPekConfigData(&names);
        m_instance->d->m_language = szLanguage;
    } else if (!m_instance) {
        m_instance = new QoPekConfigData(pNames);
    }
    return m_instance;
}

// Creates the instance if there is none. A caller that must not cause this uses
// getExistingInstance.
QoPekConfigData* QoPekConfigData::getInstance()
{
    return getInstance(nullptr);
}

// May return null, as it never creates an instance.
QoPekConfigData* QoPekConfigData::getExistingInstance()
{
    return m_instance;
}

// Harmless when there is no instance, and harmless when called twice.
void QoPekConfigData::destroyInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

namespace {
// Atomic, because modelGeneration reads it without taking the configuration lock.
std::atomic<unsigned long> s_ulModelGeneration{0};
}

// Lets a caller notice that the model was cleared: if the value differs from the one noted along
// with a pointer, that pointer is no longer valid.
unsigned long QoPekConfigData::modelGeneration()
{
    return s_ulModelGeneration.load();
}

// Empties the model but saves what the next read can reuse: the value maps of drives and axes, and
// the nodes of most sections. The order matters, since values must be saved before their owners
// are deleted. It also discards the reader, so readData has to create a new one afterwards.
void QoPekConfigData::cleanUpConfigData()
{
    PEK_TRC1("->QoPekConfigData::cleanUpConfigData");
    QoPekConfigLock lock;
    // Raised before the first delete and under the lock, so no holder of the lock finds deleted
    // objects behind an unchanged generation.
    ++s_ulModelGeneration;
    deleteMember(d->m_nck);
    deleteMember(d->m_generalMD);
    deleteMember(d->m_sysInfo);
    // Sections a read left unbuilt (aborted) give their place to the ones of this model.
    d->dropLastSections();
    d->keepSection(d->m_controlInformation);
    // The checksum objects are deleted outright, not parked: finishRead builds them anew without
    // reuseNodes.
    deleteMember(d->m_checkSumGlobal);
    deleteMember(d->m_checkSumsNckSpl);

    d->keepSections(d->m_commissioningInformationNCK);
    d->keepSection(d->m_commissioningInformationPLC);

    // The values are kept by drive handle and not by position, so they find their drive again even
    // if the next read delivers the drives in another order.
    d->m_lastDriveValues.clear();
    for (QoPekDrive* pDrive : qAsConst(d->m_drives))
        d->m_lastDriveValues.insert(pDrive->getHandle(), QoPekValueMapAccess::data(*pDrive));
    deleteList(d->m_drives);
    // Cleared without deleting, because its entries point to drives that deleteList has just
    // freed. The same holds for the other drive and axis selections below.
    d->m_dbGlSafetyDrives.clear();

    // As for the drives, but kept by axis number.
    d->m_lastAxisValues.clear();
    for (QoPekAxis* pAxis : qAsConst(d->m_axes))
        d->m_lastAxisValues.insert(pAxis->getAxisNumber(), QoPekValueMapAccess::data(*pAxis));
    deleteList(d->m_axes);
    d->m_ncGlSafetyAxes.clear();
    d->m_electronicNCAxesNcGL.clear();
    d->m_electronicNCAxesDbGL.clear();
    d->m_plcDrivesDbGL.clear();
    d->m_ncGlSafetyDrives.clear();

    d->keepSections(d->m_checkSumsDrvDev);
    d->keepSections(d->m_checkSumsAxDrvSpecDbGL);
    d->keepSections(d->m_checkSumsAxisSpecNcGL);
    d->keepSections(d->m_configurationPlanNcGL);
    d->keepSections(d->m_configurationPlanDbGL);
    d->keepSections(d->m_ctrlDrvDev);
    d->keepSections(d->m_functionsPerAxisNcGL);
    d->keepSections(d->m_functionsPerAxisKX31);

    deleteList(d->m_cus);

    d->keepSections(d->m_functionsPerAxisDbGL);
    d->keepSections(d->m_functionsPerAxisDBGL);

    // Otherwise drives that the next read no longer finds would stay in the session.
    d->m_dbGLParameterList.clear();

    // The pointer is taken out under the mutex and the reader deleted outside it. An abortJob on
    // another thread therefore sees either a live reader or null, and it does not wait for the
    // deletion.
    QoPekDataIO* pDataIO = nullptr;
    {
        QMutexLocker readerLock(&d->m_dataIOMutex);
        pDataIO = d->m_dataIO;
        d->m_dataIO = nullptr;
    }
    delete pDataIO;
    PEK_TRC1("<-QoPekConfigData::cleanUpConfigData");
}

// ---------------------------------------------------------------- job

long QoPekConfigData::doJob()
{
    PEK_TRC0("->QoPekConfigData::doJob");
    cleanUpConfigData();
    readData();
    const long lResult = isAbortJobCalled() ? -1 : 0;
    PEK_TRC0("<-QoPekConfigData::doJob, lError=%ld", lResult);
    return lResult;
}

// Held as a replaceable function, so the pause in waitForDrives can be exchanged without touching
// the loop.
std::function<void(unsigned long)> QoPekConfigDataPriv::s_sleep = [](unsigned long ulMs) { QThread::msleep(ulMs); };

// Polls until both the drive objects and the control units answer. Without an adapter or a reader
// no try can succeed, and the loop runs through its tries. An abort also gives false, so the
// caller cannot tell it from drives that never came.
bool QoPekConfigDataPriv::waitForDrives(QoPekDataIO* pReader)
{
    for (int iTry = 0; iTry < s_iDriveTries; ++iTry) {
        long lAccessible = 0;
        const long lResult = hasAdapter() ? m_dcAdapter->allDoAccessible(lAccessible, 100000, 0) : -1;
        if (lResult >= 0 && lAccessible > 0 && pReader && pReader->allCusAreAccessable())
            return true;
        s_sleep(1000);
        // Looked at after the pause, so an abort during the wait takes effect within about a
        // second, and the first query is made in any case.
        if (isAborted())
            break;
    }
    return false;
}

// Runs one read from start to end: check that reading is allowed, provide a reader, wait for the
// drives, run the steps, then finish. Aborts are tested between the stages, and the final progress
// value is sent whichever way the run went.
void QoPekConfigData::readData()
{
    PEK_TRC0("->QoPekConfigData::readData");
    QoPekLogic* pLogic = g_pekLogicBasics.getLogicPtr();
    QoPekDataIO* pReader = nullptr;
    {
        QMutexLocker readerLock(&d->m_dataIOMutex);
        // A reader left from before may still carry the cancel flag of an earlier abort, which
        // would stop this read as well.
        if (d->m_dataIO)
            d->m_dataIO->setReadCanceled(false);
        pReader = d->m_dataIO;
    }
    // The control is asked once per read whether it is online: a connection
    // that comes back meanwhile must not let the last step build checksum
    // sections over a model that was never read.
    int iOnline = -1;
    // The variable starts at -1 for "not asked", then stays at 0 or 1. All later calls in this run
    // return that first answer.
    auto isOnline = [pLogic, &iOnline] {
        if (iOnline < 0)
            iOnline = pLogic && pLogic->isOnline() ? 1 : 0;
        return iOnline == 1;
    };
    // An acceptance test started elsewhere blocks the read. One that this object set itself does
    // not, which is why setPekTestPhase records who set it.
    const bool bForeignPhase = isPekTestPhaseActive() && !isPekTestPhaseSetByMe();
    bool bWaitEnds = false;
    if (!isAbortJobCalled() && !bForeignPhase) {
        if (!pReader) {
            pReader = new QoPekDataIO(&d->m_testSpecificParameterNames, getLanguage(), true);
            if (!connect(pReader, SIGNAL(readProgressChanged(const QString&, int)), this,
                         SIGNAL(readProgressChanged(const QString&, int))))
                PEK_TRC0("E-QoPekConfigData::readData: establishing connection failed.");
            QMutexLocker readerLock(&d->m_dataIOMutex);
            d->m_dataIO = pReader;
            // An abort that came before the reader existed reaches it now.
            pReader->setReadCanceled(isAbortJobCalled());
        }
        bool bRead = !isAbortJobCalled();
        if (bRead && pLogic) {
            pLogic->setWaitForDrives(false);
            bRead = isOnline();
        }
        if (bRead && pLogic) {
            // The wait runs without the configuration lock: the user interface's thread takes it.
            Q_EMIT readProgressChanged(QStringLiteral("PEK_PROGRESS_WAIT_FOR_DRIVES"), 0);
            // An abort before the first try goes on to the last step, as any other abort.
            bRead = !isAbortJobCalled();
            if (bRead && !d->waitForDrives(pReader)) {
                PEK_TRC0("E--QoPekConfigData::readData: the drives are not accessible");
                pLogic->setWaitForDrives(true);
                bRead = false;
                bWaitEnds = true;
            }
        }
        if (bRead)
            readSteps(pReader);
    }
    // When the wait ended without drives the last step is left out altogether: no checksums are
    // read and the PLC bit stays as it is.
    if (!bWaitEnds)
        finishRead(isOnline(), bForeignPhase);
    // Sent on every way through the method, so that a progress display is always brought to its
    // end.
    Q_EMIT readProgressChanged(QString(), 100);
    PEK_TRC0("<-QoPekConfigData::readData");
}

// Reads the raw data step by step, then builds the model under the lock. When aborted it returns
// with the reader still in m_dataIO, where the next clean-up deletes it.
void QoPekConfigData::readSteps(QoPekDataIO* pReader)
{
    {
        QoPekConfigLock lock;
        // Must come before the first step, since the reader can only reuse the old value nodes if
        // it has them while reading. The clear calls below leave the moved-from maps in a defined,
        // empty state.
        qopekReuseValueNodes(pReader, std::move(d->m_lastDriveValues), std::move(d->m_lastAxisValues));
        d->m_lastDriveValues.clear();
        d->m_lastAxisValues.clear();
    }
    Q_EMIT readProgressChanged(QStringLiteral("PEK_PROGRESS_AXREAD_START"), 0);
    using Step = bool (QoPekDataIO::*)();
    // Each base is the percentage at which a step starts. Drive data starts at 10 and axis data at
    // 60, so the drives take up half of the whole scale.
    const struct
    {
        int iBase;
        Step step;
    } steps[] = {
        {0, &QoPekDataIO::readCuData},     {10, &QoPekDataIO::readDriveData}, {60, &QoPekDataIO::readAxisData},
        {80, &QoPekDataIO::readGeneralMD}, {85, &QoPekDataIO::readNCK},       {85, &QoPekDataIO::readSysInfo},
    };
    for (const auto& entry : steps) {
        if (isAbortJobCalled())
            return;
        pReader->setProgressBase(entry.iBase);
        (pReader->*entry.step)();
    }
    if (isAbortJobCalled())
        return;
    // Held until the method ends, so whoever takes the lock sees either no new model or the result
    // of both build steps.
    QoPekConfigLock lock;
    d->m_failedParameters = pReader->getFailedReads();
    d->m_hasNcGlSafetyAxes = pReader->hasNcSafety();
    Q_EMIT readProgressChanged(QStringLiteral("PEK_PROGRESS_AXASSIGN"), 85);
    if (isAbortJobCalled())
        return;
    d->buildModel(pReader);
    d->buildSections(pReader);
    if (isAbortJobCalled())
        return;
    {
        // Cleared under the mutex before the delete, so that abortJob cannot reach a reader that
        // is going away. The mutex is taken while the configuration lock is held; code holding the
        // mutex must therefore not ask for that lock, or the two threads could block each other.
        QMutexLocker readerLock(&d->m_dataIOMutex);
        d->m_dataIO = nullptr;
    }
    delete pReader;
    Q_EMIT readProgressChanged(QStringLiteral("PEK_PROGRESS_AXREAD_END"), 90);
}

// The last step of a read. Offline, or during a test phase set elsewhere, it does nothing; after
// an abort it skips the checksums but still sets the PLC bit.
void QoPekConfigData::finishRead(bool bOnline, bool bForeignPhase)
{
    if (!bOnline) {
        PEK_TRC1("QoPekConfigData::readData: offline!");
        return;
    }
    if (bForeignPhase) {
        PEK_TRC1("QoPekConfigData::readData: bPekTestPhaseActive=1");
        return;
    }
    if (!isAbortJobCalled()) {
        // Runs before the lock is taken, so the checksum calculation does not keep other threads
        // from the model.
        readCheckSums();
        QoPekConfigLock lock;
        d->m_checkSumGlobal = new QoPekCheckSumGlobal(d->m_globalChecksums);
        d->m_checkSumsNckSpl = new QoPekCheckSumsNckSpl(d->m_generalMD, d->m_globalChecksums);
    }
    // Writing 0 first makes the following 1 a change of the bit even if it was still set from
    // before.
    setWizardRunningPLCBit(QStringLiteral("0"));
    setWizardRunningPLCBit(QStringLiteral("1"));
}

// Turns the reader's records into model objects. Control units come before drives because each
// drive is given its unit, and drives and axes must both be complete before they are linked. An
// abort leaves a partly filled model, which the next clean-up removes.
void QoPekConfigDataPriv::buildModel(QoPekDataIO* pReader)
{
    const bool bDebug = g_pekLogicBasics.isUseDebugEnabled();
    // If the reader has no record the member stays null, so its getter may return null even after
    // a completed read.
    if (pReader->getNCK())
        m_nck = new QoPekNCK(pReader->getNCK());
    if (pReader->getGeneralMD())
        m_generalMD = new QoPekGeneralMachineData(pReader->getGeneralMD());
    if (pReader->getSysInfo())
        m_sysInfo = new QoPekSysInfo(pReader->getSysInfo());
    for (QoPekCU* pReaderCu : pReader->getCUs()) {
        if (isAborted())
            return;
        m_cus.append(new QoPekCU(pReaderCu));
    }
    for (QoPekIODrive* pRecord : pReader->getDrives()) {
        if (isAborted())
            return;
        auto* pDrive = new QoPekDrive(pRecord);
        // With debugging enabled every drive is treated as a safety drive. The list only refers to
        // the drive; m_drives owns it.
        if (pRecord->isSafetyDrive() || bDebug)
            m_dbGlSafetyDrives.append(pDrive);
        for (QoPekCU* pCU : qAsConst(m_cus))
            if (pCU->getHandle() == pRecord->getCuHandle())
                pDrive->setCU(pCU);
        m_drives.append(pDrive);
    }
    for (QoPekCU* pCU : qAsConst(m_cus)) {
        // One drive with parameter 9601 set is enough to mark its control unit, so the search
        // stops at the first.
        for (const QoPekDrive* pDrive : qAsConst(m_drives)) {
            if (pDrive->getCU() == pCU && pDrive->getData(QStringLiteral("9601")).toBool()) {
                pCU->setDbglDrive(true);
                break;
            }
        }
    }
    for (QoPekIOAxis* pRecord : pReader->getAxes()) {
        if (isAborted())
            return;
        auto* pAxis = new QoPekAxis(pRecord);
        // Same rule as for the drives: debugging lets every axis in, so this list can be filled
        // although hasNcGlSafetyAxes returns false.
        if (pRecord->isNcGlSafetyAxis() || bDebug)
            m_ncGlSafetyAxes.append(pAxis);
        m_axes.append(pAxis);
    }
    // Has to come before the loop below, which asks for assigned drives, and before buildSections,
    // which collects the drives without an axis.
    findAxisAssignments();
    const QVector<unsigned long> electronic = pReader->getElectronicAxisNumbers();
    for (QoPekAxis* pAxis : qAsConst(m_axes)) {
        if (isAborted())
            return;
        if (!electronic.contains(pAxis->getAxisNumber()))
            continue;
        QoPekDrive* pDrive = pAxis->getAssignedDrive();
        // Bit 0 decides first, so an axis lands in at most one of the two lists: with the value
        // 0x41 it goes to the first, whatever its drive says in 9601. getCountOtherAxes relies on
        // this, as it subtracts both list sizes.
        if (pAxis->getData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")).toInt() & 1) {
            m_electronicNCAxesNcGL.append(pAxis);
            if (pDrive && pDrive->getBusNo() == 3)
                m_ncGlSafetyDrives.append(pDrive);
        } else if (pDrive && pDrive->getData(QStringLiteral("9601")).toInt() != 0) {
            m_electronicNCAxesDbGL.append(pAxis);
        }
    }
}

// Derives the sections from the finished model. Each new section may take over the nodes of its
// predecessor at the same place, so the lists are filled in order from index 0. An abort leaves
// the lists short.
void QoPekConfigDataPriv::buildSections(QoPekDataIO* pReader)
{
    if (isAborted())
        return;
    m_controlInformation =
        reuseNodes(&m_controlInformation, 0, new QoPekControlInformation(m_nck, m_generalMD, m_sysInfo));
    for (QoPekDrive* pDrive : q->getUnassignedDrives())
        if (pDrive->getData(QStringLiteral("9601")).toInt() != 0)
            m_plcDrivesDbGL.append(pDrive);
    // Shared by all axes of the loop, so each stop group is worked out once and then looked up.
    StopGroups stopGroups;
    for (QoPekAxis* pAxis : qAsConst(m_ncGlSafetyAxes)) {
        if (isAborted())
            return;
        // Done before the sections of this axis are created, so that they can already find the
        // stop group in it.
        setAxisStopGroup(pAxis, stopGroups);
        appendSection(m_checkSumsAxisSpecNcGL, new QoPekCheckSumsAxisSpecNcGL(pAxis));
        appendSection(m_configurationPlanNcGL, new QoPekConfigurationPlanNcGL(pAxis));
        appendSection(m_functionsPerAxisNcGL, new QoPekFunctionsPerAxisNcGL(pAxis));
    }
    // The extra parentheses are needed: without them the line would declare a function instead of
    // an object. One reader serves all drives.
    QoPekParameterListFileReader parameterList((QString()));
    for (QoPekDrive* pDrive : qAsConst(m_dbGlSafetyDrives)) {
        if (isAborted())
            return;
        appendSection(m_checkSumsAxDrvSpecDbGL, new QoPekCheckSumsAxDrvSpecDbGL(pDrive));
        appendSection(m_configurationPlanDbGL, new QoPekConfigurationPlanDbGL(pDrive));
        appendSection(m_functionsPerAxisDbGL, new QoPekFunctionsPerAxisDbGL(pDrive));
        appendSection(m_functionsPerAxisDBGL, new QoPekFunctionsPerAxisDBGL(pDrive));
        const QoPekDbGLParameterList list = getDbGLParameterList(pDrive, parameterList);
        // The identifier is the key of the map, so a drive without one is left out. A second drive
        // with the same identifier would replace the first.
        if (!list.driveIdentifier.isEmpty())
            m_dbGLParameterList.insert(list.driveIdentifier, list);
    }
    for (QoPekCU* pCU : qAsConst(m_cus)) {
        if (isAborted())
            return;
        appendSection(m_checkSumsDrvDev, new QoPekCheckSumDrvDev(pCU));
        appendSection(m_ctrlDrvDev, new QoPekCtrlDrvDev(pCU, m_sysInfo));
        // Only the first module of a control unit is considered, and only if its type is 205. A
        // unit without modules must be caught first, since first() may not be called on an empty
        // list.
        const QVector<QoPekKX31*> modules = pCU->getKX31List();
        if (!modules.isEmpty() && modules.first()->getTypeId() == 205)
            appendSection(m_functionsPerAxisKX31, new QoPekFunctionsPerAxisKX31(modules.first()));
    }
    for (int iInstance = 0; iInstance < 2; ++iInstance) {
        if (isAborted())
            return;
        appendSection(m_commissioningInformationNCK, new QoPekCommissioningInformationNCK(m_generalMD, iInstance));
    }
    if (isAborted())
        return;
    // Built while the reader still lives: the section reads a PLC bit through it.
    m_commissioningInformationPLC =
        reuseNodes(&m_commissioningInformationPLC, 0, new QoPekCommissioningInformationPLC(pReader));
    // Frees old sections that found no successor. If the last model had five drives and this one
    // has three, the sections at index 3 and 4 are deleted here.
    dropLastSections();
}

// Meant to be called while the job runs on another thread. It takes the reader mutex and not the
// configuration lock, which readSteps holds while building. The reader's flag stops a read in
// progress; readData covers the moment in which no reader exists yet.
void QoPekConfigData::abortJob()
{
    {
        QMutexLocker readerLock(&d->m_dataIOMutex);
        if (d->m_dataIO)
            d->m_dataIO->setReadCanceled(true);
        else
            PEK_TRC1("---QoPekConfigData::abortJob >>> dataIO pointer is NULL !!!!!!");
    }
    QoJobObjectBase::abortJob();
}

// ---------------------------------------------------------------- communication state

bool QoPekConfigData::getCommunicationState()
{
    return d->m_communicationOK.load();
}

long QoPekConfigData::getChangeCounter() const
{
    // The last counter value other than 0 that the adapter reported.
    return d->m_changeCounter;
}

// Handles only the loss of communication. A state that becomes usable again is not reported here
// but by dcChangeCounterChanged, once the configuration has been checked.
void QoPekConfigData::dcCfgStateChanged(long lCfgState)
{
    PEK_TRC1("->QoPekConfigData::dcCfgStateChanged, lCfgState=%ld", lCfgState);
    bool bLost = false;
    {
        QoPekConfigLock lock;
        // Only the change from working to lost counts, so repeated reports of an unusable state
        // send one signal.
        if (lCfgState != QoDcAdapter::CFG_STATE_USABLE && d->m_communicationOK) {
            d->m_communicationOK = false;
            bLost = true;
        }
    }
    PEK_TRC1("<-QoPekConfigData::dcCfgStateChanged, bLost=%d", bLost);
    // Last: a receiver may replace this object.
    if (bLost)
        Q_EMIT communicationStateChanged(false);
}

void QoPekConfigData::dcChangeCounterChanged(long lCfgChgCnt)
{
    PEK_TRC1("->QoPekConfigData::dcChangeCounterChanged, lCfgChgCnt=%ld", lCfgChgCnt);
    if (lCfgChgCnt != 0)
        d->m_changeCounter = lCfgChgCnt;
    bool bWorking = false;
    // The order of the two conditions matters: isConfigStateValid also stores the change counter.
    // With the operands swapped the counter would not be updated while communication works, and an
    // old value would later pass as new.
    if (isConfigStateValid() && !d->m_communicationOK) {
        d->m_communicationOK = true;
        bWorking = true;
    }
    PEK_TRC1("<-QoPekConfigData::dcChangeCounterChanged, bWorking=%d", bWorking);
    // Last: a receiver may replace this object.
    if (bWorking)
        Q_EMIT communicationStateChanged(true);
}

bool QoPekConfigData::isConfigStateValid()
{
    return d->isConfigStateValid();
}

// Calculates the checksums synchronously: calcCheckSums calls the slots below on the same thread,
// and onCheckSumReady has stored the result by the time it returns.
void QoPekConfigData::readCheckSums()
{
    PEK_TRC1("->QoPekConfigData::readCheckSums");
    // A run that delivers nothing must not show an earlier run's checksums as current.
    d->m_globalChecksums = GlobalChecksums();
    const int iTypeId = qRegisterMetaType<GlobalChecksums>("GlobalChecksums");
    QoDgGlMasterChecksumReader* pReader = &d->m_checksumReader;
    // Direct: the result must be stored before calcCheckSums returns, and this
    // object lives on another thread than the one the reader runs on.
    if (!connect(pReader, SIGNAL(resultReady(GlobalChecksums)), this, SLOT(onCheckSumReady(GlobalChecksums)),
                 Qt::DirectConnection)) {
        PEK_TRC0("E--QoPekConfigData::readCheckSums: connection to checksum loader failed.");
        return;
    }
    connect(pReader, SIGNAL(progress(int, const QString&)), this, SLOT(onCheckSumStateChanged(int, const QString&)),
            Qt::DirectConnection);
    connect(pReader, SIGNAL(checksumReaderFinished(long, const QString&)), this,
            SLOT(onChecksumLoaderFinished(long, const QString&)), Qt::DirectConnection);
    const long lInit = pReader->init();
    const long lCalc = pReader->calcCheckSums(this);
    // The checksum reader is a member and outlives this call. Connections left in place would add
    // up, and the second read would deliver each result twice.
    disconnect(pReader, SIGNAL(resultReady(GlobalChecksums)), this, SLOT(onCheckSumReady(GlobalChecksums)));
    disconnect(pReader, SIGNAL(progress(int, const QString&)), this, SLOT(onCheckSumStateChanged(int, const QString&)));
    disconnect(pReader, SIGNAL(checksumReaderFinished(long, const QString&)), this,
               SLOT(onChecksumLoaderFinished(long, const QString&)));
    if (iTypeId > 0)
        QMetaType::unregisterType(iTypeId);
    PEK_TRC1("<-QoPekConfigData::readCheckSums, init=0x%lX, calc=0x%lX", traceCode(lInit), traceCode(lCalc));
}

GlobalChecksums QoPekConfigData::getGlobalChecksums() const
{
    return d->m_globalChecksums;
}

QoDgGlMasterChecksumReader* QoPekConfigData::getLoaderJob() const
{
    // Points to a member of the model object, so the caller must not delete it and must not keep
    // it longer than the instance.
    return &d->m_checksumReader;
}

void QoPekConfigData::onCheckSumReady(GlobalChecksums checksums)
{
    PEK_TRC1("QoPekConfigData::onCheckSumReady");
    d->m_globalChecksums = checksums;
}

void QoPekConfigData::onCheckSumStateChanged(int iPercent, const QString& sMessage)
{
    // Maps the loader's 0 to 100 onto the last tenth of the scale, following on from the 90 sent
    // by readSteps. With integer division 55 becomes 95.
    Q_EMIT readProgressChanged(sMessage, iPercent / 10 + 90);
}

void QoPekConfigData::onChecksumLoaderFinished(long lError, const QString& rstrErrorMsg)
{
    PEK_TRC1("QoPekConfigData::onChecksumLoaderFinished, lError=0x%lX, %s", traceCode(lError), PEK_CZ(rstrErrorMsg));
    Q_EMIT readProgressChanged(QString(), 100);
}

// ---------------------------------------------------------------- model queries

void QoPekConfigData::findAxisAssignments()
{
    d->findAxisAssignments();
}

void QoPekConfigData::findAxisAssignment(QoPekDrive* pDrive)
{
    d->findAxisAssignment(pDrive);
}

// Searches the NcGL safety axes only. The text is cut at the first slash, so "X1/3" looks for
// "X1"; a slash at the very start is left alone. The match is partial and case-sensitive, and the
// first axis in list order wins: "X1" is also found in a label "X11".
QoPekAxis* QoPekConfigData::findAxisByName(const QString& szAxisName)
{
    QString szName = szAxisName.trimmed();
    const int iSlash = szName.indexOf(QLatin1Char('/'));
    if (iSlash > 0)
        szName = szName.left(iSlash);
    // Every label contains the empty text: a blank name must not pick the first axis.
    if (szName.isEmpty())
        return nullptr;
    for (QoPekAxis* pAxis : qAsConst(d->m_ncGlSafetyAxes))
        if (pAxis && pAxis->getLabel().contains(szName, Qt::CaseSensitive))
            return pAxis;
    return nullptr;
}

// The list is the caller's own, but the drives in it belong to the model. To use them while a job
// may run, the caller has to hold the configuration lock itself.
QVector<QoPekDrive*> QoPekConfigData::getUnassignedDrives()
{
    QoPekConfigLock lock;
    QVector<QoPekDrive*> drives;
    for (QoPekDrive* pDrive : qAsConst(d->m_drives))
        if (pDrive && !pDrive->getAxis())
            drives.append(pDrive);
    return drives;
}

QVector<QoPekDrive*> QoPekConfigData::getAssignedDrives()
{
    QoPekConfigLock lock;
    QVector<QoPekDrive*> drives;
    for (QoPekDrive* pDrive : qAsConst(d->m_drives))
        if (pDrive && pDrive->getAxis())
            drives.append(pDrive);
    return drives;
}

QVector<QoPekAxis*> QoPekConfigData::getAxesWithAssignedDrives()
{
    QoPekConfigLock lock;
    QVector<QoPekAxis*> axes;
    for (QoPekAxis* pAxis : qAsConst(d->m_axes))
        if (pAxis && pAxis->getAssignedDrive())
            axes.append(pAxis);
    return axes;
}

// For a single axis: the cache starts empty, so the group is worked out afresh from all safety
// axes. buildSections shares one cache instead.
void QoPekConfigData::setAxisStopGroups(QoPekAxis* pAxis)
{
    QoPekConfigLock lock;
    if (!pAxis) {
        PEK_TRC1("E--QoPekConfigData::setAxisStopGroups: axis is null");
        return;
    }
    QoPekConfigDataPriv::StopGroups groups;
    d->setAxisStopGroup(pAxis, groups);
}

// Axes with the same stop group values form a group. The first axis of a group collects all
// members and stores them under these values; the others find the finished entry. An axis with
// companions is labelled with its own label and the members in brackets, itself included if it is
// in the list.
void QoPekConfigDataPriv::setAxisStopGroup(QoPekAxis* pAxis, StopGroups& groups)
{
    const QString szKey = pAxis->readStopGroupValues();
    auto it = groups.find(szKey);
    if (it == groups.end()) {
        StopGroup group;
        for (QoPekAxis* pOther : qAsConst(m_ncGlSafetyAxes)) {
            if (!pOther || pOther->readStopGroupValues() != szKey)
                continue;
            group.szMembers += pOther->getNameWithNumber() + QStringLiteral(", ");
            group.labels.append(pOther->getLabel());
            // The first member supplies the number to compare with. A later member with another
            // number proves that the group holds more than one axis.
            if (group.iMembers++ == 0)
                group.ulFirstNumber = pOther->getAxisNumber();
            else if (pOther->getAxisNumber() != group.ulFirstNumber)
                group.bOneNumber = false;
        }
        it = groups.insert(szKey, group);
    }
    const StopGroup& group = *it;
    // Alone in its group, or only with itself: the label without a list.
    const bool bOthers = group.iMembers > 0 && !(group.bOneNumber && group.ulFirstNumber == pAxis->getAxisNumber());
    if (!bOthers) {
        pAxis->setAxStopGroup(pAxis->getLabel(), group.labels);
        return;
    }
    QString szLabel = pAxis->getLabel() + QStringLiteral(" (") + group.szMembers + QLatin1Char(')');
    // Each member was added with a comma after it, so the text ends in ", )": "X1 (A, B, )"
    // becomes "X1 (A, B)".
    szLabel.replace(QStringLiteral(", )"), QStringLiteral(")"));
    pAxis->setAxStopGroup(szLabel, group.labels);
}

bool QoPekConfigData::isFPlcConfigured() const
{
    // Asks the singleton, whichever object it is called on.
    QoPekConfigData* pConfigData = getInstance();
    if (!pConfigData)
        return false;
    const QoPekConfigDataPriv* pPriv = pConfigData->d.get();
    // Before the first read both objects are null, and the answer is then false.
    const bool bByMachineData = pPriv->m_generalMD && pPriv->m_generalMD->getData(s_szPlcLogic).toInt() == 1;
    return (pPriv->m_nck && pPriv->m_nck->getType() == s_ulControlTypeWithFPlc) || bByMachineData;
}

// Splits a packed 32-bit value into its three parts. For example 47318019 is 722 * 65536 + 1 *
// 1024 + 3 and gives "BICO 1:722.3". The two fixed values 0 and 1 have texts of their own.
QString QoPekConfigData::getBicoText(unsigned long ulValue)
{
    if (ulValue == 0)
        return QStringLiteral("0-BICO");
    if (ulValue == 65536)
        return QStringLiteral("1-BICO");
    // "BICO <bits 10-15>:<bits 16-31>.<bits 0-9>", written in place: the sections list eight per drive.
    char acText[32];
    // Filled from the end towards the front, because the digits of a number come out last one
    // first. The longest text, "BICO 63:65535.1023", has 18 characters and fits easily.
    char* p = acText + sizeof acText;
    auto prepend = [&p](unsigned long ulNumber) {
        do {
            *--p = static_cast<char>('0' + ulNumber % 10);
            ulNumber /= 10;
        } while (ulNumber);
    };
    prepend(ulValue & 0x3FFul);
    *--p = '.';
    prepend((ulValue >> 16) & 0xFFFFul);
    *--p = ':';
    prepend((ulValue >> 10) & 0x3Ful);
    p -= 5;
    std::memcpy(p, "BICO ", 5);
    return QString::fromLatin1(p, static_cast<int>(acText + sizeof acText - p));
}

int QoPekConfigData::getCountOtherAxes() const
{
    // Axes in neither of the two electronic lists. As no axis is in both, none is subtracted
    // twice.
    return d->m_axes.size() - d->m_electronicNCAxesDbGL.size() - d->m_electronicNCAxesNcGL.size();
}

// ---------------------------------------------------------------- accessors

QString QoPekConfigData::getLanguage() const
{
    // The read job takes the language on its thread.
    QoPekConfigLock lock;
    return d->m_language;
}

// Texts already in the model keep their language. updateDbGLParameterDescriptions renews the
// parameter descriptions; other texts follow the language with the next read.
void QoPekConfigData::setLanguage(const QString& szLanguage)
{
    QoPekConfigLock lock;
    d->m_language = szLanguage;
}

// This and the list getters below return a copy of the list, but the objects in it stay with the
// model and are deleted by the next clean-up. They take no lock themselves.
QVector<QoPekCU*> QoPekConfigData::getCUs()
{
    return d->m_cus;
}
QVector<QoPekDrive*> QoPekConfigData::getDrives()
{
    return d->m_drives;
}
QVector<QoPekDrive*> QoPekConfigData::getDbGlSafetyDrives()
{
    return d->m_dbGlSafetyDrives;
}
// Narrower than its name: drives of electronic axes that have bit 0 of $MA_SAFE_FUNCTION_ENABLE
// set and whose drive reports bus number 3.
QVector<QoPekDrive*> QoPekConfigData::getNcGlSafetyDrives()
{
    return d->m_ncGlSafetyDrives;
}
// Drives without an axis whose parameter 9601 is not 0.
QVector<QoPekDrive*> QoPekConfigData::getPlcDrivesDbGL()
{
    return d->m_plcDrivesDbGL;
}
QVector<QoPekAxis*> QoPekConfigData::getAxes()
{
    return d->m_axes;
}
QVector<QoPekAxis*> QoPekConfigData::getNcGlSafetyAxes()
{
    return d->m_ncGlSafetyAxes;
}
QVector<QoPekAxis*> QoPekConfigData::getElectronicNCAxesNcGL()
{
    return d->m_electronicNCAxesNcGL;
}
QVector<QoPekAxis*> QoPekConfigData::getElectronicNCAxesDbGL()
{
    return d->m_electronicNCAxesDbGL;
}

// Null until a read has delivered the record, and again after each clean-up; callers have to test
// it.
QoPekGeneralMachineData* QoPekConfigData::getGeneralMD() const
{
    return d->m_generalMD;
}
QoPekNCK* QoPekConfigData::getNCK() const
{
    return d->m_nck;
}
QoPekSysInfo* QoPekConfigData::getSysInfo() const
{
    return d->m_sysInfo;
}

QoPekStringBasedMap* QoPekConfigData::getControlInformation() const
{
    return d->m_controlInformation;
}
// Created by finishRead, not with the other sections, so it is null after an offline or aborted
// read.
QoPekCheckSumGlobal* QoPekConfigData::getCheckSumsGlobal() const
{
    return d->m_checkSumGlobal;
}
QoPekStringBasedMap* QoPekConfigData::getCheckSumsNckSpl() const
{
    return d->m_checkSumsNckSpl;
}
QoPekStringBasedMap* QoPekConfigData::getCommissioningInformationPLC() const
{
    return d->m_commissioningInformationPLC;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCheckSumsDrvDev()
{
    return d->m_checkSumsDrvDev;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCheckSumsAxDrvSpecDbGL()
{
    return d->m_checkSumsAxDrvSpecDbGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCheckSumsAxisSpecNcGL()
{
    return d->m_checkSumsAxisSpecNcGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCommissioningInformationNCK()
{
    return d->m_commissioningInformationNCK;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getConfigurationPlanListNcGL()
{
    return d->m_configurationPlanNcGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getConfigurationPlanListDbGL()
{
    return d->m_configurationPlanDbGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getCtrlDrvDevList()
{
    return d->m_ctrlDrvDev;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getFunctionsPerAxisNcGL()
{
    return d->m_functionsPerAxisNcGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getFunctionsPerAxisDbGL()
{
    return d->m_functionsPerAxisDbGL;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getFunctionsPerAxisKX31()
{
    return d->m_functionsPerAxisKX31;
}
QVector<QoPekStringBasedMap*> QoPekConfigData::getFunctionsPerAxisDBGL()
{
    return d->m_functionsPerAxisDBGL;
}

int QoPekConfigData::getCountCheckSumsAxDrvSpecDbGL() const
{
    return d->m_checkSumsAxDrvSpecDbGL.size();
}
int QoPekConfigData::getCountCheckSumsAxisSpecNcGL() const
{
    return d->m_checkSumsAxisSpecNcGL.size();
}
int QoPekConfigData::getCountConfigurationPlanDbGL() const
{
    return d->m_configurationPlanDbGL.size();
}
int QoPekConfigData::getCountConfigurationPlanNcGL() const
{
    return d->m_configurationPlanNcGL.size();
}
int QoPekConfigData::getCountCtrlDrvDev() const
{
    return d->m_ctrlDrvDev.size();
}
int QoPekConfigData::getCountElectronicNCAxesDbGL() const
{
    return d->m_electronicNCAxesDbGL.size();
}
int QoPekConfigData::getCountElectronicNCAxesNcGL() const
{
    return d->m_electronicNCAxesNcGL.size();
}
int QoPekConfigData::getCountFuncPerAxisDbGL() const
{
    return d->m_functionsPerAxisDbGL.size();
}
int QoPekConfigData::getCountFuncPerAxisNcGL() const
{
    return d->m_functionsPerAxisNcGL.size();
}
int QoPekConfigData::getCountFuncPerAxisKX31() const
{
    return d->m_functionsPerAxisKX31.size();
}
int QoPekConfigData::getCountPlcDrivesDbGL() const
{
    return d->m_plcDrivesDbGL.size();
}

// Keyed by drive identifier. The copy keeps its contents when the model is rebuilt or the language
// changes.
QMap<QString, QoPekDbGLParameterList> QoPekConfigData::getDbGLParameterList()
{
    return d->m_dbGLParameterList;
}
QStringList QoPekConfigData::getFailedParameters()
{
    return d->m_failedParameters;
}
bool QoPekConfigData::hasNcGlSafetyAxes() const
{
    // Comes from the reader and not from the axis list, which with debugging enabled holds every
    // axis.
    return d->m_hasNcGlSafetyAxes;
}

// ---------------------------------------------------------------- control access

long QoPekConfigData::readMd(QomdAccEnum accessType, long lUnit, const QStringList& names, QStringList& values)
{
    long lError = -1;
    values.clear();
    QoMd* pMd = QoMd::createObject(" QoPekConfigData::readMd");
    if (!pMd)
        return lError;
    QVector<QVariant> rawValues;
    lError = pMd->GetMd(accessType, lUnit, names, rawValues, 0);
    for (int i = 0; i < rawValues.size(); ++i) {
        const QVariant& value = rawValues.at(i);
        // An error of the call as a whole replaces every value, even those that look valid on
        // their own.
        values.append(lError == 0 && value.isValid() ? value.toString() : s_szNotRead);
        PEK_TRC2("readMd: %s = %s", PEK_CZ(names.value(i)), PEK_CZ(values.last()));
    }
    QoMd::deleteObject(pMd);
    return lError;
}

// Works like readMd, but puts values through convertVariantToString, so an array arrives as one
// text with '|' between its elements. isPekTestPhaseActive depends on that form.
long QoPekConfigData::readVar(const QStringList& names, QStringList& values) const
{
    long lError = -1;
    values.clear();
    QoMd* pMd = QoMd::createObject(" QoPekConfigData::readVar");
    if (!pMd)
        return lError;
    QVector<QVariant> rawValues;
    lError = pMd->GetVar(names, rawValues);
    for (int i = 0; i < rawValues.size(); ++i) {
        const QVariant& value = rawValues.at(i);
        values.append(lError == 0 && value.isValid() ? convertVariantToString(value) : s_szNotRead);
        PEK_TRC2("readVar: %s = %s", PEK_CZ(names.value(i)), PEK_CZ(values.last()));
    }
    QoMd::deleteObject(pMd);
    return lError;
}

long QoPekConfigData::writeVar(const QStringList& names, QStringList& values)
{
    // Without a machine-data object nothing is written: that must not count as written.
    long lError = -1;
    QoMd* pMd = QoMd::createObject(" QoPekConfigData::writeVar");
    if (pMd) {
        lError = pMd->PutVar(names, values);
        QoMd::deleteObject(pMd);
    } else {
        PEK_TRC0("E--QoPekConfigData::writeVar: QoMd::createObject() failed.");
    }
    // After a failed write the trace shows the not-read text instead of the values, so it cannot
    // be mistaken for a successful one.
    for (int i = 0; i < values.size(); ++i)
        PEK_TRC2("writeVar: %s = %s", PEK_CZ(names.value(i)), PEK_CZ(lError == 0 ? values.at(i) : s_szNotRead));
    return lError;
}

// Writes the marker, or 0, to the variable of each axis in turn. Activating calls the method once
// more with false, which goes no deeper. The returned code is that of the last write, for axis 31,
// which is also the axis isPekTestPhaseActive reads.
long QoPekConfigData::setPekTestPhase(bool bActivate)
{
    PEK_TRC0("->QoPekConfigData::setPekTestPhase, bActivate=%d", bActivate);
    // Set before anything is written, so that a read started by this application does not take the
    // phase for a foreign one.
    d->m_phaseSetByMe = true;
    QString szValue = QStringLiteral("0");
    if (bActivate) {
        // A phase left by an earlier run is cleared on every axis first.
        setPekTestPhase(false);
        szValue = QString::fromLatin1(szPEK_ACCEPTANCE_TEST_MARKER);
    }
    long lError = 0;
    for (int iAxis = 1; iAxis <= s_iPhaseAxes; ++iAxis) {
        // writeVar takes its values as a list it may change, so each axis gets a fresh one.
        QStringList values{szValue};
        lError = writeVar(QStringList{s_szTestPhaseVariable.arg(iAxis)}, values);
    }
    PEK_TRC0("<-QoPekConfigData::setPekTestPhase, lError=0x%lX", traceCode(lError));
    return lError;
}

void QoPekConfigData::setPekTestPhaseSetByMe(bool bSetByMe)
{
    PEK_TRC1("QoPekConfigData::setPekTestPhaseSetByMe=%d", bSetByMe);
    d->m_phaseSetByMe = bSetByMe;
}

bool QoPekConfigData::isPekTestPhaseSetByMe() const
{
    PEK_TRC1("QoPekConfigData::isPekTestPhaseSetByMe=%d", d->m_phaseSetByMe);
    return d->m_phaseSetByMe;
}

// True if the marker stands in the check variable of axis 31. If the variable cannot be read the
// phase counts as inactive, and readData goes ahead.
bool QoPekConfigData::isPekTestPhaseActive() const
{
    if (g_pekLogicBasics.isUseDebugEnabled()) {
        bool bOk = false;
        const int iMultipleUsers =
            QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("allowMultipleUsers"))
                .trimmed()
                .toInt(&bOk, 10);
        // A missing or non-numeric entry leaves bOk false, and the normal test is made.
        if (bOk && iMultipleUsers != 0) {
            PEK_TRC1("QoPekConfigData::isPekTestPhaseActive: allowMultipleUsers, no test");
            return false;
        }
    }
    QStringList values;
    const long lError = readVar(QStringList{s_szCheckPhaseVariable.arg(s_iPhaseAxes)}, values);
    bool bActive = false;
    if (lError == 0 && !values.isEmpty()) {
        const QString szMarker = QString::fromLatin1(szPEK_ACCEPTANCE_TEST_MARKER);
        // Compares whole fields between the '|' signs. A plain text search would also hit a longer
        // entry that merely contains the marker.
        bActive = values.first().split(QLatin1Char('|'), Qt::KeepEmptyParts).contains(szMarker);
    }
    PEK_TRC1("QoPekConfigData::isPekTestPhaseActive=%d, lError=0x%lX", bActive, traceCode(lError));
    return bActive;
}

bool QoPekConfigData::isCheckSplConditionOk()
{
    // A read on the worker thread may replace the general machine data meanwhile.
    QoPekConfigLock lock;
    const QoPekGeneralMachineData* pGeneralMD = d->m_generalMD;
    // Without NcGL safety axes, or before any machine data was read, there is nothing to check and
    // the condition counts as met.
    if (!d->m_hasNcGlSafetyAxes || !pGeneralMD)
        return true;
    const int iLock0 = pGeneralMD->getData(QStringLiteral("$MN_PREVENT_SYNACT_LOCK[0]")).toInt();
    const int iLock1 = pGeneralMD->getData(QStringLiteral("$MN_PREVENT_SYNACT_LOCK[1]")).toInt();
    PEK_TRC1("MN_PREVENT_SYNACT_LOCK[0]=%d, MN_PREVENT_SYNACT_LOCK[1]=%d", iLock0, iLock1);
    // Both locks have to be set; one alone is not enough. Otherwise only debugging or the release
    // in the ini files permits the tests.
    if (iLock0 != 0 && iLock1 != 0)
        return true;
    return g_pekLogicBasics.isUseDebugEnabled() || isSplTestReleaseSet();
}

// True as soon as one NcGL safety axis has bit 6 set. The value 0x41 qualifies, 0x01 does not, and
// a value that is missing or not a number is passed over.
bool QoPekConfigData::usesSafeProgrammableLogic()
{
    QoPekConfigLock lock;
    for (const QoPekAxis* pAxis : qAsConst(d->m_ncGlSafetyAxes)) {
        if (!pAxis)
            continue;
        const QVariant value = pAxis->getData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"));
        bool ok = false;
        const qlonglong llEnable = value.isValid() ? value.toLongLong(&ok) : 0;
        if (ok && (llEnable & 0x40))
            return true;
    }
    return false;
}

long QoPekConfigData::setStopTrigger(int iVal)
{
    QStringList values{QString::number(iVal)};
    return writeVar(QStringList{s_szStopTriggerVariable}, values);
}

// The ini file names the PLC address, and without an entry nothing happens. An entry "M10.0" leads
// to the variable "/PLC/M10.0".
void QoPekConfigData::setWizardRunningPLCBit(const QString& szValue)
{
    const QString szAddress =
        QoPekIniFile::ReadQopekIni(QStringLiteral("General"), QStringLiteral("WizardRunningPLCBit")).trimmed();
    if (szAddress.isEmpty())
        return;
    const QStringList names{QStringLiteral("/PLC/%1").arg(szAddress)};
    QStringList current;
    // Only tests whether the address can be read; the value itself is not used. A failure ends the
    // attempt before anything is written.
    long lError = readVar(names, current);
    if (lError != 0) {
        PEK_TRC0("setWizardRunningPLCBit:: readVar(%s) lError=0x%lx", PEK_CZ(names.first()), traceCode(lError));
        return;
    }
    QStringList values{szValue};
    lError = writeVar(names, values);
    if (lError == 0)
        PEK_TRC1("setWizardRunningPLCBit: %s = %s", PEK_CZ(names.first()), PEK_CZ(szValue));
    else
        PEK_TRC0("E--setWizardRunningPLCBit: writeVar(%s) lError=0x%lx", PEK_CZ(names.first()), traceCode(lError));
}

// ---------------------------------------------------------------- texts

QString QoPekConfigData::convertVariantToString(const QVariant& value)
{
    // The cast is needed because type() returns QVariant's own enumeration, while the cases use
    // the constants of QMetaType.
    switch (static_cast<int>(value.type())) {
    case QMetaType::Bool:
        // Gives "1" or "0", where QVariant's own conversion would give "true" or "false".
        return QStringLiteral("%1").arg(value.toBool() ? 1 : 0);
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        // Every element is followed by '|', the last one too: the list 3, 7 becomes "3|7|".
        // Splitting it again yields an empty field at the end.
        QString szText;
        for (const QVariant& element : value.toList())
            szText += element.toString() + QLatin1Char('|');
        return szText;
    }
    case QMetaType::QByteArray: {
        QString szText;
        const QByteArray bytes = value.toByteArray();
        // The bytes are made unsigned before they become text, so 0xFF reads "255|" and not "-1|"
        // where char is signed.
        for (char byte : bytes)
            szText += QString::number(static_cast<unsigned char>(byte)) + QLatin1Char('|');
        return szText;
    }
    default:
        return value.toString();
    }
}

// Prepares the text service for one drive and language and remembers them, so a run of getEnumText
// calls for the same drive sets it up only once. Returns false if the drive has no handle or the
// service cannot be prepared.
bool QoPekConfigData::initQoMdText(int iAccType, int iUnit, QString szLanguage)
{
    // The start key was never prepared: it must not count as ready.
    if (d->m_bMdTextPrepared && iAccType == d->m_iMdTextAccType && iUnit == d->m_iMdTextUnit &&
        szLanguage == d->m_szMdTextLanguage)
        return true;
    QoMd* pMd = QoMd::createObject("QoPekConfData");
    if (!pMd)
        return false;
    long lHandle = 0;
    if (iAccType >= s_iFirstDriveAccType && iAccType <= s_iLastDriveAccType)
        lHandle = pMd->GetDcHandle(static_cast<QomdAccEnum>(iAccType), iUnit);
    QoMd::deleteObject(pMd);
    // A handle of 0 covers both an access type outside the drive range and a unit for which no
    // handle was found.
    if (lHandle == 0)
        return false;

    // Taken from parameter 108 of the drive with this handle. It stays 0 if the model has no such
    // drive, for instance before the first read.
    int iTypeId = 0;
    {
        QoPekConfigLock lock;
        for (const QoPekDrive* pDrive : qAsConst(d->m_drives)) {
            if (pDrive && static_cast<long>(pDrive->getHandle()) == lHandle) {
                iTypeId = pDrive->getData(QStringLiteral("108")).toInt();
                break;
            }
        }
    }
    if (!d->m_mdText)
        return false;
    // Here 0 means failure, unlike the calls that return an error code.
    if (d->m_mdText->init(lHandle, szLanguage.toLatin1().constData(), iTypeId) == 0) {
        PEK_TRC1("E--QoPekConfigData::initQoMdText: QoMdText::init(0x%lX) failed", static_cast<unsigned long>(lHandle));
        return false;
    }
    // The key is noted only after success, so a combination that failed is tried again on the next
    // call.
    d->m_bMdTextPrepared = true;
    d->m_iMdTextAccType = iAccType;
    d->m_iMdTextUnit = iUnit;
    d->m_szMdTextLanguage = szLanguage;
    d->m_iMdTextTypeId = iTypeId;
    return true;
}

// Always returns something to display: "[3] text" if the service knows the value, or just "3" if
// not.
QString QoPekConfigData::getEnumText(int iAccType, int iUnit, int iParameter, int iValue, QString szLanguage)
{
    QString szResult = QString::number(iValue);
    if (initQoMdText(iAccType, iUnit, szLanguage) && d->m_mdText) {
        const QString szText = d->m_mdText->GetTextEnum(iParameter, iValue);
        if (!szText.isEmpty())
            szResult = QStringLiteral("[%1] %2").arg(iValue).arg(szText);
    }
    return szResult;
}

// Renews only the descriptions, in the language now set. Values, numbers and attributes stay as
// the last read left them.
void QoPekConfigData::updateDbGLParameterDescriptions()
{
    PEK_TRC1("->QoPekConfigData::updateDbGLParameterDescriptions");
    // A read on the worker thread may rebuild the lists meanwhile.
    QoPekConfigLock lock;
    for (auto it = d->m_dbGLParameterList.begin(); it != d->m_dbGLParameterList.end(); ++it) {
        QoPekDbGLParameterList& list = it.value();
        // Created for each drive, because the texts depend on its handle and its parameter 108 as
        // well as on the language.
        const QoPekParameterDescriptionReader reader(static_cast<long>(list.driveHandle), d->m_language,
                                                     qopekSignExtended(static_cast<uint32_t>(list.p108)));
        if (!reader.getText())
            PEK_TRC0("E--QoPekConfigData::updateDbGLParameterDescriptions: no text service for %s", PEK_CZ(it.key()));
        // Without a text service no description: those of the language before would be wrong.
        for (QoPekDbGLParameter& parameter : list.parameters)
            parameter.description = readParameterDescription(reader.getText(), parameter.number.mid(1));
    }
    PEK_TRC1("<-QoPekConfigData::updateDbGLParameterDescriptions");
}

// Collects the parameters of one drive, with descriptions, formatted values and attributes,
// without keeping pointers to the drive. For a null drive the list comes back empty, and
// buildSections drops it because of its empty identifier.
QoPekDbGLParameterList QoPekConfigDataPriv::getDbGLParameterList(QoPekDrive* pDrive,
                                                                 QoPekParameterListReaderIfc& reader)
{
    QoPekDbGLParameterList list;
    if (!pDrive) {
        PEK_TRC0("E--QoPekConfigData::getDbGLParameterList: no drive");
        return list;
    }
    if (pDrive->getAxis())
        list.axisSpindle = pDrive->getAxis()->getName();
    if (pDrive->getCU())
        list.cuIdentifier = pDrive->getCU()->getName();
    list.driveIdentifier = pDrive->getIdentifier();
    list.mtnFctDriveIdentifier = pDrive->getIdentifier();
    bool bNumber = false;
    const qlonglong llP108 = pDrive->getData(QStringLiteral("108")).toLongLong(&bNumber);
    // A value that is not a number counts as 0.
    list.p108 = bNumber ? llP108 : 0;
    list.driveHandle = static_cast<uint32_t>(pDrive->getHandle());
    const QoPekParameterDescriptionReader descriptions(static_cast<long>(list.driveHandle), m_language,
                                                       qopekSignExtended(static_cast<uint32_t>(list.p108)));
    // These two views use the reader's full parameter list; every other drive gets the common one.
    const bool bDevice = pDrive->getDoView() == 2 || pDrive->getDoView() == 3;
    const QVector<QString> names = bDevice ? reader.getParameterList() : reader.getCommonParameterList();
    for (const QString& name : names) {
        // The names carry a leading letter while the drive's data is keyed by the bare number:
        // "p9601" becomes "9601".
        const QString key = name.mid(1);
        QoPekDbGLParameter parameter;
        parameter.description = readParameterDescription(descriptions.getText(), key);
        parameter.number = name;
        parameter.value = pDrive->getData(key).isValid() ? formatParameterValue(pDrive, key) : s_szNotRead;
        // An attribute without text is left out, so its absence in the list means that the drive
        // has none.
        for (const QString& attribute : {QStringLiteral("unit"), QStringLiteral("enum")}) {
            const QString szText = pDrive->getAttribute(key, attribute);
            if (!szText.isEmpty())
                parameter.attributes.append(QoPekXmlAttribute(attribute, szText));
        }
        list.parameters.append(parameter);
    }
    return list;
}

long QoPekConfigData::GetLumoErrorText(long lErrNo, QString& rszText, QString& rszDetail)
{
    PEK_TRC1("QoPekConfigData::GetLumoErrorText long lErrNo=0x%lX", traceCode(lErrNo));
    // Both texts are cleared so that the caller does not go on showing those of an earlier error.
    if (!d->m_mdText) {
        rszText.clear();
        rszDetail.clear();
        return -1;
    }
    return d->m_mdText->GetLumoErrorText(lErrNo, rszText, rszDetail);
}

// The checksum slot takes the platform type, which the installed header only declares.
#include "moc_qopekconfdata.cpp"
