// The configuration lock: a job on the worker thread that holds it makes the
// locked queries of other threads wait, and leaves the others free.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "qopekconfdata.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qothread.h>

#include <QtTest>

#include <functional>

namespace {

// Holds the configuration lock, as the read does, until it is let go.
class LockHoldingJob : public QoJobObjectBase
{
    Q_OBJECT
public:
    LockHoldingJob() : QoJobObjectBase("LockHoldingJob") {}
    // The body runs before the semaphores are destroyed, so the job is detached while they still
    // exist.
    ~LockHoldingJob() override { detachJob(); }

    QSemaphore locked;
    QSemaphore release;

protected:
    // Signals locked once the mutex is taken, then sleeps on release with the mutex still in hand.
    // The locker unlocks when the function returns, so one release() from the test both ends the
    // job and frees the lock.
    long doJob() override
    {
        QMutexLocker lock(&qopekConfigDataLock());
        locked.release();
        release.acquire();
        return 0;
    }
};

using Operation = std::function<void(QoPekConfigData*)>;

// One case of the data-driven test: the operation to run, its tag, and whether it has to wait
// while a job holds the lock.
struct Row
{
    const char* name;
    bool locked;
    Operation operation;
};

QoPekAxis* firstAxis(QoPekConfigData* pConfigData)
{
    // value(0) gives a null pointer for an empty list, where at(0) would assert.
    return QoPekConfigDataPriv::get(pConfigData)->m_axes.value(0);
}

// The table is built on the first call and then kept, so references to its entries stay valid. The
// test data carries a row's index, which spares registering the std::function as a metatype.
const QVector<Row>& rows()
{
    static const QVector<Row> s_rows = {
        {"getUnassignedDrives", true, [](QoPekConfigData* p) { p->getUnassignedDrives(); }},
        {"getAssignedDrives", true, [](QoPekConfigData* p) { p->getAssignedDrives(); }},
        {"getAxesWithAssignedDrives", true, [](QoPekConfigData* p) { p->getAxesWithAssignedDrives(); }},
        {"setAxisStopGroups", true, [](QoPekConfigData* p) { p->setAxisStopGroups(firstAxis(p)); }},
        {"findAxisAssignments", true, [](QoPekConfigData* p) { QoPekConfigDataPriv::get(p)->findAxisAssignments(); }},
        {"findAxisAssignment", true,
         [](QoPekConfigData* p) {
             QoPekConfigDataPriv* pPriv = QoPekConfigDataPriv::get(p);
             pPriv->findAxisAssignment(pPriv->m_drives.value(0));
         }},
        {"cleanUpConfigData", true, [](QoPekConfigData* p) { p->cleanUpConfigData(); }},
        {"dcCfgStateChanged", true,
         [](QoPekConfigData* p) {
             // Called by name with a direct connection, so the slot runs in the thread that runs
             // the operation; a queued call would return at once and show no waiting.
             QMetaObject::invokeMethod(p, "dcCfgStateChanged", Qt::DirectConnection, Q_ARG(long, 3));
         }},
        {"isCheckSplConditionOk", true, [](QoPekConfigData* p) { p->isCheckSplConditionOk(); }},
        {"updateDbGLParameterDescriptions", true, [](QoPekConfigData* p) { p->updateDbGLParameterDescriptions(); }},
        {"setLanguage", true, [](QoPekConfigData* p) { p->setLanguage(QStringLiteral("deu")); }},
        {"abortJob", false, [](QoPekConfigData* p) { p->abortJob(); }},
        {"findAxisByName", false, [](QoPekConfigData* p) { p->findAxisByName(QStringLiteral("X1")); }},
        {"getDrives", false, [](QoPekConfigData* p) { p->getDrives(); }},
        {"getCommunicationState", false, [](QoPekConfigData* p) { p->getCommunicationState(); }},
        {"getCountOtherAxes", false, [](QoPekConfigData* p) { p->getCountOtherAxes(); }},
        {"isFPlcConfigured", false, [](QoPekConfigData* p) { p->isFPlcConfigured(); }},
        {"dcChangeCounterChanged", false,
         [](QoPekConfigData* p) {
             QMetaObject::invokeMethod(p, "dcChangeCounterChanged", Qt::DirectConnection, Q_ARG(long, 9));
         }},
    };
    return s_rows;
}

} // namespace

class tst_QoPekConfigLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void queryWhileJobHoldsLock_data();
    void queryWhileJobHoldsLock();
    void stateDropWaitsForRead();
    void lockIsRecursive();

private:
    QoPekConfigData* buildModel();
};

void tst_QoPekConfigLock::init()
{
    QoPekConfigData::destroyInstance();
    QoSim::control().reset();
}

void tst_QoPekConfigLock::cleanup()
{
    QoPekConfigData::destroyInstance();
    QoSim::control().reset();
}

// One axis and one drive give the operations that take the first axis or drive a real object.
// lockIsRecursive() also relies on this drive counting as assigned to the axis.
QoPekConfigData* tst_QoPekConfigLock::buildModel()
{
    QoPekConfigData* pConfigData = QoPekConfigData::getInstance();
    ConfigModelBuilder builder(pConfigData);
    QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(1, QStringLiteral("MX1"), QStringLiteral("X1"));
    builder.addAxis(axisRecord);
    QoPekIODrive driveRecord = ConfigModelBuilder::driveRecord(1, 1, QStringLiteral("D1"));
    builder.addDrive(driveRecord);
    return pConfigData;
}

void tst_QoPekConfigLock::queryWhileJobHoldsLock_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < rows().size(); ++i)
        QTest::newRow(rows().at(i).name) << i;
}

void tst_QoPekConfigLock::queryWhileJobHoldsLock()
{
    QFETCH(int, row);
    const Row& entry = rows().at(row);
    QoPekConfigData* pConfigData = buildModel();

    QoThread worker(QStringLiteral("QoPekConfigRead"));
    worker.start(QThread::InheritPriority);
    LockHoldingJob job;
    QCOMPARE(worker.addJob(&job), 0l);
    QCOMPARE(job.startJobAsync(), 0l);
    // Waiting here fixes the order: the caller below starts when the job already holds the lock.
    // Without it the caller could get in first and a locked row would finish early.
    QVERIFY(job.locked.tryAcquire(1, 5000));

    QSemaphore started;
    QSemaphore done;
    std::unique_ptr<QThread> caller(QThread::create([&] {
        started.release();
        entry.operation(pConfigData);
        done.release();
    }));
    caller->start();
    QVERIFY(started.tryAcquire(1, 5000));
    if (entry.locked) {
        // No answer within 200 ms counts as waiting; the 5000 ms elsewhere are upper bounds that a
        // passing run does not use up. Once the job is let go, the same call has to finish.
        QVERIFY2(!done.tryAcquire(1, 200), "a locked query ran while the job held the lock");
        job.release.release();
        QVERIFY(done.tryAcquire(1, 5000));
    } else {
        QVERIFY2(done.tryAcquire(1, 5000), "a query without the lock waited for the job");
        // The job still sleeps with the lock, so it has to be let go here too before the worker
        // can end.
        job.release.release();
    }
    QVERIFY(caller->wait(5000));
    worker.stopThread();
    QVERIFY(worker.wait(5000));
}

void tst_QoPekConfigLock::stateDropWaitsForRead()
{
    QoPekConfigData* pConfigData = buildModel();
    QVERIFY(pConfigData->getCommunicationState());
    QSignalSpy changed(pConfigData, &QoPekConfigData::communicationStateChanged);

    QoThread worker(QStringLiteral("QoPekConfigRead"));
    worker.start();
    LockHoldingJob job;
    worker.addJob(&job);
    job.startJobAsync();
    QVERIFY(job.locked.tryAcquire(1, 5000));

    // The adapter reports from its own thread; the drop waits for the read.
    QSemaphore done;
    std::unique_ptr<QThread> adapterThread(QThread::create([&] {
        QMetaObject::invokeMethod(pConfigData, "dcCfgStateChanged", Qt::DirectConnection, Q_ARG(long, 2));
        done.release();
    }));
    adapterThread->start();
    QVERIFY(!done.tryAcquire(1, 200));
    // Still the old state while the slot waits: it may not change the value before it has the
    // lock.
    QVERIFY(pConfigData->getCommunicationState());
    job.release.release();
    QVERIFY(done.tryAcquire(1, 5000));
    // Joined before the state and the spy are read, as the slot runs in that thread.
    QVERIFY(adapterThread->wait(5000));
    QVERIFY(!pConfigData->getCommunicationState());
    QCOMPARE(changed.count(), 1);
    worker.stopThread();
    QVERIFY(worker.wait(5000));
}

void tst_QoPekConfigLock::lockIsRecursive()
{
    // The read calls the locked queries while it holds the lock.
    QoPekConfigData* pConfigData = buildModel();
    // The same thread takes the lock again in the queries below. With a mutex that is not
    // recursive the first of them would block for good.
    QMutexLocker outer(&qopekConfigDataLock());
    QoPekConfigDataPriv::get(pConfigData)->findAxisAssignments();
    QCOMPARE(pConfigData->getAssignedDrives().size(), 1);
    QCOMPARE(pConfigData->getUnassignedDrives().size(), 0);
    pConfigData->setAxisStopGroups(firstAxis(pConfigData));
    QCOMPARE(firstAxis(pConfigData)->getAxStopGroupLabel(), QStringLiteral("X1"));
}

QTEST_GUILESS_MAIN(tst_QoPekConfigLock)
#include "tst_qopekconfiglock.moc"
