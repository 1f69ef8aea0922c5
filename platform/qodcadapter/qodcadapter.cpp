#include "qodcadapter.h"

#include <qosimcontrol.h>
#include <qosimdrives.h>

#include <QMutex>
#include <QMutexLocker>

class QoDcAdapterPriv
{
public:
    int m_observerId = 0;
};

namespace {

QMutex s_adapterMutex;
QoDcAdapter* s_pAdapter = nullptr;
int s_iUseCount = 0;

} // namespace

QoDcAdapter::QoDcAdapter() : QObject(nullptr), d(new QoDcAdapterPriv)
{
    // The control's notifications arrive on the thread that changed the state;
    // receivers on other threads get them queued.
    d->m_observerId = QoSim::drives().addObserver([this](QoSim::Drives::Event event, long value) {
        if (event == QoSim::Drives::Event::CfgState)
            Q_EMIT qoDcQSigCfgStateChanged(value);
        else
            Q_EMIT qoDcQSigGlobalChgCntChanged(value);
    });
}

QoDcAdapter::~QoDcAdapter()
{
    // Not reached in practice: the shared object lives until the process ends.
    QoSim::drives().removeObserver(d->m_observerId);
}

long QoDcAdapter::getObject(QoDcAdapter*& pAdapter)
{
    pAdapter = nullptr;
    QoSim::control().logCall(QStringLiteral("QoDcAdapter::getObject"));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoDcAdapter::getObject"), &code))
        return code;
    QMutexLocker lock(&s_adapterMutex);
    if (!s_pAdapter)
        s_pAdapter = new QoDcAdapter;
    ++s_iUseCount;
    pAdapter = s_pAdapter;
    return 0;
}

void QoDcAdapter::releaseObject(QoDcAdapter*& pAdapter)
{
    if (!pAdapter)
        return;
    QoSim::control().logCall(QStringLiteral("QoDcAdapter::releaseObject"));
    // The object stays for the life of the process: a holder may give its
    // reference back from a slot of the adapter's own signal.
    QMutexLocker lock(&s_adapterMutex);
    if (pAdapter == s_pAdapter && s_iUseCount > 0)
        --s_iUseCount;
    pAdapter = nullptr;
}

int QoDcAdapter::useCount()
{
    QMutexLocker lock(&s_adapterMutex);
    return s_iUseCount;
}

long QoDcAdapter::getCfgState(long& lCfgState) const
{
    lCfgState = 0;
    QoSim::control().logCall(QStringLiteral("QoDcAdapter::getCfgState"));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoDcAdapter::getCfgState"), &code))
        return code;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    lCfgState = QoSim::drives().cfgState();
    return 0;
}

long QoDcAdapter::allDoAccessible(long& lAccessible, long lWaitMs, long) const
{
    lAccessible = 0;
    QoSim::control().logCall(QStringLiteral("QoDcAdapter::allDoAccessible"), QString::number(lWaitMs));
    long code = 0;
    if (QoSim::control().takeFault(QStringLiteral("QoDcAdapter::allDoAccessible"), &code))
        return code;
    if (!QoSim::control().isCommunicationOk())
        return QoSim::SIM_ERR_COMM_LOST;
    lAccessible = QoSim::drives().drivesAccessible();
    return 0;
}
