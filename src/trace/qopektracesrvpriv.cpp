/*
 * Runs one trace at a time against the trace service, from opening the session to handing out the
 * results. startTrace() clears the previous run, creates a session, gives it both setups and
 * starts it; the rest is driven by the session's signals. DataReady() begins a chain of timer
 * steps that collect the data in portions, evaluate them, report the outcome and close the
 * session. A null m_pISessConn means that no session is open, and m_lError carries the outcome
 * from one step to the next.
 */
#include "qopektracesrvpriv_p.h"

#include "../foundation/qopekinifile_p.h"
#include "../foundation/qopektrace_p.h"
#include "qopektraceerrortexts_p.h"
#include "qopektracesettings.h"
#include "qopektracesrv.h"


#include <QTimer>

const QString PEK_SESS_NAME = QStringLiteral("SessionPek");
// deletePekSessions() recognises this program's sessions by this name alone; with a changed name
// it would pass over those created under the old one.
const QString PEK_SESS_CLIENT = QStringLiteral("ClientPek");
const QString PEK_CAPTURE_SETUP_TAG = QStringLiteral("traceCaptureSetup");
const QString PEK_DISPLAY_SETUP_TAG = QStringLiteral("traceDisplaySetup");
const QString PEK_TRACE_FILE_VERSION = QStringLiteral("01.00.03.02");
const QString PEK_SETUP_V2_SUFFIX = QStringLiteral("_V20");

// A function where its neighbours are constants, so the ini file is read when the value is needed
// and not during static initialisation.
QString PEK_SESS_PASSWORD()
{
    // Untraced, whole (a ";" belongs to the password) and from the
    // installation's areas only: a user's own ini never holds the password.
    return QoPekIniFileUntraced::read(QStringLiteral("installation"), QStringLiteral("TraceClientPassword"),
                                      QoPekIniFileUntraced::InstallationOnly, QoPekIniFileUntraced::SemicolonInValue);
}

namespace {

// Also stands for a missing adapter or connection, so these cases take the same path as a failure
// of the service.
constexpr long kNoSessions = QOTRACE_E_NO_SESSIONS;

// Cuts a code to 32 bits for hexadecimal output: -1 gives FFFFFFFF, where a 64-bit long would
// print sixteen digits.
unsigned long code32(long lCode)
{
    return static_cast<unsigned long>(static_cast<uint32_t>(lCode));
}

} // namespace

// A failed getObject() does not stop construction; it shows later, when createSession() finds no
// adapter and startTrace() fails.
QoPekTraceSrvPriv::QoPekTraceSrvPriv()
    : QObject(nullptr), m_pTraceAdapter(nullptr), m_lTraceAdapterResult(0), m_pISessConn(nullptr), m_lError(0)
{
    PEK_TRC1("->QoPekTraceSrvPriv::QoPekTraceSrvPriv");
    // Queued connections need the enums registered under exactly these names to store them as
    // arguments.
    qRegisterMetaType<QoPekTraceSrv::ePEKError>("QoPekTraceSrv::ePEKError");
    qRegisterMetaType<QoPekTraceSrv::eTraceSessStateEnum>("QoPekTraceSrv::eTraceSessStateEnum");
    // Each armFetch() thus leads to one step, and a step that does not arm the timer again ends
    // the chain.
    m_FetchTimer.setSingleShot(true);
    m_lTraceAdapterResult = QoTraceAdapter::getObject(m_pTraceAdapter);
    PEK_TRC1("<-QoPekTraceSrvPriv::QoPekTraceSrvPriv, getObject=0x%lX, adapter=%p", code32(m_lTraceAdapterResult),
             static_cast<void*>(m_pTraceAdapter));
}

QoPekTraceSrvPriv::~QoPekTraceSrvPriv()
{
    PEK_TRC1("->QoPekTraceSrvPriv::~QoPekTraceSrvPriv");
    // Has to precede the release below, since reset() still deletes sessions through the adapter.
    reset();
    if (m_pTraceAdapter)
        QoTraceAdapter::releaseObject(m_pTraceAdapter);
    PEK_TRC1("<-QoPekTraceSrvPriv::~QoPekTraceSrvPriv");
}

QString QoPekTraceSrvPriv::getErrorDetails() const
{
    return m_szErrorDetails;
}

// Without a connection the state is the enum value for 0. The callers in this file discard the
// result, which leaves the trace line as its visible effect.
TraceSessStateEnum QoPekTraceSrvPriv::getActSessionState()
{
    TraceSessStateEnum eState = static_cast<TraceSessStateEnum>(0);
    if (!m_pISessConn)
        return eState;
    QoTraceErrEnum eError = QOTRACE_OK;
    const QoTraceErrEnum eResult = m_pISessConn->GetSessionState(eState, eError);
    if (eResult != QOTRACE_OK)
        PEK_TRC1("E--QoPekTraceSrvPriv::getActSessionState GetSessionState=%s", PEK_CZ(getTraceErrorText(eResult)));
    PEK_TRC2("D--QoPekTraceSrvPriv::getActSessionState %s", PEK_CZ(getTraceStateText(eState)));
    return eState;
}

// Tells a missing connection from a refused stop by its code. The callers in this file ignore
// both, because a session that cannot be stopped is no reason for them to break off.
long QoPekTraceSrvPriv::stopTrace()
{
    PEK_TRC1("->QoPekTraceSrvPriv::stopTrace");
    if (!m_pISessConn) {
        PEK_TRC1("<-QoPekTraceSrvPriv::stopTrace, no connection, lError=13");
        return QoPekTraceSrv::PEK_TRACE_STOP_NO_SESSION;
    }
    // Asks the service only when the state would be traced at this level.
    if (pekTrcQuickIf(PEK_LVL2, PEK_TRC_QOPEK))
        getActSessionState();
    const QoTraceErrEnum eResult = m_pISessConn->Stop();
    if (eResult != QOTRACE_OK) {
        PEK_TRC1("<-QoPekTraceSrvPriv::stopTrace, Stop=%s, lError=12", PEK_CZ(getTraceErrorText(eResult)));
        return QoPekTraceSrv::PEK_TRACE_STOP_REFUSED;
    }
    PEK_TRC1("<-QoPekTraceSrvPriv::stopTrace, lError=0");
    return QoPekTraceSrv::PEK_TRACE_OK;
}

void QoPekTraceSrvPriv::armFetch(int iMs, const char* pszSlot)
{
    // Without this the connections would pile up: after the second call one timeout would run the
    // step twice, or run the previous step along with the new one.
    QObject::disconnect(&m_FetchTimer, SIGNAL(timeout()), this, nullptr);
    QObject::connect(&m_FetchTimer, SIGNAL(timeout()), this, pszSlot);
    m_FetchTimer.start(iMs);
}

// Ends a run in any state and can be called with nothing open, as at the first start. The steps
// depend on their order: timer first, then the session, then the pointer, and last the sessions
// left at the service. The result is that of deletePekSessions(); failures before it are only
// traced.
long QoPekTraceSrvPriv::reset()
{
    PEK_TRC1("->QoPekTraceSrvPriv::reset");
    // A fetch step still pending belongs to the run that ends here.
    m_FetchTimer.stop();
    if (m_pISessConn) {
        if (pekTrcQuickIf(PEK_LVL2, PEK_TRC_QOPEK))
            getActSessionState();
        stopTrace();
        QObject::disconnect(m_pISessConn, SIGNAL(DataReady(ulong)), this, SLOT(DataReady(ulong)));
        QObject::disconnect(m_pISessConn, SIGNAL(StateChange(TraceSessStateEnum, QoTraceErrEnum)), this,
                            SLOT(StateChange(TraceSessStateEnum, QoTraceErrEnum)));
        const QoTraceErrEnum eClear = m_pISessConn->ClearData();
        const QoTraceErrEnum eClose = m_pISessConn->Close();
        PEK_TRC2("D--QoPekTraceSrvPriv::reset ClearData=0x%lX Close=0x%lX", code32(eClear), code32(eClose));
        // The steps and slots still to come test this pointer, so it must not outlive Close().
        m_pISessConn = nullptr;
    }
    const long lResult = deletePekSessions();
    PEK_TRC1("<-QoPekTraceSrvPriv::reset, lError=0x%lX", code32(lResult));
    return lResult;
}

// Removes sessions whose creator is this client, including those left from an earlier run of the
// program, and leaves those of other clients alone. A failed delete does not stop the loop; the
// result is the code of the last attempt, or that of the query when nothing was to delete.
long QoPekTraceSrvPriv::deletePekSessions()
{
    PEK_TRC1("->QoPekTraceSrvPriv::deletePekSessions");
    if (!m_pTraceAdapter) {
        PEK_TRC1("<-QoPekTraceSrvPriv::deletePekSessions, no adapter");
        return kNoSessions;
    }
    QStringList names;
    QVector<TraceSessStateEnum> states;
    QStringList creators;
    const QString szPassword = PEK_SESS_PASSWORD();
    long lResult = m_pTraceAdapter->QuerySession(PEK_SESS_CLIENT, szPassword, names, states, creators);
    if (lResult == QOTRACE_OK) {
        for (int i = 0; i < names.size(); ++i) {
            PEK_TRC2("D--QoPekTraceSrvPriv::deletePekSessions %s %s %s", PEK_CZ(names.at(i)),
                     PEK_CZ(getTraceStateText(states.value(i))), PEK_CZ(creators.value(i)));
            // value() gives an empty string when the list of creators is shorter than the names,
            // so an entry without a creator is skipped.
            if (creators.value(i) != PEK_SESS_CLIENT)
                continue;
            lResult = m_pTraceAdapter->DeleteSession(PEK_SESS_CLIENT, szPassword, names.at(i));
            if (lResult != QOTRACE_OK)
                PEK_TRC1("E--QoPekTraceSrvPriv::deletePekSessions DeleteSession %s: %s", PEK_CZ(names.at(i)),
                         PEK_CZ(getTraceErrorText(lResult)));
        }
    } else {
        PEK_TRC1("E--QoPekTraceSrvPriv::deletePekSessions QuerySession: %s", PEK_CZ(getTraceErrorText(lResult)));
    }
    PEK_TRC1("<-QoPekTraceSrvPriv::deletePekSessions, lError=0x%lX", code32(lResult));
    return lResult;
}

// Chooses a session name that does not collide with one of another client and lets the service
// fill m_pISessConn. reset() should have run before, since it clears away this client's own
// sessions.
long QoPekTraceSrvPriv::createSession()
{
    PEK_TRC1("->QoPekTraceSrvPriv::createSession");
    if (!m_pTraceAdapter) {
        PEK_TRC1("<-QoPekTraceSrvPriv::createSession, no adapter");
        return kNoSessions;
    }
    long lCount = 0;
    const long lCountResult = m_pTraceAdapter->ActiveSessions(lCount);
    PEK_TRC2("D--QoPekTraceSrvPriv::createSession ActiveSessions=%ld, result 0x%lX", lCount, code32(lCountResult));
    QString szName = PEK_SESS_NAME;
    const QString szPassword = PEK_SESS_PASSWORD();
    // A failed count leaves 0 unless the service wrote a value, and the standard name is then
    // tried without a query.
    if (lCount > 0) {
        QStringList names;
        QVector<TraceSessStateEnum> states;
        QStringList creators;
        const long lQuery = m_pTraceAdapter->QuerySession(PEK_SESS_CLIENT, szPassword, names, states, creators);
        if (lQuery == QOTRACE_OK) {
            for (int i = 0; i < names.size(); ++i) {
                if (creators.value(i) == PEK_SESS_CLIENT || !names.at(i).contains(PEK_SESS_NAME))
                    continue;
                // If another client holds SessionPek, this one takes SessionPek_1; if the other
                // holds only SessionPek_1, the standard name stays.
                szName = names.at(i) == PEK_SESS_NAME ? QStringLiteral("%1_1").arg(PEK_SESS_NAME) : PEK_SESS_NAME;
            }
        } else {
            PEK_TRC1("E--QoPekTraceSrvPriv::createSession QuerySession: %s", PEK_CZ(getTraceErrorText(lQuery)));
        }
    }
    const long lResult = m_pTraceAdapter->CreateSession(PEK_SESS_CLIENT, szPassword, szName, m_pISessConn);
    PEK_TRC1("<-QoPekTraceSrvPriv::createSession, name=%s, lError=0x%lX", PEK_CZ(szName), code32(lResult));
    return lResult;
}

// Puts the code in upper-case hexadecimal on the first line. Behind it comes the service's detail,
// a blank line and its general text, or the general text alone when there is no detail: code -1
// with detail X and text Y gives FFFFFFFF, X, a blank line and Y. Without an adapter the built-in
// error texts are used.
void QoPekTraceSrvPriv::setErrorDetails(long lServiceCode)
{
    const QString szCode = QStringLiteral("%1\n").arg(QString::number(code32(lServiceCode), 16).toUpper());
    if (!m_pTraceAdapter) {
        m_szErrorDetails = szCode + getTraceErrorText(lServiceCode);
        return;
    }
    QString szText;
    QString szDetail;
    m_pTraceAdapter->GetServiceErrorText(static_cast<unsigned int>(lServiceCode), szText, szDetail);
    if (szDetail.isEmpty())
        m_szErrorDetails = szCode + szText + QLatin1Char('\n');
    else
        m_szErrorDetails = szCode + QStringLiteral("%1").arg(szDetail) + QStringLiteral("\n\n%1\n").arg(szText);
}

// Common exit for a failed start: it keeps the error text, logs the state and closes the session,
// then returns lResult so that the caller can return it directly. The state has to be read before
// reset(), which drops the connection.
long QoPekTraceSrvPriv::failStart(long lResult, long lServiceCode, bool bWithDetails)
{
    if (bWithDetails)
        setErrorDetails(lServiceCode);
    PEK_TRC1("E--QoPekTraceSrvPriv::startTrace failed with %ld, service code %s", lResult,
             PEK_CZ(getTraceErrorText(lServiceCode)));
    getActSessionState();
    reset();
    PEK_TRC1("<-QoPekTraceSrvPriv::startTrace, lError=%ld", lResult);
    return lResult;
}

// Returns once the session is started, or with an error after failStart() has cleaned up. Data
// arrive only later, through DataReady().
long QoPekTraceSrvPriv::startTrace(QString szTraceSettingFile, QString szTraceOutFile, QoPekTraceSettings& settings)
{
    PEK_TRC1("->QoPekTraceSrvPriv::startTrace, file=%s, out=%s", PEK_CZ(szTraceSettingFile), PEK_CZ(szTraceOutFile));
    setMarkerSettings(settings);
    m_szTraceOutFile = szTraceOutFile;
    clearTraceData();
    // Until this run's data are evaluated, no result of an earlier run is given.
    m_bResultsDiscarded = true;
    // A failure without service details thus leaves an empty text and not that of the previous
    // run.
    m_szErrorDetails.clear();

    reset();

    const long lCreate = createSession();
    if (lCreate != QOTRACE_OK || !m_pISessConn)
        return failStart(QoPekTraceSrv::PEK_TRACE_NO_SESSION, lCreate, lCreate != QOTRACE_OK);

    getActSessionState();
    stopTrace();

    QString szCapture;
    QString szDisplay;
    long lError = readTraceXmlFile(szTraceSettingFile, szCapture, szDisplay);
    // The fault lies in reading the file, not with the service, so there is no service code to
    // explain.
    if (lError != 0)
        return failStart(lError, 0, false);
    if (!settings.m_bDontReplaceSettings) {
        lError = replaceSettings(szCapture, szDisplay, settings);
        if (lError != 0)
            return failStart(lError, 0, false);
    }

    getActSessionState();
    long lOffset = 0;
    const long lPutCapture = m_pISessConn->PutCaptureSetup(szCapture, lOffset);
    if (lPutCapture != QOTRACE_OK) {
        PEK_TRC1("E--QoPekTraceSrvPriv::startTrace PutCaptureSetup offset %ld", lOffset);
        // These two codes get a result of their own, so that rejected sampling rates can be told
        // from other faults in the capture setup.
        const bool bRates =
            lPutCapture == QOTRACE_E_PUT_CAP_TIMESLICEERR3 || lPutCapture == QOTRACE_E_PUT_CAP_IPOSVOTIME_BAD;
        return failStart(bRates ? QoPekTraceSrv::PEK_TRACE_SAMPLE_RATES_REJECTED
                                : QoPekTraceSrv::PEK_TRACE_CAPTURE_REJECTED,
                         lPutCapture, true);
    }
    getActSessionState();
    lOffset = 0;
    const long lPutDisplay = m_pISessConn->PutDisplaySetup(szDisplay, lOffset);
    if (lPutDisplay != QOTRACE_OK) {
        PEK_TRC1("E--QoPekTraceSrvPriv::startTrace PutDisplaySetup offset %ld", lOffset);
        return failStart(QoPekTraceSrv::PEK_TRACE_DISPLAY_REJECTED, lPutDisplay, true);
    }
    if (!m_pISessConn)
        return failStart(QoPekTraceSrv::PEK_TRACE_NO_CONNECTION, 0, false);

    // Connected before Start(), so that a quick recording cannot signal before anyone listens.
    // Only this connection is checked, because without it the data would never be fetched.
    if (!QObject::connect(m_pISessConn, SIGNAL(DataReady(ulong)), this, SLOT(DataReady(ulong)))) {
        return failStart(QoPekTraceSrv::PEK_TRACE_NOT_CONNECTED, 0, false);
    }
    QObject::connect(m_pISessConn, SIGNAL(StateChange(TraceSessStateEnum, QoTraceErrEnum)), this,
                     SLOT(StateChange(TraceSessStateEnum, QoTraceErrEnum)));

    getActSessionState();
    const long lStart = m_pISessConn->Start();
    if (lStart != QOTRACE_OK)
        return failStart(QoPekTraceSrv::PEK_TRACE_START_REFUSED, lStart, true);
    PEK_TRC1("<-QoPekTraceSrvPriv::startTrace, lError=0");
    return QoPekTraceSrv::PEK_TRACE_OK;
}

// A fault is reported as the end of the run through TraceDataIsReady, since no data may follow
// that would report it. Each state, fault and stop included, is then passed on with its value
// unchanged.
void QoPekTraceSrvPriv::StateChange(TraceSessStateEnum eSessionState, QoTraceErrEnum eSessionError)
{
    PEK_TRC1("->QoPekTraceSrvPriv::StateChange %s, %s", PEK_CZ(getTraceStateText(eSessionState)),
             PEK_CZ(getTraceErrorText(eSessionError)));
    if (eSessionState == traceStateFault) {
        m_lError = QoPekTraceSrv::PEK_TRACE_SESSION_FAULT;
        stopTrace();
        emit TraceDataIsReady(QoPekTraceSrv::PEK_TRACE_SESSION_FAULT);
    } else if (eSessionState == traceStateStopped) {
        m_lError = QoPekTraceSrv::PEK_TRACE_OK;
    }
    emit TraceStateChange(static_cast<QoPekTraceSrv::eTraceSessStateEnum>(eSessionState));
    PEK_TRC1("<-QoPekTraceSrvPriv::StateChange");
}

// Starts the fetch chain once per run: with the signal disconnected, a second DataReady cannot
// restart it. The first fetch waits 1000 ms; without a connection nothing is armed.
void QoPekTraceSrvPriv::DataReady(ulong Intervals)
{
    PEK_TRC1("->QoPekTraceSrvPriv::DataReady %lu", Intervals);
    if (m_pISessConn) {
        // No further state changes of this run are of interest.
        QObject::disconnect(m_pISessConn, SIGNAL(DataReady(ulong)), this, SLOT(DataReady(ulong)));
        QObject::disconnect(m_pISessConn, SIGNAL(StateChange(TraceSessStateEnum, QoTraceErrEnum)), this,
                            SLOT(StateChange(TraceSessStateEnum, QoTraceErrEnum)));
        armFetch(1000, SLOT(slot_waitForDataIsAccessible()));
    }
    PEK_TRC1("<-QoPekTraceSrvPriv::DataReady");
}

void QoPekTraceSrvPriv::TriggerSet(TraceTriggerTypeEnum eTriggerType)
{
    PEK_TRC1("QoPekTraceSrvPriv::TriggerSet %d", int(eTriggerType));
}

// Fetches one portion of the data per call and arms the next step by itself. With three portions
// bMore is true, true and false: all three are added, the first two arm this slot again after 100
// ms and the last arms the closing step after 10 ms.
void QoPekTraceSrvPriv::slot_waitForDataIsAccessible()
{
    PEK_TRC1("->QoPekTraceSrvPriv::slot_waitForDataIsAccessible");
    // Stays in place when the connection is gone, which leads to the failure branch below.
    long lResult = kNoSessions;
    bool bMore = true;
    QString szText;
    QString szDescriptor;
    QVector<double> times;
    QVector<QVector<unsigned char>> signalIds;
    QVector<QVector<QVariant>> rows;
    if (m_pISessConn) {
        unsigned long ulIntervals = 0;
        QVector<double> reserved1;
        QVector<long> reserved2;
        lResult = m_pISessConn->GetDataBin(7, ulIntervals, szText, szDescriptor, times, signalIds, rows, reserved1,
                                           reserved2, bMore);
        m_szDataBinText = szText;
        setSignalDescriptorInXML(szDescriptor);
    }
    if (lResult == QOTRACE_OK && bMore) {
        addTraceData(rows, times, signalIds);
        armFetch(100, SLOT(slot_waitForDataIsAccessible()));
    } else if (lResult == QOTRACE_OK) {
        addTraceData(rows, times, signalIds);
        m_lError = QoPekTraceSrv::PEK_TRACE_OK;
        armFetch(10, SLOT(slot_dataIsFullyAccessible()));
    } else {
        PEK_TRC1("E--QoPekTraceSrvPriv::slot_waitForDataIsAccessible GetDataBin: %s",
                 PEK_CZ(getTraceErrorText(lResult)));
        // Portions already added are dropped too, so a broken transfer does not pass for a short
        // recording.
        clearTraceData();
        m_lError = QoPekTraceSrv::PEK_TRACE_FETCH_FAILED;
        // The failure goes through the closing step as well, so there is one place that reports it
        // and closes the session.
        armFetch(10, SLOT(slot_dataIsFullyAccessible()));
    }
    PEK_TRC1("<-QoPekTraceSrvPriv::slot_waitForDataIsAccessible, lError=0x%lX", code32(lResult));
}

// Last step of a run, with the outcome already in m_lError. On success the display setup is read
// back from the session and evaluated before results are released; after a failure
// m_bResultsDiscarded stays true and only the code is reported.
void QoPekTraceSrvPriv::slot_dataIsFullyAccessible()
{
    PEK_TRC1("->QoPekTraceSrvPriv::slot_dataIsFullyAccessible, m_lError=%ld", m_lError);
    if (m_lError == QoPekTraceSrv::PEK_TRACE_OK) {
        if (m_pISessConn) {
            const QoTraceErrEnum eResult = m_pISessConn->GetDisplaySetup(m_szDisplaySetup);
            PEK_TRC2("D--QoPekTraceSrvPriv::slot_dataIsFullyAccessible GetDisplaySetup=0x%lX", code32(eResult));
            analyzeData(m_szDisplaySetup);
            m_bResultsDiscarded = false;
        } else {
            // The connection can be gone by now, as the timer leaves a gap between the last
            // portion and this step.
            m_lError = QoPekTraceSrv::PEK_TRACE_SESSION_FAULT;
        }
    }
    // Listeners write the recorded-trace file inside this emission, while the session is open.
    emit TraceDataIsReady(static_cast<QoPekTraceSrv::ePEKError>(m_lError));
    // Must follow the emission, which needs the open session. A directly connected listener
    // therefore must not start a new run from within it, as this call would close that run again.
    reset();
    PEK_TRC1("<-QoPekTraceSrvPriv::slot_dataIsFullyAccessible");
}
