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
    // A test aid: off until a test turns it on (reset() keeps the switch), and
    // bounded when on: past the limit (10000 by default) the oldest entries go.
    void setCallLogEnabled(bool enabled);
    bool isCallLogEnabled() const;
    void setCallLogLimit(int entries);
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

    // Failures by what a call addresses, independent of call order: the next
    // `count` calls (count < 0: until cleared) that address the variable path
    // (compared without case and blanks), the handle, or the parameter or
    // machine-datum name fail with `code`. `call` limits the fault to one call
    // ("QoMd::PutMdByHdl"); empty: every call that addresses the target.
    // A parameter fault with a handle other than 0 holds for that handle only.
    // clearFaults() clears them too.
    void injectPathFault(const QString& path, long code, int count = -1, const QString& call = QString());
    void injectHandleFault(long handle, long code, int count = -1, const QString& call = QString());
    void injectParamFault(const QString& name, long code, int count = -1, const QString& call = QString(),
                          long handle = 0);
    // What a call addresses, for the faults above.
    struct Targets
    {
        QStringList paths;
        bool hasHandle = false;
        long handle = 0;
        QStringList params;
    };
    // Consumes one matching target fault; false when none matches.
    bool takeTargetFault(const QString& call, const Targets& targets, long* code);

    // A stand-in's entry into one of its calls: logs it and answers how it
    // fails — the injected code (by call, then by target), SIM_ERR_COMM_LOST
    // when the call needs the control and communication is lost — or 0.
    long enterCall(const char* call, const QString& detail = QString(), bool bNeedsControl = true);
    long enterCall(const char* call, const QString& detail, const Targets& targets, bool bNeedsControl = true);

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
    struct TargetFault
    {
        QString call; // empty: any
        int kind = 0; // 0 path, 1 handle, 2 parameter
        QString key;
        long handle = 0;
        long code = 0;
        int count = -1;
    };
    void addTargetFault(const TargetFault& fault);

    mutable QMutex m_mutex{QMutex::Recursive};
    QStringList m_callLog;
    bool m_bCallLogEnabled = false;
    int m_callLogLimit = 10000;
    QMap<QString, Fault> m_faults;
    QList<TargetFault> m_targetFaults;
    QMap<QString, std::function<void()>> m_resetHandlers;
    bool m_bCommOk = true;
    unsigned long m_ncType = 0;
};

inline Control& control()
{
    return Control::instance();
}

} // namespace QoSim
