#pragma once
// Alarm records: one alarm that occurred during a test, the alarms kept for a
// test with their ready-made texts, and a template's alarm expectations.
// Writers and readers of the session and template sections reach the members
// directly.

#include "qopeklogic_export.h"

#include <QString>
#include <QStringList>
#include <QVector>

// How an alarm counts for a test.
enum QoPekAlarmTypEnum : int {
    QOPEKALARMTYP_OCCURRED = 1, // counts normally; every new record starts with it
    QOPEKALARMTYP_FAILED = 2,   // an alarm that must not occur in this test occurred
    QOPEKALARMTYP_MISSING = 3,  // an expected alarm that did not occur
};

class QOPEKLOGIC_EXPORT QoPekAlarmItem
{
public:
    QoPekAlarmItem();
    QoPekAlarmItem(const QoPekAlarmItem& other);
    QoPekAlarmItem& operator=(const QoPekAlarmItem& other);
    virtual ~QoPekAlarmItem();

    // Axis text, type and enabled flag take no part: the same alarm seen
    // again with another verdict is still the same alarm.
    bool operator==(const QoPekAlarmItem& other) const;

    // "<number> : <text>,\n"
    QString getAlarmString() const;

    long m_lAlarmNumber; // drive alarms are 200000 + the drive's message number
    QString m_szAlarmText;
    QString m_szDevice; // drive address "%1.%2:%3" where one was found, else the axis text
    QString m_szAxis;   // the axis or device attribute as delivered
    QString m_szExtra;
    QStringList m_szParams; // the alarm's parameters 0 to 9
    int m_iAlarmType;       // a QoPekAlarmTypEnum value
    quint32 m_uiSourceId;
    bool m_bEnabled; // counts in the result texts
};

// One alarm expectation of a test template.
class QOPEKLOGIC_EXPORT QoPekAlarmInfoItem
{
public:
    QoPekAlarmInfoItem();
    QoPekAlarmInfoItem(const QoPekAlarmInfoItem& other);
    QoPekAlarmInfoItem& operator=(const QoPekAlarmInfoItem& other);
    virtual ~QoPekAlarmInfoItem();

    // Whether any of the three texts is set; the template reader keeps only such entries.
    bool isChanged() const;
    void dumpAlarmItem() const;

    QString m_szNumber;
    QString m_szChannel;
    QString m_szAxis; // an axis name or a drive device name
};

// The alarms kept for one test, newest first, with the alarm strings of the
// enabled ones joined per type.
class QOPEKLOGIC_EXPORT QoPekAlarmResultData
{
public:
    QoPekAlarmResultData();
    QoPekAlarmResultData(const QoPekAlarmResultData& other);
    QoPekAlarmResultData& operator=(const QoPekAlarmResultData& other);
    virtual ~QoPekAlarmResultData();

    // Inserts a copy at the front unless an equal alarm is stored already.
    void insertAlarm(const QoPekAlarmItem& alarm);
    bool exist(const QoPekAlarmItem& alarm) const;
    // Replaces the vector's content; returns the number of alarms.
    long getAlarmList(QVector<QoPekAlarmItem>& alarmList) const;
    // Stores the list and rebuilds the three texts from it.
    void setAlarmList(const QVector<QoPekAlarmItem>& alarmList);
    void clearAlarmList();

    QString m_szAlarms;        // enabled alarms of type 1
    QString m_szFailAlarms;    // enabled alarms of type 2
    QString m_szMissingAlarms; // enabled alarms of type 3
    QVector<QoPekAlarmItem> m_alarmList;
};

// The three expectation lists of a test template.
class QOPEKLOGIC_EXPORT QoPekAlarmTemplateData
{
public:
    QoPekAlarmTemplateData();
    QoPekAlarmTemplateData(const QoPekAlarmTemplateData& other);
    QoPekAlarmTemplateData& operator=(const QoPekAlarmTemplateData& other);
    virtual ~QoPekAlarmTemplateData();

    QVector<QoPekAlarmInfoItem> m_mustOccurAlarms;
    QVector<QoPekAlarmInfoItem> m_cannotOccurAlarms;
    QVector<QoPekAlarmInfoItem> m_filteredAlarms; // dropped from the result
};
