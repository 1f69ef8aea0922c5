/*
 * Blocks the caller in a nested event loop: until() parks its condition in a member where wake()
 * can test it, and a single-shot guard timer bounds the wait.
 */
#include "hostwait.h"

#include <QTimer>

bool HostWait::until(const std::function<bool()>& condition, int iGuardMs, int iPollMs)
{
    if (condition())
        return true;
    m_condition = condition;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &m_loop, &QEventLoop::quit);
    guard.start(iGuardMs);
    QTimer poll;
    if (iPollMs > 0) {
        QObject::connect(&poll, &QTimer::timeout, [this] { wake(); });
        poll.start(iPollMs);
    }
    m_loop.exec();
    m_condition = nullptr;
    // Evaluated afresh, so a condition that came true just as the guard fired still counts.
    return condition();
}

void HostWait::pause(int iMs)
{
    until([] { return false; }, iMs);
}

void HostWait::wake()
{
    if (m_condition && m_loop.isRunning() && m_condition())
        m_loop.quit();
}
