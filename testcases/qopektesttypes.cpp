/*
 * Maps a test's type key to a newly allocated test case object through a fixed table of creators.
 * Each creator wraps the constructor of one class and passes on the test and the optional section
 * layouts. The lookup only creates: attaching the result to the test is left to the caller, which
 * must also expect null.
 */
#include "qopektesttypes.h"

#include "qopektcbrakecontrol.h"
#include "qopektcbraketest.h"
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

QoPekTestBase* qopekCreateTestCase(QoPekTest* pTest, QoPekTcSectionLayouts* pLayouts)
{
    if (!pTest)
        return nullptr;
    using Creator = QoPekTestBase* (*)(QoPekTest*, QoPekTcSectionLayouts*);
    struct Entry
    {
        const char* szTypKey;
        Creator create;
    };
    // Built once, on the first call; the lambdas capture nothing, so they convert to plain
    // function pointers. A class without an entry here cannot be created through this function,
    // whatever its own type info says.
    static const Entry s_entries[] = {
        {"SBH",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcSafeStandstill(p, l); }},
        {"SBC",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcSafeBrakeControl(p, l); }},
        {"SBT", [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcBrakeTest(p, l); }},
        {"SG",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcSafelyReducedSpeed(p, l); }},
        {"SLS",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcSafelyLimitedSpeed(p, l); }},
        {"SSM",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcSafeSpeedMonitor(p, l); }},
        {"SE",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcSafeSoftwareLimits(p, l); }},
        {"SLP",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* {
             return new QoPekTcSafelyLimitedPosition(p, l);
         }},
        {"SS2",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcSafeStopReactions(p, l); }},
        {"XS", [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* { return new QoPekTcExternalStops(p, l); }},
        {"SPL",
         [](QoPekTest* p, QoPekTcSectionLayouts* l) -> QoPekTestBase* {
             return new QoPekTcSafeLogicInputsOutputs(p, l);
         }},
    };
    const QString szTypKey = pTest->getTypKey();
    for (const Entry& entry : s_entries) {
        // The whole key must match, including case: "SS2" gives the stop reactions, "ss2" falls
        // through to null.
        if (szTypKey == QLatin1String(entry.szTypKey))
            return entry.create(pTest, pLayouts);
    }
    // An unknown type is no error; createTestCase() then leaves the test without a new test case.
    return nullptr;
}
