// A whole acceptance test as the host runs it, on a shipped machine (the
// default one, or the one QOPEK_RUN_MACHINE names), with the shipped texts:
// what the operator reads must be texts and words, never a text id.

#include "hmitree.h"
#include "hostcallback.h"
#include "hostconsole.h"
#include "hostrun.h"
#include "hoststart.h"
#include "qopeklogic.h"

#include <qosimmachine.h>
#include <qosimtrace.h>

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Reaches setUpMachine() through fromLatin1(), so it has to stay plain ASCII to arrive unchanged.
const char* const s_password = "host-run-test";

// An unset variable and an empty one both read as an empty string, so both lead to machine.xml.
// The result must be a bare file name: it is appended to data/sim/ and compared with
// "machine_lathe.xml" in machineSpecifics().
QString runMachine()
{
    const QString szMachine = qEnvironmentVariable("QOPEK_RUN_MACHINE");
    return szMachine.isEmpty() ? QStringLiteral("machine.xml") : szMachine;
}

// The lines after the first that szFrom matches, up to the next that starts with one of szTo.
QStringList section(const QStringList& lines, const QString& szFrom, const QStringList& szTo)
{
    // szFrom is a regular expression tied to the start of the line, while the entries of szTo are
    // plain prefixes. Without a match the result is empty.
    const QRegularExpression from(QLatin1Char('^') + szFrom);
    QStringList result;
    bool bIn = false;
    for (const QString& szLine : lines) {
        // The end is tested before the heading, so a heading such as "Test 2 of 5: ..." does not
        // close its own section although "Test " is among the end prefixes. With an empty szTo the
        // section runs to the last line.
        if (bIn &&
            std::any_of(szTo.cbegin(), szTo.cend(), [&](const QString& szEnd) { return szLine.startsWith(szEnd); }))
            break;
        if (bIn)
            result << szLine;
        if (!bIn && from.match(szLine).hasMatch())
            bIn = true;
    }
    return result;
}

} // namespace

// initTestCase() performs the run once and fills the members; the test slots only read them. If it
// fails, QtTest skips those slots, so they can rely on a run that was carried through.
class TstHostRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<HmiTree> m_tree;
    QoSim::MachineOverview m_overview;
    QString m_szOutput;
    QStringList m_lines;
    HostRunResult m_result;
    QString m_szSession;

private Q_SLOTS:
    void initTestCase()
    {
        QString szError;
        QoSim::MachineSummary summary;
        QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/") + runMachine(), &szError, &summary),
                 qPrintable(szError));
        m_overview = summary.overview;
        QVERIFY(!m_overview.designation.isEmpty());
        m_tree = std::make_unique<HmiTree>();
        QStringList files{QStringLiteral("cfg/qopek.ini"), QStringLiteral("lng/atcerttpl_eng.rtf"),
                          QStringLiteral("lng/atcerttpl_fplc_eng.rtf")};
        // entryList() gives bare names, so the folder is put in front again. A new pek_*.xml in
        // data/appl joins the tree without a change here.
        for (const QString& szName :
             QDir(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl")).entryList({QStringLiteral("pek_*.xml")}, QDir::Files))
            files << QStringLiteral("appl/") + szName;
        QVERIFY2(m_tree->setUpMachine(runMachine(), files, QString::fromLatin1(s_password), &szError),
                 qPrintable(szError));
        QoSim::trace().setStepDelayMs(1);
        QoSim::trace().setPortionRows(20000);

        // The host's own steps, printed as on a pipe.
        QTextStream out(&m_szOutput);
        // The terminal form would put carriage returns and erase sequences between the lines, and
        // the checks below match lines from their start.
        HostConsole console(out, false);
        HostCallback callback(console);
        QVERIFY(callback.loadTexts(QStringLiteral(QOPEK_SOURCE_DIR "/data/lng/qopek_texts_eng.txt")));
        {
            // The block ends the logic before the output is split, so anything printed during its
            // destruction would still be in m_lines. The session path has to be fetched inside,
            // while the logic can still be asked.
            QoPekLogic logic(&callback);
            logic.initLogic();
            QCOMPARE(readConfiguration(logic, console, callback), 0L);
            printTestList(logic, console);
            m_result = runAcceptanceTest(logic, callback, console, QString(), m_overview);
            m_szSession = QDir(logic.getPekWritePathWithNcu()).filePath(QStringLiteral("atcert.xml"));
        }
        out.flush();
        m_lines = m_szOutput.split(QLatin1Char('\n'));
    }

    void cleanupTestCase() { m_tree.reset(); }

    void runCompletes()
    {
        QVERIFY2(m_result.completed, qPrintable(m_szOutput));
        QCOMPARE(m_result.notAsScenario, 0);
        QVERIFY(m_result.passed > 0);
        for (const QString& szAnswer : {QStringLiteral("Session: saved"), QStringLiteral("Certificate: made"),
                                        QStringLiteral("Results archive: written")})
            QVERIFY2(m_lines.contains(szAnswer), qPrintable(szAnswer));
    }

    // Ids are upper-case words joined by "_" (PEK_PROGRESS_AXREAD_START,
    // SE_LOWER_NEGATIVE); machine data names ($MA_...) and object names
    // (CU_3.3:1, with a digit after the "_") are not.
    void nothingPrintsATextId()
    {
        // A "_" followed by a letter is required, so "OK" or "SBH" alone passes. The \w in the
        // lookbehind keeps the search from starting again inside a word: without it "$MA_X" would
        // be refused at the M but found as "A_X".
        static const QRegularExpression s_id(QStringLiteral("(?<![$\\w])[A-Z][A-Z0-9]*(?:_[A-Z][A-Z0-9]*)+\\b"));
        QStringList withId;
        for (const QString& szLine : qAsConst(m_lines)) {
            if (s_id.match(szLine).hasMatch())
                withId << szLine;
        }
        QVERIFY2(withId.isEmpty(), qPrintable(withId.join(QLatin1Char('\n'))));
    }

    // Every value line: label, value, limit or "no limit", and a judgement only beside a limit.
    void valuesShowTheirLimit()
    {
        // Two spaces separate the fields, as in "Reaction time  0.250 s  (limit 0.100 s)  not OK"
        // behind the indent of six.
        static const QRegularExpression s_value(
            QStringLiteral("^      \\S.*\\S  \\S.*  \\((no limit|limit \\S.*)\\)(  (OK|not OK|cannot be judged))?$"));
        // "not OK" beside "(no limit)" is let through, since an item's error flag gives that
        // judgement even without a limit.
        static const QRegularExpression s_judged(QStringLiteral("\\(no limit\\)  (OK|cannot be judged)$"));
        int iValues = 0;
        for (const QString& szLine : qAsConst(m_lines)) {
            // Exactly six spaces mark a value line; alarm lines share that indent and are told
            // apart by their first word.
            if (!szLine.startsWith(QLatin1String("      ")) || szLine.startsWith(QLatin1String("      alarm")) ||
                szLine.startsWith(QLatin1String("       ")))
                continue;
            ++iValues;
            QVERIFY2(s_value.match(szLine).hasMatch(), qPrintable(szLine));
            QVERIFY2(!s_judged.match(szLine).hasMatch(), qPrintable(szLine));
            QVERIFY2(!szLine.contains(QLatin1String("(limit )")), qPrintable(szLine));
        }
        // Also fails when the loop recognised no value line at all, which would otherwise pass
        // unnoticed.
        QVERIFY(iValues > m_result.passed + m_result.failed);
    }

    // The operator's entries reach the overview page and the session.
    void overviewFilledIn()
    {
        const QStringList page = section(m_lines, QStringLiteral("Overview page:"), {QStringLiteral("Running")});
        QVERIFY2(page.contains(QStringLiteral("  Machine designation: ") + m_overview.designation),
                 qPrintable(page.join(QLatin1Char('\n'))));
        QVERIFY(page.contains(QStringLiteral("  Name of the tester: ") + m_overview.tester));
        QVERIFY(page.contains(QStringLiteral("  Ultimate customer: ") + m_overview.customer));
        QFile session(m_szSession);
        QVERIFY(session.open(QIODevice::ReadOnly));
        const QString szSession = QString::fromUtf8(session.readAll());
        // The value must be the whole text of an element, so a match inside a longer text does not
        // count. The search is on the raw file, so these entries must be free of characters that
        // XML escapes, such as "&".
        for (const QString& szValue : {m_overview.designation, m_overview.type, m_overview.serialNumber,
                                       m_overview.manufacturer, m_overview.tester})
            QVERIFY2(szSession.contains(QLatin1Char('>') + szValue + QLatin1Char('<')), qPrintable(szValue));
        // Each test run carries the time its verdict was given.
        static const QRegularExpression s_finished(QStringLiteral("<(?!Machine)\\w+TestDateTime>[^<\\n]+</"));
        // An element left empty does not match and lowers the count, so a run without its time
        // shows up here. Names starting with "Machine" are left out, as they belong to no test
        // run.
        QCOMPARE(szSession.count(s_finished), m_result.passed + m_result.failed);
    }

    // One summary row per run; the files with their sizes, as CI finds the session.
    void summaryAndFiles()
    {
        const QStringList summary = section(m_lines, QStringLiteral("Summary:"), {QStringLiteral("Results:")});
        // The 2 stands for the heading row and the row of dashes that formatTable() puts first:
        // three runs give five lines.
        QCOMPARE(summary.size(), 2 + m_result.passed + m_result.failed);
        QVERIFY(summary.first().contains(QLatin1String("Key value")));
        const QStringList files = section(m_lines, QStringLiteral("Files:"), {});
        static const QRegularExpression s_session(
            QStringLiteral("^  (/.*/atcert\\.xml)  \\(\\d+(\\.\\d)? (bytes|kB|MB)\\)$"));
        QVERIFY2(!files.filter(s_session).isEmpty(), qPrintable(files.join(QLatin1Char('\n'))));
        // first() needs the check above, as it must not be called on an empty list. The printed
        // path has to equal the session path in full, not just end in the same file name.
        QCOMPARE(s_session.match(files.filter(s_session).first()).captured(1), m_szSession);
    }

    // What only one of the machines shows: the lathe's missing stop, the mill's
    // safe logic test without a drive.
    void machineSpecifics()
    {
        if (runMachine() == QLatin1String("machine_lathe.xml")) {
            const QStringList standstill = section(m_lines, QStringLiteral("Test \\d+ of \\d+: Safe standstill"),
                                                   {QStringLiteral("Test "), QStringLiteral("Session")});
            QVERIFY2(!standstill
                          .filter(QRegularExpression(QStringLiteral(
                              "^  verdict: result not OK: The standstill monitoring did not respond as configured\\.")))
                          .isEmpty(),
                     qPrintable(standstill.join(QLatin1Char('\n'))));
            // formatAlarm() writes "alarm 27102 on <device>: missing" for an alarm that stayed
            // away and "alarm 27102 <device>: ..." for one that came. The first form must be there
            // and the second must not; "on" cannot pass for a device, as no colon follows it.
            QVERIFY(
                !standstill.filter(QRegularExpression(QStringLiteral("^      alarm 27102 on .*: missing"))).isEmpty());
            QVERIFY(standstill.filter(QRegularExpression(QStringLiteral("^      alarm 27102 \\S+: "))).isEmpty());
        } else {
            const QStringList logic =
                section(m_lines, QStringLiteral("Test \\d+ of \\d+: Safe logic inputs and outputs"),
                        {QStringLiteral("Test "), QStringLiteral("Session")});
            // A section that was not found would be empty and pass the filter below for the wrong
            // reason.
            QVERIFY(!logic.isEmpty());
            QVERIFY2(logic.filter(QStringLiteral("drive")).isEmpty(), qPrintable(logic.join(QLatin1Char('\n'))));
        }
    }
};

QTEST_MAIN(TstHostRun)
#include "tst_hostrun.moc"
