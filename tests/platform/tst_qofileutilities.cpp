// The job base and the worker thread: scheduling, the abort request, the
// signals of a run and the end of a job or thread while a run is in progress.

#include <qojobobjectbase.h>
#include <qothread.h>

#include <QtTest>

#include <atomic>

namespace {

// Records its runs; can be held inside doJob until let go.
class TestJob : public QoJobObjectBase
{
    Q_OBJECT
public:
    explicit TestJob(bool bBlocking = false) : QoJobObjectBase("TestJob"), m_bBlocking(bBlocking) {}
    ~TestJob() override { detachJob(); }

    QSemaphore running;
    QSemaphore release;
    std::atomic<int> runs{0};
    std::atomic<bool> finishedWork{false};
    QThread* runThread = nullptr;
    int sleepMs = 0;
    std::atomic<bool>* pDoneOutside = nullptr;
    bool bDeleteSelf = false;

protected:
    long doJob() override
    {
        if (bDeleteSelf) {
            delete this;
            return 0;
        }
        runThread = QThread::currentThread();
        ++runs;
        running.release();
        if (m_bBlocking)
            release.acquire();
        if (sleepMs)
            QThread::msleep(static_cast<unsigned long>(sleepMs));
        finishedWork = true;
        if (pDoneOutside)
            *pDoneOutside = true;
        // The result says whether this run was asked to stop.
        return isAbortJobCalled() ? 1 : 0;
    }

private:
    bool m_bBlocking;
};

// Counts finished runs on the thread that emits them. QSignalSpy records on
// that thread too, so a wait() begun after the emission would miss it.
class FinishWaiter
{
public:
    explicit FinishWaiter(QoJobObjectBase* pJob)
    {
        QObject::connect(pJob, &QoJobObjectBase::jobFinished, [this](long) { m_runs.release(); });
    }
    bool wait(int iRuns = 1) { return m_runs.tryAcquire(iRuns, 10000); }

private:
    QSemaphore m_runs;
};

QList<long> results(const QSignalSpy& spy)
{
    QList<long> values;
    for (const QList<QVariant>& arguments : spy)
        values.append(static_cast<long>(arguments.at(0).toLongLong()));
    return values;
}

} // namespace

class tst_QoFileUtilities : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startOnlySchedules();
    void startWithoutThread();
    void abortCoversRunsSoFar();
    void abortBeforeAnyStart();
    void abortOfAWaitingRun();
    void waitingStartsMerge();
    void runsInOrder();
    void endOfASupersededRun();
    void deletingAJobWaitsForItsRun();
    void jobDeletedDuringItsOwnRun_data();
    void jobDeletedDuringItsOwnRun();
    void stopAndDestroyThread();
};

void tst_QoFileUtilities::startOnlySchedules()
{
    QoThread worker(QStringLiteral("QoPekConfigRead"));
    QCOMPARE(worker.objectName(), QStringLiteral("QoPekConfigRead"));
    worker.start(QThread::InheritPriority);
    TestJob job;
    QSignalSpy started(&job, &QoJobObjectBase::jobStarted);
    QSignalSpy finished(&job, &QoJobObjectBase::jobFinished);
    FinishWaiter finishedRuns(&job);
    QCOMPARE(worker.addJob(&job), 0l);
    QCOMPARE(job.getJobThread(), &worker);
    QVERIFY(!job.running.tryAcquire(1, 100));
    QCOMPARE(job.runs.load(), 0);

    QCOMPARE(job.startJobAsync(), 0l);
    QVERIFY(finishedRuns.wait());
    QCOMPARE(started.count(), 1);
    QCOMPARE(results(finished), QList<long>{0});
    QCOMPARE(job.runs.load(), 1);
    QCOMPARE(job.runThread, &worker);
    QCOMPARE(job.thread(), QThread::currentThread()); // the job object stays where it lives
    // The run ends just after it announced its result.
    QTRY_VERIFY(!job.isJobRunning());
    QCOMPARE(job.getJobName(), QStringLiteral("TestJob"));
}

void tst_QoFileUtilities::startWithoutThread()
{
    TestJob job;
    QSignalSpy started(&job, &QoJobObjectBase::jobStarted);
    QCOMPARE(job.startJobAsync(), QOJOB_ERR_NO_THREAD);
    QCOMPARE(started.count(), 0);
    QVERIFY(!job.isJobPending());
}

void tst_QoFileUtilities::abortCoversRunsSoFar()
{
    QoThread worker;
    worker.start();
    TestJob job(true);
    QSignalSpy finished(&job, &QoJobObjectBase::jobFinished);
    FinishWaiter finishedRuns(&job);
    worker.addJob(&job);
    job.startJobAsync();
    QVERIFY(job.running.tryAcquire(1, 5000));

    // The pattern of a restart: stop what runs, then start anew.
    job.abortJob();
    QVERIFY(job.isAbortJobCalled());
    job.startJobAsync();
    QVERIFY(job.isJobPending());
    job.release.release(2);
    QVERIFY(finishedRuns.wait(2));
    QCOMPARE(results(finished), (QList<long>{1, 0}));
    QVERIFY(!job.isAbortJobCalled());
}

void tst_QoFileUtilities::abortBeforeAnyStart()
{
    QoThread worker;
    worker.start();
    TestJob job;
    QSignalSpy finished(&job, &QoJobObjectBase::jobFinished);
    FinishWaiter finishedRuns(&job);
    worker.addJob(&job);
    QVERIFY(!job.isAbortJobCalled());
    job.abortJob();
    QVERIFY(job.isAbortJobCalled());
    job.startJobAsync();
    QVERIFY(!job.isAbortJobCalled());
    QVERIFY(finishedRuns.wait());
    QCOMPARE(results(finished), QList<long>{0});
}

void tst_QoFileUtilities::abortOfAWaitingRun()
{
    QoThread worker;
    worker.start();
    TestJob blocker(true);
    TestJob job;
    QSignalSpy started(&job, &QoJobObjectBase::jobStarted);
    QSignalSpy finished(&job, &QoJobObjectBase::jobFinished);
    FinishWaiter finishedRuns(&job);
    worker.addJob(&blocker);
    worker.addJob(&job);
    blocker.startJobAsync();
    QVERIFY(blocker.running.tryAcquire(1, 5000));
    job.startJobAsync();
    job.abortJob();
    blocker.release.release();
    // Cancelled before it began: it still runs once, knowing it should stop.
    QVERIFY(finishedRuns.wait());
    QCOMPARE(started.count(), 1);
    QCOMPARE(results(finished), QList<long>{1});
}

void tst_QoFileUtilities::waitingStartsMerge()
{
    QoThread worker;
    worker.start();
    TestJob blocker(true);
    TestJob job;
    QSignalSpy finished(&job, &QoJobObjectBase::jobFinished);
    FinishWaiter finishedRuns(&job);
    worker.addJob(&blocker);
    worker.addJob(&job);
    blocker.startJobAsync();
    QVERIFY(blocker.running.tryAcquire(1, 5000));
    job.startJobAsync();
    job.startJobAsync();
    blocker.release.release();
    QVERIFY(finishedRuns.wait());
    QVERIFY(!job.running.tryAcquire(2, 200));
    QCOMPARE(job.runs.load(), 1);
    QCOMPARE(finished.count(), 1);
}

void tst_QoFileUtilities::runsInOrder()
{
    QoThread worker;
    TestJob first;
    TestJob second;
    worker.addJob(&first);
    worker.addJob(&second);
    QStringList order;
    connect(
        &first, &QoJobObjectBase::jobStarted, this, [&] { order << "first"; }, Qt::DirectConnection);
    connect(
        &second, &QoJobObjectBase::jobStarted, this, [&] { order << "second"; }, Qt::DirectConnection);
    QSignalSpy finished(&second, &QoJobObjectBase::jobFinished);
    FinishWaiter finishedRuns(&second);
    // Scheduled before the thread runs: the runs wait for it.
    first.startJobAsync();
    second.startJobAsync();
    worker.start();
    QVERIFY(finishedRuns.wait());
    QCOMPARE(order, (QStringList{"first", "second"}));
}

// A queued receiver of a run's end can tell whether a newer run is rewriting
// the job meanwhile; the run's own end, sent or received, is not such a run.
void tst_QoFileUtilities::endOfASupersededRun()
{
    QoThread worker;
    worker.start();
    TestJob job(true);
    worker.addJob(&job);
    QList<bool> atEmission;
    QList<bool> atDelivery;
    connect(
        &job, &QoJobObjectBase::jobFinished, this, [&](long) { atEmission << job.isNewerRunScheduled(); },
        Qt::DirectConnection);
    connect(
        &job, &QoJobObjectBase::jobFinished, this, [&](long) { atDelivery << job.isNewerRunScheduled(); },
        Qt::QueuedConnection);
    FinishWaiter finishedRuns(&job);
    QVERIFY(!job.isNewerRunScheduled());

    job.startJobAsync();
    QVERIFY(job.running.tryAcquire(1, 5000));
    job.release.release();
    QVERIFY(finishedRuns.wait());
    while (job.isJobRunning()) // without the event loop: the end stays queued
        QThread::yieldCurrentThread();
    QVERIFY(!job.isNewerRunScheduled());
    // The first end waits in the queue while the next run is in progress.
    job.startJobAsync();
    QVERIFY(job.running.tryAcquire(1, 5000));
    QVERIFY(job.isNewerRunScheduled());
    QCoreApplication::processEvents();
    QCOMPARE(atDelivery, QList<bool>{true});
    job.release.release();
    QVERIFY(finishedRuns.wait());
    QTRY_COMPARE(atDelivery, (QList<bool>{true, false}));
    QCOMPARE(atEmission, (QList<bool>{false, false}));
}

void tst_QoFileUtilities::deletingAJobWaitsForItsRun()
{
    QoThread worker;
    worker.start();
    TestJob* pJob = new TestJob;
    pJob->sleepMs = 200;
    std::atomic<bool> bDone{false};
    pJob->pDoneOutside = &bDone;
    worker.addJob(pJob);
    pJob->startJobAsync();
    QVERIFY(pJob->running.tryAcquire(1, 5000));
    QVERIFY(!bDone.load());
    delete pJob; // waits for the run, which still uses the job's members
    QVERIFY(bDone.load());
}

void tst_QoFileUtilities::jobDeletedDuringItsOwnRun_data()
{
    QTest::addColumn<int>("where"); // 0 doJob, 1 a receiver of jobStarted, 2 a receiver of jobFinished
    QTest::newRow("by doJob") << 0;
    QTest::newRow("by a receiver of its start") << 1;
    QTest::newRow("by a receiver of its end") << 2;
}

// The thread touches a job no more once it is gone (the address sanitizer
// sees any later write), and goes on with the next job.
void tst_QoFileUtilities::jobDeletedDuringItsOwnRun()
{
    QFETCH(int, where);
    QoThread worker;
    worker.start();
    auto* pDoomed = new TestJob;
    QSemaphore gone;
    QObject::connect(pDoomed, &QObject::destroyed, [&gone] { gone.release(); });
    if (where == 0)
        pDoomed->bDeleteSelf = true;
    else if (where == 1)
        QObject::connect(pDoomed, &QoJobObjectBase::jobStarted, [pDoomed] { delete pDoomed; });
    else
        QObject::connect(pDoomed, &QoJobObjectBase::jobFinished, [pDoomed](long) { delete pDoomed; });
    worker.addJob(pDoomed);
    TestJob next;
    FinishWaiter nextRuns(&next);
    worker.addJob(&next);
    pDoomed->startJobAsync();
    QVERIFY(gone.tryAcquire(1, 5000));
    next.startJobAsync();
    QVERIFY(nextRuns.wait());
    QCOMPARE(next.runs.load(), 1);
    worker.stopThread();
    QVERIFY(worker.wait(5000));
}

void tst_QoFileUtilities::stopAndDestroyThread()
{
    TestJob blocker(true);
    TestJob waiting;
    QSignalSpy waitingStarted(&waiting, &QoJobObjectBase::jobStarted);
    {
        QoThread worker;
        worker.start();
        worker.addJob(&blocker);
        worker.addJob(&waiting);
        blocker.startJobAsync();
        QVERIFY(blocker.running.tryAcquire(1, 5000));
        waiting.startJobAsync();
        worker.stopThread();
        QVERIFY(!waiting.isJobPending());
        blocker.release.release();
        QVERIFY(worker.wait(5000));
    }
    // The destroyed thread let go of its jobs; the dropped run never began.
    QCOMPARE(blocker.getJobThread(), nullptr);
    QCOMPARE(waiting.getJobThread(), nullptr);
    QCOMPARE(waitingStarted.count(), 0);
    QCOMPARE(waiting.startJobAsync(), QOJOB_ERR_NO_THREAD);

    // A stopped thread can be started again.
    QoThread worker;
    worker.stopThread();
    worker.start();
    worker.addJob(&waiting);
    QSignalSpy finished(&waiting, &QoJobObjectBase::jobFinished);
    FinishWaiter finishedRuns(&waiting);
    waiting.startJobAsync();
    QVERIFY(finishedRuns.wait());
}

QTEST_GUILESS_MAIN(tst_QoFileUtilities)
#include "tst_qofileutilities.moc"
