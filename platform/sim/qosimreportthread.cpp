/*
 * One worker takes tasks from a locked queue and runs them unlocked, so a task may post more; two
 * counters tell waiters how far it has come.
 */
#include "qosimreportthread_p.h"

namespace QoSim {

ReportThread::ReportThread() : m_thread([this] { run(); }) {}

ReportThread::~ReportThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ReportThread::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
        ++m_posted;
    }
    m_wake.notify_all();
}

// The target is fixed on entry, so later posts do not prolong the wait. A task must not call this:
// it counts as done only after returning.
void ReportThread::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const quint64 target = m_posted;
    m_idle.wait(lock, [&] { return m_done >= target; });
}

void ReportThread::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || !m_tasks.empty(); });
        // Stopping ends the loop only once the queue is empty.
        if (m_tasks.empty())
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
        ++m_done;
        m_idle.notify_all();
    }
}

} // namespace QoSim
