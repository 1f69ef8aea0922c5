#pragma once
// Stand-in of the drive-configuration adapter: one object per process, handed
// out by use count and kept for the life of the process, that reports the configuration state and raises a signal when
// the state or the global configuration change counter changes.

#include <QObject>

#include <memory>

class QoDcAdapterPriv;

class QoDcAdapter : public QObject
{
    Q_OBJECT
public:
    // Configuration state in which the drive configuration is complete and usable.
    static constexpr long CFG_STATE_USABLE = 5;

    // The shared adapter; every successful call must be matched by releaseObject.
    static long getObject(QoDcAdapter*& pAdapter);
    // Gives a reference back and sets the pointer to null.
    static void releaseObject(QoDcAdapter*& pAdapter);
    // References handed out and not given back.
    static int useCount();

    // The current configuration state.
    long getCfgState(long& lCfgState) const;
    // Whether every drive object can be reached: lAccessible greater than 0
    // when so. The further arguments (a wait in ms, a reserved value) change
    // nothing here.
    long allDoAccessible(long& lAccessible, long lWaitMs, long lReserved) const;

Q_SIGNALS:
    void qoDcQSigCfgStateChanged(long lCfgState);
    void qoDcQSigGlobalChgCntChanged(long lCfgChgCnt);

private:
    QoDcAdapter();
    ~QoDcAdapter() override;

    std::unique_ptr<QoDcAdapterPriv> const d;
};

typedef QoDcAdapter* QoDcAdapterPtrType;
