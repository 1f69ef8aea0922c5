#pragma once
// Scheduling state shared by jobs and threads. One lock guards all of it, so
// that jobs and threads never take locks in different orders.

#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

class QoJobObjectBase;
class QoThread;

namespace QoJobScheduling {

QMutex& lock();
// Signalled on every change of the scheduling state (start, stop, end of a
// run); every waiter re-tests its own condition.
QWaitCondition& changed();

} // namespace QoJobScheduling

class QoJobObjectBasePriv
{
public:
    QString m_szName;
    QoThread* m_pThread = nullptr;
    // Every start gets the next ticket; an abort covers the tickets handed out so far.
    qint64 m_lastTicket = 0;
    qint64 m_abortedUpTo = -1;
    qint64 m_pendingTicket = 0; // 0: no run waiting
    qint64 m_runningTicket = 0; // 0: no run in progress
    qint64 m_reportedTicket = 0; // the run whose jobFinished went out last
    bool m_bQueued = false;
};

class QoThreadPriv
{
public:
    QList<QoJobObjectBase*> m_queue;
    QList<QoJobObjectBase*> m_jobs;
    bool m_bStop = false;
    // The job of the run in progress; cleared when the job is deleted during
    // its own run (in doJob or a receiver of its signals), so that the thread
    // touches it no more.
    QoJobObjectBase* m_pRunningJob = nullptr;

    // All under QoJobScheduling::lock().
    QoJobObjectBase* takeRunnable();
    void dequeue(QoJobObjectBase* pJob, QoJobObjectBasePriv* pJobPriv);
    void detach(QoJobObjectBase* pJob, QoJobObjectBasePriv* pJobPriv);
};
