/*
 * Keeps a table of which inputs switch on each output and turns a list of input switchings into
 * four timed words on the motion timeline. play() puts the switchings in time order, tracks the
 * terminals, asks outputsFor() for the outputs and writes each word one cycle after the one before
 * it. Program and cycle time share one mutex, and a control reset restores both.
 */
#include "qosimspl.h"

#include "qosimcontrol.h"
#include "qosimmotion.h"

#include <algorithm>

namespace QoSim {

Spl& Spl::instance()
{
    static Spl s_spl;
    return s_spl;
}

Spl::Spl()
{
    // The program belongs to the machine description: a new machine brings its own.
    control().addResetHandler(QStringLiteral("spl"), [this] { reset(); });
}

void Spl::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_program.clear();
    m_cycle = 0.008;
}

void Spl::setProgram(int output, quint32 inputMask)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (output >= 1 && output <= 32)
        m_program.insert(output, inputMask);
}

QMap<int, quint32> Spl::program() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_program;
}

quint32 Spl::outputsFor(quint32 inputs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    quint32 outputs = 0;
    for (auto it = m_program.cbegin(); it != m_program.cend(); ++it) {
        // One shared bit is enough: mask 0x5 turns the output on for input 1 or input 3.
        if (inputs & it.value())
            outputs |= 1u << (it.key() - 1);
    }
    return outputs;
}

void Spl::setCycle(double seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (seconds > 0.0)
        m_cycle = seconds;
}

double Spl::cycle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cycle;
}

void Spl::play(double t0, const QVector<Switch>& switches, quint32 brokenInputs, quint32 stuckOutputs) const
{
    QVector<Switch> sorted = switches;
    // Each word builds on the terminals left by the switching before; at equal times the caller's
    // later entry wins.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Switch& a, const Switch& b) { return a.at < b.at; });
    // cycle() and outputsFor() each lock the non-recursive mutex, so play() must not hold it
    // around them.
    const double dCycle = cycle();
    const auto setWords = [&](double t, quint32 terminals) {
        const quint32 inputs = terminals & ~brokenInputs;
        const quint32 outputs = outputsFor(inputs);
        motion().setValue(0, inputTerminalsPath(), t, terminals);
        motion().setValue(0, inputsPath(), t + dCycle, inputs);
        motion().setValue(0, outputsPath(), t + 2.0 * dCycle, outputs);
        motion().setValue(0, outputTerminalsPath(), t + 3.0 * dCycle, outputs & ~stuckOutputs);
    };
    // All words at rest first, at once: a recording triggered by the first
    // switching already holds the last.
    motion().beginBatch();
    quint32 terminals = 0;
    setWords(t0, terminals);
    for (const Switch& s : qAsConst(sorted)) {
        if (s.input < 1 || s.input > 32)
            continue;
        const quint32 bit = 1u << (s.input - 1);
        terminals = s.on ? (terminals | bit) : (terminals & ~bit);
        setWords(t0 + s.at, terminals);
    }
    motion().endBatch();
}

} // namespace QoSim
