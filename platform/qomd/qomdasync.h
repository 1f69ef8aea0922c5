#pragma once
// Stand-in of the asynchronous machine-data service: hotlinks and one-shot
// reads over link items. Reports arrive through ValueChanged on the simulated
// control's own notifier thread, never on the caller's.

#include "qomd.h"

#include <QString>
#include <QStringList>

#include <memory>

enum QomdAsyncCmdEnumType : int {
    QOMD_ASYNC_CMD_STOP = 0,
    QOMD_ASYNC_CMD_START = 2,
    QOMD_ASYNC_CMD_READ_ONCE = 5,
};

class QoMdAsyncCallBackBase
{
public:
    // The values of all link items, in the order given to SetLinkItem.
    virtual void ValueChanged(long lError, const QStringList& values) = 0;
    virtual ~QoMdAsyncCallBackBase() = default;
};

class QoMdAsync
{
public:
    static QoMdAsync* createObject(const char* clientName);
    // Blocks while a report of this object is being delivered; none follows.
    static void deleteObject(QoMdAsync*& pAsync);

    long Init(QoMdAsyncCallBackBase* pCallback);
    long SetLinkItem(const QStringList& items);
    // Start: a report now and on every change of an item's value; stop; read once.
    long SetCmd(QomdAsyncCmdEnumType cmd);

    struct State;

private:
    QoMdAsync() = default;
    ~QoMdAsync() = default;
    std::shared_ptr<State> m_state;
};

namespace QoSim {
// Waits until the notifier thread has delivered every report queued so far.
void waitForAsyncReports();
// Number of hotlinks currently started (for tests of start/stop pairing).
int runningHotlinks();
} // namespace QoSim
