#pragma once
// Drive configuration of the simulated control: the configuration state, the
// global configuration change counter and the lists of drive objects.
//
// The drive-configuration stand-in reads this state and registers an observer
// so that it can raise its change signals; the observer runs on the thread
// that changed the state, outside the area's lock.

#include <QMutex>
#include <QString>
#include <QVector>

#include <functional>

namespace QoSim {

// One entry of a drive-object list.
struct DriveObject
{
    unsigned long handle = 0;
    unsigned long typeId = 0; // 11 servo, 70 HLA, 205 KX31 module, ...
    QString name;
    unsigned long doId = 0;
    unsigned long cuBusNr = 0;
    unsigned long cuBusAddr = 0;
};

class Drives
{
public:
    // List kinds of the drive configuration.
    enum ListKind : unsigned long { ControlUnitList = 2, DriveObjectList = 4 };
    enum class Event { CfgState, ChangeCounter };
    using Observer = std::function<void(Event event, long value)>;

    // State after reset(): configuration usable, counter 1, empty lists.
    static constexpr long CfgStateUsable = 5;

    static Drives& instance();

    // Stores the state and tells the observers, also when it is unchanged
    // (the control repeats its notifications).
    void setCfgState(long state);
    long cfgState() const;
    void setChangeCounter(unsigned long counter);
    unsigned long changeCounter() const;

    void setObjects(unsigned long kind, const QVector<DriveObject>& objects);
    void addObject(unsigned long kind, const DriveObject& object);
    // The list of a kind; *known is false for a kind the configuration has no list of.
    QVector<DriveObject> objects(unsigned long kind, bool* known = nullptr) const;

    int addObserver(Observer observer);
    // Waits for a notification in progress on another thread.
    void removeObserver(int id);

    void reset();

private:
    Drives();
    void notify(Event event, long value);

    mutable QMutex m_mutex;
    QMutex m_notifyMutex{QMutex::Recursive};
    long m_cfgState = CfgStateUsable;
    unsigned long m_changeCounter = 1;
    QVector<DriveObject> m_controlUnits;
    QVector<DriveObject> m_driveObjects;
    QVector<QPair<int, Observer>> m_observers;
    int m_nextObserverId = 1;
};

inline Drives& drives()
{
    return Drives::instance();
}

} // namespace QoSim
