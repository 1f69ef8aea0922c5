/*
 * Reads the machine's safety configuration through the logic, prints what was found, and lists the
 * tests the logic holds. readConfiguration turns the logic's asynchronous read into a blocking
 * call by waiting for its finish signal, and returns 0, the logic's error code or -1 for a
 * timeout. The summary is taken from the machine model after a successful read; a failed read is
 * reported and left to the caller to judge.
 */
#include "hoststart.h"

#include "hostcallback.h"
#include "hostconsole.h"
#include "hostdisplay.h"
#include "hostrun.h"
#include "hostwait.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopekpagestartdata.h"
#include "qopektest.h"

namespace {

// What the configuration read found, from the machine model.
void printMachineSummary(HostConsole& console)
{
    // Without a configuration object the summary is left out and nothing is printed.
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    if (!pConfig)
        return;
    int iModules = 0;
    for (QoPekCU* pCU : pConfig->getCUs())
        iModules += pCU->getKX31List().size();
    console.line() << "Machine: " << pConfig->getCUs().size() << " control units (" << iModules
                   << " KX31 modules), " << pConfig->getDrives().size() << " drives ("
                   << pConfig->getDbGlSafetyDrives().size() << " with drive-based safety, "
                   << pConfig->getPlcDrivesDbGL().size() << " of them PLC drives), " << pConfig->getAxes().size()
                   << " axes (" << pConfig->getNcGlSafetyAxes().size() << " with NC-based safety, "
                   << pConfig->getElectronicNCAxesNcGL().size() + pConfig->getElectronicNCAxesDbGL().size()
                   << " electronic), " << pConfig->getFailedParameters().size() << " values not readable";
}

// What the pages of a test type offered on this machine say, texts resolved.
void printOfferedTest(const QoPekTest& test, HostConsole& console)
{
    const QString indent = QStringLiteral("        ");
    console.line() << indent << test.getPageStartDataPtr().m_szTextPurpose;
    const QVector<QoPekPageCmdStepItem>& steps = test.getPageCmdDataPtr().m_Steps;
    for (int i = 0; i < steps.size(); ++i)
        console.line() << indent << (i + 1) << ". " << g_pekLogicBasics.getText(steps.at(i).m_szStepText, 1);
}

} // namespace

long readConfiguration(QoPekLogic& logic, HostConsole& console, HostCallback& callback)
{
    HostWait wait;
    long lResult = 0;
    bool bFinished = false;
    // Cuts both connections when the function returns, so a read that ends after the timeout
    // cannot write to locals that are gone.
    QObject context;
    // The percentage counts within the stage set below, which covers the first 20 percent of the
    // whole bar.
    QObject::connect(&logic, &QoPekLogic::progressChanged, &context, [&](const QString& szText, int iPercent) {
        console.report(callback.text(szText), iPercent);
    });
    QObject::connect(&logic, &QoPekLogic::finishedReadConfData, &context, [&](long lRet) {
        lResult = lRet;
        bFinished = true;
        wait.wake();
    });
    console.line() << "Reading the safety configuration ...";
    console.beginStage(QStringLiteral("Reading the safety configuration"), 0, g_iHostTestsFromPercent);
    // The handlers have to be connected by now, or an early finish signal would be missed and the
    // wait would run to its limit.
    logic.startConfDataReadAsync();
    // A read that never ends must not hang the host (the drives are waited
    // for at most five minutes).
    wait.until([&] { return bFinished; }, 600 * 1000);
    // lResult is still 0 at this point, which would read as success, so the timeout needs a code
    // of its own.
    if (!bFinished) {
        console.line() << "The configuration read did not end.";
        return -1;
    }
    console.report(QString(), 100);
    if (lResult == 0) {
        console.line() << "Configuration read.";
        printMachineSummary(console);
    } else
        console.line() << "The configuration read failed: " << HostDisplay::describeCode(lResult)
                       << "; going on without it.";
    return lResult;
}

void printTestList(QoPekLogic& logic, HostConsole& console)
{
    QVector<QoPekTest*> tests;
    logic.getTests(tests);
    console.line() << "Test list (" << tests.size() << " entries, current " << logic.getCurrentTestIdx() << "):";
    for (const QoPekTest* test : qAsConst(tests)) {
        if (!test)
            continue;
        // Root items are indented less than the instances, so the list reads as types with their
        // runs.
        const QString indent = test->getIsRootItem() ? QStringLiteral("  ") : QStringLiteral("      ");
        console.line() << QString::number(test->getCurIndex()).rightJustified(3) << indent << test->getTestNameText()
                       << "  [" << QoPekTest::getTestStateText(test->getTestState()) << "]"
                       << (test->getIsHidden() ? "  (hidden)" : "");
        // Purpose and steps are printed for visible root elements; instances and hidden types get
        // their title line alone.
        if (test->getTestState() == QOPEKTEST_ROOT_ELEMENT && !test->getIsHidden())
            printOfferedTest(*test, console);
    }
}

