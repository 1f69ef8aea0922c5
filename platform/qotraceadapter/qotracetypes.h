#pragma once
// Types of the control's trace service.

#include <QMetaType>

#include <cstdint>

// Result of every trace service call, 0 for success; codes held sign-extended
// from 32 bits, so failures are negative.
enum QoTraceErrEnum : long {
    QOTRACE_OK = 0,
    QOTRACE_E_NO_SESSIONS = static_cast<long>(static_cast<int32_t>(0x81B02002u)),
    QOTRACE_E_PUT_CAP_IPOSVOTIME_BAD = static_cast<long>(static_cast<int32_t>(0x81B0248Cu)),
    QOTRACE_E_PUT_CAP_TIMESLICEERR3 = static_cast<long>(static_cast<int32_t>(0x81B02542u)),
};

enum TraceSessStateEnum : int {
    traceStateReserved = 1,
    traceStateReady = 2,
    traceStateArmed = 3,
    traceStateRecording = 4,
    traceStateStopped = 5,
    traceStateUnloaded = 6,
    traceStateUnloadedData = 7,
    traceStateFault = 8,
};

enum TraceTriggerTypeEnum : int {
    traceTriggerStart = 1,
    traceTriggerStop = 2,
};

Q_DECLARE_METATYPE(QoTraceErrEnum)
Q_DECLARE_METATYPE(TraceSessStateEnum)
Q_DECLARE_METATYPE(TraceTriggerTypeEnum)

// Registers the types above for queued signal delivery (done by getObject).
void qoTraceRegisterMetaTypes();
