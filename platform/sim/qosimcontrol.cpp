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
        m_bCommOk = true;
        m_ncType = 0;
        handlers = m_resetHandlers;
    }
    for (const auto& handler : qAsConst(handlers))
        handler();
}

void Control::addResetHandler(const QString& area, std::function<void()> handler)
{
    QMutexLocker lock(&m_mutex);
    m_resetHandlers.insert(area, std::move(handler));
}

void Control::logCall(const QString& call, const QString& detail)
{
    QMutexLocker lock(&m_mutex);
    m_callLog.append(detail.isEmpty() ? call : call + QLatin1Char(' ') + detail);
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
    const QString name = QString::fromLatin1(call);
    logCall(name, detail);
    long code = 0;
    if (takeFault(name, &code))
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
