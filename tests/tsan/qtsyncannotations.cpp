// Thread-sanitizer builds only: tells the sanitizer about Qt's mutexes.
//
// Debian's Qt is not built with the sanitizer and its mutexes and semaphores
// block on futexes the sanitizer cannot see, so every contended or recursive
// QMutex, QWaitCondition::wait and QSemaphore would look like no
// synchronisation at all and bury the real races under false ones. These
// definitions come first in the symbol lookup of a test program (CI preloads
// the library into the demo host), call Qt's own function and mark the mutex
// as acquired after a lock and released before an unlock (a semaphore:
// released before a release, acquired after an acquire). Qt's calls inside its
// own library are bound there and not seen; what remains of them is in
// tests/tsan/suppressions.txt.

#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QVariant>
#include <QWaitCondition>

#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>

namespace {

template <class Function>
Function next(const char* symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = next<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
    real(this);
    __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = next<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
    const bool bLocked = real(this, timeout);
    if (bLocked)
        __tsan_acquire(this);
    return bLocked;
}

void QMutex::unlock() noexcept
{
    static const auto real = next<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
    __tsan_release(this);
    real(this);
}

// The contended paths of the inline QBasicMutex lock and unlock.
void QBasicMutex::lockInternal() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = next<void (*)(QBasicMutex*)>("_ZN11QBasicMutex12lockInternalEv");
    real(this);
    __tsan_acquire(this);
}

bool QBasicMutex::lockInternal(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto real = next<bool (*)(QBasicMutex*, int)>("_ZN11QBasicMutex12lockInternalEi");
    const bool bLocked = real(this, timeout);
    if (bLocked)
        __tsan_acquire(this);
    return bLocked;
}

void QBasicMutex::unlockInternal() noexcept
{
    static const auto real = next<void (*)(QBasicMutex*)>("_ZN11QBasicMutex14unlockInternalEv");
    __tsan_release(this);
    real(this);
}

bool QWaitCondition::wait(QMutex* pMutex, unsigned long time)
{
    static const auto real =
        next<bool (*)(QWaitCondition*, QMutex*, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
    __tsan_release(pMutex);
    const bool bWoken = real(this, pMutex, time);
    __tsan_acquire(pMutex);
    return bWoken;
}

bool QWaitCondition::wait(QMutex* pMutex, QDeadlineTimer deadline)
{
    static const auto real = next<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer)>(
        "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    __tsan_release(pMutex);
    const bool bWoken = real(this, pMutex, deadline);
    __tsan_acquire(pMutex);
    return bWoken;
}

void QSemaphore::acquire(int n)
{
    static const auto real = next<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7acquireEi");
    real(this, n);
    __tsan_acquire(this);
}

bool QSemaphore::tryAcquire(int n)
{
    static const auto real = next<bool (*)(QSemaphore*, int)>("_ZN10QSemaphore10tryAcquireEi");
    const bool bTaken = real(this, n);
    if (bTaken)
        __tsan_acquire(this);
    return bTaken;
}

bool QSemaphore::tryAcquire(int n, int timeout)
{
    static const auto real = next<bool (*)(QSemaphore*, int, int)>("_ZN10QSemaphore10tryAcquireEii");
    const bool bTaken = real(this, n, timeout);
    if (bTaken)
        __tsan_acquire(this);
    return bTaken;
}

void QSemaphore::release(int n)
{
    static const auto real = next<void (*)(QSemaphore*, int)>("_ZN10QSemaphore7releaseEi");
    __tsan_release(this);
    real(this, n);
}

// The end of a thread: its finished() runs on the thread itself after run()
// returned, and wait() returns after that.
void QThread::start(Priority priority)
{
    static const auto real = next<void (*)(QThread*, Priority)>("_ZN7QThread5startENS_8PriorityE");
    if (!property("qopekTsanFinish").toBool()) {
        setProperty("qopekTsanFinish", true);
        QObject::connect(this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
    }
    real(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto real = next<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool bEnded = real(this, deadline);
    if (bEnded)
        __tsan_acquire(this);
    return bEnded;
}

bool QThread::wait(unsigned long time)
{
    static const auto real = next<bool (*)(QThread*, unsigned long)>("_ZN7QThread4waitEm");
    const bool bEnded = real(this, time);
    if (bEnded)
        __tsan_acquire(this);
    return bEnded;
}

namespace {

// Wraps the functor of a queued QMetaObject::invokeMethod: the call runs on
// the receiver's thread after Qt's event queue, which the sanitizer cannot
// see, so the hand-over is marked on the wrapper itself.
class AnnotatedSlot : public QtPrivate::QSlotObjectBase
{
public:
    explicit AnnotatedSlot(QtPrivate::QSlotObjectBase* pInner) : QSlotObjectBase(&impl), m_pInner(pInner) {}

private:
    static void impl(int which, QSlotObjectBase* pThis, QObject* pReceiver, void** args, bool* pRet)
    {
        auto* pSelf = static_cast<AnnotatedSlot*>(pThis);
        switch (which) {
        case Destroy:
            // The last reference may go on the caller's thread after the call ran
            // on the receiver's: the release after the call orders the two.
            __tsan_acquire(pSelf);
            pSelf->m_pInner->destroyIfLastRef();
            delete pSelf;
            break;
        case Call:
            __tsan_acquire(pSelf);
            pSelf->m_pInner->call(pReceiver, args);
            __tsan_release(pSelf);
            break;
        default:
            if (pRet)
                *pRet = false;
            break;
        }
    }

    QtPrivate::QSlotObjectBase* m_pInner;
};

} // namespace

bool QMetaObject::invokeMethodImpl(QObject* pObject, QtPrivate::QSlotObjectBase* pSlot, Qt::ConnectionType type,
                                   void* pRet)
{
    static const auto real = next<bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    auto* pWrapper = new AnnotatedSlot(pSlot);
    __tsan_release(pWrapper);
    return real(pObject, pWrapper, type, pRet);
}
