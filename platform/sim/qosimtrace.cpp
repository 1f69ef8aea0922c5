/*
 * Simulates a trace service: it checks a capture setup, waits for a start trigger on the motion
 * timeline, samples the signals into rows and hands these out in portions. start() only schedules
 * work; the timer thread then goes through stepArm(), stepCheckTrigger(), beginRecording(),
 * stepRecord() and stepStopped() to stepDataReady(), and calls the session's listener on the way.
 * Each session has a generation number, and raising it cancels the steps still queued. Two
 * recursive mutexes guard the state: delivery is taken before mutex wherever both are needed. A
 * caller creates a session, puts a capture setup, starts it and fetches the data with getDataBin()
 * after the DataReady event.
 */
#include "qosimtrace.h"

#include "qosimdrives.h"
#include "qosimmd.h"
#include "qosimmotion.h"

#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace QoSim {

namespace {

// The service's own thread: tasks run once their delay has passed.
class TimerThread
{
public:
    using Clock = std::chrono::steady_clock;

    // The thread may enter run() before this constructor returns, so everything run() uses has to
    // be initialised by then.
    TimerThread() : m_thread([this] { run(); }) {}
    ~TimerThread() { stop(); }

    // Ends the thread after the task it runs; tasks not yet due are dropped.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // stop() can come twice, once from Trace's destructor and once from this class's own;
        // after the first join the thread is no longer joinable. It must not be called from a
        // task, because a thread cannot join itself.
        if (m_thread.joinable())
            m_thread.join();
    }

    void post(int delayMs, std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The map is ordered by due time, and entries with equal times stay in the order they
            // were posted. A negative delay counts as 0.
            m_tasks.emplace(Clock::now() + std::chrono::milliseconds(qMax(0, delayMs)), std::move(task));
        }
        // The new task may be due before the one the thread is waiting for, so the thread has to
        // wake and look at the front again.
        m_wake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_tasks.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const auto due = m_tasks.begin()->first;
            if (Clock::now() < due) {
                // Waking up proves nothing: it can be the due time, a new task, stop() or a
                // spurious wake-up. The loop therefore checks all conditions afresh.
                m_wake.wait_until(lock, due);
                continue;
            }
            std::function<void()> task = std::move(m_tasks.begin()->second);
            m_tasks.erase(m_tasks.begin());
            // The task runs unlocked because the steps of a recording post their successors, and
            // post() takes this same non-recursive mutex. The task has already left the map, so no
            // change made meanwhile can touch it.
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::multimap<Clock::time_point, std::function<void()>> m_tasks;
    bool m_stop = false;
    // Declared last so that the mutex, the map and the flag exist before the thread starts.
    std::thread m_thread;
};

// Decides where sampleSignal() gets a value: the first four come from the axis sample, Named and
// Variable from values recorded under a key, and Time from the row's own time.
enum class Quantity { Speed, Position, Torque, Status, Named, Variable, Time };

// One column of the recording. The setup gives number and name; resolveSignal() fills in the rest,
// so that sampling needs no more name parsing.
struct Signal
{
    int number = 0;
    QString name;
    Quantity quantity = Quantity::Named;
    unsigned long axis = 0;
    QString key;
    double positionScale = 1.0; // drive units per mm of a drive-monitored position, else 1
};

struct Trigger
{
    bool used = false;
    int signal = -1; // index into the signals
    QString mode;
    double level = 0.0;
    double level2 = 0.0;
};

// A checked setup. Rates and times are in seconds, so a "rate" is the distance between two rows; a
// capacity of 0 sets no limit on the rows.
struct Capture
{
    double driveRate = 0.0;
    double servoRate = 0.0;
    double timeLimit = 0.0;
    double delay = 0.0;
    qint64 capacity = 0;
    Trigger start;
    Trigger stop;
    QVector<Signal> signalList;

    double rowRate() const
    {
        // One drive signal is enough to put the whole table on the drive rate, since all columns
        // share the same row times. Without one the servo rate counts, and the drive rate is the
        // last resort.
        for (const Signal& s : signalList)
            if (s.name.contains(QLatin1String("/DRIVE/"), Qt::CaseInsensitive) && driveRate > 0.0)
                return driveRate;
        return servoRate > 0.0 ? servoRate : driveRate;
    }
    qint64 rows() const
    {
        const double rate = rowRate();
        // Both ends of the window get a row: 1 s at 0.002 s gives 500 + 1 = 501 rows. The small
        // addition saves quotients that fall just short of a whole number, such as 0.3 / 0.1 =
        // 2.9999999999999996, from losing a row.
        qint64 n = rate > 0.0 ? qint64(std::floor(timeLimit / rate + 1e-9)) + 1 : 0;
        if (capacity > 0)
            n = qMin(n, capacity);
        return n;
    }
};

// times, ids and rows run in parallel, one entry per row, and must grow together. fetched is the
// read position of getDataBin(), counted in rows.
struct Recording
{
    QString frameHeader;
    QString descriptor;
    QVector<double> times;
    QVector<QVector<unsigned char>> ids;
    QVector<QVector<QVariant>> rows;
    int fetched = 0;
};

// A recording under way: it takes its rows as the axis clock passes them.
struct Run
{
    double triggerTime = 0.0;
    double windowStart = 0.0; // time of row 0: the trigger plus the start delay
    double rate = 0.0;
    qint64 rows = 0; // rows it will hold at most
    bool fault = false;
    bool stopRequested = false;
    // The stop trigger's search goes along with the rows.
    bool stopSearch = false;
    double stopNext = 0.0;
    double stopPrevious = 0.0;
    double stopAtArm = 0.0;
    QVector<unsigned char> ids;
};

// The state of one client session. Everything here is read and written under Impl::mutex; the
// steps of a run copy what they need and work on the copies.
struct Session
{
    int id = 0;
    QString name;
    QString creator;
    int state = TraceReserved;
    long lastError = 0;
    QString captureText;
    QString displayText;
    bool hasCapture = false;
    Capture capture;
    double armTime = 0.0;
    bool hasRecording = false; // a finished recording, ready to be fetched
    Recording recording;
    Run run;
    quint64 generation = 0; // timers of an older run find another number and do nothing
    Trace::Listener listener;
};

// In seconds; a drive sample rate has to be a whole multiple of it.
constexpr double kDriveCycle = 0.000125;
constexpr double kTriggerHorizon = 120.0; // seconds of motion searched for a start trigger

bool isMultiple(double value, double base)
{
    const double q = value / base;
    return value > 0.0 && std::fabs(q - std::round(q)) < 1e-6;
}

double attrDouble(const QXmlStreamAttributes& a, const char* name, double fallback, bool* present = nullptr)
{
    const QString n = QString::fromLatin1(name);
    // present tells that the attribute exists, not that it is a number. An unreadable rate is thus
    // reported as present with the fallback 0, which the rate checks then reject instead of
    // ignoring it.
    if (present)
        *present = a.hasAttribute(n);
    bool ok = false;
    const double v = a.value(n).toString().toDouble(&ok);
    return ok ? v : fallback;
}

// The part of a drive parameter or NC datum a signal name stands for.
Quantity quantityOf(const QString& item)
{
    static const QMap<QString, Quantity> s_drive = {
        {QStringLiteral("r21"), Quantity::Speed},     {QStringLiteral("r61"), Quantity::Speed},
        {QStringLiteral("r63"), Quantity::Speed},     {QStringLiteral("r479"), Quantity::Position},
        {QStringLiteral("r482"), Quantity::Position}, {QStringLiteral("r9713"), Quantity::Position},
        {QStringLiteral("r80"), Quantity::Torque},    {QStringLiteral("r9720"), Quantity::Status},
        {QStringLiteral("r9721"), Quantity::Status},  {QStringLiteral("r9722"), Quantity::Status},
    };
    const QString lower = item.toLower();
    // The exact parameter numbers go first; the word search below is for the NC names. Its order
    // matters too, since a name with both "vel" and "state" counts as a speed.
    if (s_drive.contains(lower))
        return s_drive.value(lower);
    if (lower.contains(QLatin1String("actpos")))
        return Quantity::Position;
    if (lower.contains(QLatin1String("vel")) || lower.contains(QLatin1String("speed")))
        return Quantity::Speed;
    if (lower.contains(QLatin1String("torque")))
        return Quantity::Torque;
    if (lower.contains(QLatin1String("status")) || lower.contains(QLatin1String("state")))
        return Quantity::Status;
    return Quantity::Named;
}

// A position the drive monitors (its axis has no safety of the NC's own) is
// recorded as the drive counts it: whole units of the drive's scaling 9574
// per mm, as the evaluation divides it back. 1 for every other axis.
double drivePositionScale(unsigned long axis)
{
    QVariant value;
    // Without this machine datum, or with safety functions enabled in it, the position stays in
    // the axis's own units.
    if (!machineData().md(MD_AREA_AXIS, long(axis), QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), &value) ||
        value.toLongLong() != 0)
        return 1.0;
    for (const DriveObject& o : drives().objects(Drives::DriveObjectList)) {
        // A drive object of the axis that lacks the parameter is passed over, as another object of
        // the same axis may have it. The first one that has it decides, even if its value is
        // unusable and the scale falls back to 1.
        if (o.axisNumber != axis || !machineData().param(long(o.handle), QStringLiteral("9574"), &value))
            continue;
        bool ok = false;
        const double scale = value.toDouble(&ok);
        return ok && scale > 0.0 ? scale : 1.0;
    }
    return 1.0;
}

// Resolves a signal name against the configuration; false when its drive or axis does not exist.
bool resolveSignal(Signal& s)
{
    static const QRegularExpression s_drive(QStringLiteral("^\\+?/DRIVE/(?:SERVO|HLA)/\\s*([rp]\\d+)\\s*\\[(\\d{7})"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression s_nck(
        QStringLiteral("^\\+?/Nck/!(?:SD|SEMA)/([^\\[\\s]+)\\s*\\[u\\d{1,2},\\s*(-?\\d{1,3})\\]"),
        QRegularExpression::CaseInsensitiveOption);
    if (s.name.startsWith(QLatin1String("%T"))) {
        // The time column needs neither an axis nor a key.
        s.quantity = Quantity::Time;
        return true;
    }
    QRegularExpressionMatch m = s_drive.match(s.name);
    if (m.hasMatch()) {
        // The seven digits are two for the bus, three for the address and two for the drive
        // object: 0300502 means bus 3, address 5, object 2. All three must match a configured
        // drive object, which then supplies the axis.
        const QString unit = m.captured(2);
        const unsigned long bus = unit.mid(0, 2).toULong();
        const unsigned long addr = unit.mid(2, 3).toULong();
        const unsigned long doId = unit.mid(5, 2).toULong();
        for (const DriveObject& o : drives().objects(Drives::DriveObjectList)) {
            if (o.cuBusNr == bus && o.cuBusAddr == addr && o.doId == doId) {
                s.axis = o.axisNumber;
                s.key = m.captured(1).toLower();
                s.quantity = quantityOf(s.key);
                if (s.quantity == Quantity::Position)
                    s.positionScale = drivePositionScale(s.axis);
                return true;
            }
        }
        return false;
    }
    m = s_nck.match(s.name);
    if (m.hasMatch()) {
        s.axis = m.captured(2).toULong();
        s.key = m.captured(1).toLower();
        s.quantity = quantityOf(s.key);
        if (s.quantity == Quantity::Position)
            s.positionScale = drivePositionScale(s.axis);
        return drives().axis(s.axis, nullptr);
    }
    // A name of neither form is kept whole as a variable path on axis 0. It is accepted unchecked;
    // if nothing is known under it, it samples as 0.
    s.quantity = Quantity::Variable;
    s.key = s.name;
    return true;
}

double sampleSignal(const Motion::Snapshot& motion, const Signal& s, double t, double tRecord)
{
    switch (s.quantity) {
    case Quantity::Speed:
        return motion.sample(s.axis, t).speed;
    case Quantity::Position:
        // Whole drive units, as a drive would count them: 1.2346 mm at a scale of 1000 is recorded
        // as 1235. Triggers on such a signal compare these scaled values too.
        if (s.positionScale != 1.0)
            return std::round(motion.sample(s.axis, t).position * s.positionScale);
        return motion.sample(s.axis, t).position;
    case Quantity::Torque:
        return motion.sample(s.axis, t).torque;
    case Quantity::Status:
        return double(motion.sample(s.axis, t).status);
    case Quantity::Time:
        return tRecord;
    case Quantity::Named:
    case Quantity::Variable:
        break;
    }
    bool known = false;
    // A value on the timeline takes precedence, because it can change during the recording. Only a
    // variable without one falls back to its fixed value in the machine data.
    const double v = motion.value(s.axis, s.key, t, &known);
    if (known)
        return v;
    QVariant var;
    if (s.quantity == Quantity::Variable && machineData().var(s.key, &var))
        return var.toDouble();
    return 0.0;
}

// Decides for a single sample. The level modes need only v, the edge modes also the sample before,
// and valueChanged compares with the value at arming, so it keeps holding until the signal returns
// to that value. An unknown mode never holds.
bool triggerHolds(const Trigger& trig, double v, double previous, double atArm)
{
    const QString& m = trig.mode;
    if (m == QLatin1String("greater"))
        return v > trig.level;
    if (m == QLatin1String("less"))
        return v < trig.level;
    if (m == QLatin1String("equalTo"))
        return v == trig.level;
    if (m == QLatin1String("outsideRange"))
        return v > qMax(trig.level, trig.level2) || v < qMin(trig.level, trig.level2);
    if (m == QLatin1String("atBitmask")) {
        const quint32 mask = quint32(trig.level);
        // All bits of the mask must be set: with mask 6, a status of 2 does not fire and a status
        // of 7 does.
        return (quint32(v) & mask) == mask;
    }
    if (m == QLatin1String("valueChanged"))
        return v != atArm;
    // Sitting on the level counts as not yet above it. With level 10 the samples 10 and then 10.5
    // fire, while 10.5 and then 11 do not.
    if (m == QLatin1String("positiveEdge"))
        return previous <= trig.level && v > trig.level;
    if (m == QLatin1String("negativeEdge"))
        return previous >= trig.level && v < trig.level;
    return false;
}

// The search step is the row distance but at least 1 ms, which keeps a long search affordable: 120
// s take about 120000 samples rather than 960000 at 0.000125 s. Trigger times are accurate only to
// this step.
double triggerStep(const Capture& c)
{
    return qMax(c.rowRate(), 0.001);
}

// Walks the trigger from *next (armed at `from`, where its signal had atArm)
// up to `to`: true with the first time it holds; *next and *previous carry the
// walk on to a later call.
bool walkTrigger(const Motion::Snapshot& motion, const Capture& c, const Trigger& trig, double from, double to,
                 double atArm, double* next, double* previous, double* at)
{
    if (trig.signal < 0 || trig.signal >= c.signalList.size())
        return false;
    const Signal& s = c.signalList.at(trig.signal);
    const double step = triggerStep(c);
    // The small allowance keeps the sample at the end itself in the walk when the added steps have
    // drifted slightly past it.
    for (double t = *next; t <= to + 1e-12; t += step) {
        const double v = sampleSignal(motion, s, t, t - from);
        if (triggerHolds(trig, v, *previous, atArm)) {
            *at = t;
            *next = t + step;
            return true;
        }
        *previous = v;
        *next = t + step;
    }
    return false;
}

double triggerValueAtArm(const Motion::Snapshot& motion, const Capture& c, const Trigger& trig, double from)
{
    if (trig.signal < 0 || trig.signal >= c.signalList.size())
        return 0.0;
    return sampleSignal(motion, c.signalList.at(trig.signal), from, 0.0);
}

// First time in [from, to] at which the trigger holds; false when never.
bool findTrigger(const Motion::Snapshot& motion, const Capture& c, const Trigger& trig, double from, double to,
                 double* at)
{
    // The value at arming also serves as the sample before the first one. A signal already above
    // the level when armed therefore gives no positive edge until it has dropped to the level and
    // risen again.
    const double atArm = triggerValueAtArm(motion, c, trig, from);
    double next = from;
    double previous = atArm;
    return walkTrigger(motion, c, trig, from, to, atArm, &next, &previous, at);
}

// Parses and checks a capture setup; 0 or the service's code with the offset of the fault.
long parseCapture(const QString& text, Capture* c, long* offset)
{
    // Rates and limits are accepted on whichever element carries them. Triggers are only noted
    // while reading and tied to their signals at the end, so they may stand before the signals in
    // the text.
    QXmlStreamReader reader(text);
    QMap<QString, int> numberToIndex;
    QString startSignal;
    QString stopSignal;
    bool root = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QStringRef name = reader.name();
        const long here = long(reader.characterOffset());
        if (!root) {
            if (name != QLatin1String("traceCaptureSetup")) {
                *offset = here;
                return TRACE_ERR_XML_PARSE;
            }
            root = true;
        }
        bool present = false;
        const double drive = attrDouble(a, "driveSampleRate1", 0.0, &present);
        if (present) {
            if (!isMultiple(drive, kDriveCycle)) {
                *offset = long(text.indexOf(QLatin1String("driveSampleRate1")));
                return TRACE_ERR_TIMESLICE;
            }
            c->driveRate = drive;
        }
        const double servo = attrDouble(a, "servoSampleRate", 0.0, &present);
        if (present) {
            QVariant cycle;
            const bool known = machineData().md(MD_AREA_GENERAL, 0, QStringLiteral("$MN_POSCTRL_CYCLE_TIME"), &cycle);
            // The servo rate must fit the position control cycle if the machine data has one;
            // otherwise being positive is enough.
            if (servo <= 0.0 || (known && !isMultiple(servo, cycle.toDouble()))) {
                *offset = long(text.indexOf(QLatin1String("servoSampleRate")));
                return TRACE_ERR_IPOSVOTIME_BAD;
            }
            c->servoRate = servo;
        }
        for (const char* ipo : {"ipo1SampleRate", "ipo2SampleRate"}) {
            const double rate = attrDouble(a, ipo, 0.0, &present);
            // Compared with the servo rate read so far, on this element or an earlier one.
            if (present && c->servoRate > 0.0 && !isMultiple(rate, c->servoRate)) {
                *offset = long(text.indexOf(QLatin1String(ipo)));
                return TRACE_ERR_IPOSVOTIME_BAD;
            }
        }
        // The current value is the fallback, so elements without a time limit leave an earlier one
        // in place.
        c->timeLimit = attrDouble(a, "timeLimit", c->timeLimit);
        if (a.hasAttribute(QLatin1String("capacity")))
            c->capacity = a.value(QLatin1String("capacity")).toLongLong();
        if (name == QLatin1String("startTrigger")) {
            // A start trigger without this attribute counts as used; only the text "false" turns
            // it off.
            c->start.used = a.value(QLatin1String("useStartTrigger")) != QLatin1String("false");
            c->start.mode = a.value(QLatin1String("mode")).toString();
            c->start.level = attrDouble(a, "level", 0.0);
            // With one level given, outsideRange means a range around zero: level 5 fires above 5
            // or below -5.
            c->start.level2 = attrDouble(a, "level2", -c->start.level);
            c->delay = attrDouble(a, "delay", 0.0);
            startSignal = a.value(QLatin1String("signal")).toString();
        } else if (name == QLatin1String("stopTrigger")) {
            c->stop.used = true;
            c->stop.mode = a.value(QLatin1String("mode")).toString();
            c->stop.level = attrDouble(a, "level", 0.0);
            stopSignal = a.value(QLatin1String("signal")).toString();
        } else if (name == QLatin1String("traceSignal")) {
            Signal s;
            s.number = a.value(QLatin1String("id")).toInt();
            s.name = a.value(QLatin1String("name")).toString();
            // Signal numbers have to fit into one byte, because each row carries them as unsigned
            // char, and they must be unique, because the triggers refer to them. A signal whose
            // drive or axis is not configured is refused here rather than recorded as zeros.
            if (s.number <= 0 || s.number > 255 || numberToIndex.contains(QString::number(s.number)) ||
                !resolveSignal(s)) {
                *offset = here;
                return TRACE_ERR_SIGNAL_REJECTED;
            }
            numberToIndex.insert(QString::number(s.number), c->signalList.size());
            c->signalList.append(s);
        }
    }
    // Reading also ends on broken or truncated XML, so the error is looked at only after the loop.
    // A text without any element ends up here as well.
    if (reader.hasError() || !root) {
        *offset = long(reader.characterOffset());
        return TRACE_ERR_XML_PARSE;
    }
    if (c->timeLimit <= 0.0 || c->rowRate() <= 0.0 || c->signalList.isEmpty()) {
        *offset = long(text.indexOf(QLatin1String("timeLimit")));
        return TRACE_ERR_INVALID_PARAMETER;
    }
    c->start.signal = numberToIndex.value(startSignal, -1);
    c->stop.signal = numberToIndex.value(stopSignal, -1);
    // A start trigger that names no known signal is dropped, and the recording then begins at
    // arming. A stop trigger without a signal never fires, so the recording runs for its full
    // length.
    if (c->start.signal < 0)
        c->start.used = false;
    return 0;
}

} // namespace

struct Trace::Impl
{
    // Guards everything below except the timer thread, which has its own lock. It must not be held
    // when a listener is called, or the order of delivery before mutex would be reversed.
    mutable std::recursive_mutex mutex;
    std::recursive_mutex delivery; // held while a listener runs
    QMap<int, Session> sessions;
    QMap<QString, QString> passwords;
    int nextId = 1;
    int stepDelayMs = 10;
    int portionRows = 1000;
    int recordingStepRows = 2000;
    qint64 maxSamples = 2000000;
    bool faultNext = false;
    int lastRows = 0;
    TimerThread timers; // last: stopped first

    bool passwordOk(const QString& client, const QString& password) const
    {
        // The first test is needed because value() gives an empty string for an unknown client,
        // which would equal an empty password.
        return passwords.contains(client) && passwords.value(client) == password;
    }

    // The pointer is good only while mutex is held, since another thread may delete the session
    // afterwards. Each step therefore looks its session up again after every unlocked stretch.
    Session* find(int id)
    {
        auto it = sessions.find(id);
        return it == sessions.end() ? nullptr : &*it;
    }

    void emitEvent(int id, Event event, int state, long error, unsigned long value)
    {
        // Held for the whole call, so that setListener(), close(), deleteSession() and reset() on
        // another thread wait until a running listener has returned. A listener may itself call
        // them, as the lock is recursive.
        std::lock_guard<std::recursive_mutex> deliveryLock(delivery);
        Listener listener;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Session* s = find(id);
            if (!s)
                return;
            // A copy, so the call still has a valid target if the listener replaces itself or
            // deletes its session.
            listener = s->listener;
        }
        if (listener)
            listener(event, state, error, value);
    }

    void setState(int id, int state, long error = 0)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Session* s = find(id);
            if (!s)
                return;
            s->state = state;
            s->lastError = error;
        }
        // Sent after the mutex is released. Until the listener hears of the new state,
        // sessionState() on another thread may already report it.
        emitEvent(id, Event::StateChange, state, error, 0);
    }

    // Schedules a step of a run; it does nothing when the run was replaced meanwhile.
    void schedule(int id, quint64 generation, void (Impl::*step)(int))
    {
        int delay = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            delay = stepDelayMs;
        }
        // A queued task must not keep the service alive, so it holds only a weak reference and
        // takes a strong one while it runs.
        std::weak_ptr<Impl> weak = self;
        timers.post(delay, [weak, id, generation, step] {
            std::shared_ptr<Impl> impl = weak.lock();
            if (!impl)
                return;
            {
                std::lock_guard<std::recursive_mutex> lock(impl->mutex);
                Session* s = impl->find(id);
                // This covers start(), stop() and close(), which raise the generation, and
                // deletion. The check ends with the lock, so steps that depend on the state test
                // it again themselves.
                if (!s || s->generation != generation)
                    return;
            }
            ((*impl).*step)(id);
        });
    }

    void stepArm(int id)
    {
        quint64 generation = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Session* s = find(id);
            if (!s)
                return;
            // Set before the state becomes armed, because a change of the motion may start a
            // trigger search from this time as soon as the state is visible.
            s->armTime = motion().now();
            generation = s->generation;
        }
        setState(id, TraceArmed);
        schedule(id, generation, &Impl::stepCheckTrigger);
    }

    // Armed: records once the start trigger fires on the timeline.
    void stepCheckTrigger(int id)
    {
        Capture c;
        double armTime = 0.0;
        quint64 generation = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Session* s = find(id);
            if (!s || s->state != TraceArmed)
                return;
            c = s->capture;
            armTime = s->armTime;
            generation = s->generation;
        }
        // Without a start trigger the recording begins at the arming time.
        double at = armTime;
        // The search may take many samples, so it runs on a snapshot and without the mutex. Each
        // new search starts again at the arming time, since the motion after it may have been
        // changed in the meantime.
        const Motion::Snapshot snap = motion().snapshot();
        // Not yet: the next change of the motion looks again.
        if (c.start.used && !findTrigger(snap, c, c.start, armTime, armTime + kTriggerHorizon, &at))
            return;
        beginRecording(id, generation, at, snap);
    }

    void recheckArmed()
    {
        QVector<QPair<int, quint64>> armed;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            for (const Session& s : qAsConst(sessions))
                if (s.state == TraceArmed)
                    armed.append(qMakePair(s.id, s.generation));
        }
        // Several searches may be queued for one session. That does no harm: the first to find the
        // trigger changes the state, and beginRecording() and stepCheckTrigger() refuse the
        // others.
        for (const auto& entry : qAsConst(armed))
            schedule(entry.first, entry.second, &Impl::stepCheckTrigger);
    }

    // The trigger fired at triggerTime: the recording starts there (plus the
    // delay) and takes its rows step by step as the clock runs.
    void beginRecording(int id, quint64 generation, double triggerTime, const Motion::Snapshot& snap,
                        bool stopRequested = false)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Session* s = find(id);
            // The trigger search or the queue lay between the caller's check and this one, so
            // generation and state are tested again under the lock.
            if (!s || s->generation != generation || s->state != TraceArmed)
                return;
            const Capture& c = s->capture;
            Run run;
            run.triggerTime = triggerTime;
            // A negative delay records the time before the trigger: a trigger at 12.0 s with a
            // delay of -0.5 s puts row 0 at 11.5 s.
            run.windowStart = triggerTime + c.delay;
            run.rate = c.rowRate();
            // At least one row, so the recording has something to end with.
            run.rows = qMax<qint64>(c.rows(), 1);
            run.fault = faultNext;
            // The request is used up by the first recording to begin, whichever session it belongs
            // to.
            faultNext = false;
            run.stopRequested = stopRequested;
            run.stopSearch = c.stop.used;
            run.stopNext = triggerTime;
            // The stop trigger counts from the moment the start trigger fired, not from arming;
            // its edges and changes are measured against the value at that moment.
            run.stopAtArm = triggerValueAtArm(snap, c, c.stop, triggerTime);
            run.stopPrevious = run.stopAtArm;
            Recording r;
            for (const Signal& sig : qAsConst(c.signalList)) {
                run.ids.append(static_cast<unsigned char>(sig.number));
                // The data types named here must agree with the value types stepRecord() stores:
                // unsigned for status words, whole numbers for scaled positions, double for the
                // rest.
                const bool bits = sig.quantity == Quantity::Status;
                const bool counts = sig.positionScale != 1.0;
                r.descriptor += QStringLiteral("<dataSignal id=\"f%1\" key=\"%2\" dataType=\"%3\"/>")
                                    .arg(sig.number)
                                    .arg(sig.name.toHtmlEscaped(), bits     ? QStringLiteral("uint32")
                                                                   : counts ? QStringLiteral("dword")
                                                                            : QStringLiteral("double"));
            }
            s->run = run;
            s->recording = r;
            s->hasRecording = false;
        }
        setState(id, TraceRecording);
        schedule(id, generation, &Impl::stepRecord);
    }

    // One step of a recording: the rows up to the next step's worth, from the
    // motion as it stands now; the clock moves on to the last row taken.
    void stepRecord(int id)
    {
        Capture c;
        Run run;
        int recorded = 0;
        int stepRows = 1;
        quint64 generation = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Session* s = find(id);
            if (!s || s->state != TraceRecording)
                return;
            c = s->capture;
            run = s->run;
            recorded = s->recording.rows.size();
            stepRows = recordingStepRows;
            generation = s->generation;
        }
        const Motion::Snapshot snap = motion().snapshot();
        // n is the number of rows at which the recording ends, end the number reached after this
        // step. With 5001 rows and 2000 per step, end goes 2000, 4000, 5001. A stop can only lower
        // n, and never below the rows already taken.
        qint64 n = run.rows;
        if (run.stopRequested) {
            // Stopped: what the clock has passed is all there is.
            const double passed = motion().now() - run.windowStart;
            // Row 0 counts as passed at once: 0.25 s into the window at 0.01 s per row gives 25 +
            // 1 = 26 rows. A window that has not begun yet still yields one row.
            const qint64 upToNow = passed < 0.0 ? 1 : qint64(std::floor(passed / run.rate + 1e-9)) + 1;
            n = qMin(n, qMax<qint64>(qMax<qint64>(upToNow, recorded), 1));
        }
        qint64 end = qMin(n, qint64(recorded) + qMax(1, stepRows));
        if (run.stopSearch) {
            double stopAt = 0.0;
            // The search goes only as far as the last row of this step, because the motion beyond
            // it may still change before the next one.
            const double to = run.windowStart + double(end - 1) * run.rate;
            if (walkTrigger(snap, c, c.stop, run.triggerTime, to, run.stopAtArm, &run.stopNext, &run.stopPrevious,
                            &stopAt)) {
                run.stopSearch = false;
                // The row at the stop time is the last one kept: a trigger 0.1 s into the window
                // at 0.01 s per row leaves 11 rows. If it fires before the window begins, one row
                // remains.
                n = qMin(n, qMax<qint64>(qint64(std::floor((stopAt - run.windowStart) / run.rate + 1e-9)) + 1, 1));
                n = qMax<qint64>(n, recorded);
                end = qMin(end, n);
            }
        }
        QVector<double> times;
        QVector<QVector<QVariant>> rows;
        for (qint64 i = recorded; i < end; ++i) {
            // Computed from the row number instead of added up, so that rounding errors do not
            // pile up over a long recording or between steps.
            const double tRec = double(i) * run.rate;
            QVector<QVariant> row;
            for (const Signal& sig : qAsConst(c.signalList)) {
                const double v = sampleSignal(snap, sig, run.windowStart + tRec, tRec);
                if (sig.quantity == Quantity::Status)
                    row.append(QVariant(uint(v)));
                else if (sig.positionScale != 1.0)
                    row.append(QVariant(qint64(v)));
                else
                    row.append(QVariant(v));
            }
            times.append(tRec);
            rows.append(row);
        }
        const bool finished = end >= n;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Session* s = find(id);
            // The rows were sampled without the lock. If the session was closed, deleted or
            // restarted in that time, they are thrown away.
            if (!s || s->generation != generation || s->state != TraceRecording)
                return;
            // A stop that came meanwhile is seen by the next step.
            run.stopRequested = s->run.stopRequested;
            s->run = run;
            Recording& r = s->recording;
            r.times += times;
            r.rows += rows;
            for (int i = 0; i < rows.size(); ++i)
                r.ids.append(run.ids);
            if (finished) {
                r.frameHeader = QStringLiteral("<frameHeader frame=\"1\" samples=\"%1\" sampleRate=\"%2\"/>")
                                    .arg(r.rows.size())
                                    .arg(QString::number(run.rate, 'g', 6));
                // A faulty run keeps its rows, but they cannot be fetched.
                s->hasRecording = !run.fault;
                lastRows = r.rows.size();
            }
        }
        const double last = run.windowStart + double(qMax<qint64>(end, 1) - 1) * run.rate;
        // The clock is only moved forward. Another recording or the simulation may already have
        // taken it past this row.
        if (motion().now() < last)
            motion().setNow(last);
        if (!finished)
            schedule(id, generation, &Impl::stepRecord);
        else if (run.fault)
            setState(id, TraceFault, TRACE_ERR_INVALID_STATE);
        else
            stepStopped(id, generation);
    }

    void stepStopped(int id, quint64 generation)
    {
        setState(id, TraceStopped);
        // DataReady comes as a separate step after the stopped state, so a listener sees the two
        // in this order with the step delay between them.
        schedule(id, generation, &Impl::stepDataReady);
    }

    void stepDataReady(int id)
    {
        unsigned long intervals = 0;
        {
            std::lock_guard<std::recursive_mutex> lock(mutex);
            Session* s = find(id);
            if (!s)
                return;
            const int rows = s->recording.rows.size();
            // The number of getDataBin() calls needed, rounded up: 2500 rows in portions of 1000
            // make 3.
            intervals = static_cast<unsigned long>((rows + portionRows - 1) / qMax(1, portionRows));
        }
        emitEvent(id, Event::DataReady, TraceStopped, 0, intervals);
    }

    std::weak_ptr<Impl> self;
};

Trace& Trace::instance()
{
    static Trace s_trace;
    return s_trace;
}

// A task that runs at exit holds the service's state: the thread ends before
// the state goes, so the last reference is never released on the thread itself
// (whose end would then wait for itself).
Trace::~Trace()
{
    d->timers.stop();
}

Trace::Trace() : d(std::make_shared<Impl>())
{
    // Must be set before anything is scheduled; with an empty reference the queued tasks would do
    // nothing.
    d->self = d;
    // The observer stays registered with the motion, so it holds a weak reference and falls silent
    // once the service is gone.
    std::weak_ptr<Impl> weak = d;
    motion().addObserver([weak] {
        if (std::shared_ptr<Impl> impl = weak.lock())
            impl->recheckArmed();
    });
    control().addResetHandler(QStringLiteral("trace"), [this] { reset(); });
}

void Trace::reset()
{
    // Waits for a listener that is running on the timer thread. Steps still in the queue then find
    // no session and end.
    std::lock_guard<std::recursive_mutex> deliveryLock(d->delivery);
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    d->sessions.clear();
    d->passwords.clear();
    d->nextId = 1;
    // These values repeat the initial ones in Impl, and the two places must be kept the same.
    d->stepDelayMs = 10;
    d->portionRows = 1000;
    d->recordingStepRows = 2000;
    d->maxSamples = 2000000;
    d->faultNext = false;
    d->lastRows = 0;
}

void Trace::setClientPassword(const QString& client, const QString& password)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    d->passwords.insert(client, password);
}

void Trace::setStepDelayMs(int ms)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Read when a step is scheduled, so steps already queued keep their old delay.
    d->stepDelayMs = qMax(0, ms);
}

void Trace::setPortionRows(int rows)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Also the basis of the count sent with DataReady; a change between that event and the
    // fetching makes the announced number of portions differ from the real one.
    d->portionRows = qMax(1, rows);
}

void Trace::setRecordingStepRows(int rows)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    d->recordingStepRows = qMax(1, rows);
}

void Trace::setMaxSamples(qint64 count)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Applied when a setup is put; setups already accepted are not checked again.
    d->maxSamples = count;
}

void Trace::setFaultOnNextRecording(bool fault)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    d->faultNext = fault;
}

// Places a session directly in the list, in the given state and without password or name check. It
// has no capture setup, so start() refuses it until one is put.
void Trace::addSession(const QString& name, const QString& creator, int state)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session s;
    s.id = d->nextId++;
    s.name = name;
    s.creator = creator;
    s.state = state;
    d->sessions.insert(s.id, s);
}

long Trace::activeSessions(long& count)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    count = d->sessions.size();
    return 0;
}

long Trace::querySessions(const QString& client, const QString& password, QStringList& names, QVector<int>& states,
                          QStringList& creators)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (!d->passwordOk(client, password))
        return TRACE_ERR_NO_PRIVILEGE;
    // The three lists run in parallel, in the order in which the sessions were created. On a
    // refused password they are left untouched.
    names.clear();
    states.clear();
    creators.clear();
    for (const Session& s : qAsConst(d->sessions)) {
        names.append(s.name);
        states.append(s.state);
        creators.append(s.creator);
    }
    return 0;
}

long Trace::createSession(const QString& client, const QString& password, const QString& name, int* id)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (!d->passwordOk(client, password))
        return TRACE_ERR_NO_PRIVILEGE;
    if (name.isEmpty())
        return TRACE_ERR_INVALID_NAME;
    for (const Session& s : qAsConst(d->sessions))
        if (s.name == name)
            return TRACE_ERR_DUPLICATE_NAME;
    Session s;
    // Numbers are not given out again after a deletion, only after reset(), so an old number does
    // not reach a newer session.
    s.id = d->nextId++;
    s.name = name;
    s.creator = client;
    d->sessions.insert(s.id, s);
    *id = s.id;
    return 0;
}

long Trace::deleteSession(const QString& client, const QString& password, const QString& name)
{
    std::lock_guard<std::recursive_mutex> deliveryLock(d->delivery);
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (!d->passwordOk(client, password))
        return TRACE_ERR_NO_PRIVILEGE;
    for (auto it = d->sessions.begin(); it != d->sessions.end(); ++it) {
        if (it->name != name)
            continue;
        // Only the client that created the session may delete it, whatever password another client
        // has.
        if (it->creator != client)
            return TRACE_ERR_NO_PRIVILEGE;
        d->sessions.erase(it);
        return 0;
    }
    return TRACE_ERR_SESSION_NOT_FOUND;
}

void Trace::setListener(int id, Listener listener)
{
    // Once this returns, the previous listener is no longer running on another thread, and its
    // owner may be destroyed. An unknown session is ignored.
    std::lock_guard<std::recursive_mutex> deliveryLock(d->delivery);
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (Session* s = d->find(id))
        s->listener = std::move(listener);
}

long Trace::putCaptureSetup(int id, const QString& setup, long& errorOffset)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session* s = d->find(id);
    if (!s)
        return TRACE_ERR_SESSION_NOT_FOUND;
    if (s->state == TraceArmed || s->state == TraceRecording)
        return TRACE_ERR_INVALID_STATE;
    // Parsed into a local, so a refused setup leaves the previous one in force.
    Capture c;
    errorOffset = 0;
    const long code = parseCapture(setup, &c, &errorOffset);
    if (code != 0)
        return code;
    // The limit counts single values, rows times signals: 60001 rows of 40 signals are 2400040 and
    // exceed the default of 2000000.
    if (c.rows() * c.signalList.size() > d->maxSamples) {
        errorOffset = long(setup.indexOf(QLatin1String("timeLimit")));
        return TRACE_ERR_MAXCAPACITY;
    }
    s->capture = c;
    s->captureText = setup;
    s->hasCapture = true;
    s->hasRecording = false;
    // Set directly, without a StateChange event: the caller learns the result from the return
    // value.
    s->state = TraceReady;
    return 0;
}

long Trace::putDisplaySetup(int id, const QString& setup, long& errorOffset)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session* s = d->find(id);
    if (!s)
        return TRACE_ERR_SESSION_NOT_FOUND;
    // The display setup is checked only for being well-formed XML; its content is stored unread,
    // in whatever state the session is.
    QXmlStreamReader reader(setup);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        errorOffset = long(reader.characterOffset());
        return TRACE_ERR_XML_PARSE;
    }
    errorOffset = 0;
    s->displayText = setup;
    return 0;
}

long Trace::start(int id)
{
    quint64 generation = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        Session* s = d->find(id);
        if (!s)
            return TRACE_ERR_SESSION_NOT_FOUND;
        if (!s->hasCapture || s->state == TraceArmed || s->state == TraceRecording)
            return TRACE_ERR_INVALID_STATE;
        s->hasRecording = false;
        // A second start before the first has armed replaces it, since the older step finds
        // another generation. The state itself changes only when stepArm() runs, so a return of 0
        // means accepted, not armed.
        generation = ++s->generation;
    }
    d->schedule(id, generation, &Impl::stepArm);
    return 0;
}

long Trace::stop(int id)
{
    bool armed = false;
    double armTime = 0.0;
    quint64 generation = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        Session* s = d->find(id);
        if (!s)
            return TRACE_ERR_SESSION_NOT_FOUND;
        if (s->state == TraceRecording) {
            // The recording ends where the clock stands: its next step stops it.
            s->run.stopRequested = true;
            // The generation stays as it is here, because the recording's own next step has to run
            // to finish it.
            return 0;
        }
        armed = s->state == TraceArmed;
        armTime = s->armTime;
        // A start that has not armed yet is cancelled by this too.
        generation = ++s->generation; // a pending trigger search ends here
    }
    if (armed) {
        // Stopped before its trigger: the recording holds what the clock passed since it was armed.
        std::weak_ptr<Impl> weak = d;
        // Posted rather than called, so that the listener hears of it on the timer thread like
        // every other event, not inside stop(). The arming time takes the place of the trigger
        // time.
        d->timers.post(0, [weak, id, generation, armTime] {
            if (std::shared_ptr<Impl> impl = weak.lock())
                impl->beginRecording(id, generation, armTime, motion().snapshot(), true);
        });
    }
    return 0;
}

long Trace::clearData(int id)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session* s = d->find(id);
    if (!s)
        return TRACE_ERR_SESSION_NOT_FOUND;
    s->hasRecording = false;
    // Also puts the read position back to 0. The capture setup is kept, so the session can be
    // started again.
    s->recording = Recording();
    if (s->state == TraceStopped)
        s->state = TraceReady;
    return 0;
}

long Trace::close(int id)
{
    std::lock_guard<std::recursive_mutex> deliveryLock(d->delivery);
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session* s = d->find(id);
    if (!s)
        return TRACE_ERR_SESSION_NOT_FOUND;
    // Queued steps of the session end here. The session itself stays in the list as unloaded until
    // it is deleted.
    ++s->generation;
    s->listener = Listener();
    s->state = TraceUnloaded;
    return 0;
}

long Trace::captureSetup(int id, QString& setup) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session* s = d->find(id);
    if (!s)
        return TRACE_ERR_SESSION_NOT_FOUND;
    setup = s->captureText;
    return 0;
}

long Trace::displaySetup(int id, QString& setup) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session* s = d->find(id);
    if (!s)
        return TRACE_ERR_SESSION_NOT_FOUND;
    setup = s->displayText;
    return 0;
}

long Trace::sessionState(int id, int& state, long& error) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session* s = d->find(id);
    if (!s)
        return TRACE_ERR_SESSION_NOT_FOUND;
    state = s->state;
    error = s->lastError;
    return 0;
}

long Trace::getDataBin(int id, TracePortion& portion)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Session* s = d->find(id);
    if (!s)
        return TRACE_ERR_SESSION_NOT_FOUND;
    if (!s->hasRecording)
        return TRACE_ERR_INVALID_STATE;
    Recording& r = s->recording;
    // Each call continues where the last one ended: 2500 rows come as 1000, 1000 and 500, the last
    // with more false. A further call returns no rows. Header and descriptor come with every
    // portion, and the header gives the row count of the whole recording.
    const int from = r.fetched;
    const int count = qMin(d->portionRows, r.rows.size() - from);
    portion.frameHeader = r.frameHeader;
    portion.descriptor = r.descriptor;
    portion.times = r.times.mid(from, count);
    portion.signalIds = r.ids.mid(from, count);
    portion.rows = r.rows.mid(from, count);
    r.fetched = from + count;
    portion.more = r.fetched < r.rows.size();
    return 0;
}

QVector<TraceSessionInfo> Trace::sessions() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    QVector<TraceSessionInfo> result;
    for (const Session& s : qAsConst(d->sessions))
        result.append(TraceSessionInfo{s.name, s.state, s.creator});
    return result;
}

int Trace::lastRecordingRows() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Counts the most recently finished recording of any session, faulty ones included; 0 before
    // the first.
    return d->lastRows;
}

} // namespace QoSim
