#pragma once
// Hotlinks and one-shot reads over the asynchronous machine-data service.
// Reports arrive on the service's thread and are re-emitted as a Qt signal;
// receivers connected with the automatic type get them on their own thread.

#include "qopeklogic_export.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <qomd.h>

class QoPekAsyncPriv;

class QOPEKLOGIC_EXPORT QoPekAsync : public QObject
{
    Q_OBJECT
public:
    explicit QoPekAsync(const QString& szCaller);
    ~QoPekAsync() override;

    long setLinkItems(const QStringList& linkItems);
    long startHotlink();
    long stoppHotlink();
    long readSync();
    long getLinkItem(QomdAccEnum accType, long lBtssUnit, const QStringList& names, QStringList& linkItems);
    long getDriveLinkItems(long lHandle, const QStringList& params, QStringList& linkItems);

    void valueChangedSlot(long lError, const QStringList& values);

Q_SIGNALS:
    void ValueChangedSignal(long lError, QStringList rValues);

private:
    QoPekAsyncPriv* m_pPriv;
};
