/*
 * Runs queued jobs one at a time on a worker thread. Callers on other threads change the queue
 * under one lock shared by all jobs and threads, and wake run() through one shared condition.
 * run() gives up the lock while the signals and doJob execute, so jobs can be started, moved or
 * aborted meanwhile; m_pRunningJob tells it afterwards whether it may still touch the job.
 */
#include "qothread.h"

#include "qojobobjectbase.h"
#include "qojobscheduling_p.h"

#include <QMutexLocker>

namespace QoJobScheduling {

QMutex& lock()
{
    // Created on first use, so it does not depend on the initialisation order of other static
    // objects.
    static QMutex s_lock;
    return s_lock;
}

QWaitCondition& changed()
{
    static QWaitCondition s_changed;
    return s_changed;
}

} // namespace QoJobScheduling

// Jobs passed over keep their place in the queue. The caller must clear m_bQueued for the job it
// gets.
QoJobObjectBase* QoThreadPriv::takeRunnable()
{
    // A job moved here while its run on another thread goes on waits for that run.
    for (int i = 0; i < m_queue.size(); ++i) {
        QoJobObjectBase* pJob = m_queue.at(i);
        if (pJob->d->m_runningTicket == 0) {
            m_queue.removeAt(i);
            return pJob;
        }
    }
    return nullptr;
}

// Queue, flag and pending ticket change together: with m_bQueued left set, startJobAsync would not
// append the job again and its run would never begin. A running ticket is left alone.
void QoThreadPriv::dequeue(QoJobObjectBase* pJob, QoJobObjectBasePriv* pJobPriv)
{
    m_queue.removeAll(pJob);
    pJobPriv->m_bQueued = false;
    pJobPriv->m_pendingTicket = 0;
}

void QoThreadPriv::detach(QoJobObjectBase* pJob, QoJobObjectBasePriv* pJobPriv)
{
    dequeue(pJob, pJobPriv);
    m_jobs.removeAll(pJob);
    pJobPriv->m_pThread = nullptr;
}

QoThread::QoThread(const QString& szName, QObject* pParent) : QThread(pParent), d(new QoThreadPriv)
{
    if (!szName.isEmpty())
        setObjectName(szName);
}

QoThread::~QoThread()
{
    // The loop must have ended before the jobs are detached. The lock is taken only after wait(),
    // since the worker needs it to leave run().
    stopThread();
    wait();
    QMutexLocker lock(&QoJobScheduling::lock());
    // A copy, because detach removes entries from m_jobs.
    const QList<QoJobObjectBase*> jobs = d->m_jobs;
    for (QoJobObjectBase* pJob : jobs)
        d->detach(pJob, pJob->d.get());
}

long QoThread::addJob(QoJobObjectBase* pJob)
{
    if (!pJob)
        return QOJOB_ERR_NO_THREAD;
    QMutexLocker lock(&QoJobScheduling::lock());
    QoJobObjectBasePriv* pJobPriv = pJob->d.get();
    if (pJobPriv->m_pThread == this)
        return 0;
    // Saved because detach zeroes it. Keeping the number keeps an abort too: pending ticket 4,
    // aborted up to 4, is still aborted on the new thread.
    const qint64 pending = pJobPriv->m_pendingTicket;
    if (pJobPriv->m_pThread)
        pJobPriv->m_pThread->d->detach(pJob, pJobPriv);
    pJobPriv->m_pThread = this;
    d->m_jobs.append(pJob);
    // A run that waited on the old thread waits here now.
    if (pending) {
        pJobPriv->m_pendingTicket = pending;
        d->m_queue.append(pJob);
        pJobPriv->m_bQueued = true;
        QoJobScheduling::changed().wakeAll();
    }
    return 0;
}

long QoThread::removeJob(QoJobObjectBase* pJob)
{
    if (!pJob)
        return QOJOB_ERR_NO_THREAD;
    QMutexLocker lock(&QoJobScheduling::lock());
    if (pJob->d->m_pThread != this)
        return QOJOB_ERR_NO_THREAD;
    d->detach(pJob, pJob->d.get());
    return 0;
}

void QoThread::stopThread()
{
    QMutexLocker lock(&QoJobScheduling::lock());
    for (QoJobObjectBase* pJob : qAsConst(d->m_queue)) {
        pJob->d->m_bQueued = false;
        pJob->d->m_pendingTicket = 0;
    }
    d->m_queue.clear();
    // A thread that is not running keeps no stop request, so that it can be started later.
    if (isRunning()) {
        d->m_bStop = true;
        QoJobScheduling::changed().wakeAll();
    }
}

void QoThread::run()
{
    QMutexLocker lock(&QoJobScheduling::lock());
    for (;;) {
        QoJobObjectBase* pJob = nullptr;
        // The stop flag is tested first, so a stop wins over queued jobs.
        while (!d->m_bStop && !(pJob = d->takeRunnable()))
            QoJobScheduling::changed().wait(&QoJobScheduling::lock());
        if (d->m_bStop)
            break;
        QoJobObjectBasePriv* pJobPriv = pJob->d.get();
        pJobPriv->m_bQueued = false;
        // Moved before the lock is released, so others see the run as in progress; a start from
        // here on queues a further run.
        pJobPriv->m_runningTicket = pJobPriv->m_pendingTicket;
        pJobPriv->m_pendingTicket = 0;
        d->m_pRunningJob = pJob;

        // A job deleted during its run (by doJob or a receiver) is not touched again.
        lock.unlock();
        Q_EMIT pJob->jobStarted();
        lock.relock();
        if (d->m_pRunningJob) {
            lock.unlock();
            const long lResult = pJob->doJob();
            lock.relock();
            if (d->m_pRunningJob) {
                // Recorded before the signal, so that a receiver asking isNewerRunScheduled does
                // not take this run, still in progress, for a newer one.
                pJobPriv->m_reportedTicket = pJobPriv->m_runningTicket;
                lock.unlock();
                Q_EMIT pJob->jobFinished(lResult);
                lock.relock();
            }
        }
        if (d->m_pRunningJob)
            pJobPriv->m_runningTicket = 0;
        d->m_pRunningJob = nullptr;
        // Wakes a detachJob waiting for this run, and a thread that passed over the job in
        // takeRunnable.
        QoJobScheduling::changed().wakeAll();
    }
    d->m_bStop = false;
}
