/*
 * Keeps the simulated drive configuration in one process-wide object whose accessors copy data in
 * and out under m_mutex, so no caller holds a reference into the lists. Changing the configuration
 * state or the change counter also goes through notify(), which calls the registered observers one
 * by one on the calling thread. m_mutex guards the data and is released before an observer runs,
 * while m_notifyMutex is held for the whole round. Where both are needed, m_notifyMutex is taken
 * first; the opposite order could deadlock.
 */
#include "qosimdrives.h"

#include "qosimcontrol.h"

#include <QMutexLocker>

#include <algorithm>
#include <iterator>

namespace QoSim {

Drives& Drives::instance()
{
    static Drives s_drives;
    return s_drives;
}

Drives::Drives()
{
    // The captured this stays valid because the single instance is a function-local static.
    control().addResetHandler(QStringLiteral("drives"), [this] { reset(); });
}

// Restores the initial values without calling notify(). The observers and m_nextObserverId are
// left alone, so registrations outlive a reset.
void Drives::reset()
{
    QMutexLocker lock(&m_mutex);
    m_cfgState = CfgStateUsable;
    m_changeCounter = 1;
    m_controlUnits.clear();
    m_driveObjects.clear();
    m_axes.clear();
    m_drivesAccessible = 1;
    m_topologyTexts.clear();
}

void Drives::setCfgState(long state)
{
    {
        QMutexLocker lock(&m_mutex);
        m_cfgState = state;
    }
    // Stands after the inner block because notify() locks m_mutex itself, and that mutex is not
    // recursive.
    notify(Event::CfgState, state);
}

long Drives::cfgState() const
{
    QMutexLocker lock(&m_mutex);
    return m_cfgState;
}

void Drives::setChangeCounter(unsigned long counter)
{
    {
        QMutexLocker lock(&m_mutex);
        m_changeCounter = counter;
    }
    notify(Event::ChangeCounter, static_cast<long>(counter));
}

unsigned long Drives::changeCounter() const
{
    QMutexLocker lock(&m_mutex);
    return m_changeCounter;
}

// Replaces the whole list; a kind other than 2 or 4 changes nothing.
void Drives::setObjects(unsigned long kind, const QVector<DriveObject>& objects)
{
    QMutexLocker lock(&m_mutex);
    if (kind == ControlUnitList)
        m_controlUnits = objects;
    else if (kind == DriveObjectList)
        m_driveObjects = objects;
}

void Drives::addObject(unsigned long kind, const DriveObject& object)
{
    QMutexLocker lock(&m_mutex);
    if (kind == ControlUnitList)
        m_controlUnits.append(object);
    else if (kind == DriveObjectList)
        m_driveObjects.append(object);
}

QVector<DriveObject> Drives::objects(unsigned long kind, bool* known) const
{
    QMutexLocker lock(&m_mutex);
    // Lets the caller tell an empty list from an unknown kind, since both return an empty vector.
    if (known)
        *known = kind == ControlUnitList || kind == DriveObjectList;
    if (kind == ControlUnitList)
        return m_controlUnits;
    if (kind == DriveObjectList)
        return m_driveObjects;
    return {};
}

bool Drives::object(unsigned long handle, DriveObject* object) const
{
    QMutexLocker lock(&m_mutex);
    // Control units are searched first, so a handle present in both lists yields the control unit.
    for (const QVector<DriveObject>* list : {&m_controlUnits, &m_driveObjects}) {
        for (const DriveObject& entry : *list) {
            if (entry.handle == handle) {
                if (object)
                    *object = entry;
                return true;
            }
        }
    }
    return false;
}

QVector<DriveObject> Drives::objectsOfCu(unsigned long cuHandle) const
{
    QMutexLocker lock(&m_mutex);
    // Counted first: a unit's list is made in one allocation, not grown object by object.
    const auto ofUnit = [cuHandle](const DriveObject& entry) { return entry.cuHandle == cuHandle; };
    QVector<DriveObject> result;
    result.reserve(static_cast<int>(std::count_if(m_driveObjects.cbegin(), m_driveObjects.cend(), ofUnit)));
    std::copy_if(m_driveObjects.cbegin(), m_driveObjects.cend(), std::back_inserter(result), ofUnit);
    return result;
}

void Drives::setAxes(const QVector<Axis>& axes)
{
    QMutexLocker lock(&m_mutex);
    m_axes = axes;
}

void Drives::addAxis(const Axis& axis)
{
    QMutexLocker lock(&m_mutex);
    m_axes.append(axis);
}

QVector<Axis> Drives::axes() const
{
    QMutexLocker lock(&m_mutex);
    return m_axes;
}

bool Drives::axis(unsigned long number, Axis* axis) const
{
    QMutexLocker lock(&m_mutex);
    for (const Axis& entry : m_axes) {
        if (entry.number == number) {
            if (axis)
                *axis = entry;
            return true;
        }
    }
    return false;
}

void Drives::setDrivesAccessible(long value)
{
    QMutexLocker lock(&m_mutex);
    m_drivesAccessible = value;
}

long Drives::drivesAccessible() const
{
    QMutexLocker lock(&m_mutex);
    return m_drivesAccessible;
}

void Drives::setTopologyText(unsigned long handle, long component, const QString& text)
{
    QMutexLocker lock(&m_mutex);
    // A second text for the same handle and component replaces the first.
    m_topologyTexts.insert(qMakePair(handle, component), text);
}

bool Drives::topologyText(unsigned long handle, long component, QString* text) const
{
    QMutexLocker lock(&m_mutex);
    auto it = m_topologyTexts.constFind(qMakePair(handle, component));
    if (it == m_topologyTexts.constEnd())
        return false;
    if (text)
        *text = *it;
    return true;
}

int Drives::addObserver(Observer observer)
{
    // The recursive mutex lets an observer register another one during its own call; the new one
    // is first called in the next round.
    QMutexLocker notifyLock(&m_notifyMutex);
    QMutexLocker lock(&m_mutex);
    const int id = m_nextObserverId++;
    m_observers.append(qMakePair(id, std::move(observer)));
    return id;
}

void Drives::removeObserver(int id)
{
    QMutexLocker notifyLock(&m_notifyMutex);
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_observers.size(); ++i) {
        if (m_observers.at(i).first == id) {
            m_observers.remove(i);
            return;
        }
    }
}

void Drives::notify(Event event, long value)
{
    // Observers may call back into this area (state queries), so they run
    // outside m_mutex; m_notifyMutex keeps a removed observer from running.
    QMutexLocker notifyLock(&m_notifyMutex);
    // Ids are collected, not functions, and each is looked up again before its call. If observer 1
    // removes observer 2 in this round, the lookup for 2 finds nothing and it is skipped.
    QVector<int> ids;
    {
        QMutexLocker lock(&m_mutex);
        for (const auto& entry : qAsConst(m_observers))
            ids.append(entry.first);
    }
    for (int id : qAsConst(ids)) {
        Observer observer;
        {
            QMutexLocker lock(&m_mutex);
            for (const auto& entry : qAsConst(m_observers))
                if (entry.first == id)
                    observer = entry.second;
        }
        if (observer)
            observer(event, value);
    }
}

} // namespace QoSim
