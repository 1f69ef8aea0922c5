#pragma once
// The alarm collector: gathers the alarms the control raises while a test
// collects its data, with their devices in the form the tests compare.

#include "qopekalarmitem.h"
#include "qopeklogic_export.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QoPekAlarmPriv;

class QOPEKLOGIC_EXPORT QoPekAlarm : public QObject
{
    Q_OBJECT
public:
    QoPekAlarm();
    // Stops the collection and deletes the service's alarm list.
    ~QoPekAlarm() override;

    // Creates the service's alarm list once and prepares it; a preparation
    // that failed is tried again on the same list by the next call.
    long initAlarmServer();
    // Clears the collected alarms and (re)connects and activates the list; always 0.
    long startCollection();
    // Disconnects and deactivates the list; the collected alarms stay. Always 0.
    long stopCollection();
    // Replaces the vector's content with the collected alarms, newest first; returns their number.
    long getAlarmList(QVector<QoPekAlarmItem>& alarmList) const;
    void clearAlarmList();

    // "<8 hex digits>H" becomes the drive address "a.b:c", the name of an axis
    // with an assigned drive that drive's address; anything else stays.
    QString convertDeviceName(const QString& szName) const;

    // "<number> <text>" of an alarm; drive alarms (200000 to 299999) take their
    // drive from parameter 1, the others have their markers %0, %1, ...
    // replaced by the parameters. The text changes only on success.
    long getAlarmText(const QString& szSinkName, unsigned long ulAlarmNumber, unsigned long ulSecond,
                      const QStringList& params, QString& szText) const;

Q_SIGNALS:
    // After every processed change of the service's alarm list.
    void AlarmListChanged();

private Q_SLOTS:
    void onAlarmListChanged();

private:
    friend class QoPekAlarmPriv;
    std::unique_ptr<QoPekAlarmPriv> const d;
};
