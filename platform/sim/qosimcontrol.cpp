#include "qosimcontrol.h"

#include <QMutexLocker>

namespace QoSim {

Control& Control::instance()
{
    static Control s_control;
    return s_control;
}

void Control::reset()
{
    QMap<QString, std::function<void()>> handlers;
    {
        QMutexLocker lock(&m_mutex);
        m_callLog.clear();
        m_faults.clear();
        m_targetFaults.clear();
        m_bCommOk = true;
        m_ncType = 0;
        // Copied so that the handlers run without this mutex. The alarm area logs a report while
        // holding its own mutex, so calling its reset with this one held would take the two in
        // opposite order.
        handlers = m_resetHandlers;
    }
    for (const auto& handler : qAsConst(handlers))
        handler();
}

void Control::addResetHandler(const QString& area, std::function<void()> handler)
{
    QMutexLocker lock(&m_mutex);
    // Registering an area name again replaces its handler; the map makes handlers run in name
    // order.
    m_resetHandlers.insert(area, std::move(handler));
}

void Control::setCallLogEnabled(bool enabled)
{
    QMutexLocker lock(&m_mutex);
    m_bCallLogEnabled = enabled;
}

bool Control::isCallLogEnabled() const
{
    QMutexLocker lock(&m_mutex);
    return m_bCallLogEnabled;
}

void Control::setCallLogLimit(int entries)
{
    QMutexLocker lock(&m_mutex);
    // With a limit of 1, the trim target 1 * 3 / 4 would be 0 and logCall() would drop even the
    // entry just added.
    m_callLogLimit = entries < 4 ? 4 : entries;
}

void Control::logCall(const QString& call, const QString& detail)
{
    QMutexLocker lock(&m_mutex);
    if (!m_bCallLogEnabled)
        return;
    // At the limit of 10000, entry 10001 triggers the removal of 2501 entries and leaves 7500.
    m_callLog.append(detail.isEmpty() ? call : call + QLatin1Char(' ') + detail);
    // Drop the oldest quarter at once so that a full log costs no shift per call.
    if (m_callLog.size() > m_callLogLimit)
        m_callLog.erase(m_callLog.begin(), m_callLog.begin() + (m_callLog.size() - m_callLogLimit * 3 / 4));
}

QStringList Control::callLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_callLog;
}

QStringList Control::callLog(const QString& callPrefix) const
{
    QMutexLocker lock(&m_mutex);
    QStringList result;
    for (const QString& entry : m_callLog)
        if (entry.startsWith(callPrefix))
            result.append(entry);
    return result;
}

void Control::clearCallLog()
{
    QMutexLocker lock(&m_mutex);
    m_callLog.clear();
}

void Control::injectFault(const QString& call, long code, int count)
{
    QMutexLocker lock(&m_mutex);
    m_faults.insert(call, Fault{code, count});
}

void Control::clearFault(const QString& call)
{
    QMutexLocker lock(&m_mutex);
    m_faults.remove(call);
}

void Control::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
    m_targetFaults.clear();
}

namespace {

QString pathKey(const QString& path)
{
    // Applied both to the injected path and to the paths of a call, so " /Nck/Axis [1]" and
    // "/nck/axis[1]" match.
    QString key = path.trimmed().toLower();
    key.remove(QLatin1Char(' '));
    return key;
}

} // namespace

void Control::addTargetFault(const TargetFault& fault)
{
    QMutexLocker lock(&m_mutex);
    m_targetFaults.append(fault);
}

void Control::injectPathFault(const QString& path, long code, int count, const QString& call)
{
    addTargetFault(TargetFault{call, 0, pathKey(path), 0, code, count});
}

void Control::injectHandleFault(long handle, long code, int count, const QString& call)
{
    addTargetFault(TargetFault{call, 1, QString(), handle, code, count});
}

void Control::injectParamFault(const QString& name, long code, int count, const QString& call, long handle)
{
    addTargetFault(TargetFault{call, 2, name.trimmed().toUpper(), handle, code, count});
}

bool Control::takeTargetFault(const QString& call, const Targets& targets, long* code)
{
    QMutexLocker lock(&m_mutex);
    // Faults are tried in the order they were injected; the first match is taken and later ones
    // keep their count.
    for (int i = 0; i < m_targetFaults.size(); ++i) {
        TargetFault& fault = m_targetFaults[i];
        if (!fault.call.isEmpty() && fault.call != call)
            continue;
        bool bHit = false;
        if (fault.kind == 0) {
            for (const QString& path : targets.paths)
                bHit = bHit || pathKey(path) == fault.key;
        } else if (fault.kind == 1) {
            bHit = targets.hasHandle && targets.handle == fault.handle;
        } else if (fault.handle == 0 || (targets.hasHandle && targets.handle == fault.handle)) {
            for (const QString& name : targets.params)
                bHit = bHit || name.trimmed().toUpper() == fault.key;
        }
        if (!bHit)
            continue;
        // Copied out first, since removeAt() below ends the life of the entry that fault refers
        // to.
        if (code)
            *code = fault.code;
        // A count of 2 drops to 1 at the first hit, and the second hit removes the entry; a
        // negative count is left as it is.
        if (fault.count > 0 && --fault.count == 0)
            m_targetFaults.removeAt(i);
        return true;
    }
    return false;
}

bool Control::takeFault(const QString& call, long* code)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_faults.find(call);
    if (it == m_faults.end())
        return false;
    if (code)
        *code = it->code;
    if (it->count > 0 && --it->count == 0)
        m_faults.erase(it);
    return true;
}

long Control::enterCall(const char* call, const QString& detail, bool bNeedsControl)
{
    return enterCall(call, detail, Targets(), bNeedsControl);
}

long Control::enterCall(const char* call, const QString& detail, const Targets& targets, bool bNeedsControl)
{
    const QString name = QString::fromLatin1(call);
    logCall(name, detail);
    long code = 0;
    // A hit by call name skips the target search, so a matching target fault keeps its count for a
    // later call. Both come before the communication check, so an injected code wins over
    // SIM_ERR_COMM_LOST.
    if (takeFault(name, &code) || takeTargetFault(name, targets, &code))
        return code;
    if (bNeedsControl && !isCommunicationOk())
        return SIM_ERR_COMM_LOST;
    return 0;
}

void Control::setCommunicationOk(bool ok)
{
    QMutexLocker lock(&m_mutex);
    m_bCommOk = ok;
}

bool Control::isCommunicationOk() const
{
    QMutexLocker lock(&m_mutex);
    return m_bCommOk;
}

void Control::setNcType(unsigned long ncType)
{
    QMutexLocker lock(&m_mutex);
    m_ncType = ncType;
}

unsigned long Control::ncType() const
{
    QMutexLocker lock(&m_mutex);
    return m_ncType;
}

} // namespace QoSim
