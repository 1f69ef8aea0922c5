/*
 * Works out the list of active alarms and hands it to subscribers. Raised alarms are stored, while
 * those for drive buffers and axis stops are computed anew from the current state whenever a list
 * is needed. A change to the raised alarms or the stops is made under the mutex, which is then
 * released before publish() locks it again, compares keys if asked to, and queues the full list on
 * the report thread. Delivery runs there under a lock per subscriber and without the alarm mutex.
 */
#include "qosimalarms.h"

#include "qosimcontrol.h"
#include "qosimdrives.h"
#include "qosimmd.h"
#include "qosimreportthread_p.h"

#include <QMutexLocker>

#include <mutex>

namespace QoSim {

namespace {

// Held by shared pointer from both the subscriber map and the queued reports, so a report still in
// the queue after unsubscribe() finds valid memory and sees alive as false.
struct SubscriberState
{
    // Recursive so that a subscriber can call unsubscribe() on itself from inside its own report.
    std::recursive_mutex deliveryMutex; // held while a report is delivered
    bool alive = true;
    Alarms::Subscriber report;
};

void deliver(const std::shared_ptr<SubscriberState>& subscriber, const QVector<AlarmEvent>& list)
{
    std::lock_guard<std::recursive_mutex> lock(subscriber->deliveryMutex);
    if (subscriber->alive)
        subscriber->report(list);
}

const QString s_stopReactions = QStringLiteral("ABCDEF");
const unsigned long s_firstStopAlarm = 27101;
const unsigned long s_driveAlarmBase = 200000;

bool isBufferKey(const QString& changedKey)
{
    // Machine-data keys are "area:unit:NAME".
    return changedKey.contains(QLatin1String(":9747[")) || changedKey.contains(QLatin1String(":9755["));
}

} // namespace

struct Alarms::Priv
{
    // Alarms of the state, by what raised them ("drive:<handle>:<n>", "stop:<axis>").
    struct Derived
    {
        // Given when the alarm first appeared and kept over recomputations, so an unchanged alarm
        // compares equal in publish().
        quint64 key = 0;
        QDateTime timestamp;
    };

    QVector<AlarmEvent> computeActive();
    void publish(bool bOnlyWhenChanged);
    AlarmEvent derived(const QString& origin, unsigned long alarmId, unsigned long sourceId,
                       const QStringList& attributes, QMap<QString, Derived>& seen);

    mutable QMutex mutex{QMutex::Recursive};
    QVector<AlarmEvent> raised;
    QMap<unsigned long, QChar> stops;
    QMap<QChar, unsigned long> stopTable;
    QMap<unsigned long, QString> texts;
    QVector<unsigned> categoryIds;
    QMap<QString, Derived> derivedAlarms;
    // Shared by raised and derived alarms and not touched by resetState(), so a key from before a
    // reset is not handed out again.
    quint64 nextKey = 1;
    QMap<int, std::shared_ptr<SubscriberState>> subscribers;
    int nextSubscriber = 1;
    QVector<quint64> lastReported;
    int watcherId = 0;
    ReportThread reports;

    void resetState()
    {
        raised.clear();
        stops.clear();
        stopTable.clear();
        for (int i = 0; i < s_stopReactions.size(); ++i)
            stopTable.insert(s_stopReactions.at(i), s_firstStopAlarm + static_cast<unsigned long>(i));
        texts.clear();
        categoryIds = {1, 2, 3};
        derivedAlarms.clear();
    }
};

AlarmEvent Alarms::Priv::derived(const QString& origin, unsigned long alarmId, unsigned long sourceId,
                                 const QStringList& attributes, QMap<QString, Derived>& seen)
{
    // An origin already known keeps its key and timestamp; a new one gets the next key and the
    // current time. The entry goes into seen only, which computeActive() makes the new table at
    // its end.
    auto it = derivedAlarms.constFind(origin);
    Derived entry = it != derivedAlarms.constEnd() ? *it : Derived{nextKey++, QDateTime::currentDateTime()};
    seen.insert(origin, entry);
    AlarmEvent event;
    event.alarmId = alarmId;
    event.sourceId = sourceId;
    event.attributes = attributes;
    event.text = fillText(texts.value(alarmId), attributes);
    event.timestamp = entry.timestamp;
    event.key = entry.key;
    return event;
}

// The caller must hold the mutex: besides building the list, this replaces derivedAlarms and may
// use up keys.
QVector<AlarmEvent> Alarms::Priv::computeActive()
{
    QVector<AlarmEvent> list = raised;
    QMap<QString, Derived> seen;
    for (const DriveObject& object : drives().objects(Drives::DriveObjectList)) {
        const long handle = static_cast<long>(object.handle);
        for (int i = 0; i < 8; ++i) {
            QVariant number, companion;
            if (!machineData().param(handle, QStringLiteral("9747[%1]").arg(i), &number))
                continue;
            const qlonglong n = number.toLongLong();
            // A companion for which param() fails counts as 0, so the slot stays active. A value
            // that is not a number converts to 0 and is skipped.
            if (n <= 0 || (machineData().param(handle, QStringLiteral("9755[%1]").arg(i), &companion) &&
                           companion.toLongLong() != 0))
                continue;
            // The origin holds no slot index, so message 1234 (alarm 201234) moving from slot 2 to
            // slot 0 keeps its key, and the same number in two slots of one drive is listed once.
            const QString origin = QStringLiteral("drive:%1:%2").arg(object.handle).arg(n);
            if (seen.contains(origin))
                continue;
            const QStringList attributes{object.name, deviceName(object.cuBusNr, object.cuBusAddr, object.doId)};
            list.append(
                derived(origin, s_driveAlarmBase + static_cast<unsigned long>(n), object.handle, attributes, seen));
        }
    }
    for (auto it = stops.constBegin(); it != stops.constEnd(); ++it) {
        Axis axis;
        const QString axisName = drives().axis(it.key(), &axis) ? axis.name : QStringLiteral("AX%1").arg(it.key());
        // The reaction is part of the origin, so going from B to C on axis 3 ends one alarm and
        // starts another with a new key.
        const QString origin = QStringLiteral("stop:%1:%2").arg(it.key()).arg(it.value());
        list.append(derived(origin, stopTable.value(it.value()), it.key(),
                            QStringList{QString::number(it.key()), axisName}, seen));
    }
    // Origins not met in this pass drop out here, so an alarm that goes and later returns gets a
    // fresh key and timestamp.
    derivedAlarms = seen;
    return list;
}

void Alarms::Priv::publish(bool bOnlyWhenChanged)
{
    // Held until the report is posted, so reports enter the queue in the order their lists were
    // computed.
    QMutexLocker lock(&mutex);
    const QVector<AlarmEvent> list = computeActive();
    QVector<quint64> keys;
    keys.reserve(list.size());
    for (const AlarmEvent& event : list)
        keys.append(event.key);
    if (bOnlyWhenChanged && keys == lastReported)
        return;
    lastReported = keys;
    const QList<std::shared_ptr<SubscriberState>> targets = subscribers.values();
    if (targets.isEmpty())
        return;
    control().logCall(QStringLiteral("QoSim::Alarms::report"), QString::number(list.size()));
    reports.post([targets, list] {
        for (const auto& subscriber : targets)
            deliver(subscriber, list);
    });
}

Alarms& Alarms::instance()
{
    static Alarms s_alarms;
    return s_alarms;
}

Alarms::Alarms() : d(new Priv)
{
    d->resetState();
    control().addResetHandler(QStringLiteral("alarms"), [this] { reset(); });
    d->watcherId = machineData().addWatcher([this](const QString& changedKey) {
        if (isBufferKey(changedKey))
            checkState();
    });
}

Alarms::~Alarms()
{
    machineData().removeWatcher(d->watcherId);
}

void Alarms::reset()
{
    {
        QMutexLocker lock(&d->mutex);
        d->resetState();
    }
    d->publish(true);
}

quint64 Alarms::raise(const AlarmEvent& alarm)
{
    quint64 key = 0;
    {
        QMutexLocker lock(&d->mutex);
        AlarmEvent event = alarm;
        // A key set by the caller is overwritten. The text is filled in now, so later changes to
        // the text table do not alter an alarm already raised.
        event.key = key = d->nextKey++;
        if (event.text.isEmpty())
            event.text = fillText(d->texts.value(event.alarmId), event.attributes);
        if (!event.timestamp.isValid())
            event.timestamp = QDateTime::currentDateTime();
        d->raised.append(event);
    }
    d->publish(false);
    return key;
}

quint64 Alarms::raise(unsigned long alarmId, const QStringList& attributes, unsigned long sourceId)
{
    AlarmEvent event;
    event.alarmId = alarmId;
    event.attributes = attributes;
    event.sourceId = sourceId;
    return raise(event);
}

bool Alarms::clear(quint64 key)
{
    {
        QMutexLocker lock(&d->mutex);
        // Only raised alarms are searched; the key of a drive or stop alarm gives false, since
        // those end with the state behind them.
        auto it = std::find_if(d->raised.begin(), d->raised.end(), [key](const AlarmEvent& e) { return e.key == key; });
        if (it == d->raised.end())
            return false;
        d->raised.erase(it);
    }
    d->publish(false);
    return true;
}

int Alarms::clearNumber(unsigned long alarmId)
{
    int removed = 0;
    {
        QMutexLocker lock(&d->mutex);
        // Runs backwards so that a removal does not shift the indices still to be visited.
        for (int i = d->raised.size() - 1; i >= 0; --i) {
            if (d->raised.at(i).alarmId == alarmId) {
                d->raised.remove(i);
                ++removed;
            }
        }
    }
    if (removed)
        d->publish(false);
    return removed;
}

void Alarms::clearAll()
{
    {
        QMutexLocker lock(&d->mutex);
        d->raised.clear();
    }
    d->publish(true);
}

void Alarms::setStopReaction(unsigned long axisNumber, QChar reaction)
{
    {
        QMutexLocker lock(&d->mutex);
        if (d->stopTable.contains(reaction))
            d->stops.insert(axisNumber, reaction);
        else
            d->stops.remove(axisNumber);
    }
    d->publish(true);
}

QChar Alarms::stopReaction(unsigned long axisNumber) const
{
    QMutexLocker lock(&d->mutex);
    return d->stops.value(axisNumber);
}

void Alarms::setStopAlarm(QChar reaction, unsigned long alarmId)
{
    {
        QMutexLocker lock(&d->mutex);
        d->stopTable.insert(reaction, alarmId);
    }
    d->publish(true);
}

unsigned long Alarms::stopAlarm(QChar reaction) const
{
    QMutexLocker lock(&d->mutex);
    return d->stopTable.value(reaction);
}

QString Alarms::deviceName(unsigned long busNr, unsigned long busAddr, unsigned long doId)
{
    // Higher bits are masked off to keep the fixed width: bus 1, address 2 and object 31 give
    // "0102001FH".
    return QStringLiteral("%1%2%3H")
        .arg(busNr & 0xff, 2, 16, QLatin1Char('0'))
        .arg(busAddr & 0xff, 2, 16, QLatin1Char('0'))
        .arg(doId & 0xffff, 4, 16, QLatin1Char('0'))
        .toUpper();
}

QVector<AlarmEvent> Alarms::active() const
{
    QMutexLocker lock(&d->mutex);
    return d->computeActive();
}

void Alarms::setAlarmText(unsigned long alarmId, const QString& rawText)
{
    QMutexLocker lock(&d->mutex);
    d->texts.insert(alarmId, rawText);
}

bool Alarms::alarmText(unsigned long alarmId, QString* rawText) const
{
    QMutexLocker lock(&d->mutex);
    auto it = d->texts.constFind(alarmId);
    if (it == d->texts.constEnd())
        return false;
    if (rawText)
        *rawText = *it;
    return true;
}

QString Alarms::fillText(const QString& rawText, const QStringList& attributes)
{
    QString text = rawText;
    // Markers count from 0: "Axis %1" with the attributes "3" and "X" gives "Axis X". A marker
    // without an attribute stays in the text.
    for (int i = 0; i < attributes.size(); ++i)
        text.replace(QLatin1Char('%') + QString::number(i), attributes.at(i));
    return text;
}

void Alarms::setCategories(const QVector<unsigned>& ids)
{
    QMutexLocker lock(&d->mutex);
    d->categoryIds = ids;
}

QVector<unsigned> Alarms::categories() const
{
    QMutexLocker lock(&d->mutex);
    return d->categoryIds;
}

int Alarms::subscribe(Subscriber subscriber, bool bReportNow)
{
    QMutexLocker lock(&d->mutex);
    auto state = std::make_shared<SubscriberState>();
    state->report = std::move(subscriber);
    const int id = d->nextSubscriber++;
    d->subscribers.insert(id, state);
    if (bReportNow) {
        const QVector<AlarmEvent> list = d->computeActive();
        // Queued while the mutex is held, so this first list precedes the report of any later
        // change.
        d->reports.post([state, list] { deliver(state, list); });
    }
    return id;
}

void Alarms::unsubscribe(int id)
{
    std::shared_ptr<SubscriberState> state;
    {
        QMutexLocker lock(&d->mutex);
        state = d->subscribers.take(id);
    }
    if (!state)
        return;
    // Taken only after the alarm mutex is released: a subscriber in the middle of a report may
    // call active() and need that mutex, and holding it here would deadlock. Once this lock is
    // obtained, no delivery runs on another thread, and queued ones find alive false.
    std::lock_guard<std::recursive_mutex> lock(state->deliveryMutex);
    state->alive = false;
}

void Alarms::waitForReports()
{
    d->reports.waitIdle();
}

void Alarms::checkState()
{
    d->publish(true);
}

} // namespace QoSim
