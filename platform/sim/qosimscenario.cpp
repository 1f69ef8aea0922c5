#include "qosimscenario.h"

#include "qosimalarms.h"
#include "qosimcontrol.h"
#include "qosimdrives.h"
#include "qosimmd.h"
#include "qosimmotion.h"
#include "qosimspl.h"

namespace QoSim {

Scenarios& Scenarios::instance()
{
    static Scenarios s_scenarios;
    return s_scenarios;
}

Scenarios::Scenarios()
{
    // Scenarios belong to the machine description: a new machine brings its own.
    control().addResetHandler(QStringLiteral("scenario"), [this] { clear(); });
}

void Scenarios::add(const Scenario& scenario)
{
    m_scenarios.append(scenario);
}

void Scenarios::clear()
{
    m_scenarios.clear();
    m_activeSet = defaultSet();
}

bool Scenarios::setActiveSet(const QString& set)
{
    if (set != defaultSet() && !sets().contains(set))
        return false;
    m_activeSet = set;
    return true;
}

QStringList Scenarios::sets() const
{
    QStringList names;
    for (const Scenario& scenario : m_scenarios)
        if (!names.contains(scenario.set))
            names << scenario.set;
    return names;
}

QVector<const Scenario*> Scenarios::ofTest(const QString& test) const
{
    QVector<const Scenario*> found;
    for (const Scenario& scenario : m_scenarios)
        if (scenario.test == test && scenario.set == m_activeSet)
            found << &scenario;
    return found;
}

const Scenario* Scenarios::find(const QString& test) const
{
    const QVector<const Scenario*> found = ofTest(test);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList Scenarios::tests() const
{
    QStringList keys;
    for (const Scenario& scenario : m_scenarios)
        if (scenario.set == m_activeSet && !keys.contains(scenario.test))
            keys << scenario.test;
    return keys;
}

bool Scenarios::play(const QString& test, unsigned long axis, int testModeNeeded) const
{
    const Scenario* pScenario = find(test);
    return pScenario && play(*pScenario, axis, testModeNeeded);
}

namespace {

// The safe inputs the scenario switches, and its faults, as one run of the safe logic.
void playSafeLogic(const Scenario& scenario, double t0)
{
    QVector<Spl::Switch> switches;
    quint32 broken = 0;
    quint32 stuck = 0;
    for (const ScenarioStep& step : scenario.steps) {
        if (step.number < 1 || step.number > 32)
            continue;
        if (step.kind == ScenarioStep::SplInput)
            switches.append({step.at, step.number, step.on});
        else if (step.kind == ScenarioStep::SplFault)
            (step.output ? stuck : broken) |= 1u << (step.number - 1);
    }
    if (!switches.isEmpty())
        spl().play(t0, switches, broken, stuck);
}

} // namespace

bool Scenarios::inAcceptanceTestMode(unsigned long axis)
{
    const auto isOn = [](bool bKnown, const QVariant& value) {
        return bKnown && value.toString().trimmed() != QLatin1String("0") && !value.toString().trimmed().isEmpty();
    };
    // The NC's axis (mode, or the mode of the safe end positions), and the drive's own mode 9571.
    for (const QString& path : {QStringLiteral("/nck/MachineAxis/safeAcceptTestState[%1]"),
                                QStringLiteral("/nck/MachineAxis/safeAcceptTestSE[%1]")}) {
        QVariant value;
        if (isOn(machineData().var(path.arg(axis), &value), value))
            return true;
    }
    for (const DriveObject& drive : drives().objects(Drives::DriveObjectList)) {
        QVariant value;
        if (drive.axisNumber == axis &&
            isOn(machineData().param(long(drive.handle), QStringLiteral("9571"), &value), value))
            return true;
    }
    return false;
}

bool Scenarios::play(const Scenario& scenario, unsigned long axis, int testModeNeeded) const
{
    if (testModeNeeded > 0 && !inAcceptanceTestMode(axis))
        return false;
    // The motion as one change: a recording that triggers on its first step
    // must not be sampled before its last one is in.
    motion().beginBatch();
    const double t0 = motion().now();
    if (scenario.hasPosition)
        motion().placeAt(axis, t0, scenario.position);
    for (const ScenarioStep& step : scenario.steps) {
        switch (step.kind) {
        case ScenarioStep::Move:
            motion().rampSpeed(axis, t0 + step.at, step.value, step.duration);
            break;
        case ScenarioStep::Status:
            motion().setStatusBits(axis, t0 + step.at, step.mask, step.on);
            break;
        case ScenarioStep::StopReaction:
        case ScenarioStep::Alarm:
            break; // after the motion, outside its lock
        case ScenarioStep::SplInput:
        case ScenarioStep::SplFault:
            break; // the safe logic's run as a whole
        case ScenarioStep::Value:
            // The drive's torque is a quantity of the axis that the trace samples as such.
            if (step.key.compare(QLatin1String("r80"), Qt::CaseInsensitive) == 0) {
                motion().setTorque(axis, t0 + step.at, step.value);
                break;
            }
            // Full paths (R parameters, NC state) belong to no axis.
            motion().setValue(step.key.startsWith(QLatin1Char('/')) ? 0 : axis, step.key, t0 + step.at, step.value);
            break;
        }
    }
    playSafeLogic(scenario, t0);
    motion().endBatch();
    for (const ScenarioStep& step : scenario.steps) {
        if (step.kind == ScenarioStep::StopReaction)
            alarms().setStopReaction(axis, step.reaction);
        else if (step.kind == ScenarioStep::Alarm)
            alarms().raise(step.alarm, {QString::number(axis)});
    }
    return true;
}

void Scenarios::end(const QString& test, unsigned long axis) const
{
    if (const Scenario* pScenario = find(test))
        end(*pScenario, axis);
}

void Scenarios::end(const Scenario& scenario, unsigned long axis) const
{
    // The operator stops an axis that the run left moving, so that the next
    // run starts from rest where this one ended.
    motion().rampSpeed(axis, motion().now(), 0.0, 0.0);
    for (const ScenarioStep& step : scenario.steps) {
        if (step.kind == ScenarioStep::StopReaction)
            alarms().setStopReaction(axis, QChar());
        else if (step.kind == ScenarioStep::Alarm)
            alarms().clearNumber(step.alarm);
    }
}

} // namespace QoSim
