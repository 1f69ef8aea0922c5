#pragma once
// Stand-in of the platform's worker thread: runs the scheduled runs of its
// attached jobs one after the other, in the order they were scheduled.

#include <QString>
#include <QThread>

#include <memory>

class QoJobObjectBase;
class QoThreadPriv;

class QoThread : public QThread
{
    Q_OBJECT
public:
    // The name becomes the thread's object name (and the system's thread name).
    explicit QoThread(const QString& szName = QString(), QObject* pParent = nullptr);
    // Lets a run in progress end, drops the waiting ones and detaches every job.
    ~QoThread() override;

    // Attaches the job (leaving any other thread); runs begin with its startJobAsync.
    long addJob(QoJobObjectBase* pJob);
    // Detaches the job; a waiting run is dropped, one in progress ends normally.
    long removeJob(QoJobObjectBase* pJob);
    // Stops the loop after the run in progress; waiting runs are dropped.
    void stopThread();

protected:
    void run() override;

private:
    friend class QoJobObjectBase;
    std::unique_ptr<QoThreadPriv> const d;
};
