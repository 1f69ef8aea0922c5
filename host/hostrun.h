#pragma once
// The acceptance test as a user interface drives it: one instance per offered
// test type, each run through the logic while the simulated machine plays the
// test type's scenario, then the session, the certificate and the archive.

#include <QString>
#include <QStringList>

class HostCallback;
class QoPekLogic;
class QTextStream;

struct HostRunResult
{
    bool completed = false; // every step could be done; a failed test is still completed
    int passed = 0;
    int failed = 0;
    int notAsScenario = 0; // runs whose state or message is not what their scenario says
    QStringList files; // session, certificate, archive
};

// Runs the offered test types (only szOnlyKey when not empty): one run per
// scenario of the active set, once without one for a type the default set has none for.
HostRunResult runAcceptanceTest(QoPekLogic& logic, HostCallback& callback, QTextStream& out,
                                const QString& szOnlyKey);

// Loads the control's session into the (freshly started) logic and checks every
// test instance's state against its scenario (the n-th instance of a type
// against the n-th scenario of the active set); the process exit code.
int verifySession(QoPekLogic& logic, QTextStream& out);
