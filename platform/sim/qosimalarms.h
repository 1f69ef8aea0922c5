#pragma once
// Alarm area of the simulated control: the active alarms, the alarm text
// table, the alarm categories, and the reports of the alarm service.
//
// An alarm is active because a test or the machine description raised it, or
// because the control's state says so:
// - a drive's safety message buffer ("9747[i]" with its companion "9755[i]"
//   at 0) holding message n raises the drive alarm 200000 + n, with the
//   drive's object name in attribute 0 and its device "<bus><addr><object>H"
//   (two, two and four hexadecimal digits) in attribute 1;
// - a stop reaction of an axis raises the alarm of that reaction from the stop
//   table, with the axis name in attribute 1.
// Every change of the active alarms is reported to the subscribers (the alarm
// lists of the service stand-in) on the alarm service's own thread, with the
// list as it stood at the change; no report is lost or merged.

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace QoSim {

// One active alarm as the service reports it.
struct AlarmEvent
{
    unsigned long alarmId = 0;
    unsigned long sourceId = 0;
    QString text;           // attribute -1; from the text table when raised without one
    QStringList attributes; // attributes 0 to 9
    QDateTime timestamp;    // the time of raising when not given
    quint64 key = 0;        // set when raised; tells two raisings of one number apart
};

class Alarms
{
public:
    using Subscriber = std::function<void(const QVector<AlarmEvent>& list)>;

    static Alarms& instance();

    // No alarms, no texts, the stop table and the categories of a fresh
    // control; subscribers stay (they belong to live alarm lists).
    void reset();

    // --- alarms raised by tests and the machine description ---
    // Returns the key of the new alarm.
    quint64 raise(const AlarmEvent& alarm);
    quint64 raise(unsigned long alarmId, const QStringList& attributes, unsigned long sourceId = 0);
    bool clear(quint64 key);
    // Clears every raised alarm of the number; returns how many.
    int clearNumber(unsigned long alarmId);
    void clearAll();

    // --- alarms of the control's state ---
    // A stop reaction 'A' to 'F' of the axis (by number); any other value ends it.
    void setStopReaction(unsigned long axisNumber, QChar reaction);
    QChar stopReaction(unsigned long axisNumber) const;
    // The alarm number a stop reaction raises (27101 to 27106 for A to F after reset()).
    void setStopAlarm(QChar reaction, unsigned long alarmId);
    unsigned long stopAlarm(QChar reaction) const;
    // The device text of a drive address, as drive alarms carry it.
    static QString deviceName(unsigned long busNr, unsigned long busAddr, unsigned long doId);

    // Every active alarm, raised ones first in raising order, then those of
    // the drives and the axes.
    QVector<AlarmEvent> active() const;

    // --- text table: raw texts with the parameter markers %0 to %9 ---
    void setAlarmText(unsigned long alarmId, const QString& rawText);
    bool alarmText(unsigned long alarmId, QString* rawText) const;
    // The raw text with every "%i" replaced by attribute i.
    static QString fillText(const QString& rawText, const QStringList& attributes);

    // --- categories that the service offers (1, 2 and 3 after reset()) ---
    void setCategories(const QVector<unsigned>& ids);
    QVector<unsigned> categories() const;

    // --- reports ---
    // The subscriber runs on the alarm service's thread with every list that
    // changed after this call; with bReportNow it first gets the current one.
    int subscribe(Subscriber subscriber, bool bReportNow);
    // Waits for a report to this subscriber in progress; none follows.
    void unsubscribe(int id);
    // Waits until every report queued so far has been delivered.
    void waitForReports();
    // Reports the current list when it differs from the last one reported
    // (the machine-data watcher calls it for the drives' buffers).
    void checkState();

    struct Priv;

private:
    Alarms();
    ~Alarms();
    std::unique_ptr<Priv> d;
};

inline Alarms& alarms()
{
    return Alarms::instance();
}

} // namespace QoSim
