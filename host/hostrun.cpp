/*
 * Plans the test runs, takes each one through the logic against the simulated machine, and then
 * saves the session, the certificate and the archive. planRuns turns the test list and the active
 * scenario set into runs; runOneTest makes an instance, picks its drive and selections, lets
 * collectData wait on the logic's signals, and judges the outcome. RunContext carries the summary
 * rows, recordings and counters from run to run. A run or job that fails is reported and the next
 * one still goes ahead. verifySession checks a loaded session by the same expectedState rule.
 */
#include "hostrun.h"

#include "hostcallback.h"
#include "hostconsole.h"
#include "hostdisplay.h"
#include "hostgraph.h"
#include "hostoverview.h"
#include "hostwait.h"
#include "qopekalarmitem.h"
#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "qopektestbase.h"

#include <qosimmachine.h>
#include <qosimscenario.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <functional>

namespace {

// This step type picks the drive, so chooseDrive handles it and chooseSelections leaves it out.
const QString s_szAxList = QStringLiteral("AxList");
// The logic's trace state once the data collection of a test has ended.
constexpr int s_iCollectionEnded = 9;
// A hang must not block the host; the runs themselves are on the axis clock.
constexpr int s_iTestGuardMs = 20000;
constexpr int s_iJobGuardMs = 120000;
// The generator's end reaches the logic without a signal to the user interface:
// its busy flag is looked at this often while the job runs.
constexpr int s_iJobPollMs = 20;

// A run remembers its type by key, not by index, because the index of a root changes as instances
// are inserted. With a null scenario the machine is not made to act, and the verdict is accepted
// as it comes.
struct PlannedRun
{
    QString key;
    const QoSim::Scenario* scenario = nullptr;
};

// The first four members are references, so counts made during a run land directly in the caller's
// result. runAcceptanceTest fills the members by position, so their order matters.
struct RunContext
{
    QoPekLogic& logic;
    HostCallback& callback;
    HostConsole& console;
    HostRunResult& result;
    QVector<QStringList> summary;
    QStringList recordings; // file names in the control's folder
};

bool hasStep(const QoPekTest& test, const QString& szStepTyp)
{
    for (const QoPekPageCmdStepItem& step : test.getPageCmdDataPtr().m_Steps) {
        if (step.m_szStepTyp == szStepTyp)
            return true;
    }
    return false;
}

// The drive the test case runs on: the first the select list offers when it has
// none. A test type without an axis step (the safe logic's) runs on no drive.
QoPekDrive* chooseDrive(const QoPekTest& test, QoPekTestBase* pCase)
{
    if (!hasStep(test, s_szAxList))
        return nullptr;
    // A drive the test case already has is kept. If the list names no current entry, iCurrent is
    // -1 and qMax turns it into 0, the first drive.
    if (!pCase->getCurrentDrive()) {
        QStringList drives;
        int iCurrent = -1;
        if (pCase->getSelectList(s_szAxList, drives, &iCurrent) == 0 && !drives.isEmpty())
            pCase->setSelection(s_szAxList, qMax(0, iCurrent));
    }
    return pCase->getCurrentDrive();
}

// The operator's choices on the test's own steps: what the scenario names, else
// the first entry a step offers when it has none yet.
void chooseSelections(QoPekTest& test, QoPekTestBase* pCase, const QoSim::Scenario* pScenario)
{
    for (const QoPekPageCmdStepItem& step : qAsConst(test.getPageCmdDataPtr().m_Steps)) {
        const QString& szStepTyp = step.m_szStepTyp;
        if (szStepTyp.isEmpty() || szStepTyp == s_szAxList)
            continue;
        QStringList entries;
        int iCurrent = -1;
        if (pCase->getSelectList(szStepTyp, entries, &iCurrent) != 0 || entries.isEmpty())
            continue;
        int iChoice = iCurrent >= 0 ? iCurrent : 0;
        // A scenario's selection overrides the current entry if the step offers it; a name that is
        // not in the list is passed over without a message. With entries A, B and C, current index
        // 0 and the selection C, the choice becomes 2.
        for (const auto& selection : pScenario ? pScenario->selections : QVector<QPair<QString, QString>>()) {
            if (selection.first == szStepTyp && entries.contains(selection.second))
                iChoice = entries.indexOf(selection.second);
        }
        pCase->setSelection(szStepTyp, iChoice);
    }
}

void printResults(QoPekTest& test, RunContext& ctx)
{
    const QString szIndent = QStringLiteral("      ");
    ctx.console.line() << "    values:";
    for (const QoPekLimitItem* pItem : qAsConst(test.getPageResultDataPtr().m_LimitItems)) {
        if (pItem && pItem->isItemVisible())
            ctx.console.line() << szIndent << HostDisplay::formatValue(HostDisplay::valueLine(*pItem, ctx.callback));
    }
    QVector<QoPekAlarmItem> alarms;
    if (test.getAlarmResultData())
        test.getAlarmResultData()->getAlarmList(alarms);
    ctx.console.line() << "    alarms:" << (alarms.isEmpty() ? " none" : "");
    for (const QoPekAlarmItem& alarm : qAsConst(alarms))
        ctx.console.line() << szIndent << HostDisplay::formatAlarm(alarm);
}

QoPekTestStatusEnum expectedState(const QoSim::Scenario* pScenario)
{
    // Any expectation other than "failed", and a missing scenario as well, counts as passed.
    // verifySession relies on this for instances beyond the last scenario of their type.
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
    // The text's place markers stand for any value.
    const QString szText = g_pekLogicBasics.getText(pScenario->message, 1);
    // Escaping comes first so that dots or brackets in the text match literally. It also puts a
    // backslash before the percent sign, which the replacement below therefore takes along. The
    // text "Axis %1 moved" ends up matching "Axis 3 moved". The pattern is tied to the start of
    // the message but not to its end, so further text after it is accepted.
    QString szPattern = QRegularExpression::escape(szText);
    szPattern.replace(QRegularExpression(QStringLiteral("\\\\?%\\d")), QStringLiteral(".*"));
    return !szText.isEmpty() &&
           QRegularExpression(QStringLiteral("\\A") + szPattern, QRegularExpression::DotMatchesEverythingOption)
               .match(szMessage)
               .hasMatch();
}

// Where a run stands on its share of the bar, by the trace session's state.
int percentOfTraceState(int iState)
{
    // These percentages lie within the run's own stage. An unlisted state gives 0, which does not
    // move the bar back because collectData keeps the highest value reached.
    switch (iState) {
    case 2:
        return 15;
    case 3:
        return 20;
    case 4:
        return 40;
    case 5:
        return 65;
    case s_iCollectionEnded:
        return 100;
    default:
        return 0;
    }
}

// The data collection of one run: started, the machine's part played, ended by
// the logic (or by the operator for a test without recording). False when the
// run could not be done.
bool collectData(RunContext& ctx, QoPekTest& test, const QoSim::Scenario* pScenario, unsigned long ulAxis)
{
    QoPekLogic& logic = ctx.logic;
    HostWait wait;
    // The phase helper keeps the maximum, so the bar cannot run backwards: after 65, a state worth
    // 20 still reports 65.
    int iPercent = 0;
    auto phase = [&](const QString& szText, int iAt) {
        iPercent = qMax(iPercent, iAt);
        ctx.console.report(szText, iPercent);
    };
    bool bStarted = false;
    bool bEnded = false;
    long lStart = 0;
    // Ties the connections below to this call: when it goes out of scope they are cut, so no
    // lambda can run later on locals it captured by reference. It is declared after those locals
    // and is therefore destroyed before them.
    QObject context;
    // The handlers are connected before the collection starts, so an answer given during
    // startDataCollection itself is not missed.
    QObject::connect(&logic, &QoPekLogic::dataCollectionStartet, &context, [&](long lRet) {
        bStarted = true;
        lStart = lRet;
        wait.wake();
    });
    QObject::connect(&logic, &QoPekLogic::traceStateChanged, &context, [&](int iState) {
        if (iState == s_iCollectionEnded)
            bEnded = true;
        const QString szText = HostDisplay::traceStateText(iState);
        if (!szText.isEmpty())
            phase(szText, percentOfTraceState(iState));
        wait.wake();
    });
    // The logic's own percentage is ignored; the text decides the place on the bar, 10 for the
    // trace wait and 85 for any other text.
    QObject::connect(&logic, &QoPekLogic::progressChanged, &context, [&](const QString& szText, int) {
        // The end of a collection reports an empty text; the state that follows says it.
        if (szText.isEmpty())
            return;
        phase(ctx.callback.text(szText), szText == QLatin1String("PEK_PROGRESS_TRACE_WAIT") ? 10 : 85);
    });
    // The dialog line speaks of the trace session in the logic's own terms.
    QObject::connect(&logic, &QoPekLogic::dlgLineMessageChanged, &context, [&](const QString& szLine) {
        // Captures a signed code: "TraceDataCollected, Error=-5" gives -5. A line with more text
        // after the number does not match and is printed as it stands.
        static const QRegularExpression s_collected(QStringLiteral("^TraceDataCollected, Error=(-?\\d+)$"));
        const QRegularExpressionMatch match = s_collected.match(szLine);
        if (match.hasMatch()) {
            const int iError = match.captured(1).toInt();
            if (iError == 0)
                phase(QStringLiteral("evaluating the recording"), 75);
            else
                ctx.console.line() << "  the recording failed: " << HostDisplay::describeTraceError(iError);
        } else if (!szLine.isEmpty() && !szLine.startsWith(QLatin1String("TraceStateChange,"))) {
            ctx.console.line() << "  " << szLine;
        }
    });

    phase(QStringLiteral("starting the data collection"), 5);
    logic.startDataCollection();
    bool bOk = wait.until([&] { return bStarted; }, s_iTestGuardMs);
    if (!bOk)
        ctx.console.line() << "  the data collection did not start";
    else if (lStart != 0) {
        // The logic's detail text is preferred and gets the code added in hexadecimal; the cast to
        // 32 bits makes -1 read as 0xffffffff whatever the width of long. Without a detail the
        // code alone is described.
        const QString szDetail = logic.getTraceErrorDetails().simplified();
        ctx.console.line() << "  the recording did not start: "
                           << (szDetail.isEmpty() ? HostDisplay::describeCode(lStart)
                                                  : szDetail + QStringLiteral(" (0x%1)").arg(quint32(lStart), 0, 16));
        bOk = false;
    }
    if (bOk) {
        // The operator provokes the reaction; the machine plays its part.
        phase(QStringLiteral("the machine acts"), 25);
        // A type that needs the acceptance-test mode finds the drive doing
        // nothing without it: the operator ends the collection, the test case judges.
        const bool bPlayed = pScenario && QoSim::scenarios().play(*pScenario, ulAxis, test.getPekTestModeNeeded());
        if (pScenario && !bPlayed)
            ctx.console.line() << "  the drive does not act: it is not in the acceptance-test mode";
        // Two cases are ended by hand: a drive that did not act and a test without a trace
        // settings file. Setting bEnded here lets the wait below return without a state signal
        // from the logic.
        if ((pScenario && !bPlayed) || test.getPageCmdDataPtr().m_szTraceSettingFile.isEmpty()) {
            // Without a recording the operator ends the test once the alarms of the action have arrived.
            wait.pause(200);
            logic.stopDataCollection();
            bEnded = true;
            phase(HostDisplay::traceStateText(s_iCollectionEnded), 100);
        }
        bOk = wait.until([&] { return bEnded; }, s_iTestGuardMs);
        if (!bOk)
            ctx.console.line() << "  the data collection did not end";
    }
    // Reached with bEnded still false after a failed start or a timeout; the stop keeps an open
    // collection from being carried into the next run.
    if (!bEnded)
        logic.stopDataCollection();
    // The counterpart of play, also called when play was not reached or the drive did not act, so
    // the scenario is closed on each path.
    if (pScenario)
        QoSim::scenarios().end(*pScenario, ulAxis);
    return bOk;
}

// One test run as the operator does it; false when the run could not be done.
bool runOneTest(RunContext& ctx, int iRoot, const QoSim::Scenario* pScenario, int iRun, int iRuns)
{
    QoPekLogic& logic = ctx.logic;
    QoPekTest* pRoot = logic.getTest(iRoot);
    const QString szKey = pRoot->getTypKey();
    const QString szType = pRoot->getTestNameText();
    // The runs share the 70 percent between the two limits. Multiplying before dividing leaves no
    // gap at the end: three runs get 20 to 43, 43 to 66 and 66 to 90.
    const int iSpan = g_iHostFilesFromPercent - g_iHostTestsFromPercent;
    ctx.console.beginStage(QStringLiteral("Test %1 of %2, %3").arg(iRun).arg(iRuns).arg(szKey),
                           g_iHostTestsFromPercent + iSpan * (iRun - 1) / iRuns,
                           g_iHostTestsFromPercent + iSpan * iRun / iRuns);
    // The new instance is what gets run and judged, not the root. It has to be made current before
    // getCurrentTest can return it.
    const int iIdx = logic.insertInstance(pRoot, false, false);
    logic.setCurrentTestIdx(iIdx);
    QoPekTest* pTest = logic.getCurrentTest();
    QoPekTestBase* pCase = pTest ? pTest->getTestBasePtr() : nullptr;
    ctx.console.line() << "Test " << iRun << " of " << iRuns << ": " << szType;
    if (!pCase) {
        ctx.console.line() << "  no test case for " << szKey;
        ctx.summary << QStringList{szType, QStringLiteral("-"), QStringLiteral("not run"), QStringLiteral("-")};
        return false;
    }
    QoPekDrive* pDrive = chooseDrive(*pTest, pCase);
    const unsigned long ulAxis = pDrive ? pDrive->getAxisNumber() : 0;
    const QString szAxis = pDrive ? pDrive->getLabel() : QStringLiteral("-");
    if (pDrive)
        ctx.console.line() << "  drive " << pDrive->getLabel() << ", axis " << ulAxis;
    if (pScenario)
        ctx.console.line() << "  machine: " << pScenario->text;
    chooseSelections(*pTest, pCase, pScenario);

    // A mode that could not be switched on is printed but does not stop the run. With a scenario,
    // play is told which mode the test needs, and if the drive then does not act, collectData ends
    // the collection and the test case still gives its verdict.
    const int iMode = pTest->getPekTestModeNeeded();
    if (iMode > 0) {
        int iValue = 0;
        const long lMode = logic.setPekTestMode(iMode, iValue, true);
        ctx.console.line() << "  acceptance-test mode " << iMode << ": "
                           << (lMode == 0 ? QStringLiteral("on")
                                          : QStringLiteral("not switched on: ") + HostDisplay::describeCode(lMode));
    }

    HostGraph graph(logic);
    if (!collectData(ctx, *pTest, pScenario, ulAxis)) {
        ctx.summary << QStringList{szType, szAxis, QStringLiteral("not completed"), QStringLiteral("-")};
        return false;
    }

    // The operator accepts the verdict the test case gives.
    QString szMessage;
    // The message may come back as a text id. It is resolved once, before it is stored, drawn and
    // compared, since isAsScenario matches it against resolved text.
    const bool bPassed = pCase->checkTestResult(szMessage);
    szMessage = ctx.callback.text(szMessage);
    pTest->setTestState(bPassed ? QOPEKTEST_RESULT_OK : QOPEKTEST_RESULT_NOT_OK);
    // The result page's message, kept with the test for the session and the certificate.
    pTest->setTestResultText(szMessage);
    (bPassed ? ctx.result.passed : ctx.result.failed)++;
    const QString szVerdict = QoPekTest::getTestStateText(pTest->getTestState());
    ctx.console.line() << "  verdict: " << szVerdict
                       << (szMessage.isEmpty() ? QString() : QStringLiteral(": ") + szMessage);
    const QString szImageLine = graph.draw(*pTest, szMessage);
    if (!szImageLine.isEmpty())
        ctx.console.line() << szImageLine;
    const QString szGraph = pTest->getTraceGraphFile();
    if (!szGraph.isEmpty()) {
        // Drops the last four characters, a dot and a three-letter ending, and so needs a name at
        // least that long. Recording and graph share their base name, and both are remembered for
        // the file list at the end.
        const QString szRecording = szGraph.chopped(4) + QStringLiteral(".xml");
        ctx.console.line() << "  recording " << szRecording;
        ctx.recordings << szRecording << szGraph;
    }
    // A false answer implies a scenario, because isAsScenario returns true for null; pScenario can
    // therefore be used in this block without a test.
    if (!isAsScenario(pScenario, pTest->getTestState(), szMessage)) {
        ++ctx.result.notAsScenario;
        ctx.console.line() << "  NOT AS THE SCENARIO SAYS: expected "
                           << QoPekTest::getTestStateText(expectedState(pScenario))
                           << (pScenario->message.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" (%1)").arg(g_pekLogicBasics.getText(pScenario->message, 1)));
    }
    printResults(*pTest, ctx);
    // The columns must stay in the order of the heading in printSummary: test, axis, verdict, key
    // value. The rows added before the early returns have the same shape.
    ctx.summary << QStringList{szType, szAxis, szVerdict, HostDisplay::keyValue(*pTest, ctx.callback)};
    // True for a failed verdict as well: the return value says that the run could be done, not how
    // it came out.
    return true;
}

// A generator job: its start code, whether it ended in time, and what it reported.
struct JobOutcome
{
    long startCode = 0;
    bool ended = true;
    QStringList messages;
};

JobOutcome runJob(RunContext& ctx, const std::function<long()>& start)
{
    JobOutcome outcome;
    // The callback's list can already hold messages of earlier jobs. Taking its size before the
    // start lets mid() pick out this job's own: with 3 before and 5 after, the last two.
    const int iShown = ctx.callback.shownMessages().size();
    outcome.startCode = start();
    if (outcome.startCode == 0) {
        HostWait wait;
        outcome.ended = wait.until([&] { return !ctx.logic.isWorkInProgress(); }, s_iJobGuardMs, s_iJobPollMs);
    }
    outcome.messages = ctx.callback.shownMessages().mid(iShown);
    return outcome;
}

// "made", or why not, in words.
QString jobAnswer(const JobOutcome& outcome, const QString& szFile, const QString& szDone, const QString& szNotDone)
{
    // The checks follow the course of a job: start, end, messages, file. The first thing that went
    // wrong is the one told, and any message shown during the job counts as a failure.
    if (outcome.startCode != 0)
        return szNotDone + QStringLiteral(": ") + HostDisplay::describeCode(outcome.startCode);
    if (!outcome.ended)
        return szNotDone + QStringLiteral(": the job did not end in time");
    if (!outcome.messages.isEmpty())
        return szNotDone + QStringLiteral(": ") + outcome.messages.last().simplified();
    if (!QFileInfo::exists(szFile))
        return szNotDone + QStringLiteral(": the job ended, but the file is not there");
    return szDone;
}

bool jobDone(const JobOutcome& outcome, const QString& szFile)
{
    // Has to test the same four conditions as jobAnswer, or the printed line and the completed
    // flag would disagree.
    return outcome.startCode == 0 && outcome.ended && outcome.messages.isEmpty() && QFileInfo::exists(szFile);
}

// The runs of the acceptance test, in the order of the test list.
QVector<PlannedRun> planRuns(QoPekLogic& logic, const QString& szOnlyKey, HostConsole& console)
{
    QVector<QoPekTest*> tests;
    logic.getTests(tests);
    QVector<PlannedRun> runs;
    for (const QoPekTest* pTest : qAsConst(tests)) {
        if (!pTest || pTest->getTestState() != QOPEKTEST_ROOT_ELEMENT || pTest->getIsHidden() ||
            (!szOnlyKey.isEmpty() && pTest->getTypKey() != szOnlyKey))
            continue;
        const QString szKey = pTest->getTypKey();
        QVector<const QoSim::Scenario*> scenarios = QoSim::scenarios().ofTest(szKey);
        // A type without scenarios is treated in two ways. In the default set it still runs once
        // with a null scenario, added below; in any other set it is skipped with a line on the
        // console.
        if (scenarios.isEmpty() && QoSim::scenarios().activeSet() != QoSim::Scenarios::defaultSet()) {
            console.line() << "Test " << szKey << ": no scenario of the set " << QoSim::scenarios().activeSet()
                           << ", not run";
            continue;
        }
        if (scenarios.isEmpty())
            scenarios << nullptr;
        // Runs of one type follow each other in scenario order. verifySession pairs the n-th
        // instance of a type with its n-th scenario, so this order must be kept.
        for (const QoSim::Scenario* pScenario : qAsConst(scenarios))
            runs.append(PlannedRun{szKey, pScenario});
    }
    return runs;
}

int rootIndexOf(QoPekLogic& logic, const QString& szKey)
{
    QVector<QoPekTest*> tests;
    logic.getTests(tests);
    for (const QoPekTest* pTest : qAsConst(tests)) {
        if (pTest && pTest->getTestState() == QOPEKTEST_ROOT_ELEMENT && pTest->getTypKey() == szKey)
            return pTest->getCurIndex();
    }
    // No root has this key; the caller then counts the run as one that could not be done.
    return -1;
}

void printSummary(RunContext& ctx)
{
    ctx.console.line() << "Summary:";
    const QStringList lines = HostDisplay::formatTable(
        {QStringLiteral("Test"), QStringLiteral("Axis"), QStringLiteral("Verdict"), QStringLiteral("Key value")},
        ctx.summary);
    for (const QString& szLine : lines)
        ctx.console.line() << "  " << szLine;
    // A run that broke off counts neither as passed nor as failed, so the two numbers can add up
    // to less than the number of runs.
    ctx.console.line() << "Results: " << ctx.result.passed << " passed, " << ctx.result.failed << " failed"
                       << (ctx.result.notAsScenario > 0
                               ? QStringLiteral(", %1 not as their scenario says").arg(ctx.result.notAsScenario)
                               : QString());
}

} // namespace

HostRunResult runAcceptanceTest(QoPekLogic& logic, HostCallback& callback, HostConsole& console,
                                const QString& szOnlyKey, const QoSim::MachineOverview& overview)
{
    HostRunResult result;
    RunContext ctx{logic, callback, console, result, {}, {}};
    const QVector<PlannedRun> runs = planRuns(logic, szOnlyKey, console);
    if (runs.isEmpty()) {
        console.line() << "No offered test type" << (szOnlyKey.isEmpty() ? QString() : QStringLiteral(" ") + szOnlyKey)
                       << " to run.";
        return result;
    }

    // The operator fills the overview page in first.
    if (QoPekPageOverviewData* pOverview = logic.getOverviewData()) {
        fillOverview(*pOverview, overview, QDateTime::currentDateTime());
        console.line() << "Overview page:";
        for (const QString& szLine : overviewPageLines(*pOverview, callback))
            console.line() << "  " << szLine;
    }

    console.line() << "Running the acceptance test: " << runs.size() << " test run(s)";
    bool bAll = true;
    for (int i = 0; i < runs.size(); ++i) {
        // Each new instance moves the roots behind it: find the root again.
        const int iRoot = rootIndexOf(logic, runs.at(i).key);
        // bAll stands last in the chain: placed first, one run that could not be done would
        // short-circuit the calls for the runs after it. A root that is not found clears bAll and
        // adds no summary row.
        bAll = iRoot > 0 && runOneTest(ctx, iRoot, runs.at(i).scenario, i + 1, runs.size()) && bAll;
    }

    const QString szFolder = logic.getPekWritePathWithNcu();
    // saveSession is not handed this path. It serves the file list and the existence check below,
    // so it has to be the file the logic writes.
    const QString szSession = QDir(szFolder).filePath(QStringLiteral("atcert.xml"));
    // The last ten percent are split into 90 to 93 for the session, 93 to 97 for the certificate
    // and 97 to 100 for the archive. A failed save does not hold back the two jobs after it.
    console.beginStage(QStringLiteral("Saving the session"), g_iHostFilesFromPercent, g_iHostFilesFromPercent + 3);
    const long lSave = logic.saveSession(QString());
    console.line() << "Session: "
                   << (lSave == 0 ? QStringLiteral("saved")
                                  : QStringLiteral("not saved: ") + HostDisplay::describeCode(lSave));
    console.beginStage(QStringLiteral("Making the certificate"), g_iHostFilesFromPercent + 3,
                       g_iHostFilesFromPercent + 7);
    const QString szCertificate = QDir(szFolder).filePath(QStringLiteral("certificate.rtf"));
    const JobOutcome certificate =
        runJob(ctx, [&] { return logic.generateCertificate(szCertificate, QStringLiteral("eng"), QString()); });
    console.line() << "Certificate: "
                   << jobAnswer(certificate, szCertificate, QStringLiteral("made"), QStringLiteral("not made"));
    console.beginStage(QStringLiteral("Writing the results archive"), g_iHostFilesFromPercent + 7, 100);
    const QString szArchive = QDir(szFolder).filePath(QStringLiteral("results.zip"));
    const JobOutcome archive = runJob(ctx, [&] { return logic.saveResults(szArchive); });
    console.line() << "Results archive: "
                   << jobAnswer(archive, szArchive, QStringLiteral("written"), QStringLiteral("not written"));
    console.report(QString(), 100);
    console.endProgress();

    printSummary(ctx);
    console.line() << "Files:";
    for (const QString& szFile : {szSession, szCertificate, szArchive}) {
        const QFileInfo info(szFile);
        console.line() << "  " << szFile << "  ("
                       << (info.exists() ? HostDisplay::formatSize(info.size()) : QStringLiteral("missing")) << ")";
        bAll = bAll && info.exists();
        result.files << szFile;
    }
    // A missing recording is left out of the list and does not affect completed, unlike the three
    // files above.
    for (const QString& szName : qAsConst(ctx.recordings)) {
        const QFileInfo info(QDir(szFolder).filePath(szName));
        if (info.exists())
            console.line() << "  " << info.filePath() << "  (" << HostDisplay::formatSize(info.size()) << ")";
    }
    // Verdicts play no part here: the flag asks whether the runs, the save and both jobs could be
    // carried out.
    result.completed = bAll && lSave == 0 && jobDone(certificate, szCertificate) && jobDone(archive, szArchive);
    return result;
}

int verifySession(QoPekLogic& logic, HostConsole& console)
{
    console.beginStage(QStringLiteral("Loading the session"), g_iHostTestsFromPercent, 100);
    const long lLoad = logic.loadSession(QString());
    console.line() << "Session loaded: "
                   << (lLoad == 0 ? QStringLiteral("yes") : QStringLiteral("no, ") + HostDisplay::describeCode(lLoad));
    if (lLoad != 0)
        return 1;
    QVector<QoPekTest*> tests;
    logic.getTests(tests);
    int iInstances = 0;
    int iWrong = 0;
    // Counts the instances seen of each type, starting at 0. value() gives null past the end of
    // the scenarios: the third instance of a type with two scenarios asks for value(2), gets null
    // and is expected to have passed.
    QHash<QString, int> runsOfType;
    for (const QoPekTest* pTest : qAsConst(tests)) {
        if (!pTest || pTest->getIsRootItem())
            continue;
        ++iInstances;
        const QoSim::Scenario* pScenario =
            QoSim::scenarios().ofTest(pTest->getTypKey()).value(runsOfType[pTest->getTypKey()]++);
        const QoPekTestStatusEnum eExpected = expectedState(pScenario);
        // Compares the state alone; the message is checked during the run by isAsScenario.
        const bool bRight = pTest->getTestState() == eExpected;
        iWrong += bRight ? 0 : 1;
        console.line() << "  " << pTest->getTypKey() << ": " << QoPekTest::getTestStateText(pTest->getTestState())
                       << (bRight ? QString()
                                  : QStringLiteral("  (expected %1)").arg(QoPekTest::getTestStateText(eExpected)));
    }
    console.line() << iInstances << " test runs in the session, " << iWrong << " not as their scenario says";
    // A session without a single test instance fails as well, even though nothing in it is wrong.
    return iInstances > 0 && iWrong == 0 ? 0 : 1;
}
