#pragma once
// A thread of the simulated control's own that runs queued reports in the
// order they were posted, as the real services call back from their threads.
// Shared by the stand-ins that report (hotlinks, alarm lists); not installed.

#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace QoSim {

class ReportThread
{
public:
    ReportThread();
    // Runs the reports still queued, then ends the thread.
    ~ReportThread();
    ReportThread(const ReportThread&) = delete;
    ReportThread& operator=(const ReportThread&) = delete;

    void post(std::function<void()> task);
    // Waits until every report posted so far has run.
    void waitIdle();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    quint64 m_posted = 0;
    quint64 m_done = 0;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace QoSim
