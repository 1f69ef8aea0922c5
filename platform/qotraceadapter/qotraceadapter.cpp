/*
 * Hands out one shared, use-counted adapter that creates, lists and deletes trace sessions and
 * owns a connection object for each session it creates. A session call first asks the simulated
 * control, which can refuse it, and only then the trace service; a non-zero code ends the call and
 * is returned. Reports travel the other way: a listener queues them to the connection's thread,
 * where they become signals. Connections also record the last refused setup, which the adapter
 * reads back as error detail. The session file parser works apart from all this, on a settings
 * file alone.
 */
#include "qotraceadapter.h"

#include "sessionfileparser.h"

#include <qosimcontrol.h>
#include <qosimtrace.h>

#include <QFile>
#include <QMutex>
#include <QMetaObject>
#include <QMutexLocker>
#include <QXmlStreamReader>

namespace {

// Guards the adapter pointer, the use count and the record of the last refused setup. The list of
// connections inside the adapter is not covered by it.
QMutex s_mutex;
QoTraceAdapter* s_adapter = nullptr;
int s_useCount = 0;

QoTraceErrEnum err(long code)
{
    return static_cast<QoTraceErrEnum>(code);
}

// What the service tells about the last refused setup, for GetServiceErrorText.
QString s_lastRefusal;
long s_lastRefusalCode = 0;

} // namespace

void qoTraceRegisterMetaTypes()
{
    qRegisterMetaType<QoTraceErrEnum>("QoTraceErrEnum");
    qRegisterMetaType<TraceSessStateEnum>("TraceSessStateEnum");
    qRegisterMetaType<TraceTriggerTypeEnum>("TraceTriggerTypeEnum");
}

// --- the adapter ---

long QoTraceAdapter::getObject(QoTraceAdapter*& pAdapter)
{
    // Cleared first, so a refused acquisition leaves the caller with null and the use count
    // unchanged. Each successful call needs one releaseObject().
    pAdapter = nullptr;
    const long code = QoSim::control().enterCall("QoTraceAdapter::getObject", QString(), false);
    if (code != 0)
        return code;
    // Queued signal connections can only carry argument types known to Qt's meta-type system, so
    // the enums are registered before a caller can obtain a connection.
    qoTraceRegisterMetaTypes();
    QMutexLocker lock(&s_mutex);
    if (!s_adapter)
        s_adapter = new QoTraceAdapter;
    ++s_useCount;
    pAdapter = s_adapter;
    return 0;
}

void QoTraceAdapter::releaseObject(QoTraceAdapter*& pAdapter)
{
    if (!pAdapter)
        return;
    QoSim::control().logCall(QStringLiteral("QoTraceAdapter::releaseObject"));
    // The last user detaches the adapter under the lock but deletes it after unlocking: the
    // destructor deletes the connections, and each of those calls into the trace service to remove
    // its listener. A getObject() in the meantime finds null and creates a new adapter.
    QoTraceAdapter* pLast = nullptr;
    {
        QMutexLocker lock(&s_mutex);
        if (--s_useCount == 0) {
            pLast = s_adapter;
            s_adapter = nullptr;
        }
    }
    delete pLast;
    pAdapter = nullptr;
}

int QoTraceAdapter::useCount()
{
    QMutexLocker lock(&s_mutex);
    return s_useCount;
}

QoTraceAdapter::~QoTraceAdapter()
{
    // Connections still open are deleted too, so pointers obtained from CreateSession() end with
    // the last releaseObject().
    qDeleteAll(m_connections);
}

QoTraceErrEnum QoTraceAdapter::CreateSession(QString szClient, QString szPassword, QString szName,
                                             QoTraceSessConn*& pConnection)
{
    // The connection stays owned by the adapter; callers close it but do not delete it. Once
    // closed, it may be deleted by the next successful CreateSession(), so its pointer must not be
    // used beyond that.
    pConnection = nullptr;
    long code = QoSim::control().enterCall("QoTraceAdapter::CreateSession", szClient + QLatin1Char(' ') + szName);
    if (code != 0)
        return err(code);
    int id = 0;
    code = QoSim::trace().createSession(szClient, szPassword, szName, &id);
    if (code != 0)
        return err(code);
    // Closed connections of earlier runs are not used any more.
    for (int i = m_connections.size() - 1; i >= 0; --i) {
        // Walking from the end keeps the indexes still to be visited valid when an entry is taken
        // out.
        if (m_connections.at(i)->isClosed())
            delete m_connections.takeAt(i);
    }
    pConnection = new QoTraceSessConn(id, szName);
    m_connections.append(pConnection);
    return QOTRACE_OK;
}

QoTraceErrEnum QoTraceAdapter::QuerySession(QString szClient, QString szPassword, QStringList& names,
                                            QVector<TraceSessStateEnum>& states, QStringList& creators)
{
    long code = QoSim::control().enterCall("QoTraceAdapter::QuerySession", szClient);
    if (code != 0)
        return err(code);
    QVector<int> values;
    code = QoSim::trace().querySessions(szClient, szPassword, names, values, creators);
    if (code != 0)
        return err(code);
    // The states are replaced only after the query succeeded, and keep the order in which the
    // service listed them.
    states.clear();
    for (int v : qAsConst(values))
        states.append(static_cast<TraceSessStateEnum>(v));
    return QOTRACE_OK;
}

QoTraceErrEnum QoTraceAdapter::DeleteSession(QString szClient, QString szPassword, QString szName)
{
    long code = QoSim::control().enterCall("QoTraceAdapter::DeleteSession", szClient + QLatin1Char(' ') + szName);
    if (code != 0)
        return err(code);
    code = QoSim::trace().deleteSession(szClient, szPassword, szName);
    // Only a deletion the service accepted removes connections, and only closed ones of that name;
    // an open connection object stays valid for its holder.
    if (code == 0) {
        for (int i = m_connections.size() - 1; i >= 0; --i) {
            if (m_connections.at(i)->isClosed() && m_connections.at(i)->sessionName() == szName)
                delete m_connections.takeAt(i);
        }
    }
    return err(code);
}

QoTraceErrEnum QoTraceAdapter::ActiveSessions(long& lCount)
{
    const long code = QoSim::control().enterCall("QoTraceAdapter::ActiveSessions");
    if (code != 0)
        return err(code);
    return err(QoSim::trace().activeSessions(lCount));
}

QoTraceErrEnum QoTraceAdapter::GetServiceErrorText(unsigned int uiCode, QString& szText, QString& szDetail)
{
    QoSim::control().logCall(QStringLiteral("QoTraceAdapter::GetServiceErrorText"),
                             QStringLiteral("0x%1").arg(uiCode, 8, 16, QLatin1Char('0')));
    // toUpper() is applied to the digits alone so that the prefix keeps its small x: 0x81B02002
    // reads "Trace service error 0x81B02002", and 42 is padded to 0x0000002A.
    szText = QStringLiteral("Trace service error 0x%1")
                 .arg(QStringLiteral("%1").arg(uiCode, 8, 16, QLatin1Char('0')).toUpper());
    QMutexLocker lock(&s_mutex);
    // Codes are stored sign-extended, so the cast back to 32 bits is what makes a negative long
    // comparable with uiCode. Only the latest refusal is kept; any other code gets an empty
    // detail, and so does 0, which marks that nothing was refused yet.
    szDetail =
        (s_lastRefusalCode != 0 && static_cast<unsigned int>(s_lastRefusalCode) == uiCode) ? s_lastRefusal : QString();
    return QOTRACE_OK;
}

// --- a session connection ---

QoTraceSessConn::QoTraceSessConn(int iSession, const QString& szName)
    : QObject(nullptr), m_iSession(iSession), m_szName(szName)
{
    QoSim::trace().setListener(
        m_iSession, [this](QoSim::Trace::Event event, int state, long error, unsigned long value) {
            // The service's thread hands the report over by value and the
            // signal goes out on this object's thread, where its receivers
            // live: no signal argument is shared between the two threads.
            // Removing the listener waits for this call; a report still
            // queued goes with this object.
            QMetaObject::invokeMethod(
                this,
                [this, event, state, error, value] {
                    // Only a data report uses value; every other event is passed on as a state
                    // change with its state and error.
                    if (event == QoSim::Trace::Event::DataReady)
                        emit DataReady(value);
                    else
                        emit StateChange(static_cast<TraceSessStateEnum>(state), static_cast<QoTraceErrEnum>(error));
                },
                Qt::QueuedConnection);
        });
}

QoTraceSessConn::~QoTraceSessConn()
{
    // An empty listener removes the registered one, which holds a pointer to this object and must
    // not outlive it. After Close() this merely repeats the removal.
    QoSim::trace().setListener(m_iSession, QoSim::Trace::Listener());
}

// Common entry of the connection's calls. The control is asked before the closed flag is tested,
// so its refusal takes precedence over QOTRACE_E_NO_SESSIONS.
long QoTraceSessConn::enter(const char* call)
{
    const long code = QoSim::control().enterCall(call, m_szName);
    if (code != 0)
        return code;
    return m_bClosed ? long(QOTRACE_E_NO_SESSIONS) : 0;
}

QoTraceErrEnum QoTraceSessConn::PutCaptureSetup(QString szSetup, long& lErrorOffset)
{
    // Reset up front, so a call refused by enter() reports offset 0 and not a value left over from
    // the caller.
    lErrorOffset = 0;
    long code = enter("QoTraceSessConn::PutCaptureSetup");
    if (code == 0)
        code = QoSim::trace().putCaptureSetup(m_iSession, szSetup, lErrorOffset);
    // Refusals by enter() are recorded like those of the service. The record is shared by all
    // connections and both kinds of setup, the latest one wins, and a later success does not clear
    // it.
    if (code != 0) {
        QMutexLocker lock(&s_mutex);
        s_lastRefusalCode = code;
        s_lastRefusal = QStringLiteral("Capture setup refused at offset %1").arg(lErrorOffset);
    }
    return err(code);
}

QoTraceErrEnum QoTraceSessConn::PutDisplaySetup(QString szSetup, long& lErrorOffset)
{
    lErrorOffset = 0;
    long code = enter("QoTraceSessConn::PutDisplaySetup");
    if (code == 0)
        code = QoSim::trace().putDisplaySetup(m_iSession, szSetup, lErrorOffset);
    if (code != 0) {
        QMutexLocker lock(&s_mutex);
        s_lastRefusalCode = code;
        s_lastRefusal = QStringLiteral("Display setup refused at offset %1").arg(lErrorOffset);
    }
    return err(code);
}

QoTraceErrEnum QoTraceSessConn::Start()
{
    const long code = enter("QoTraceSessConn::Start");
    // The service is called only when enter() returned 0; otherwise its code is passed on. The
    // other short calls follow the same pattern.
    return err(code != 0 ? code : QoSim::trace().start(m_iSession));
}

QoTraceErrEnum QoTraceSessConn::Stop()
{
    const long code = enter("QoTraceSessConn::Stop");
    return err(code != 0 ? code : QoSim::trace().stop(m_iSession));
}

QoTraceErrEnum QoTraceSessConn::ClearData()
{
    const long code = enter("QoTraceSessConn::ClearData");
    return err(code != 0 ? code : QoSim::trace().clearData(m_iSession));
}

QoTraceErrEnum QoTraceSessConn::Close()
{
    const long code = enter("QoTraceSessConn::Close");
    if (code != 0)
        return err(code);
    // The flag is set before the service is asked, so the connection counts as closed even if the
    // service reports an error, and a second Close() fails in enter(). The listener goes first so
    // that no new report arrives during the closing; reports already queued are still emitted
    // while this object lives.
    m_bClosed = true;
    QoSim::trace().setListener(m_iSession, QoSim::Trace::Listener());
    return err(QoSim::trace().close(m_iSession));
}

QoTraceErrEnum QoTraceSessConn::GetCaptureSetup(QString& szSetup)
{
    const long code = enter("QoTraceSessConn::GetCaptureSetup");
    return err(code != 0 ? code : QoSim::trace().captureSetup(m_iSession, szSetup));
}

QoTraceErrEnum QoTraceSessConn::GetDisplaySetup(QString& szSetup)
{
    const long code = enter("QoTraceSessConn::GetDisplaySetup");
    return err(code != 0 ? code : QoSim::trace().displaySetup(m_iSession, szSetup));
}

QoTraceErrEnum QoTraceSessConn::GetSessionState(TraceSessStateEnum& eState, QoTraceErrEnum& eError)
{
    long code = enter("QoTraceSessConn::GetSessionState");
    if (code != 0)
        return err(code);
    int state = 0;
    long error = 0;
    code = QoSim::trace().sessionState(m_iSession, state, error);
    // Both outputs are written only on success; the result tells whether the query worked, eError
    // what the session itself reports.
    if (code == 0) {
        eState = static_cast<TraceSessStateEnum>(state);
        eError = err(error);
    }
    return err(code);
}

QoTraceErrEnum QoTraceSessConn::GetDataBin(unsigned long ulRequest, unsigned long& ulIntervals, QString& szFrameHeader,
                                           QString& szDescriptor, QVector<double>& times,
                                           QVector<QVector<unsigned char>>& signalIds, QVector<QVector<QVariant>>& rows,
                                           QVector<double>& reserved1, QVector<long>& reserved2, bool& bMore)
{
    Q_UNUSED(ulRequest);
    // The reserved vectors are emptied even when the call fails; the other outputs then keep the
    // caller's values.
    reserved1.clear();
    reserved2.clear();
    long code = enter("QoTraceSessConn::GetDataBin");
    if (code != 0)
        return err(code);
    QoSim::TracePortion portion;
    code = QoSim::trace().getDataBin(m_iSession, portion);
    if (code != 0)
        return err(code);
    // Counts the rows of this portion, not those of the whole recording.
    ulIntervals = static_cast<unsigned long>(portion.rows.size());
    szFrameHeader = portion.frameHeader;
    szDescriptor = portion.descriptor;
    times = portion.times;
    signalIds = portion.signalIds;
    rows = portion.rows;
    bMore = portion.more;
    return QOTRACE_OK;
}

// --- the session file parser ---

SessionFileParser::SessionFileParser() = default;
SessionFileParser::~SessionFileParser() = default;

// Works in two passes: an XML reader checks the form and fetches the version, then the setups are
// cut from the raw text, since rebuilding them from parsed tokens could change their spelling. On
// failure some outputs may already be set, for example the capture setup when only the display
// setup is missing.
bool SessionFileParser::GetTraceSetup(const QString& szFile, QString& szCaptureSetup, QString& szDisplaySetup,
                                      QString& szVersion, bool& bReserved, QString& szErrorTag)
{
    bReserved = false;
    szErrorTag.clear();
    QoSim::control().logCall(QStringLiteral("SessionFileParser::GetTraceSetup"), szFile);
    QFile file(szFile);
    if (!file.open(QIODevice::ReadOnly)) {
        szErrorTag = QStringLiteral("file");
        return true;
    }
    const QByteArray data = file.readAll();
    QXmlStreamReader reader(data);
    QString text;
    bool bRoot = false;
    // Reading goes on to the end after the root was found, because an error further down shows up
    // only then.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartDocument())
            continue;
        if (reader.isStartElement() && !bRoot) {
            bRoot = true;
            // A foreign root element is reported by its own name, whereas malformed or empty input
            // is reported as "traceSettings".
            if (reader.name() != QLatin1String("traceSettings")) {
                szErrorTag = reader.name().toString();
                return true;
            }
            szVersion = reader.attributes().value(QLatin1String("version")).toString();
        }
    }
    if (reader.hasError() || !bRoot) {
        szErrorTag = QStringLiteral("traceSettings");
        return true;
    }
    // The reader decoded the file by its declaration; cut the setups from the same text.
    text = QString::fromUtf8(data);
    // The raw bytes need the matching decoding: a single byte 0xE9 is a letter in ISO 8859-1 but
    // invalid on its own in UTF-8.
    if (data.contains("encoding=\"iso-8859-1\"") || data.contains("encoding=\"ISO-8859-1\""))
        text = QString::fromLatin1(data);
    const auto cut = [&](const QString& tag, QString& out) {
        // The start tag is searched without its closing bracket so that attributes are allowed.
        // The cut includes both tags: in "<a>x</a>" from is 0, to is 4 and the end tag has 4
        // characters, so 8 are taken.
        const int from = text.indexOf(QStringLiteral("<%1").arg(tag));
        const QString end = QStringLiteral("</%1>").arg(tag);
        const int to = from < 0 ? -1 : text.indexOf(end, from);
        if (from < 0 || to < 0) {
            szErrorTag = tag;
            return false;
        }
        out = text.mid(from, to + end.size() - from);
        return true;
    };
    // cut() returns true on success, hence the negation. The first missing setup stops the
    // evaluation, so szErrorTag names that one.
    return !(cut(QStringLiteral("traceCaptureSetup"), szCaptureSetup) &&
             cut(QStringLiteral("traceDisplaySetup"), szDisplaySetup));
}
