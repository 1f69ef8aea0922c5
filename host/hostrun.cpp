#include "hostrun.h"

#include "hostcallback.h"
#include "hostgraph.h"
#include "qopekalarmitem.h"
#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "qopektestbase.h"

#include <qosimalarms.h>
#include <qosimscenario.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

// Runs the event loop until the condition holds; false when it did not within the
// guard time (a hang must not block the host; the run itself is on the axis clock).
bool waitFor(const std::function<bool()>& condition, int iGuardMs = 20000)
{
    QElapsedTimer guard;
    guard.start();
    while (!condition()) {
        if (guard.elapsed() > iGuardMs)
            return false;
        QoSim::alarms().waitForReports();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// The drive the test case runs on: the first the select list offers when it has none.
QoPekDrive* chooseDrive(QoPekTestBase* pCase)
{
    if (!pCase->getCurrentDrive()) {
        QStringList drives;
        int iCurrent = -1;
        if (pCase->getSelectList(QStringLiteral("AxList"), drives, &iCurrent) == 0 && !drives.isEmpty())
            pCase->setSelection(QStringLiteral("AxList"), qMax(0, iCurrent));
    }
    return pCase->getCurrentDrive();
}

// The operator's choices on the test's own steps: what the scenario names, else
// the first entry a step offers when it has none yet.
void chooseSelections(QoPekTest& test, QoPekTestBase* pCase, const QoSim::Scenario* pScenario)
{
    for (const QoPekPageCmdStepItem& step : qAsConst(test.getPageCmdDataPtr().m_Steps)) {
        const QString& szStepTyp = step.m_szStepTyp;
        if (szStepTyp.isEmpty() || szStepTyp == QLatin1String("AxList"))
            continue;
        QStringList entries;
        int iCurrent = -1;
        if (pCase->getSelectList(szStepTyp, entries, &iCurrent) != 0 || entries.isEmpty())
            continue;
        int iChoice = iCurrent >= 0 ? iCurrent : 0;
        for (const auto& selection : pScenario ? pScenario->selections : QVector<QPair<QString, QString>>()) {
            if (selection.first == szStepTyp && entries.contains(selection.second))
                iChoice = entries.indexOf(selection.second);
        }
        pCase->setSelection(szStepTyp, iChoice);
    }
}

void printResults(QoPekTest& test, QTextStream& out)
{
    const QString indent = QStringLiteral("      ");
    for (QoPekLimitItem* pItem : qAsConst(test.getPageResultDataPtr().m_LimitItems)) {
        QString szId, szValue, szUnit, szLimit;
        if (!pItem)
            continue;
        pItem->getData(&szId, &szValue, &szUnit, &szLimit);
        if (szValue.isEmpty())
            continue;
        out << indent << szId << " = " << szValue << " " << szUnit << " (limit " << szLimit << ")" << Qt::endl;
    }
    QVector<QoPekAlarmItem> alarms;
    if (test.getAlarmResultData())
        test.getAlarmResultData()->getAlarmList(alarms);
    for (const QoPekAlarmItem& alarm : qAsConst(alarms))
        out << indent << "alarm " << alarm.m_lAlarmNumber << " " << alarm.m_szDevice << ": " << alarm.m_szAlarmText
            << Qt::endl;
}

QoPekTestStatusEnum expectedState(const QoSim::Scenario* pScenario)
{
    return pScenario && pScenario->expect == QLatin1String("failed") ? QOPEKTEST_RESULT_NOT_OK : QOPEKTEST_RESULT_OK;
}

// Whether the verdict is the one the scenario says: its state and, for a
// failed one, the message the scenario names (the text up to its first place marker).
bool isAsScenario(const QoSim::Scenario* pScenario, QoPekTestStatusEnum eState, const QString& szMessage)
{
    if (!pScenario)
        return true;
    if (eState != expectedState(pScenario))
        return false;
    if (eState != QOPEKTEST_RESULT_NOT_OK || pScenario->message.isEmpty())
        return true;
    const QString szText = g_pekLogicBasics.getText(pScenario->message, 1);
    const int iMarker = szText.indexOf(QLatin1Char('%'));
    return !szText.isEmpty() && szMessage.startsWith(iMarker < 0 ? szText : szText.left(iMarker));
}

// One test run as the operator does it; false when the run could not be done.
bool runOneTest(QoPekLogic& logic, int iRoot, const QoSim::Scenario* pScenario, QTextStream& out,
                HostRunResult& rResult)
{
    QoPekTest* pRoot = logic.getTest(iRoot);
    const QString szKey = pRoot->getTypKey();
    const int iIdx = logic.insertInstance(pRoot, false, false);
    logic.setCurrentTestIdx(iIdx);
    QoPekTest* pTest = logic.getCurrentTest();
    QoPekTestBase* pCase = pTest ? pTest->getTestBasePtr() : nullptr;
    out << "Test " << szKey << ": " << (pTest ? pTest->getTestNameText() : QString()) << Qt::endl;
    if (!pCase) {
        out << "  no test case for " << szKey << Qt::endl;
        return false;
    }
    QoPekDrive* pDrive = chooseDrive(pCase);
    const unsigned long ulAxis = pDrive ? pDrive->getAxisNumber() : 0;
    out << "  drive " << (pDrive ? pDrive->getLabel() : QStringLiteral("(none)")) << ", axis " << ulAxis << Qt::endl;
    if (pScenario)
        out << "  machine: " << pScenario->text << Qt::endl;
    chooseSelections(*pTest, pCase, pScenario);

    const int iMode = pTest->getPekTestModeNeeded();
    if (iMode > 0) {
        int iValue = 0;
        const long lMode = logic.setPekTestMode(iMode, iValue, true);
        out << "  acceptance-test mode " << iMode << ": " << (lMode == 0 ? "on" : "not switched") << Qt::endl;
    }

    bool bStarted = false;
    bool bEnded = false;
    long lStart = 0;
    QMetaObject::Connection started =
        QObject::connect(&logic, &QoPekLogic::dataCollectionStartet, [&](long lRet) {
            bStarted = true;
            lStart = lRet;
        });
    QMetaObject::Connection ended = QObject::connect(&logic, &QoPekLogic::traceStateChanged, [&](int iState) {
        if (iState == 9)
            bEnded = true;
    });
    QMetaObject::Connection lines = QObject::connect(&logic, &QoPekLogic::dlgLineMessageChanged, [&](const QString& szLine) {
        if (!szLine.isEmpty())
            out << "  " << szLine << Qt::endl;
    });
    HostGraph graph(logic);
    logic.startDataCollection();
    bool bOk = waitFor([&] { return bStarted; });
    if (bOk && lStart != 0) {
        out << "  the recording did not start (0x" << QString::number(quint32(lStart), 16) << ") "
            << logic.getTraceErrorDetails() << Qt::endl;
        bOk = false;
    }
    if (bOk) {
        // The operator provokes the reaction; the machine plays its part.
        // A type that needs the acceptance-test mode finds the drive doing
        // nothing without it: the operator ends the collection, the test case judges.
        const bool bPlayed = pScenario && QoSim::scenarios().play(*pScenario, ulAxis, iMode);
        if (pScenario && !bPlayed)
            out << "  the drive does not act: it is not in the acceptance-test mode" << Qt::endl;
        if ((pScenario && !bPlayed) || pTest->getPageCmdDataPtr().m_szTraceSettingFile.isEmpty()) {
            waitFor([] { return false; }, 200); // the alarms of the action arrive
            logic.stopDataCollection();
            bEnded = true;
        }
        bOk = waitFor([&] { return bEnded; });
        if (!bOk)
            out << "  the data collection did not end" << Qt::endl;
    }
    if (!bEnded)
        logic.stopDataCollection();
    if (pScenario)
        QoSim::scenarios().end(*pScenario, ulAxis);
    QObject::disconnect(started);
    QObject::disconnect(ended);
    QObject::disconnect(lines);
    if (!bOk)
        return false;

    // The operator accepts the verdict the test case gives.
    QString szMessage;
    const bool bPassed = pCase->checkTestResult(szMessage);
    pTest->setTestState(bPassed ? QOPEKTEST_RESULT_OK : QOPEKTEST_RESULT_NOT_OK);
    (bPassed ? rResult.passed : rResult.failed)++;
    out << "  state: " << QoPekTest::getTestStateText(pTest->getTestState())
        << (szMessage.isEmpty() ? QString() : QStringLiteral(" (") + szMessage + QLatin1Char(')'));
    if (!pTest->getTraceGraphFile().isEmpty())
        out << ", recording " << pTest->getTraceGraphFile().chopped(4) << ".xml";
    out << Qt::endl;
    if (!isAsScenario(pScenario, pTest->getTestState(), szMessage)) {
        ++rResult.notAsScenario;
        out << "  NOT AS THE SCENARIO SAYS: expected " << QoPekTest::getTestStateText(expectedState(pScenario))
            << (pScenario->message.isEmpty() ? QString()
                                             : QStringLiteral(" (%1)").arg(g_pekLogicBasics.getText(pScenario->message, 1)))
            << Qt::endl;
    }
    graph.draw(*pTest, szMessage, out);
    printResults(*pTest, out);
    return true;
}

// Starts a generator job and waits for its end; the start code.
long runJob(QoPekLogic& logic, const std::function<long()>& start)
{
    const long lStart = start();
    if (lStart == 0 && !waitFor([&] { return !logic.isWorkInProgress(); }, 120000))
        return -1;
    return lStart;
}

} // namespace

HostRunResult runAcceptanceTest(QoPekLogic& logic, HostCallback& callback, QTextStream& out,
                                const QString& szOnlyKey)
{
    Q_UNUSED(callback)
    HostRunResult result;
    QVector<QoPekTest*> tests;
    logic.getTests(tests);
    QStringList keys;
    for (const QoPekTest* pTest : qAsConst(tests)) {
        if (pTest && pTest->getTestState() == QOPEKTEST_ROOT_ELEMENT && !pTest->getIsHidden() &&
            (szOnlyKey.isEmpty() || pTest->getTypKey() == szOnlyKey))
            keys.append(pTest->getTypKey());
    }
    if (keys.isEmpty()) {
        out << "No offered test type" << (szOnlyKey.isEmpty() ? QString() : QStringLiteral(" ") + szOnlyKey)
            << " to run." << Qt::endl;
        return result;
    }
    out << "Running the acceptance test: " << keys.size() << " test(s)" << Qt::endl;
    bool bAll = true;
    for (const QString& szKey : qAsConst(keys)) {
        // Each new instance moves the roots behind it: find the root again.
        logic.getTests(tests);
        int iRoot = -1;
        for (const QoPekTest* pTest : qAsConst(tests))
            if (pTest && pTest->getTestState() == QOPEKTEST_ROOT_ELEMENT && pTest->getTypKey() == szKey)
                iRoot = pTest->getCurIndex();
        QVector<const QoSim::Scenario*> scenarios = QoSim::scenarios().ofTest(szKey);
        if (scenarios.isEmpty() && QoSim::scenarios().activeSet() != QoSim::Scenarios::defaultSet()) {
            out << "Test " << szKey << ": no scenario of the set " << QoSim::scenarios().activeSet() << ", not run"
                << Qt::endl;
            continue;
        }
        if (scenarios.isEmpty())
            scenarios << nullptr;
        // A type's instances go in behind its root: the root keeps its place.
        for (const QoSim::Scenario* pScenario : qAsConst(scenarios))
            bAll = iRoot > 0 && runOneTest(logic, iRoot, pScenario, out, result) && bAll;
    }
    out << "Results: " << result.passed << " passed, " << result.failed << " failed";
    if (result.notAsScenario > 0)
        out << ", " << result.notAsScenario << " not as their scenario says";
    out << Qt::endl;

    const QString szFolder = logic.getPekWritePathWithNcu();
    const QString szSession = QDir(szFolder).filePath(QStringLiteral("atcert.xml"));
    const long lSave = logic.saveSession(QString());
    out << "Session saved: " << (lSave == 0 ? "yes" : "no") << " (0x" << QString::number(quint32(lSave), 16) << ")"
        << Qt::endl;
    const QString szCertificate = QDir(szFolder).filePath(QStringLiteral("certificate.rtf"));
    const long lCert = runJob(logic, [&] { return logic.generateCertificate(szCertificate, QStringLiteral("eng"), QString()); });
    out << "Certificate: 0x" << QString::number(quint32(lCert), 16) << Qt::endl;
    const QString szArchive = QDir(szFolder).filePath(QStringLiteral("results.zip"));
    const long lArchive = runJob(logic, [&] { return logic.saveResults(szArchive); });
    out << "Results archive: 0x" << QString::number(quint32(lArchive), 16) << Qt::endl;

    out << "Files:" << Qt::endl;
    for (const QString& szFile : {szSession, szCertificate, szArchive}) {
        const bool bExists = QFileInfo::exists(szFile);
        out << "  " << szFile << (bExists ? "" : "  (missing)") << Qt::endl;
        bAll = bAll && bExists;
        result.files << szFile;
    }
    result.completed = bAll && lSave == 0 && lCert == 0 && lArchive == 0;
    return result;
}

int verifySession(QoPekLogic& logic, QTextStream& out)
{
    const long lLoad = logic.loadSession(QString());
    out << "Session loaded: 0x" << QString::number(quint32(lLoad), 16) << Qt::endl;
    if (lLoad != 0)
        return 1;
    QVector<QoPekTest*> tests;
    logic.getTests(tests);
    int iInstances = 0;
    int iWrong = 0;
    QHash<QString, int> runsOfType;
    for (const QoPekTest* pTest : qAsConst(tests)) {
        if (!pTest || pTest->getIsRootItem())
            continue;
        ++iInstances;
        const QoSim::Scenario* pScenario =
            QoSim::scenarios().ofTest(pTest->getTypKey()).value(runsOfType[pTest->getTypKey()]++);
        const QoPekTestStatusEnum eExpected = expectedState(pScenario);
        const bool bRight = pTest->getTestState() == eExpected;
        iWrong += bRight ? 0 : 1;
        out << "  " << pTest->getTypKey() << ": " << QoPekTest::getTestStateText(pTest->getTestState())
            << (bRight ? "" : QStringLiteral("  (expected %1)").arg(QoPekTest::getTestStateText(eExpected)))
            << Qt::endl;
    }
    out << iInstances << " test runs in the session, " << iWrong << " not as their scenario says" << Qt::endl;
    return iInstances > 0 && iWrong == 0 ? 0 : 1;
}
