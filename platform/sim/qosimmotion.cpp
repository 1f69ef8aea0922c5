/*
 * Keeps each axis as time-sorted breakpoints and computes speed, position, torque, status and
 * named values from them for the time asked, so nothing is integrated as the clock moves. Changes
 * edit the breakpoints or the clock under the mutex, release it, then call notify(), which tells
 * the observers or, in a batch, leaves that to the outermost endBatch(). Readings of an axis go
 * through a snapshot and need no lock once it is taken.
 */
#include "qosimmotion.h"

#include "qosimcontrol.h"

#include <algorithm>

namespace QoSim {

Motion& Motion::instance()
{
    static Motion s_motion;
    return s_motion;
}

Motion::Motion()
{
    control().addResetHandler(QStringLiteral("motion"), [this] { reset(); });
}

// Observers stay registered and an open batch stays open.
void Motion::reset()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_now = 0.0;
        m_axes.clear();
    }
    notify();
}

double Motion::now() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_now;
}

void Motion::setNow(double t)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_now = t;
    }
    notify();
}

void Motion::advance(double dt)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_now += dt;
    }
    notify();
}

void Motion::setStartPosition(unsigned long axis, double position)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_axes[axis].startPosition = position;
    }
    notify();
}

void Motion::placeAt(unsigned long axis, double t, double position)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        Timeline& line = m_axes[axis];
        // Only the offset moves, so the speed curve stays and positions at all other times shift
        // equally: with 10 at t and 25 wanted, startPosition grows by 15.
        line.startPosition += position - positionAt(line, t);
    }
    notify();
}

void Motion::rampSpeed(unsigned long axis, double tStart, double target, double duration)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        Timeline& line = m_axes[axis];
        // Read before the erase, which may drop the end of a ramp in progress. With a ramp from 0
        // to 600 over 0 to 2 s and a new one at 1 s, v0 is 300, and the breakpoint put there keeps
        // the first half of the old ramp.
        const double v0 = speedAt(line, tStart);
        line.speed.erase(
            std::remove_if(line.speed.begin(), line.speed.end(), [&](const Step& s) { return s.t >= tStart; }),
            line.speed.end());
        line.speed.append(Step{tStart, v0});
        // A step is a ramp of no length: the later breakpoint wins at tStart.
        line.speed.append(Step{tStart + qMax(0.0, duration), target});
    }
    notify();
}

void Motion::setStatusBits(unsigned long axis, double t, quint32 mask, bool on)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        Timeline& line = m_axes[axis];
        // The word in force at t. Setting 0x2 at 5 s over steps 0x1 at 0 s and 0x5 at 10 s gives
        // 0x3 at 5 s and 0x7 at 10 s. A double holds every 32-bit word exactly.
        const quint32 old = quint32(stepValue(line.status, t, 0.0));
        // Later steps keep their own words but take the change as well.
        for (Step& s : line.status)
            if (s.t > t)
                s.value = double(on ? (quint32(s.value) | mask) : (quint32(s.value) & ~mask));
        setStep(line.status, t, double(on ? (old | mask) : (old & ~mask)));
    }
    notify();
}

void Motion::setTorque(unsigned long axis, double t, double torque)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        setStep(m_axes[axis].torque, t, torque);
    }
    notify();
}

void Motion::setValue(unsigned long axis, const QString& key, double t, double value)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        setStep(m_axes[axis].values[key.toLower()], t, value);
    }
    notify();
}

namespace {

// A container copy that shares no data with its source.
template <class Container> Container unshared(const Container& source)
{
    Container copy(source);
    copy.detach();
    return copy;
}

} // namespace

Motion::Snapshot Motion::snapshot() const
{
    // The trace thread keeps its snapshot after the lock is gone. Implicitly
    // shared timelines would let a later change here decide by an unordered
    // look at the share count whether the trace thread still reads them, so
    // the snapshot holds copies of its own.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Snapshot snap;
    for (auto it = m_axes.constBegin(); it != m_axes.constEnd(); ++it) {
        Timeline line;
        line.startPosition = it->startPosition;
        line.speed = unshared(it->speed);
        line.status = unshared(it->status);
        line.torque = unshared(it->torque);
        for (auto v = it->values.constBegin(); v != it->values.constEnd(); ++v)
            line.values.insert(v.key(), unshared(v.value()));
        snap.m_axes.insert(it.key(), line);
    }
    return snap;
}

// Copies the timelines of all axes for one reading; for many readings, take one snapshot() and ask
// that.
AxisSample Motion::sample(unsigned long axis, double t) const
{
    return snapshot().sample(axis, t);
}

double Motion::value(unsigned long axis, const QString& key, double t, bool* known) const
{
    return snapshot().value(axis, key, t, known);
}

AxisSample Motion::Snapshot::sample(unsigned long axis, double t) const
{
    AxisSample s;
    const auto it = m_axes.constFind(axis);
    if (it == m_axes.constEnd())
        return s;
    s.speed = speedAt(*it, t);
    s.position = positionAt(*it, t);
    s.torque = stepValue(it->torque, t, 0.0);
    s.status = quint32(stepValue(it->status, t, 0.0));
    return s;
}

double Motion::Snapshot::value(unsigned long axis, const QString& key, double t, bool* known) const
{
    const auto it = m_axes.constFind(axis);
    // Lower-cased as setValue() stores it. A key is known even before its first step, where its
    // value is 0.0.
    const bool bKnown = it != m_axes.constEnd() && it->values.contains(key.toLower());
    if (known)
        *known = bKnown;
    return bKnown ? stepValue(it->values.value(key.toLower()), t, 0.0) : 0.0;
}

int Motion::addObserver(std::function<void()> observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int id = m_nextObserver++;
    m_observers.insert(id, std::move(observer));
    return id;
}

void Motion::removeObserver(int id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_observers.remove(id);
}

double Motion::stepValue(const QVector<Step>& steps, double t, double before)
{
    double value = before;
    for (const Step& s : steps) {
        if (s.t > t)
            break;
        value = s.value;
    }
    return value;
}

double Motion::speedAt(const Timeline& line, double t)
{
    const QVector<Step>& p = line.speed;
    if (p.isEmpty() || t < p.first().t)
        return 0.0;
    // Searching from the back finds the last breakpoint at or before t, so of two at the same time
    // the later one counts.
    for (int i = p.size() - 1; i >= 0; --i) {
        if (p.at(i).t > t)
            continue;
        if (i + 1 >= p.size())
            return p.at(i).value;
        const Step& a = p.at(i);
        const Step& b = p.at(i + 1);
        const double span = b.t - a.t;
        return span > 0.0 ? a.value + (b.value - a.value) * (t - a.t) / span : b.value;
    }
    return 0.0;
}

double Motion::positionAt(const Timeline& line, double t)
{
    // Integral of the piecewise linear speed (per minute) from 0 to t.
    const QVector<Step>& p = line.speed;
    double distance = 0.0;
    for (int i = 0; i < p.size(); ++i) {
        const double a = p.at(i).t;
        if (a >= t)
            break;
        const double va = p.at(i).value;
        double b = t;
        double vb = va;
        if (i + 1 < p.size()) {
            const double span = p.at(i + 1).t - a;
            // A step has no width and adds no distance; the next breakpoint carries on with the
            // new speed.
            if (span <= 0.0)
                continue;
            b = qMin(p.at(i + 1).t, t);
            vb = va + (p.at(i + 1).value - va) * (b - a) / span;
        }
        // Trapezoid area, exact for a linear ramp. From 0 to 600 over 2 s, at 1 s vb is 300 and
        // the area 150, which the division by 60 turns into 2.5 position units.
        distance += (va + vb) / 2.0 * (b - a);
    }
    return line.startPosition + distance / 60.0;
}

// Inserts in time order, which the early break in stepValue() needs; a value for exactly the same
// t replaces the old one.
void Motion::setStep(QVector<Step>& steps, double t, double value)
{
    auto it = std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.t >= t; });
    if (it != steps.end() && it->t == t)
        it->value = value;
    else
        steps.insert(it, Step{t, value});
}

// The lock stays held until the matching endBatch(), which must run on the same thread. The mutex
// is recursive, so that thread can go on calling the other methods.
void Motion::beginBatch()
{
    m_mutex.lock();
    ++m_batchDepth;
}

void Motion::endBatch()
{
    // An inner end leaves the flag for the outermost one. Decided before the unlock, after which
    // another thread may start a batch.
    const bool bNotify = --m_batchDepth == 0 && m_bBatchChanged;
    if (m_batchDepth == 0)
        m_bBatchChanged = false;
    m_mutex.unlock();
    if (bNotify)
        notify();
}

void Motion::notify()
{
    QList<std::function<void()>> observers;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Inside a batch (only its own thread gets here then) observers hear of it at the end.
        if (m_batchDepth > 0) {
            m_bBatchChanged = true;
            return;
        }
        // A copy, so that observers run unlocked and may add or remove observers themselves.
        observers = m_observers.values();
    }
    for (const auto& observer : observers)
        observer();
}

} // namespace QoSim
