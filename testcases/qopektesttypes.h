#pragma once
// The test cases of the shipped test types, one class each.

#include "qopektccommon.h"

class QoPekTest;

#define QOPEK_TESTCASE_CLASS(Name)                                                                                     \
    class Name : public QoPekTcCommon                                                                                  \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit Name(QoPekTest* pParent);                                                                             \
        ~Name() override;                                                                                              \
        static const QoPekTcTypeInfo& info();                                                                          \
    };

// Safe standstill.
QOPEK_TESTCASE_CLASS(QoPekTcSafeStandstill)
// Safe brake control.
QOPEK_TESTCASE_CLASS(QoPekTcSafeBrakeControl)
// Brake test.
QOPEK_TESTCASE_CLASS(QoPekTcBrakeTest)
// Safely reduced speed of the NC.
QOPEK_TESTCASE_CLASS(QoPekTcSafelyReducedSpeed)
// Safely limited speed of the drive.
QOPEK_TESTCASE_CLASS(QoPekTcSafelyLimitedSpeed)
// Safe speed monitor.
QOPEK_TESTCASE_CLASS(QoPekTcSafeSpeedMonitor)
// Safe software limits of the NC.
QOPEK_TESTCASE_CLASS(QoPekTcSafeSoftwareLimits)
// Safely limited position of the drive.
QOPEK_TESTCASE_CLASS(QoPekTcSafelyLimitedPosition)
// Safe stop reactions.
QOPEK_TESTCASE_CLASS(QoPekTcSafeStopReactions)
// External stops.
QOPEK_TESTCASE_CLASS(QoPekTcExternalStops)
// Safe logic inputs and outputs.
QOPEK_TESTCASE_CLASS(QoPekTcSafeLogicInputsOutputs)

#undef QOPEK_TESTCASE_CLASS

// A new test case for the test's type; null for a type this library does not know.
QoPekTestBase* qopekCreateTestCase(QoPekTest* pTest);
