#pragma once
// Waiting as a user interface does: in the event loop, asleep until a signal
// or a timer wakes it. The handlers of the signals waited for call wake().

#include <QEventLoop>

#include <functional>

class HostWait
{
public:
    // Runs the event loop until the condition holds (checked at every wake())
    // or iGuardMs have passed; whether the condition holds. A condition that
    // no signal reports (a job's end) is checked every iPollMs as well, if given.
    bool until(const std::function<bool()>& condition, int iGuardMs, int iPollMs = 0);
    // Lets the event loop run for iMs, e.g. for reports still on their way.
    void pause(int iMs);
    // From a signal's handler: ends the wait when its condition now holds.
    void wake();

private:
    QEventLoop m_loop;
    std::function<bool()> m_condition;
};
