#pragma once
// Private part of the alarm collector and the alarm-list lock.

#include "../foundation/qopekinternal_p.h"
#include "qopekalarm.h"
#include "qopekalarmitem.h"

#include <QMutex>
#include <QString>

class QoAeEvent;
class QoAeQAlarmPtrList;

// The process-wide recursive lock of the alarm list. Lock order: it is taken
// before the configuration lock (the device name of an alarm is looked up in
// the configuration while it is held), never after it.
QOPEKLOGIC_INTERNAL QMutex& qopekAlarmListLock();

class QOPEKLOGIC_INTERNAL QoPekAlarmPriv
{
public:
    explicit QoPekAlarmPriv(QoPekAlarm* pOwner);
    virtual ~QoPekAlarmPriv();

    static QoPekAlarmPriv* get(QoPekAlarm* pAlarm) { return pAlarm ? pAlarm->d.get() : nullptr; }

    // "<8 hex digits>H" into its three numbers (two, two and four digits);
    // 0 on success, -1 (and all three 0) otherwise.
    static int parseDeviceName(const QString& szName, int& a, int& b, int& c);
    // The index of the event attribute holding an alarm's axis; 0 for none.
    static int axisAttributeIndex(unsigned long ulAlarmNumber);

    // Collects every event of the service's current list.
    void processListChange();
    void disconnectList();

    QoPekAlarm* m_pOwner;
    QoPekAlarmResultData m_collectedAlarms;
    QoAeQAlarmPtrList* m_pAlarmList;
    bool m_bListPrepared = false;

private:
    QoPekAlarmItem alarmItem(const QoAeEvent& event) const;
};
