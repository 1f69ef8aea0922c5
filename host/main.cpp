// qopek-host: stands in for the operator software that loads the
// acceptance-test user interface; drives the library on the simulated control.
//
// The run is a sequence of steps over one logic object, each a function of
// its own: set up the environment, start the logic, read the configuration,
// show the test list, run the acceptance test.

#include "hostcallback.h"
#include "hostconsole.h"
#include "hostgraph.h"
#include "hostinstallation.h"
#include "hostrun.h"
#include "hoststart.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"

#include <qohmifileaccessqt.h>
#include <qosimmachine.h>
#include <qosimscenario.h>
#include <qotrc.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace {

// Filled once by parseOptions() and only read afterwards. An empty root or machine is replaced
// there by a fallback, while an empty overviewFile or testKey is kept and has the meaning given
// beside it.
struct HostOptions
{
    QString root;
    QString machine;
    QString overviewFile; // empty: the machine description's <overview>
    QString testKey;      // empty: every offered test type
    // Takes its default from the option itself, so setActiveSet() gets a set name even when the
    // option is left out.
    QString scenarioSet;
    bool listOnly = false;
    bool verify = false; // reload the session of a run and check it
};

// Parses the command line; false (with a message) when the run cannot start.
bool parseOptions(QCoreApplication& app, HostOptions& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the acceptance-test logic against the simulated control: reads the safety "
                       "configuration, fills the overview page, runs one test of each offered type, and writes the "
                       "session, the certificate and the results archive."));
    parser.addHelpOption();
    // Declared without a default value, so value() returns an empty string when the option is
    // absent; the fallback chain further down relies on that. The machine, overview and test
    // options work the same way.
    QCommandLineOption rootOption(QStringLiteral("hmi-root"),
                                  QStringLiteral("HMI folder tree to run in (default: $QOPEK_HMI_ROOT, else the "
                                                 "tree staged by the build)."),
                                  QStringLiteral("dir"));
    parser.addOption(rootOption);
    QCommandLineOption machineOption(QStringLiteral("machine"),
                                     QStringLiteral("Machine description the simulated control runs (default: "
                                                    "sim/machine.xml of the HMI tree, else the one staged by the "
                                                    "build)."),
                                     QStringLiteral("file"));
    parser.addOption(machineOption);
    QCommandLineOption overviewOption(QStringLiteral("overview"),
                                      QStringLiteral("File with an <overview> element whose entries the operator "
                                                     "fills the overview page with (default: the <overview> of the "
                                                     "machine description)."),
                                      QStringLiteral("file"));
    parser.addOption(overviewOption);
    QCommandLineOption testOption(QStringLiteral("test"),
                                  QStringLiteral("Runs only the test type with this key (e.g. SBH)."),
                                  QStringLiteral("key"));
    parser.addOption(testOption);
    QCommandLineOption scenariosOption(QStringLiteral("scenarios"),
                                       QStringLiteral("The set of the machine's scenarios to play, each as a test run "
                                                      "of its own (default: passing; e.g. failing)."),
                                       QStringLiteral("set"), QoSim::Scenarios::defaultSet());
    parser.addOption(scenariosOption);
    QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("Only lists the tests; runs none."));
    parser.addOption(listOption);
    QCommandLineOption verifyOption(QStringLiteral("verify"),
                                    QStringLiteral("Loads the control's session of an earlier run into a fresh logic "
                                                   "and checks each test's state against its scenario."));
    parser.addOption(verifyOption);
    // Ends the program itself for --help and for an unknown option, so a false return from this
    // function comes only from the check of the HMI root.
    parser.process(app);
    options.testKey = parser.value(testOption);
    options.scenarioSet = parser.value(scenariosOption);
    options.overviewFile = parser.value(overviewOption);
    options.listOnly = parser.isSet(listOption);
    options.verify = parser.isSet(verifyOption);

    options.root = parser.value(rootOption);
    // Order of precedence: command line, environment, build default. An environment variable that
    // is set but empty counts as not set, because only emptiness is tested.
    if (options.root.isEmpty())
        options.root = QString::fromLocal8Bit(qgetenv("QOPEK_HMI_ROOT"));
    // The macro must expand to a plain string literal: the machine fallback below joins it to
    // "/sim/machine.xml" at compile time.
    if (options.root.isEmpty())
        options.root = QStringLiteral(QOPEK_DEFAULT_HMI_ROOT);
    if (!QDir(options.root).exists()) {
        QTextStream(stderr) << "qopek-host: HMI root " << options.root << " does not exist" << Qt::endl;
        return false;
    }
    options.machine = parser.value(machineOption);
    // With the root /tmp/hmi and no machine option, /tmp/hmi/sim/machine.xml is taken if it
    // exists, else sim/machine.xml under the build's default root, even though the run stays in
    // /tmp/hmi. A file named on the command line gets no such fallback and goes to loadMachine()
    // unchecked.
    if (options.machine.isEmpty()) {
        options.machine = QDir(options.root).filePath(QStringLiteral("sim/machine.xml"));
        if (!QFileInfo::exists(options.machine))
            options.machine = QStringLiteral(QOPEK_DEFAULT_HMI_ROOT "/sim/machine.xml");
    }
    return true;
}

// Roots the stand-ins at the HMI tree and loads the simulated control, and the
// overview entries the operator will make.
bool setUpEnvironment(const HostOptions& options, HostConsole& console, QoSim::MachineOverview& overview)
{
    // Reasons for a failed setup go to stderr, while the console writes the report to stdout.
    QTextStream err(stderr);
    // The root is state shared by the whole process: main() later builds the path of the text
    // table from the same class, so it has to be set before that.
    QoHmiFileAccessQt::setHmiRoot(options.root);
    // The control must be there before the logic asks it anything.
    QString machineError;
    QoSim::MachineSummary machineSummary;
    if (!QoSim::loadMachine(options.machine, &machineError, &machineSummary)) {
        err << "qopek-host: " << machineError << Qt::endl;
        return false;
    }
    // The machine's own entries are the default. loadOverview() works on the same object and is
    // called only when a file was named.
    overview = machineSummary.overview;
    if (!options.overviewFile.isEmpty() && !QoSim::loadOverview(options.overviewFile, &overview, &machineError)) {
        err << "qopek-host: " << machineError << Qt::endl;
        return false;
    }
    // Has to follow loadMachine(), since the sets belong to the loaded machine. An unknown name
    // ends the run and lists the names that would have been accepted.
    if (!QoSim::scenarios().setActiveSet(options.scenarioSet)) {
        err << "qopek-host: " << options.machine << " has no scenarios of the set \"" << options.scenarioSet
            << "\" (its sets: " << QoSim::scenarios().sets().join(QStringLiteral(", ")) << ")" << Qt::endl;
        return false;
    }
    // Gets the error stream to report on, as nothing is printed here when it fails.
    if (!commissionTraceClient(options.root, err))
        return false;
    // The host keeps no capture of trace lines; they go to QOPEK_TRACE_FILE only.
    QoTrc::setCaptureEnabled(false);
    console.line() << "HMI root: " << QoHmiFileAccessQt::hmiRoot();
    console.line() << "Simulated " << machineSummary.text() << " (" << options.machine << ")";
    console.line() << "Scenarios: " << options.scenarioSet;
    console.line() << "Version record:";
    for (const QString& line : QString::fromLatin1(qoVerGetVersion()).split(QLatin1Char('\n')))
        console.line() << "  | " << line;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Must stay ahead of the QApplication, whose constructor selects the Qt platform plugin; later
    // changes to that choice have no effect.
    prepareGraphPlatform();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qopek-host"));
    QTextStream out(stdout);

    HostOptions options;
    if (!parseOptions(app, options))
        return 2;
    HostConsole console(out, isatty(fileno(stdout)) != 0);
    QoSim::MachineOverview overview;
    if (!setUpEnvironment(options, console, overview))
        return 2;

    HostCallback callback(console);
    const QString textFile = QoHmiFileAccessQt::productFolder() + QStringLiteral("/lng/qopek_texts_eng.txt");
    // A missing table is no reason to stop: the run goes on with the ids in place of the texts,
    // and the exit code is not touched.
    if (!callback.loadTexts(textFile))
        console.line() << "warning: no text table at " << textFile << ", text ids are shown as they are";

    // Exit code: 0 for a good run, 1 when the logic or a test run falls short. Setup failures have
    // already returned 2 above.
    int rc = 0;
    {
        // The logic is handed the address of callback, so callback is declared outside this block
        // and outlives it.
        QoPekLogic logic(&callback);
        const bool bTestCases = logic.hasTestCaseLibrary();
        console.line() << "Test-case library \"qopektestcases\": " << (bTestCases ? "loaded" : "NOT FOUND");
        console.line() << "Debug settings: " << (g_pekLogicBasics.isUseDebugEnabled() ? "on" : "off");
        // Only marks the run as failed. The logic is still started, the configuration read and the
        // list printed, but the rc test below then skips both the verification and the acceptance
        // test.
        if (!bTestCases)
            rc = 1;

        logic.initLogic();
        console.line() << "Write folder: " << logic.getPekWritePath();
        // The read may fail while the control offers no configuration; the list stands anyway.
        readConfiguration(logic, console, callback);
        console.line() << "Control folder: " << logic.getPekWritePathWithNcu();
        printTestList(logic, console);
        // The catalogue gave no test type: the error box has said why.
        if (logic.getLastTestIdx() < 2)
            rc = 1;
        // Verification wins over listing when both options are given. It runs no test, and its
        // result becomes the exit code.
        if (rc == 0 && options.verify)
            rc = verifySession(logic, console);
        else if (rc == 0 && !options.listOnly) {
            const HostRunResult result = runAcceptanceTest(logic, callback, console, options.testKey, overview);
            // Two independent ways to exit code 1: a run that was not completed, and a
            // notAsScenario count above zero, for which no message is printed here.
            if (!result.completed) {
                console.line() << "The acceptance test could not be completed.";
                rc = 1;
            }
            if (result.notAsScenario > 0)
                rc = 1;
        }
        // Reached on each path through the block, also when no test was run.
        console.endProgress();
    }
    return rc;
}
