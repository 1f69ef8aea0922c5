// qopek-host: stands in for the operator software that loads the
// acceptance-test user interface; drives the library on the simulated control.
//
// The run is a sequence of steps over one logic object, each a function of
// its own: set up the environment, start the logic, read the configuration,
// show the test list.

#include "hostcallback.h"
#include "hostgraph.h"
#include "hostrun.h"
#include "hostinstallation.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekpagecmddata.h"
#include "qopekpagestartdata.h"
#include "qopektest.h"

#include <qohmifileaccessqt.h>
#include <qosimmachine.h>
#include <qosimscenario.h>
#include <qotrc.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

struct HostOptions
{
    QString root;
    QString machine;
    QString testKey; // empty: every offered test type
    QString scenarioSet;
    bool listOnly = false;
    bool verify = false; // reload the session of a run and check it
};

// Parses the command line; false (with a message) when the run cannot start.
bool parseOptions(QCoreApplication& app, HostOptions& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs the acceptance-test logic against the simulated control."));
    parser.addHelpOption();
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
    parser.process(app);
    options.testKey = parser.value(testOption);
    options.scenarioSet = parser.value(scenariosOption);
    options.listOnly = parser.isSet(listOption);
    options.verify = parser.isSet(verifyOption);

    options.root = parser.value(rootOption);
    if (options.root.isEmpty())
        options.root = QString::fromLocal8Bit(qgetenv("QOPEK_HMI_ROOT"));
    if (options.root.isEmpty())
        options.root = QStringLiteral(QOPEK_DEFAULT_HMI_ROOT);
    if (!QDir(options.root).exists()) {
        QTextStream(stderr) << "qopek-host: HMI root " << options.root << " does not exist" << Qt::endl;
        return false;
    }
    options.machine = parser.value(machineOption);
    if (options.machine.isEmpty()) {
        options.machine = QDir(options.root).filePath(QStringLiteral("sim/machine.xml"));
        if (!QFileInfo::exists(options.machine))
            options.machine = QStringLiteral(QOPEK_DEFAULT_HMI_ROOT "/sim/machine.xml");
    }
    return true;
}

// Roots the stand-ins at the HMI tree and loads the simulated control.
bool setUpEnvironment(const HostOptions& options, QTextStream& out)
{
    QoHmiFileAccessQt::setHmiRoot(options.root);
    // The control must be there before the logic asks it anything.
    QString machineError;
    QoSim::MachineSummary machineSummary;
    if (!QoSim::loadMachine(options.machine, &machineError, &machineSummary)) {
        QTextStream(stderr) << "qopek-host: " << machineError << Qt::endl;
        return false;
    }
    if (!QoSim::scenarios().setActiveSet(options.scenarioSet)) {
        QTextStream(stderr) << "qopek-host: " << options.machine << " has no scenarios of the set \""
                            << options.scenarioSet << "\" (its sets: " << QoSim::scenarios().sets().join(QStringLiteral(", "))
                            << ")" << Qt::endl;
        return false;
    }
    QTextStream err(stderr);
    if (!commissionTraceClient(options.root, err))
        return false;
    // The host keeps no capture of trace lines; they go to QOPEK_TRACE_FILE only.
    QoTrc::setCaptureEnabled(false);
    out << "HMI root: " << QoHmiFileAccessQt::hmiRoot() << Qt::endl;
    out << "Simulated " << machineSummary.text() << " (" << options.machine << ")" << Qt::endl;
    out << "Scenarios: " << options.scenarioSet << Qt::endl;
    out << "Version record:" << Qt::endl;
    for (const QString& line : QString::fromLatin1(qoVerGetVersion()).split(QLatin1Char('\n')))
        out << "  | " << line << Qt::endl;
    return true;
}

// Shows the configuration read's progress: one redrawn bar on a terminal,
// a line per step otherwise.
class ProgressView
{
public:
    ProgressView(QTextStream& out, HostCallback& callback)
        : m_out(out), m_callback(callback), m_bTerminal(isatty(fileno(stdout)) != 0)
    {
    }

    void show(const QString& szTextId, int iPercent)
    {
        const QString text = m_callback.getTextForId(szTextId, 1, 0, QString());
        const int percent = qBound(0, iPercent, 100);
        if (!m_bTerminal) {
            if (m_lines.shouldPrint(text, percent))
                m_out << "  progress " << percent << "% " << text << Qt::endl;
            return;
        }
        const int width = 30;
        const int filled = percent * width / 100;
        const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('.'));
        m_out << "\r  [" << bar << "] " << QString::number(percent).rightJustified(3) << "% "
              << text.left(40).leftJustified(40) << Qt::flush;
        m_bOpenLine = true;
    }

    void end()
    {
        if (m_bOpenLine)
            m_out << Qt::endl;
        m_bOpenLine = false;
    }

private:
    QTextStream& m_out;
    HostCallback& m_callback;
    const bool m_bTerminal;
    bool m_bOpenLine = false;
    ProgressLines m_lines;
};

// What the configuration read found, from the machine model.
void printMachineSummary(QTextStream& out)
{
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    if (!pConfig)
        return;
    int iModules = 0;
    for (QoPekCU* pCU : pConfig->getCUs())
        iModules += pCU->getKX31List().size();
    out << "Machine: " << pConfig->getCUs().size() << " control units (" << iModules << " KX31 modules), "
        << pConfig->getDrives().size() << " drives (" << pConfig->getDbGlSafetyDrives().size()
        << " with drive-based safety, " << pConfig->getPlcDrivesDbGL().size() << " of them PLC drives), "
        << pConfig->getAxes().size() << " axes (" << pConfig->getNcGlSafetyAxes().size() << " with NC-based safety, "
        << pConfig->getElectronicNCAxesNcGL().size() + pConfig->getElectronicNCAxesDbGL().size() << " electronic), "
        << pConfig->getFailedParameters().size() << " values not readable" << Qt::endl;
}

// Starts the configuration read and waits for its end; the read's result.
long readConfiguration(QoPekLogic& logic, QTextStream& out, HostCallback& callback)
{
    ProgressView progress(out, callback);
    QEventLoop loop;
    long lResult = 0;
    bool bFinished = false;
    QObject::connect(&logic, &QoPekLogic::progressChanged, &loop,
                     [&](const QString& szText, int iPercent) { progress.show(szText, iPercent); });
    QObject::connect(&logic, &QoPekLogic::finishedReadConfData, &loop, [&](long lRet) {
        lResult = lRet;
        bFinished = true;
        loop.quit();
    });
    out << "Reading the safety configuration ..." << Qt::endl;
    logic.startConfDataReadAsync();
    // A read that never ends must not hang the host (the drives are waited
    // for at most five minutes).
    QTimer::singleShot(600 * 1000, &loop, &QEventLoop::quit);
    if (!bFinished)
        loop.exec();
    progress.end();
    if (!bFinished) {
        out << "The configuration read did not end." << Qt::endl;
        return -1;
    }
    if (lResult == 0) {
        out << "Configuration read." << Qt::endl;
        printMachineSummary(out);
    } else
        out << "The configuration read failed (0x" << QString::number(static_cast<quint32>(lResult), 16)
            << "); going on without it." << Qt::endl;
    return lResult;
}

// What the pages of a test type offered on this machine say, texts resolved.
void printOfferedTest(const QoPekTest& test, QTextStream& out)
{
    const QString indent = QStringLiteral("        ");
    out << indent << test.getPageStartDataPtr().m_szTextPurpose << Qt::endl;
    const QVector<QoPekPageCmdStepItem>& steps = test.getPageCmdDataPtr().m_Steps;
    for (int i = 0; i < steps.size(); ++i)
        out << indent << (i + 1) << ". " << g_pekLogicBasics.getText(steps.at(i).m_szStepText, 1) << Qt::endl;
}

// The test list as the user interface shows it.
void printTestList(QoPekLogic& logic, QTextStream& out)
{
    QVector<QoPekTest*> tests;
    logic.getTests(tests);
    out << "Test list (" << tests.size() << " entries, current " << logic.getCurrentTestIdx() << "):" << Qt::endl;
    for (const QoPekTest* test : qAsConst(tests)) {
        if (!test)
            continue;
        const QString indent = test->getIsRootItem() ? QStringLiteral("  ") : QStringLiteral("      ");
        out << QString::number(test->getCurIndex()).rightJustified(3) << indent << test->getTestNameText() << "  ["
            << QoPekTest::getTestStateText(test->getTestState()) << "]" << (test->getIsHidden() ? "  (hidden)" : "")
            << Qt::endl;
        if (test->getTestState() == QOPEKTEST_ROOT_ELEMENT && !test->getIsHidden())
            printOfferedTest(*test, out);
    }
}

} // namespace

int main(int argc, char** argv)
{
    prepareGraphPlatform();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qopek-host"));
    QTextStream out(stdout);

    HostOptions options;
    if (!parseOptions(app, options))
        return 2;
    if (!setUpEnvironment(options, out))
        return 2;

    HostCallback callback(out);
    const QString textFile = QoHmiFileAccessQt::productFolder() + QStringLiteral("/lng/qopek_texts_eng.txt");
    if (!callback.loadTexts(textFile))
        out << "warning: no text table at " << textFile << ", text ids are shown as they are" << Qt::endl;

    int rc = 0;
    {
        QoPekLogic logic(&callback);
        const bool bTestCases = logic.hasTestCaseLibrary();
        out << "Test-case library \"qopektestcases\": " << (bTestCases ? "loaded" : "NOT FOUND") << Qt::endl;
        out << "Debug settings: " << (g_pekLogicBasics.isUseDebugEnabled() ? "on" : "off") << Qt::endl;
        if (!bTestCases)
            rc = 1;

        logic.initLogic();
        out << "Write folder: " << logic.getPekWritePath() << Qt::endl;
        // The read may fail while the control offers no configuration; the list stands anyway.
        readConfiguration(logic, out, callback);
        out << "Control folder: " << logic.getPekWritePathWithNcu() << Qt::endl;
        printTestList(logic, out);
        // The catalogue gave no test type: the error box has said why.
        if (logic.getLastTestIdx() < 2)
            rc = 1;
        if (rc == 0 && options.verify)
            rc = verifySession(logic, out);
        else if (rc == 0 && !options.listOnly) {
            const HostRunResult result = runAcceptanceTest(logic, callback, out, options.testKey);
            if (!result.completed) {
                out << "The acceptance test could not be completed." << Qt::endl;
                rc = 1;
            }
            if (result.notAsScenario > 0)
                rc = 1;
        }
    }
    return rc;
}
