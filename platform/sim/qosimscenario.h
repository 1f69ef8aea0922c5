#pragma once
// What the simulated machine does during a test run: scenarios per test
// type, grouped in sets ("passing", the default, and e.g. "failing"), played
// when the operator's action happens. Times are seconds of the axis clock
// (motion()), counted from the action.

#include <QChar>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace QoSim {

struct ScenarioStep
{
    // SplInput: a safe input of the safe logic switched at its terminal;
    // SplFault: a safe input that does not reach the logic, or a safe output
    // whose terminal does not follow it, during the run.
    enum Kind { Move, Status, StopReaction, Alarm, Value, SplInput, SplFault };
    Kind kind = Move;
    double at = 0.0;         // Move, Status: seconds after the action
    double value = 0.0;      // Move: target speed (position units per minute); Value: the value
    double duration = 0.0;   // Move: ramp time, 0 = a step
    quint32 mask = 0;        // Status: bits of the status word
    bool on = true;          // Status, SplInput
    int number = 0;          // SplInput, SplFault: the input or output, from 1
    bool output = false;     // SplFault: an output (else an input)
    QChar reaction;          // StopReaction: 'A'..'F', raised at the action
    QString key;             // Value: a signal key ("r80", an NC name, or a full path on axis 0)
    unsigned long alarm = 0; // Alarm: number raised at the action, attribute 0 the axis number
};

struct Scenario
{
    QString test;    // the test type's key
    QString set;     // the set the scenario belongs to
    QString expect;  // the state the run should end in: "passed" or "failed"
    QString message; // failed: the text id the verdict's message begins with (empty: any)
    QString text;    // what the machine does, for the operator
    // Where the operator has brought the axis before acting; without it the axis starts where it stands.
    bool hasPosition = false;
    double position = 0.0;
    QVector<ScenarioStep> steps;
    // What the operator selects on the test's steps (step type, entry) before the run.
    QVector<QPair<QString, QString>> selections;
};

class Scenarios
{
public:
    static Scenarios& instance();

    static QString defaultSet() { return QStringLiteral("passing"); }

    void add(const Scenario& scenario); // after those of its test, in file order
    void clear();                       // also back to the default set
    // The set the lookups below answer from; false (set unchanged) for a set no scenario names.
    bool setActiveSet(const QString& set);
    QString activeSet() const { return m_activeSet; }
    QStringList sets() const;
    // The test's scenarios of the active set, in file order.
    QVector<const Scenario*> ofTest(const QString& test) const;
    // The test's first scenario of the active set; null without one.
    const Scenario* find(const QString& test) const;
    // The test types with a scenario in the active set, each once.
    QStringList tests() const;

    // Plays a scenario on the axis from the axis clock's now. A test type
    // that needs the acceptance-test mode (testModeNeeded above 0, the
    // catalogue's mode) plays only while the axis is in that mode: otherwise
    // the drive refuses the operator's action, nothing happens and the answer is false.
    bool play(const Scenario& scenario, unsigned long axis, int testModeNeeded) const;
    // The test's first scenario of the active set; false without one.
    bool play(const QString& test, unsigned long axis, int testModeNeeded) const;
    // The axis or one of its drives is switched to the acceptance-test mode.
    static bool inAcceptanceTestMode(unsigned long axis);
    // Ends the stop reactions and alarms the scenario raised on the axis and
    // brings the axis to rest, as the operator does after a run.
    void end(const Scenario& scenario, unsigned long axis) const;
    void end(const QString& test, unsigned long axis) const;

private:
    Scenarios();
    QVector<Scenario> m_scenarios;
    QString m_activeSet = defaultSet();
};

inline Scenarios& scenarios()
{
    return Scenarios::instance();
}

} // namespace QoSim
