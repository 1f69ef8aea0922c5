#include "qomdasync.h"

#include <qosimcontrol.h>
#include <qosimmd.h>
#include <qosimreportthread_p.h>

#include <atomic>
#include <functional>
#include <mutex>

struct QoMdAsync::State
{
    std::recursive_mutex callbackMutex; // held while a report is delivered
    bool alive = true;
    bool running = false;
    QoMdAsyncCallBackBase* callback = nullptr;
    QStringList items;
    QStringList lastValues;
    bool delivered = false;
    int watcherId = 0;
    QString clientName;
};

namespace {

std::atomic<int> s_running{0};

// The simulated control's notifier thread, made when the first hotlink object is.
QoSim::ReportThread& notifier()
{
    static QoSim::ReportThread s_notifier;
    return s_notifier;
}

// Reads every item and delivers a report; with onlyWhenChanged, only when a
// value differs from the last report.
void deliver(const std::shared_ptr<QoMdAsync::State>& state, bool onlyWhenChanged)
{
    std::lock_guard<std::recursive_mutex> lock(state->callbackMutex);
    if (!state->alive || !state->callback)
        return;
    if (onlyWhenChanged && !state->running)
        return;
    long lError = 0;
    QStringList values;
    for (const QString& item : qAsConst(state->items)) {
        QVariant value;
        if (QoSim::machineData().itemValue(item, &value)) {
            values.append(value.toString());
        } else {
            values.append(QString());
            lError = QoSim::SIM_ERR_NO_VALUE;
        }
    }
    if (!QoSim::control().isCommunicationOk())
        lError = QoSim::SIM_ERR_COMM_LOST;
    if (onlyWhenChanged && state->delivered && values == state->lastValues)
        return;
    long injected = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoMdAsync::report"), &injected))
        lError = injected;
    long dropped = 0;
    // A report that lacks its last values ("short list"): the fault's code is how many.
    if (QoSim::control().takeFault(QStringLiteral("QoMdAsync::shortList"), &dropped))
        values = values.mid(0, qMax(0, values.size() - int(qMax(1L, dropped))));
    // Own copies, as of the link items: the receiver keeps what it is handed
    // (a queued copy read on its own thread), and the next report must not
    // release text that the receiver still shares.
    state->lastValues.clear();
    for (const QString& value : qAsConst(values))
        state->lastValues.append(QString(value.constData(), value.size()));
    state->delivered = true;
    QoSim::control().logCall(QStringLiteral("QoMdAsync::ValueChanged"),
                             state->clientName + QLatin1Char(' ') + values.join(QLatin1Char(',')));
    state->callback->ValueChanged(lError, values);
}

} // namespace

QoMdAsync* QoMdAsync::createObject(const char* clientName)
{
    const QString name = QString::fromLatin1(clientName ? clientName : "");
    QoSim::control().logCall(QStringLiteral("QoMdAsync::createObject"), name);
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoMdAsync::createObject"), &code))
        return nullptr;
    auto* async = new QoMdAsync;
    async->m_state = std::make_shared<State>();
    async->m_state->clientName = name;
    notifier(); // the notifier thread runs before the first report is due
    return async;
}

void QoMdAsync::deleteObject(QoMdAsync*& pAsync)
{
    if (!pAsync)
        return;
    std::shared_ptr<State> state = pAsync->m_state;
    {
        std::lock_guard<std::recursive_mutex> lock(state->callbackMutex);
        QoSim::control().logCall(QStringLiteral("QoMdAsync::deleteObject"), state->clientName);
        if (state->running)
            --s_running;
        state->alive = false;
        state->running = false;
        state->callback = nullptr;
        if (state->watcherId)
            QoSim::machineData().removeWatcher(state->watcherId);
        state->watcherId = 0;
    }
    delete pAsync;
    pAsync = nullptr;
}

long QoMdAsync::Init(QoMdAsyncCallBackBase* pCallback)
{
    std::lock_guard<std::recursive_mutex> lock(m_state->callbackMutex);
    QoSim::control().logCall(QStringLiteral("QoMdAsync::Init"), m_state->clientName);
    m_state->callback = pCallback;
    return 0;
}

long QoMdAsync::SetLinkItem(const QStringList& items)
{
    QoSim::control().logCall(QStringLiteral("QoMdAsync::SetLinkItem"), items.join(QLatin1Char(',')));
    long code = 0;
    QoSim::Control::Targets targets;
    targets.paths = items;
    if (QoSim::control().takeFault(QStringLiteral("QoMdAsync::SetLinkItem"), &code)
        || QoSim::control().takeTargetFault(QStringLiteral("QoMdAsync::SetLinkItem"), targets, &code))
        return code;
    std::lock_guard<std::recursive_mutex> lock(m_state->callbackMutex);
    // Own copies: the notifier thread may drop the last reference to them, and
    // Qt's uninstrumented release of a text shared with the caller would look
    // like a race to the thread sanitizer.
    m_state->items.clear();
    for (const QString& item : items)
        m_state->items.append(QString(item.constData(), item.size()));
    m_state->delivered = false;
    return 0;
}

long QoMdAsync::SetCmd(QomdAsyncCmdEnumType cmd)
{
    QoSim::control().logCall(QStringLiteral("QoMdAsync::SetCmd"), QString::number(int(cmd)));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoMdAsync::SetCmd"), &code))
        return code;
    std::shared_ptr<State> state = m_state;
    std::lock_guard<std::recursive_mutex> lock(state->callbackMutex);
    switch (cmd) {
    case QOMD_ASYNC_CMD_STOP:
        if (state->running)
            --s_running;
        state->running = false;
        if (state->watcherId)
            QoSim::machineData().removeWatcher(state->watcherId);
        state->watcherId = 0;
        return 0;
    case QOMD_ASYNC_CMD_START: {
        if (!state->running)
            ++s_running;
        state->running = true;
        state->delivered = false;
        if (!state->watcherId) {
            std::weak_ptr<State> weak = state;
            state->watcherId = QoSim::machineData().addWatcher([weak](const QString&) {
                if (std::shared_ptr<State> s = weak.lock())
                    notifier().post([s] { deliver(s, true); });
            });
        }
        notifier().post([state] { deliver(state, true); });
        return 0;
    }
    case QOMD_ASYNC_CMD_READ_ONCE:
        notifier().post([state] { deliver(state, false); });
        return 0;
    }
    return QoSim::SIM_ERR_GENERAL;
}

void QoSim::waitForAsyncReports()
{
    notifier().waitIdle();
}

int QoSim::runningHotlinks()
{
    return s_running.load();
}
