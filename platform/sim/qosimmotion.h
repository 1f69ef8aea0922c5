#pragma once
// Motion and status of the simulated axes, as time functions the trace
// service samples.
//
// Every axis has its own timeline in seconds of axis time (one clock for all
// axes, moved by now()/setNow()/advance(); nothing advances it on its own
// except a recording, which moves it along as it takes its rows). Speed
// is piecewise linear (ramps), position its integral; status words, torque and
// named values are piecewise constant. Speeds are in position units per
// minute (mm/min, degrees/min), as the NC shows them.

#include <QMap>
#include <QString>
#include <QVector>
#include <mutex>

#include <functional>

namespace QoSim {

struct AxisSample
{
    double position = 0.0;
    double speed = 0.0;
    double torque = 0.0;
    quint32 status = 0;
};

class Motion
{
    struct Step
    {
        double t;
        double value;
    };
    struct Timeline
    {
        double startPosition = 0.0;
        QVector<Step> speed; // breakpoints, linear between, constant after the last
        QVector<Step> status;
        QVector<Step> torque;
        QMap<QString, QVector<Step>> values;
    };

public:
    // The timelines as they stood at one moment: a search over them is not
    // disturbed by later changes.
    class Snapshot
    {
    public:
        AxisSample sample(unsigned long axis, double t) const;
        double value(unsigned long axis, const QString& key, double t, bool* known = nullptr) const;

    private:
        friend class Motion;
        QMap<unsigned long, Timeline> m_axes;
    };

    static Motion& instance();
    void reset();

    // --- the clock ---
    double now() const;
    void setNow(double t);
    void advance(double dt);

    // --- driving an axis ---
    // Position at the start of the timeline (axis time 0).
    void setStartPosition(unsigned long axis, double position);
    // The axis stands at position at time t: its timeline is shifted so.
    void placeAt(unsigned long axis, double t, double position);
    // From tStart the speed moves linearly from its value there to target in
    // duration seconds (0: a step) and stays; later ramps already set are dropped.
    void rampSpeed(unsigned long axis, double tStart, double target, double duration);
    void stop(unsigned long axis, double tStart, double duration) { rampSpeed(axis, tStart, 0.0, duration); }
    // From t on, the bits of mask in the axis' status word are set (on) or cleared.
    void setStatusBits(unsigned long axis, double t, quint32 mask, bool on);
    void setTorque(unsigned long axis, double t, double torque);
    // Any other recorded quantity, by a key the trace service maps a signal name to.
    void setValue(unsigned long axis, const QString& key, double t, double value);

    // --- reading ---
    Snapshot snapshot() const;
    AxisSample sample(unsigned long axis, double t) const;
    // A named value at t; *known is false when it was never set.
    double value(unsigned long axis, const QString& key, double t, bool* known = nullptr) const;

    // Changes between begin and end reach a snapshot of another thread all at
    // once, and the observers once at the end (batches may nest).
    void beginBatch();
    void endBatch();

    // Called (outside the lock) after every change of a timeline or the clock.
    int addObserver(std::function<void()> observer);
    void removeObserver(int id);

private:
    Motion();
    static double stepValue(const QVector<Step>& steps, double t, double before);
    static double speedAt(const Timeline& line, double t);
    static double positionAt(const Timeline& line, double t);
    static void setStep(QVector<Step>& steps, double t, double value);
    void notify();

    mutable std::recursive_mutex m_mutex; // held for the whole of a batch
    int m_batchDepth = 0;
    bool m_bBatchChanged = false;
    double m_now = 0.0;
    QMap<unsigned long, Timeline> m_axes;
    QMap<int, std::function<void()>> m_observers;
    int m_nextObserver = 1;
};

inline Motion& motion()
{
    return Motion::instance();
}

} // namespace QoSim
