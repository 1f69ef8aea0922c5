#pragma once
// The acceptance test as a user interface drives it: the overview page filled
// in, one instance per offered test type, each run through the logic while the
// simulated machine plays the test type's scenario, then the session, the
// certificate and the archive, and a summary.

#include <QString>
#include <QStringList>

class HostCallback;
class HostConsole;
class QoPekLogic;

namespace QoSim {
struct MachineOverview;
}

struct HostRunResult
{
    bool completed = false; // every step could be done; a failed test is still completed
    int passed = 0;
    int failed = 0;
    int notAsScenario = 0; // runs whose state or message is not what their scenario says
    QStringList files; // session, certificate, archive
};

// Where the acceptance test runs on the run's progress bar (the read comes before).
constexpr int g_iHostTestsFromPercent = 20;
constexpr int g_iHostFilesFromPercent = 90;

// Fills the overview page, then runs the offered test types (only szOnlyKey
// when not empty): one run per scenario of the active set, once without one
// for a type the default set has none for.
HostRunResult runAcceptanceTest(QoPekLogic& logic, HostCallback& callback, HostConsole& console,
                                const QString& szOnlyKey, const QoSim::MachineOverview& overview);

// Loads the control's session into the (freshly started) logic and checks every
// test instance's state against its scenario (the n-th instance of a type
// against the n-th scenario of the active set); the process exit code.
int verifySession(QoPekLogic& logic, HostConsole& console);
