// Start-up, the configuration read hand-off, the communication state and the
// global hotlink on the basic length unit and the acceptance-test check phase.

#include "qopeklogic.h"

#include "../foundation/qopektrace_p.h"
#include "qopekconfdata.h"
#include "qopekconfreadrelay_p.h"
#include "qopekinifile.h"
#include "qopeklogicbasics.h"
#include "qopeklogicpriv_p.h"
#include "qopekmachinemodel.h"
#include "qopektest.h"
#include "qopektestbase.h"

#include <QMetaObject>

namespace {

// An absent or non-numeric value counts as 0.
int readDebugNumber(const char* szKey)
{
    // The text is trimmed and must be a whole decimal number: " 1 " gives 1, while "yes" and
    // "0x10" both give 0, the same as a missing entry.
    bool bOk = false;
    const int iValue =
        QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QString::fromLatin1(szKey)).trimmed().toInt(&bOk, 10);
    return bOk ? iValue : 0;
}

// Merges by first occurrence, so the order stays stable: [A, B] plus [B, C] becomes [A, B, C]. A
// name repeated within names is also added just once.
void appendMissing(QStringList& rMerged, const QStringList& names)
{
    for (const QString& szName : names)
        if (!rMerged.contains(szName))
            rMerged.append(szName);
}

// The check phase text shows the acceptance-test marker on some axis.
bool isAcceptanceTestPhase(const QString& szPhase)
{
    // A whole part between the bars has to equal the marker, case included; a part that merely
    // contains it does not count. One matching axis is enough.
    return szPhase.split(QLatin1Char('|'), Qt::KeepEmptyParts)
        .contains(QString::fromLatin1(szPEK_ACCEPTANCE_TEST_MARKER));
}

} // namespace

// ---------------------------------------------------------------- private part

void QoPekLogicPriv::initConfData()
{
    PEK_TRC1("->QoPekLogicPriv::initConfData");
    TestSpecificParameterNames names;
    // Just root items with a test base contribute names. The merged lists go to the configuration
    // when it is created, so m_Tests must be filled before this runs.
    for (QoPekTest* pTest : qAsConst(m_Tests)) {
        if (!pTest || !pTest->getIsRootItem() || !pTest->getTestBasePtr())
            continue;
        const TestSpecificParameterNames typeNames = pTest->getTestBasePtr()->getTestSpecificParameterNames();
        appendMissing(names.m_szFirstList, typeNames.m_szFirstList);
        appendMissing(names.m_szSecondList, typeNames.m_szSecondList);
        appendMissing(names.m_szThirdList, typeNames.m_szThirdList);
    }
    // Replaces an existing singleton; its destructor aborts its job and waits
    // until the worker thread no longer runs it.
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(&names);
    // A re-initialisation finds the thread already running and reuses it for the new configuration
    // object.
    if (!m_ConfigReadThread.isRunning())
        m_ConfigReadThread.start(QThread::InheritPriority);
    // This hands the job over; the read itself is requested separately by startConfDataReadAsync.
    m_ConfigReadThread.addJob(pConfigData);
    PEK_TRC1("<-QoPekLogicPriv::initConfData, names=%d/%d/%d", int(names.m_szFirstList.size()),
             int(names.m_szSecondList.size()), int(names.m_szThirdList.size()));
}

void QoPekLogicPriv::startConfDataReadAsync()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(nullptr);
    if (!pConfigData)
        return;
    // A read still in progress is aborted first, so this call also serves as a restart. The end
    // report of the superseded read is filtered out in onFinishedReadConfData.
    pConfigData->abortJob();
    const long lError = pConfigData->startJobAsync();
    PEK_TRC1("<-QoPekLogicPriv::startConfDataReadAsync, lError=0x%lX", static_cast<unsigned long>(lError));
}

// Requests are merged: while one is pending, further calls do nothing. Clearing m_bReinitPending,
// as a loss of communication does, cancels the queued call without removing it from the event
// queue.
void QoPekLogicPriv::scheduleReinit()
{
    if (m_bReinitPending)
        return;
    m_bReinitPending = true;
    QoPekLogic* pLogic = m_pLogic;
    // Queued: initLogic replaces the configuration singleton, which may be
    // the sender of the report still on the stack.
    QMetaObject::invokeMethod(
        pLogic,
        [pLogic] {
            // The private part is fetched again because the call runs later. If a request was
            // cancelled and renewed, two calls are queued: the first does the work and the second
            // finds the flag cleared.
            QoPekLogicPriv* d = pLogic->m_pPriv;
            if (!d || !d->m_bReinitPending)
                return;
            // Cleared before the work starts, so that a request arising during the
            // re-initialisation can be queued again.
            d->m_bReinitPending = false;
            PEK_TRC0("QoPekLogic: communication back, re-initialising");
            pLogic->setCurrentTestIdx(0);
            // initLogic must come before the read is started, since it creates the configuration
            // that is read and connects the job's reports.
            pLogic->initLogic();
            pLogic->startConfDataReadAsync();
            // Makes up for the announcement that onCommunicationStateChanged skipped when it
            // scheduled this call.
            pLogic->setCommOK(true);
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- entry object

long QoPekLogic::initLogic()
{
    PEK_TRC0("->QoPekLogic::initLogic");
    QoPekLogicPriv* d = m_pPriv;
    d->setFinishedReadConfData(false);
    d->initDirectories();
    // The tests come before initConfData, which collects the parameter names from them. The
    // connections follow last because their relay belongs to the configuration created there.
    d->initTests();
    Q_EMIT numTestsChanged(0);
    d->initConfData();
    setLogicConnections(true);
    PEK_TRC0("<-QoPekLogic::initLogic, tests=%d", int(d->m_Tests.size()));
    return 0;
}

long QoPekLogic::startConfDataReadAsync()
{
    PEK_TRC1("->QoPekLogic::startConfDataReadAsync");
    // The result is 0 even if the job could not be started; that error shows up just in the trace
    // of the private method.
    m_pPriv->startConfDataReadAsync();
    return 0;
}

void QoPekLogic::cancelConfDataReadAsync()
{
    PEK_TRC1("->QoPekLogic::cancelConfDataReadAsync");
    if (QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance())
        pConfigData->abortJob();
}

bool QoPekLogic::setLogicConnections(bool bConnect)
{
    PEK_TRC1("->QoPekLogic::setLogicConnections, bConnect=%d", bConnect);
    QoPekLogicPriv* d = m_pPriv;
    // The job's reports come through the singleton's relay, which takes the
    // undelivered ones of a replaced singleton with it.
    // Dropping them needs no configuration: none is made for it (at shutdown of a logic never started).
    QoPekConfReadRelay* pRelay = QoPekConfReadRelay::of(
        bConnect ? QoPekConfigData::getInstance(nullptr) : QoPekConfigData::getExistingInstance());
    // Sender, its signal, the slot or signal of the logic; in this order.
    const struct
    {
        // Can be null for the relay entry alone, when connections are dropped without a
        // configuration; the other senders are members of the private part.
        QObject* pSender;
        const char* szSignal;
        const char* szMember;
    } connections[] = {
        {pRelay, SIGNAL(readProgressChanged(const QString&, int)), SIGNAL(progressChanged(const QString&, int))},
        {&d->m_AtcGen, SIGNAL(processReady(int, long)), SLOT(onAtcProcessReady(int, long))},
        {pRelay, SIGNAL(jobStarted()), SIGNAL(startReadConfData())},
        {pRelay, SIGNAL(jobFinished(long)), SLOT(onFinishedReadConfData(long))},
        {&d->m_PEKBasicLengthMonitor, SIGNAL(ValueChangedSignal(long, const QStringList&)),
         SLOT(onPekGlobalHotlinkChanged(long, const QStringList&))},
    };
    // Disconnecting first keeps repeated calls from delivering a signal twice. This inner call
    // also stops the basic length hotlink, which onFinishedReadConfData starts again after the
    // read.
    if (bConnect)
        setLogicConnections(false);
    else
        d->m_PEKBasicLengthMonitor.stoppHotlink();
    for (const auto& connection : connections) {
        if (!connection.pSender)
            continue;
        if (bConnect)
            connect(connection.pSender, connection.szSignal, this, connection.szMember);
        else
            disconnect(connection.pSender, connection.szSignal, this, connection.szMember);
    }
    // The result covers the communication state connection alone, not the entries handled in the
    // loop.
    return setCommunicationStateConnections(bConnect);
}

bool QoPekLogic::setCommunicationStateConnections(bool bConnect)
{
    QoPekLogicPriv* d = m_pPriv;
    QoPekConfigData* pConfigData =
        bConnect ? QoPekConfigData::getInstance(nullptr) : QoPekConfigData::getExistingInstance();
    if (!pConfigData)
        return false;
    const long lChangeCounter = pConfigData->getChangeCounter();
    bool bResult = false;
    if (bConnect) {
        // Removes an earlier connection so that the slot runs once per signal, even if the caller
        // did not disconnect before.
        disconnect(pConfigData, SIGNAL(communicationStateChanged(bool)), this, SLOT(onCommunicationStateChanged(bool)));
        bResult = static_cast<bool>(connect(pConfigData, SIGNAL(communicationStateChanged(bool)), this,
                                            SLOT(onCommunicationStateChanged(bool))));
        // The counter was stored at the last disconnect. If it was 4 then and is 5 now, a change
        // was missed and is replayed below. Coming from setLogicConnections(true), the counter has
        // just been stored, so the two differ only if it moves in between.
        if (lChangeCounter != d->m_lChangeCounter) {
            PEK_TRC0("changeCounter changed: alt:%ld neu:%ld", d->m_lChangeCounter, lChangeCounter);
            // The configuration changed while nobody listened.
            onCommunicationStateChanged(false);
            // The preceding false report has set the communication state to not OK, which is what
            // lets this one pass the getCommOK test and schedule a re-initialisation.
            onCommunicationStateChanged(true);
        }
    } else {
        d->m_lChangeCounter = lChangeCounter;
        bResult = disconnect(pConfigData, SIGNAL(communicationStateChanged(bool)), this,
                             SLOT(onCommunicationStateChanged(bool)));
    }
    PEK_TRC1("<-QoPekLogic::setCommunicationStateConnections, bConnect=%d, bResult=%d", bConnect, bResult);
    return bResult;
}

void QoPekLogic::onCommunicationStateChanged(bool bCommunicationOK)
{
    PEK_TRC0("->QoPekLogic::onCommunicationStateChanged, bCommunicationOK=%d", bCommunicationOK);
    QoPekLogicPriv* d = m_pPriv;
    if (bCommunicationOK) {
        const int iIgnoreReinit = readDebugNumber("useIgnoreReinit");
        setPekTestPhase(false);
        // Re-initialises only on a change from not OK to OK with an intact start-up. A repeated OK
        // report, or a nonzero useIgnoreReinit, goes straight to setCommOK.
        if (iIgnoreReinit == 0 && !getCommOK() && getInitState() == PEK_INIT_INTACT) {
            // The state is announced after the re-initialisation, as before.
            d->scheduleReinit();
            return;
        }
    } else {
        // Cancels a re-initialisation that is queued but has not run yet, as it would otherwise
        // announce the communication as OK.
        d->m_bReinitPending = false;
        stopHotlinkForCurrentTest();
        d->m_PEKBasicLengthMonitor.stoppHotlink();
    }
    setCommOK(bCommunicationOK);
}

void QoPekLogic::setCommOK(bool bCommOK)
{
    m_pPriv->m_bCommOK = bCommOK;
    // Emitted on each call, even if the mode stays the same, so receivers must cope with repeated
    // values.
    Q_EMIT readOnlyModeChanged(isReadOnlyModeActive());
}

void QoPekLogic::setInitState(PEK_reasonInitBroken eReason)
{
    m_pPriv->m_eReasonInitBroken = eReason;
}

PEK_reasonInitBroken QoPekLogic::getInitState()
{
    return m_pPriv->m_eReasonInitBroken;
}

bool QoPekLogic::isReadOnlyModeActive()
{
    if (!m_pPriv)
        return false;
    const QoPekLogicPriv* d = m_pPriv;
    PEK_TRC2("->QoPekLogic::isReadOnlyModeActive, m_bCommOK=%d m_eReasonInitBroken=%d m_bForeignSessionLoaded=%d",
             d->m_bCommOK, int(d->m_eReasonInitBroken), d->m_bForeignSessionLoaded);
    // Offline results are handled first because the general rule below would make any state other
    // than PEK_INIT_INTACT read-only. Here just a foreign session does.
    if (d->m_eReasonInitBroken == PEK_INIT_RESULTS_OFFLINE)
        return d->m_bForeignSessionLoaded;
    // A lost communication counts only while online: offline with an intact start-up and no
    // foreign session, the result is false even if m_bCommOK is false.
    return (isOnline() && !d->m_bCommOK) || d->m_eReasonInitBroken != PEK_INIT_INTACT || d->m_bForeignSessionLoaded;
}

bool QoPekLogic::isOnline()
{
    // A query without side effects, also asked from the worker thread: no configuration, not online.
    QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance();
    return pConfigData && pConfigData->getCommunicationState();
}

void QoPekLogic::onFinishedReadConfData(long lRet)
{
    PEK_TRC0("->QoPekLogic::onFinishedReadConfData, lRet=0x%lX", static_cast<unsigned long>(lRet));
    QoPekLogicPriv* d = m_pPriv;
    // The end of a read that a restart superseded: the newer read is rewriting
    // the configuration on the worker thread and reports its own end.
    const QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance();
    if (pConfigData && pConfigData->isNewerRunScheduled()) {
        PEK_TRC0("<-QoPekLogic::onFinishedReadConfData, a newer read is under way");
        return;
    }
    // The overview data, the write path and the finished flag are in place before the signal goes
    // out, so receivers can rely on them. lRet does not alter these steps; it is passed on to the
    // receivers.
    d->m_OverviewData.readConfData();
    d->getPekWritePathWithNcu(); // created when missing
    d->setFinishedReadConfData(true);
    d->showAllTestTypAvailable();
    d->loadCustomTemplate();
    Q_EMIT finishedReadConfData(lRet);
    // -1 here and "-1" for the phase mean that no value is known yet. The first hotlink report
    // then becomes the baseline without a change signal.
    d->m_lBasicLength = -1;
    d->m_szSafeAcceptCheckPhase = QStringLiteral("-1");
    if (getInitState() == PEK_INIT_INTACT)
        d->m_PEKBasicLengthMonitor.startHotlink();
    PEK_TRC0("<-QoPekLogic::onFinishedReadConfData");
}

void QoPekLogic::onPekGlobalHotlinkChanged(long lError, const QStringList& rValues)
{
    QoPekLogicPriv* d = m_pPriv;
    if (lError != 0) {
        PEK_TRC0("E--QoPekLogic::onPekGlobalHotlinkChanged, lError=0x%lX", static_cast<unsigned long>(lError));
        // Forgets both baselines, so the first report after a later restart of the hotlink is
        // again taken silently.
        d->m_lBasicLength = -1;
        d->m_szSafeAcceptCheckPhase = QStringLiteral("-1");
        d->m_PEKBasicLengthMonitor.stoppHotlink();
        return;
    }
    if (rValues.size() < 2)
        return;
    bool bOk = false;
    long lBasicLength = rValues.at(0).trimmed().toLong(&bOk, 10);
    if (!bOk)
        lBasicLength = 0;
    const bool bIntact = getInitState() == PEK_INIT_INTACT;
    // Example: from -1, a report of 100 is stored silently, a second 100 does nothing, and 120 is
    // stored and signalled. While the start-up is not intact the old baseline stays, so a
    // difference is signalled once it is intact again.
    if (d->m_lBasicLength == -1) {
        d->m_lBasicLength = lBasicLength;
    } else if (bIntact && lBasicLength != d->m_lBasicLength) {
        d->m_lBasicLength = lBasicLength;
        Q_EMIT basicLengthChanged(lBasicLength);
    }
    const QString& szPhase = rValues.at(1);
    if (d->m_szSafeAcceptCheckPhase == QLatin1String("-1")) {
        d->m_szSafeAcceptCheckPhase = szPhase;
    } else if (bIntact && szPhase != d->m_szSafeAcceptCheckPhase) {
        d->m_szSafeAcceptCheckPhase = szPhase;
        // The new phase is already stored, so a signal suppressed by the debug setting is not made
        // up for later. The setting is read only when debugging is enabled.
        if (!(g_pekLogicBasics.isUseDebugEnabled() && readDebugNumber("allowMultipleUsers") != 0))
            Q_EMIT pekTestPhaseChanged(isAcceptanceTestPhase(szPhase) ? 1 : 0);
    }
}

void QoPekLogic::setLanguage(const QString& szLanguage)
{
    PEK_TRC1("->QoPekLogic::setLanguage, %s", PEK_CZ(szLanguage));
    QoPekLogicPriv* d = m_pPriv;
    if (QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance()) {
        pConfigData->setLanguage(szLanguage);
        pConfigData->updateDbGLParameterDescriptions();
    } else {
        PEK_TRC0("QoPekLogic::setLanguage, pConfData=0 !!!");
    }
    for (QoPekTest* pTest : qAsConst(d->m_Tests)) {
        // Test names are looked up again by their text id; a root item without one keeps its
        // present name.
        if (pTest && pTest->getIsRootItem() && !pTest->getTestNameTextId().isEmpty())
            pTest->setTestNameText(d->getText(pTest->getTestNameTextId()));
    }
    Q_EMIT numTestsChanged(d->m_iCurrentTest);
}

QString QoPekLogic::getEnumText(const QString& szValue, const QString& szEnumId, const QString& szLanguage)
{
    if (szValue.isEmpty() || szEnumId.isEmpty())
        return szValue;
    // The id consists of three numbers: "1_20_3" with the value "7" asks for getEnumText(1, 20, 3,
    // 7). Empty parts are kept so that "1__3" fails the number check. Whatever cannot be parsed
    // returns szValue unchanged.
    const QStringList parts = szEnumId.split(QLatin1Char('_'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return szValue;
    int iParts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool bOk = false;
        iParts[i] = parts.at(i).toInt(&bOk, 10);
        if (!bOk)
            return szValue;
    }
    bool bOk = false;
    const int iValue = szValue.toInt(&bOk, 10);
    QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance();
    if (!bOk || !pConfigData)
        return szValue;
    return pConfigData->getEnumText(iParts[0], iParts[1], iParts[2], iValue, szLanguage);
}

long QoPekLogic::setPekTestPhase(bool bActivate)
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance(nullptr);
    if (!pConfigData)
        return 0;
    // Set before the phase is switched, and for deactivation as well. isPekTestPhaseActive uses
    // this mark to leave out a phase set from here.
    pConfigData->setPekTestPhaseSetByMe(true);
    return pConfigData->setPekTestPhase(bActivate);
}

bool QoPekLogic::isPekTestPhaseActive() const
{
    QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance();
    // True just for a phase that was not set through setPekTestPhase of this logic; without a
    // configuration the answer is false.
    return pConfigData && pConfigData->isPekTestPhaseActive() && !pConfigData->isPekTestPhaseSetByMe();
}

bool QoPekLogic::isCheckSplConditionOk()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getExistingInstance();
    return pConfigData && pConfigData->isCheckSplConditionOk();
}
