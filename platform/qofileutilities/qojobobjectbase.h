#pragma once
// Stand-in of the platform's job base: a piece of work that a QoThread runs on
// its worker thread.
//
// startJobAsync only schedules; each run emits jobStarted() and then
// jobFinished(result) on the worker thread, so receivers on other threads get
// them queued. The job object itself keeps its own thread affinity: slots of a
// derived job still run on the thread it lives in.

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QoThread;
class QoJobObjectBasePriv;

// Results of the job calls, 32-bit codes held sign-extended.
constexpr long QOJOB_ERR_NO_THREAD = static_cast<long>(static_cast<int32_t>(0x80E10001u));

class QoJobObjectBase : public QObject
{
    Q_OBJECT
public:
    explicit QoJobObjectBase(const char* szJobName = nullptr, QObject* pParent = nullptr);
    ~QoJobObjectBase() override;

    QString getJobName() const;

    // Schedules one run on the attached thread; QOJOB_ERR_NO_THREAD without one.
    // A start while an earlier run still waits merges with it (one run, one
    // pair of signals); a start while a run is in progress schedules the next.
    long startJobAsync();
    // Asks the run in progress and every run scheduled so far to stop; a run
    // scheduled afterwards starts without the request.
    void abortJob();
    // Within a run: whether this run was asked to stop. Outside a run: whether
    // the last start (or, before any start, the job) was.
    bool isAbortJobCalled() const;
    bool isJobRunning() const;
    bool isJobPending() const;
    // Whether a run scheduled after the one that sent the last jobFinished
    // waits or is in progress. A queued receiver of that jobFinished then
    // reads members the newer run is rewriting; the newer run reports itself.
    bool isNewerRunScheduled() const;
    QoThread* getJobThread() const;

    // Aborts, waits until a run in progress on another thread has ended and
    // leaves the thread. A derived job whose doJob uses its own members calls
    // it first thing in its destructor; the base destructor calls it again.
    void detachJob();

Q_SIGNALS:
    void jobStarted();
    void jobFinished(long lResult);

protected Q_SLOTS:
    // The work of one run, on the worker thread; the result goes to jobFinished.
    virtual long doJob();

private:
    friend class QoThread;
    friend class QoThreadPriv;
    std::unique_ptr<QoJobObjectBasePriv> const d;
};
