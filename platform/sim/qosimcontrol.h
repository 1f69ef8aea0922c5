#pragma once
// The simulated control behind every platform stand-in.
//
// One process-wide object. Stand-ins log their calls here and ask it for an
// injected failure before they act; tests and the host set its state through
// this API. Areas of the control (variables, drives, alarms, traces) live in
// their own files and register with reset() so one call clears everything.

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace QoSim {

// 32-bit platform code held sign-extended, as the library holds it.
constexpr long code32(uint32_t code)
{
    return static_cast<long>(static_cast<int32_t>(code));
}

// Generic failure codes of the stand-ins.
constexpr long SIM_ERR_GENERAL = code32(0x80000001u);
constexpr long SIM_ERR_NOT_FOUND = code32(0x80000002u);
constexpr long SIM_ERR_EXISTS = code32(0x80000003u);
constexpr long SIM_ERR_IO = code32(0x80000004u);
constexpr long SIM_ERR_COMM_LOST = code32(0x80000005u);

class Control
{
public:
    static Control& instance();

    // Forget all state, faults and the call log (areas included).
    void reset();
    // An area's own reset, run by reset().
    void addResetHandler(const QString& area, std::function<void()> handler);

    // --- call log: "Class::method detail" ---
    void logCall(const QString& call, const QString& detail = QString());
    QStringList callLog() const;
    QStringList callLog(const QString& callPrefix) const; // entries beginning with callPrefix
    void clearCallLog();

    // --- fault injection ---
    // The next `count` calls of `call` fail with `code` (count < 0: until cleared).
    void injectFault(const QString& call, long code, int count = -1);
    void clearFault(const QString& call);
    void clearFaults();
    // Consumes one injected failure of `call`; false when none is pending.
    bool takeFault(const QString& call, long* code);
    // A stand-in's entry into one of its calls: logs it and answers how it
    // fails — the injected code, SIM_ERR_COMM_LOST when the call needs the
    // control and communication is lost — or 0.
    long enterCall(const char* call, const QString& detail = QString(), bool bNeedsControl = true);

    // --- communication with the control ---
    void setCommunicationOk(bool ok);
    bool isCommunicationOk() const;

    // --- identity of the NC kernel ---
    void setNcType(unsigned long ncType);
    unsigned long ncType() const;

    QMutex* mutex() { return &m_mutex; }

private:
    Control() = default;
    struct Fault
    {
        long code = 0;
        int count = -1;
    };
    mutable QMutex m_mutex{QMutex::Recursive};
    QStringList m_callLog;
    QMap<QString, Fault> m_faults;
    QMap<QString, std::function<void()>> m_resetHandlers;
    bool m_bCommOk = true;
    unsigned long m_ncType = 0;
};

inline Control& control()
{
    return Control::instance();
}

} // namespace QoSim
