/*
 * Wraps the service's asynchronous variable access in a QObject that reports new values by signal.
 * The private object is the service's callback: it creates the service objects, registers itself
 * with them and passes each report to its owner, which emits it. A caller resolves names to link
 * items, sets them with setLinkItems and then starts the hotlink or asks for a single read.
 * Reports arrive on the service's thread, so the remembered link items are guarded by a mutex and
 * receivers living in another thread get the signal through their event queue.
 */
#include "qopekasync.h"

#include "foundation/qopektrace_p.h"

#include <qomdasync.h>

#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>

// Receives the service's reports on behalf of one QoPekAsync. It owns both service objects, while
// the owner pointer is a plain back reference that must stay valid until this object is destroyed.
class QoPekAsyncPriv : public QoMdAsyncCallBackBase
{
public:
    QoPekAsyncPriv(QoPekAsync* pOwner, const QString& szCaller);
    void ValueChanged(long lError, const QStringList& values) override;
    ~QoPekAsyncPriv() override;

    QoPekAsync* m_pOwner;
    QoMdAsync* m_pAsync;
    // Resolves names to link items. Null if its creation failed, and then m_pAsync is null as
    // well.
    QoMd* m_pMd;
    // Written on the caller's thread, read in ValueChanged on the service's.
    QMutex m_linkItemsMutex;
    // Kept only to name the values in the trace of a report; the values passed on do not depend on
    // it.
    QStringList m_linkItems;
    QString m_szCaller;
};

namespace {

// The signal crosses threads: its argument types must be known to the queue.
const int s_registered = [] {
    qRegisterMetaType<QStringList>("QStringList");
    return 0;
}();

} // namespace

QoPekAsyncPriv::QoPekAsyncPriv(QoPekAsync* pOwner, const QString& szCaller)
    : m_pOwner(pOwner), m_pAsync(nullptr), m_pMd(nullptr), m_szCaller(szCaller)
{
    PEK_TRC0("->QoPekAsyncPriv::QoPekAsyncPriv, szCaller=%s", PEK_CZ(m_szCaller));
    m_pMd = QoMd::createObject("QoPekAsyncPriv");
    // The asynchronous object is created only once the first one exists, and it gets this object
    // as its callback. If either creation fails the object still exists, and the methods of
    // QoPekAsync check the pointers before use.
    if (m_pMd) {
        m_pAsync = QoMdAsync::createObject("QoPekAsyncPriv");
        if (m_pAsync)
            m_pAsync->Init(this);
    }
    PEK_TRC0("<-QoPekAsyncPriv::QoPekAsyncPriv, m_pMd=%p, m_pAsync=%p", static_cast<void*>(m_pMd),
             static_cast<void*>(m_pAsync));
}

QoPekAsyncPriv::~QoPekAsyncPriv()
{
    PEK_TRC0("->QoPekAsyncPriv::~QoPekAsyncPriv, szCaller=%s", PEK_CZ(m_szCaller));
    if (m_pAsync) {
        // Stop before the service object goes, so no report is under way afterwards.
        m_pAsync->SetCmd(QOMD_ASYNC_CMD_STOP);
        // Released in reverse order of creation: first the object that calls back into this one,
        // then the one for resolving names.
        QoMdAsync::deleteObject(m_pAsync);
        m_pAsync = nullptr;
    }
    if (m_pMd)
        QoMd::deleteObject(m_pMd);
    PEK_TRC0("<-QoPekAsyncPriv::~QoPekAsyncPriv");
}

void QoPekAsyncPriv::ValueChanged(long lError, const QStringList& values)
{
    PEK_TRC1("->QoPekAsyncPriv::ValueChanged, szCaller=%s, lError=0x%lX", PEK_CZ(m_szCaller), lError);
    if (!m_pOwner)
        return;
    QStringList linkItems;
    {
        // The lock is held just for the copy. The signal is emitted without it, because a directly
        // connected slot that calls setLinkItems would otherwise block on this non-recursive
        // mutex.
        QMutexLocker lock(&m_linkItemsMutex);
        linkItems = m_linkItems;
    }
    // Both lists may differ in length, for example after new link items were set while an older
    // report was on its way. With three items and two values only two pairs are traced, but the
    // complete value list is passed on.
    const int iCommon = qMin(linkItems.size(), values.size());
    for (int i = 0; i < iCommon; ++i)
        PEK_TRC3("D--QoPekAsyncPriv::ValueChanged, %s=%s", PEK_CZ(linkItems.at(i)), PEK_CZ(values.at(i)));
    m_pOwner->valueChangedSlot(lError, values);
    PEK_TRC1("<-QoPekAsyncPriv::ValueChanged");
}

QoPekAsync::QoPekAsync(const QString& szCaller) : QObject(nullptr), m_pPriv(nullptr)
{
    PEK_TRC0("->QoPekAsync::QoPekAsync, this=%p", static_cast<void*>(this));
    m_pPriv = new QoPekAsyncPriv(this, szCaller);
    PEK_TRC0("<-QoPekAsync::QoPekAsync, this=%p", static_cast<void*>(this));
}

QoPekAsync::~QoPekAsync()
{
    PEK_TRC0("->QoPekAsync::~QoPekAsync, this=%p", static_cast<void*>(this));
    // Deleted here in the body, while the QObject part still exists, because a report that is just
    // ending may still emit through this object.
    delete m_pPriv;
    m_pPriv = nullptr;
    PEK_TRC0("<-QoPekAsync::~QoPekAsync, this=%p", static_cast<void*>(this));
}

long QoPekAsync::setLinkItems(const QStringList& linkItems)
{
    PEK_TRC1("->QoPekAsync::setLinkItems, this=%p, count=%d", static_cast<void*>(this), linkItems.size());
    long lError = 0;
    if (m_pPriv->m_pAsync) {
        // The service gets the items before the mutex is taken, so its call never runs under the
        // lock. The list is remembered even if the service returns an error.
        lError = m_pPriv->m_pAsync->SetLinkItem(linkItems);
        QMutexLocker lock(&m_pPriv->m_linkItemsMutex);
        m_pPriv->m_linkItems = linkItems;
        for (int i = 0; i < linkItems.size(); ++i)
            PEK_TRC2("D--QoPekAsync::setLinkItems, [%d]=%s", i, PEK_CZ(linkItems.at(i)));
    }
    PEK_TRC1("<-QoPekAsync::setLinkItems, this=%p, lError=0x%lX", static_cast<void*>(this), lError);
    return lError;
}

long QoPekAsync::startHotlink()
{
    // Without a service object nothing is started and the result is still 0, so 0 alone does not
    // show that reports will come. Stopping and single reads follow the same rule.
    const long lError = m_pPriv->m_pAsync ? m_pPriv->m_pAsync->SetCmd(QOMD_ASYNC_CMD_START) : 0;
    PEK_TRC1("<-QoPekAsync::startHotlink, this=%p, lError=0x%lX", static_cast<void*>(this), lError);
    return lError;
}

long QoPekAsync::stoppHotlink()
{
    const long lError = m_pPriv->m_pAsync ? m_pPriv->m_pAsync->SetCmd(QOMD_ASYNC_CMD_STOP) : 0;
    PEK_TRC1("<-QoPekAsync::stoppHotlink, this=%p, lError=0x%lX", static_cast<void*>(this), lError);
    return lError;
}

long QoPekAsync::readSync()
{
    const long lError = m_pPriv->m_pAsync ? m_pPriv->m_pAsync->SetCmd(QOMD_ASYNC_CMD_READ_ONCE) : 0;
    PEK_TRC1("<-QoPekAsync::readSync, this=%p, lError=0x%lX", static_cast<void*>(this), lError);
    return lError;
}

long QoPekAsync::getLinkItem(QomdAccEnum accType, long lBtssUnit, const QStringList& names, QStringList& linkItems)
{
    // Unlike the hotlink commands, resolving names reports a missing service object with -1.
    if (!m_pPriv->m_pMd)
        return -1;
    const long lError = m_pPriv->m_pMd->GetLinkItem(accType, lBtssUnit, names, linkItems, 0);
    PEK_TRC1("<-QoPekAsync::getLinkItem, this=%p, lError=0x%lX", static_cast<void*>(this), lError);
    return lError;
}

long QoPekAsync::getDriveLinkItems(long lHandle, const QStringList& params, QStringList& linkItems)
{
    PEK_TRC1("->QoPekAsync::getDriveLinkItems, this=%p, lHandle=0x%lX", static_cast<void*>(this), lHandle);
    if (!m_pPriv->m_pMd)
        return -1;
    QomdAccEnum accType = QOMD_ACC_NONE;
    long lUnit = 0;
    // Two steps: the drive handle is turned into access type and unit, and these then address the
    // parameters. A failed first step skips the second and its error is returned.
    long lError = m_pPriv->m_pMd->GetAccTypeAndUnitFromHandle(lHandle, accType, lUnit);
    if (lError == 0) {
        QStringList items;
        lError = m_pPriv->m_pMd->GetLinkItem(accType, lUnit, params, items, 0);
        // The result goes through a local list, so the caller's list is unchanged on any error.
        // QoPekStatusItemVector relies on this when it appends further items without checking the
        // result.
        if (lError == 0)
            linkItems = items;
    }
    PEK_TRC1("<-QoPekAsync::getDriveLinkItems, this=%p, lError=0x%lX", static_cast<void*>(this), lError);
    return lError;
}

void QoPekAsync::valueChangedSlot(long lError, const QStringList& values)
{
    // Runs on the thread that delivered the report, not necessarily on the one this object lives
    // in.
    Q_EMIT ValueChangedSignal(lError, values);
}
