// qopek-host: stands in for the operator software that loads the
// acceptance-test user interface; drives the library on the simulated control.

#include "hostcallback.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "qopekxmlutils.h"

#include <qohmifileaccessqt.h>
#include <qosimmachine.h>
#include <qotrc.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The test types of the installation's catalogue, as the test list will show them.
bool printCatalogue(QTextStream& out)
{
    const QString file = QoHmiFileAccessQt::productFolder() + QStringLiteral("/appl/pek_testtypes.xml");
    QoPekXmlUtils xml;
    QVector<QoPekTest*> tests;
    QString errorText;
    if (!xml.readTestTypes(file, tests, errorText)) {
        out << "Test-type catalogue " << file << " could not be read:" << Qt::endl << "  " << errorText << Qt::endl;
        qDeleteAll(tests);
        return false;
    }
    out << "Test types in " << file << ": " << tests.size() << Qt::endl;
    for (QoPekTest* test : qAsConst(tests)) {
        const QoPekPageCmdData& cmd = test->getPageCmdDataPtr();
        // A catalogue name without a text id is the name itself.
        const QString name = test->getTestNameTextId().isEmpty()
                                 ? test->getTestNameText()
                                 : g_pekLogicBasics.getText(test->getTestNameTextId(), 1);
        out << "  " << test->getTypKey().leftJustified(5) << " " << name << " (" << cmd.m_Steps.size() << " steps, "
            << cmd.m_StatusItems.count() << " status items, "
            << test->getPageResultDataPtr().m_LimitItems.size() << " limit items"
            << (cmd.m_szTraceSettingFile.isEmpty() ? QString() : QStringLiteral(", trace ") + cmd.m_szTraceSettingFile)
            << ")" << Qt::endl;
    }
    qDeleteAll(tests);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qopek-host"));
    QTextStream out(stdout);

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
    parser.process(app);

    QString root = parser.value(rootOption);
    if (root.isEmpty())
        root = QString::fromLocal8Bit(qgetenv("QOPEK_HMI_ROOT"));
    if (root.isEmpty())
        root = QStringLiteral(QOPEK_DEFAULT_HMI_ROOT);
    if (!QDir(root).exists()) {
        QTextStream(stderr) << "qopek-host: HMI root " << root << " does not exist" << Qt::endl;
        return 2;
    }
    QoHmiFileAccessQt::setHmiRoot(root);

    // The control must be there before the logic asks it anything.
    QString machine = parser.value(machineOption);
    if (machine.isEmpty()) {
        machine = QDir(root).filePath(QStringLiteral("sim/machine.xml"));
        if (!QFileInfo::exists(machine))
            machine = QStringLiteral(QOPEK_DEFAULT_HMI_ROOT "/sim/machine.xml");
    }
    QString machineError;
    QoSim::MachineSummary machineSummary;
    if (!QoSim::loadMachine(machine, &machineError, &machineSummary)) {
        QTextStream(stderr) << "qopek-host: " << machineError << Qt::endl;
        return 2;
    }
    // The host keeps no capture of trace lines; they go to QOPEK_TRACE_FILE only.
    QoTrc::setCaptureEnabled(false);

    HostCallback callback(out);
    const QString textFile = QoHmiFileAccessQt::productFolder() + QStringLiteral("/lng/qopek_texts_eng.txt");
    if (!callback.loadTexts(textFile))
        out << "warning: no text table at " << textFile << ", text ids are shown as they are" << Qt::endl;

    out << "HMI root: " << QoHmiFileAccessQt::hmiRoot() << Qt::endl;
    out << "Simulated " << machineSummary.text() << " (" << machine << ")" << Qt::endl;
    out << "Version record:" << Qt::endl;
    for (const QString& line : QString::fromLatin1(qoVerGetVersion()).split(QLatin1Char('\n')))
        out << "  | " << line << Qt::endl;

    int rc = 0;
    {
        QoPekLogic logic(&callback);
        const bool bTestCases = logic.hasTestCaseLibrary();
        out << "Test-case library \"qopektestcases\": " << (bTestCases ? "loaded" : "NOT FOUND") << Qt::endl;
        out << "Debug settings: " << (g_pekLogicBasics.isUseDebugEnabled() ? "on" : "off") << Qt::endl;
        out << "Overview text: " << g_pekLogicBasics.getText(QStringLiteral("Overview"), 1) << Qt::endl;
        if (!bTestCases)
            rc = 1;
        if (!printCatalogue(out))
            rc = 1;
    }
    return rc;
}
