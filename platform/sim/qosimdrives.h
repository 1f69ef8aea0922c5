#pragma once
// Drive configuration of the simulated control: the configuration state, the
// global configuration change counter, the lists of drive objects, the machine
// axes and the topology texts of the hardware components.
//
// The drive-configuration stand-in reads this state and registers an observer
// so that it can raise its change signals; the observer runs on the thread
// that changed the state, outside the area's lock.

#include <QMap>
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
    unsigned long cuHandle = 0;   // the control unit the object belongs to; 0 for a control unit
    unsigned long axisNumber = 0; // the machine axis a drive serves; 0 none
    QString label;                // drive label (the axis or spindle it drives)
    QString doLabel;              // drive-object label, the identifier of the drive
    unsigned long doView = 0;     // view of the drive object's texts
    unsigned long fwVersion = 0;  // firmware of a control unit as a decimal number, 4600000 for 4.6
};

// Bits of an axis class; an axis list shows the axes whose class meets its filter.
enum AxisClass : unsigned long {
    AxisClassMachine = 0x1,    // an ordinary machine axis
    AxisClassElectronic = 0x4, // an electronic NC axis (filter 0xfffc)
};

// One machine axis of the drive configuration.
struct Axis
{
    unsigned long number = 0;
    QString name;
    QString label;
    unsigned long type = 0; // 0 linear, 1 rotary, ...
    unsigned long axisClass = AxisClassMachine;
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
    // The object with the handle in either list; false when there is none.
    bool object(unsigned long handle, DriveObject* object) const;
    // The drive objects (kind 4) that belong to a control unit, in list order.
    QVector<DriveObject> objectsOfCu(unsigned long cuHandle) const;

    void setAxes(const QVector<Axis>& axes);
    void addAxis(const Axis& axis);
    QVector<Axis> axes() const;
    bool axis(unsigned long number, Axis* axis) const;

    // What the all-drives-accessible query reports: greater than 0 when every
    // drive object can be reached; 1 after reset().
    void setDrivesAccessible(long value);
    long drivesAccessible() const;

    // Text of a hardware component of an object (component 1 of a control unit,
    // a drive's component number from its parameter 121[0]).
    void setTopologyText(unsigned long handle, long component, const QString& text);
    bool topologyText(unsigned long handle, long component, QString* text) const;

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
    QVector<Axis> m_axes;
    long m_drivesAccessible = 1;
    QMap<QPair<unsigned long, long>, QString> m_topologyTexts;
    QVector<QPair<int, Observer>> m_observers;
    int m_nextObserverId = 1;
};

inline Drives& drives()
{
    return Drives::instance();
}

} // namespace QoSim
