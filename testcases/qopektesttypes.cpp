#include "qopektesttypes.h"

#include "qopektcbraketest.h"
#include "qopektcbrakecontrol.h"
#include "qopektcexternalstops.h"
#include "qopektclimitedposition.h"
#include "qopektclimitedspeed.h"
#include "qopektcreducedspeed.h"
#include "qopektcsafelogic.h"
#include "qopektcsoftwarelimits.h"
#include "qopektcspeedmonitor.h"
#include "qopektcstandstill.h"
#include "qopektcstopreactions.h"

#include "qopektest.h"

// ---------------------------------------------------------------- creation

QoPekTestBase* qopekCreateTestCase(QoPekTest* pTest)
{
    if (!pTest)
        return nullptr;
    using Creator = QoPekTestBase* (*)(QoPekTest*);
    struct Entry
    {
        const char* szTypKey;
        Creator create;
    };
    static const Entry s_entries[] = {
        {"SBH", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeStandstill(p); }},
        {"SBC", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeBrakeControl(p); }},
        {"SBT", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcBrakeTest(p); }},
        {"SG", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafelyReducedSpeed(p); }},
        {"SLS", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafelyLimitedSpeed(p); }},
        {"SSM", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeSpeedMonitor(p); }},
        {"SE", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeSoftwareLimits(p); }},
        {"SLP", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafelyLimitedPosition(p); }},
        {"SS2", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeStopReactions(p); }},
        {"XS", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcExternalStops(p); }},
        {"SPL", [](QoPekTest* p) -> QoPekTestBase* { return new QoPekTcSafeLogicInputsOutputs(p); }},
    };
    const QString szTypKey = pTest->getTypKey();
    for (const Entry& entry : s_entries) {
        if (szTypKey == QLatin1String(entry.szTypKey))
            return entry.create(pTest);
    }
    return nullptr;
}
