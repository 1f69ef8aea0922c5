#pragma once
// The alarm collector: gathers the alarms the control raises while a test
// collects its data, with their devices in the form the tests compare.

#include "qopeklogic_export.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class QoPekAlarmItem;
class QoPekAlarmPriv;

class QOPEKLOGIC_EXPORT QoPekAlarm : public QObject
{
    Q_OBJECT
public:
    QoPekAlarm();
    ~QoPekAlarm() override;

    // "<8 hex digits>H" becomes the drive address "a.b:c", the name of an axis
    // with an assigned drive that drive's address; anything else stays.
    QString convertDeviceName(const QString& szName) const;

    // Empties the alarms collected so far.
    void clearAlarmList();
    // Copies the alarms collected so far; their number.
    long getAlarmList(QVector<QoPekAlarmItem>& rAlarms) const;

private:
    std::unique_ptr<QoPekAlarmPriv> const d;
};
