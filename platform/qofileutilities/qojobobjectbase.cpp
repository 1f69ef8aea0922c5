/*
 * Schedules, aborts and detaches a job by numbered tickets. startJobAsync draws a ticket and
 * queues the job on its thread, whose loop later moves the ticket from pending to running;
 * abortJob marks the tickets drawn so far. The thread reads and writes the same fields, so they
 * are touched only under the scheduling lock.
 */
#include "qojobobjectbase.h"

#include "qojobscheduling_p.h"
#include "qothread.h"

#include <QMutexLocker>

QoJobObjectBase::QoJobObjectBase(const char* szJobName, QObject* pParent) : QObject(pParent), d(new QoJobObjectBasePriv)
{
    d->m_szName = szJobName ? QString::fromLatin1(szJobName) : QString();
}

QoJobObjectBase::~QoJobObjectBase()
{
    detachJob();
}

QString QoJobObjectBase::getJobName() const
{
    return d->m_szName;
}

long QoJobObjectBase::startJobAsync()
{
    QMutexLocker lock(&QoJobScheduling::lock());
    if (!d->m_pThread)
        return QOJOB_ERR_NO_THREAD;
    // With ticket 3 running and 4 waiting, another start makes 5 the pending ticket and the job
    // stays queued once.
    d->m_pendingTicket = ++d->m_lastTicket;
    if (!d->m_bQueued) {
        d->m_pThread->d->m_queue.append(this);
        d->m_bQueued = true;
    }
    QoJobScheduling::changed().wakeAll();
    return 0;
}

void QoJobObjectBase::abortJob()
{
    QMutexLocker lock(&QoJobScheduling::lock());
    d->m_abortedUpTo = d->m_lastTicket;
}

bool QoJobObjectBase::isAbortJobCalled() const
{
    QMutexLocker lock(&QoJobScheduling::lock());
    // The mark starts at -1, below the initial ticket 0, so a fresh job reads as not aborted; an
    // abort before any start raises it to 0, and 0 <= 0 holds.
    const qint64 ticket = d->m_runningTicket ? d->m_runningTicket : d->m_lastTicket;
    return ticket <= d->m_abortedUpTo;
}

bool QoJobObjectBase::isJobRunning() const
{
    QMutexLocker lock(&QoJobScheduling::lock());
    return d->m_runningTicket != 0;
}

bool QoJobObjectBase::isJobPending() const
{
    QMutexLocker lock(&QoJobScheduling::lock());
    return d->m_pendingTicket != 0;
}

bool QoJobObjectBase::isNewerRunScheduled() const
{
    QMutexLocker lock(&QoJobScheduling::lock());
    return d->m_pendingTicket != 0 || (d->m_runningTicket != 0 && d->m_runningTicket != d->m_reportedTicket);
}

QoThread* QoJobObjectBase::getJobThread() const
{
    QMutexLocker lock(&QoJobScheduling::lock());
    return d->m_pThread;
}

void QoJobObjectBase::detachJob()
{
    QMutexLocker lock(&QoJobScheduling::lock());
    d->m_abortedUpTo = d->m_lastTicket;
    QoThread* pThread = d->m_pThread;
    if (!pThread)
        return;
    // Done before the wait, so that a run already waiting cannot begin when the current one ends.
    pThread->d->dequeue(this, d.get());
    // From inside its own run the job cannot wait for itself: the thread
    // learns that the job is gone instead.
    if (QThread::currentThread() == pThread) {
        if (pThread->d->m_pRunningJob == this)
            pThread->d->m_pRunningJob = nullptr;
    } else {
        // wait() gives up the lock while sleeping; the worker needs it to end the run.
        while (d->m_runningTicket != 0)
            QoJobScheduling::changed().wait(&QoJobScheduling::lock());
    }
    // Tested again because another thread may have detached the job during the wait.
    if (d->m_pThread)
        d->m_pThread->d->detach(this, d.get());
}

long QoJobObjectBase::doJob()
{
    return 0;
}
