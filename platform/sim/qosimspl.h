#pragma once
// The NC's safe programmable logic: its safe inputs and outputs, and the
// program that switches the outputs from the inputs. What the logic does is
// recorded as four words, bit n-1 for input or output n: the inputs at their
// terminals (what the operator switches), the inputs as the logic sees them,
// the outputs as the logic sets them, and the outputs at their terminals. The
// trace service records them as NC variables of those paths.

#include <QMap>
#include <QString>
#include <QVector>
#include <mutex>

namespace QoSim {

class Spl
{
public:
    // One switching of a safe input at its terminal, seconds after the action.
    struct Switch
    {
        double at = 0.0;
        int input = 0; // 1 ... 32
        bool on = true;
    };

    static Spl& instance();
    void reset();

    static QString inputTerminalsPath() { return QStringLiteral("/Nck/SafeLogic/inputTerminals"); }
    static QString inputsPath() { return QStringLiteral("/Nck/SafeLogic/inputs"); }
    static QString outputsPath() { return QStringLiteral("/Nck/SafeLogic/outputs"); }
    static QString outputTerminalsPath() { return QStringLiteral("/Nck/SafeLogic/outputTerminals"); }

    // The program: the output (1 ... 32) is on while any input of the mask is on.
    void setProgram(int output, quint32 inputMask);
    QMap<int, quint32> program() const;
    // What the logic sets its outputs to for these inputs.
    quint32 outputsFor(quint32 inputs) const;
    // The time from an input's terminal to the logic, from the logic to its
    // outputs, and from there to the output terminals, each one cycle.
    void setCycle(double seconds);
    double cycle() const;

    // From t0 (axis time) on: the inputs switched at their terminals as given;
    // the logic sees a switching one cycle later unless its input is cut off
    // (a bit of brokenInputs), sets its outputs by the program a cycle after
    // that, and the output terminals follow one more cycle later unless they
    // are stuck (a bit of stuckOutputs: the terminal stays off). At t0 every
    // input is off and the outputs are what the program makes of that.
    void play(double t0, const QVector<Switch>& switches, quint32 brokenInputs, quint32 stuckOutputs) const;

private:
    Spl();
    mutable std::mutex m_mutex;
    QMap<int, quint32> m_program;
    double m_cycle = 0.008;
};

inline Spl& spl()
{
    return Spl::instance();
}

} // namespace QoSim
