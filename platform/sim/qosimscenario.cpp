#include "qosimscenario.h"

#include "qosimalarms.h"
#include "qosimcontrol.h"
#include "qosimmotion.h"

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
    for (Scenario& existing : m_scenarios) {
        if (existing.test == scenario.test) {
            existing = scenario;
            return;
        }
    }
    m_scenarios.append(scenario);
}

void Scenarios::clear()
{
    m_scenarios.clear();
}

const Scenario* Scenarios::find(const QString& test) const
{
    for (const Scenario& scenario : m_scenarios)
        if (scenario.test == test)
            return &scenario;
    return nullptr;
}

QStringList Scenarios::tests() const
{
    QStringList keys;
    for (const Scenario& scenario : m_scenarios)
        keys << scenario.test;
    return keys;
}

bool Scenarios::play(const QString& test, unsigned long axis) const
{
    const Scenario* pScenario = find(test);
    if (!pScenario)
        return false;
    // The motion as one change: a recording that triggers on its first step
    // must not be sampled before its last one is in.
    motion().beginBatch();
    const double t0 = motion().now();
    if (pScenario->hasPosition)
        motion().placeAt(axis, t0, pScenario->position);
    for (const ScenarioStep& step : pScenario->steps) {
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
    motion().endBatch();
    for (const ScenarioStep& step : pScenario->steps) {
        if (step.kind == ScenarioStep::StopReaction)
            alarms().setStopReaction(axis, step.reaction);
        else if (step.kind == ScenarioStep::Alarm)
            alarms().raise(step.alarm, {QString::number(axis)});
    }
    return true;
}

void Scenarios::end(const QString& test, unsigned long axis) const
{
    const Scenario* pScenario = find(test);
    if (!pScenario)
        return;
    for (const ScenarioStep& step : pScenario->steps) {
        if (step.kind == ScenarioStep::StopReaction)
            alarms().setStopReaction(axis, QChar());
        else if (step.kind == ScenarioStep::Alarm)
            alarms().clearNumber(step.alarm);
    }
}

} // namespace QoSim
