// What the host shows, piece by piece: texts looked up in the shipped
// language file, values with unit, limit and judgement, alarms, codes in
// words, the progress display, the overview entries and the waiting.

#include "hostcallback.h"
#include "hostconsole.h"
#include "hostdisplay.h"
#include "hostoverview.h"
#include "hostwait.h"
#include "qopekalarmitem.h"
#include "qopekerrors.h"
#include "qopeklimititems.h"
#include "qopekpageoverviewdata.h"
#include "qopektest.h"

#include <qosimmachine.h>

#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <sys/resource.h>

namespace {

// QOPEK_SOURCE_DIR is a string literal joined at compile time, so the file is found whatever
// directory the test is started from.
const QString s_szShippedTexts = QStringLiteral(QOPEK_SOURCE_DIR "/data/lng/qopek_texts_eng.txt");

// The text ids the catalogue gives the pages the host prints: type names,
// steps, result-page labels and the verdict texts.
QStringList catalogueTextIds()
{
    // A file that cannot be opened gives an empty list; catalogueTextsResolve() turns that into a
    // failure by its minimum count.
    QFile file(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_testtypes.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QStringList ids;
    while (!xml.atEnd()) {
        // On malformed XML readNext() returns Invalid and atEnd() becomes true, so the loop ends
        // with the ids found up to there.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Name and attribute are taken before readElementText(), which moves the reader on to the
        // end tag. A TreeName counts only with textid="True"; the exact spelling matters.
        const QString szName = xml.name().toString();
        const bool bTextId = xml.attributes().value(QLatin1String("textid")) == QLatin1String("True");
        if (szName == QLatin1String("StepText") || szName == QLatin1String("LimitItemText") ||
            szName == QLatin1String("comboOkText") || szName == QLatin1String("comboNotOkText") ||
            (szName == QLatin1String("TreeName") && bTextId))
            ids << xml.readElementText();
    }
    return ids;
}

// User and system time of the whole process, over its threads: 2 s and 500000 us give 2.5. Unlike
// the wall clock it hardly moves while a wait sleeps, which is what waitingSleepsUntilWoken()
// measures.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

// The slots share one console and one set of texts: they print through m_console or m_texts and
// fetch the result with printed(). The console's stage carries over from slot to slot, so a test
// of the progress display has to begin its own stage first.
class TstHostTexts : public QObject
{
    Q_OBJECT

    QString m_szOut;
    // Each of these members is built on the one declared before it. Members are initialised in the
    // order of declaration, so changing the order would hand on an object that does not exist yet.
    QTextStream m_out{&m_szOut};
    HostConsole m_console{m_out, false};
    HostCallback m_texts{m_console};

    // Returns what was printed since the last call and empties the buffer. Empty lines are
    // dropped, so an expected list cannot show that a blank line was printed.
    QStringList printed()
    {
        m_out.flush();
        QStringList lines = m_szOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        m_szOut.clear();
        return lines;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_texts.loadTexts(s_szShippedTexts)); }
    // QtTest calls this before each slot and each data row, so output left by an earlier one
    // cannot turn up in the next comparison.
    void init() { printed(); }

    // Every id the pages of the shipped catalogue show has a text.
    void catalogueTextsResolve()
    {
        const QStringList ids = catalogueTextIds();
        // Guards against a check of nothing: an unreadable catalogue or renamed elements would
        // leave few ids or none, and the loop below would then find nothing missing.
        QVERIFY(ids.size() > 50);
        QStringList missing;
        for (const QString& szId : ids) {
            if (!m_texts.hasText(szId))
                missing << szId;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    // The labels of the overview page's machine group.
    void overviewLabelsResolve()
    {
        for (const QoPekOverview_DataId& row : QoPekPageOverviewData::m_ovwDataProp) {
            if (row.m_iGroup == 6)
                QVERIFY2(m_texts.hasText(row.m_szLabelTextId), qPrintable(row.m_szLabelTextId));
        }
    }

    // Works with a console and callback of its own, because loading another file into m_texts
    // could disturb the slots that rely on the shipped texts.
    void textFileLines()
    {
        QTemporaryDir dir;
        const QString szFile = dir.filePath(QStringLiteral("texts.txt"));
        QFile file(szFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Five lines, two of them texts: the first has a tab but starts with "#", the third has no
        // tab and the fourth no id. "\\n" reaches the file as a backslash and an n, which loading
        // turns into a line break; B_ID checks that UTF-8 is read as such.
        file.write("# comment\tnot a text\nA_ID\tFirst line\\nsecond line\nNO_TAB_HERE\n\tno id\nB_ID\tÄrger\n");
        // Written data may still sit in the buffer until the file is closed, and loadTexts() opens
        // the file by its name.
        file.close();
        QString szOut;
        QTextStream out(&szOut);
        HostConsole console(out, false);
        HostCallback callback(console);
        QVERIFY(callback.loadTexts(szFile));
        QCOMPARE(callback.textCount(), 2);
        QCOMPARE(callback.getTextForId(QStringLiteral("A_ID"), 1, 0, QString()), QStringLiteral("First line\nsecond line"));
        QCOMPARE(callback.getTextForId(QStringLiteral("B_ID"), 1, 0, QString()), QStringLiteral("Ärger"));
        // An id without a text comes back unchanged. That is how an id could reach the operator,
        // and why the shipped ids are looked up with hasText() instead.
        QCOMPARE(callback.getTextForId(QStringLiteral("NO_TAB_HERE"), 1, 0, QString()), QStringLiteral("NO_TAB_HERE"));
        QVERIFY(!callback.hasText(QStringLiteral("# comment")));
        QVERIFY(!callback.loadTexts(dir.filePath(QStringLiteral("missing.txt"))));
    }

    // Messages: the title resolved where the logic passes an id, a text of
    // several lines indented below the first; a file's progress by its name.
    void messagesAndProgress()
    {
        // "PEK_ERROR" is looked up and shown as "Error"; the plain "Error" of the next two calls
        // is no id and stays as it is.
        m_texts.showShortMessage(QStringLiteral("PEK_ERROR"), QStringLiteral("The brake did not close."));
        m_texts.showError(QStringLiteral("Error"), QStringLiteral("File not found:\n/x/y.rtf"), QString());
        m_texts.showNote(QStringLiteral("Error"), QString(), {QStringLiteral("a.xml")}, QString(),
                         QStringLiteral("Note:\nPut it there."));
        // The stage covers 90 to 93 percent of the run. Halfway is 91.5, shown as 91, so the
        // percentage is cut off and not rounded up.
        m_console.beginStage(QStringLiteral("Saving the session"), 90, 93);
        m_texts.setProgress(QStringLiteral("/tmp/pek/atcert.xml"), 50);
        QCOMPARE(printed(), (QStringList{QStringLiteral("  Error: The brake did not close."),
                                         QStringLiteral("  Error: File not found:"), QStringLiteral("      /x/y.rtf"),
                                         QStringLiteral("  Error: Note:"), QStringLiteral("      Put it there."),
                                         QStringLiteral("      a.xml"),
                                         QStringLiteral("  [ 91%] Saving the session: atcert.xml")}));
        // Progress is not counted among the messages. printed() empties only the output, so a slot
        // placed before this one must not show messages through m_texts, or the count changes.
        QCOMPARE(m_texts.shownMessages().size(), 3);
        // The kept message has its line break as it was passed; the indent belongs to the printed
        // form alone.
        QCOMPARE(m_texts.shownMessages().at(1), QStringLiteral("Error: File not found:\n/x/y.rtf"));
    }

    // An invalid QVariant stands for "no value" or "no limit". The comparison type travels as an
    // int and is cast back in valueLines(), which spares declaring the enum as a metatype.
    void valueLines_data()
    {
        QTest::addColumn<QString>("textId");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QVariant>("limit");
        QTest::addColumn<int>("compareType");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("shown");
        const int iNumeric = QoPekLimitItem::QOPEKLIMITCMPTYPE_NUMERIC;
        const int iFull = QoPekLimitItem::QOPEKLIMITCMPTYPE_STRINGFULL;
        QTest::newRow("within its limit") << "LIMIT_SBH_TOLERANCE" << QVariant(0.5) << "mm" << QVariant(0.5) << iNumeric
                                          << false << "Standstill tolerance  0.500 mm  (limit 0.500 mm)  OK";
        QTest::newRow("broke its limit") << "LIMIT_SBH_REACTION_TIME" << QVariant(0.25) << "s" << QVariant(0.1)
                                         << iNumeric << true << "Reaction time  0.250 s  (limit 0.100 s)  not OK";
        QTest::newRow("no limit") << "LIMIT_SBH_DEVIATION" << QVariant(1.25) << "mm" << QVariant() << iNumeric << false
                                  << "Distance travelled until the stop  1.250 mm  (no limit)";
        // Without a value there is no unit and no number format to follow, so the limit appears as
        // given: 0.1 and not 0.100.
        QTest::newRow("no value beside a limit") << "LIMIT_SBH_REACTION_TIME" << QVariant() << "" << QVariant(0.1)
                                                 << iNumeric << false
                                                 << "Reaction time  no value  (limit 0.1)  cannot be judged";
        // The dashed-out text counts as no value at all, so the line equals the one of the row
        // before.
        QTest::newRow("dashed out") << "LIMIT_SBH_REACTION_TIME" << QVariant(QoPekLimitItem::STR_DASHED_OUT) << ""
                                    << QVariant(0.1) << iNumeric << false
                                    << "Reaction time  no value  (limit 0.1)  cannot be judged";
        QTest::newRow("not a number") << "LIMIT_SG_MAX_SPEED" << QVariant(QStringLiteral("fast")) << "" << QVariant(100)
                                      << iNumeric << false << "Speed above the limit  fast  (limit 100)  cannot be judged";
        // Value and limit are both looked up as text ids. The error flag is false here, so "not
        // OK" comes from comparing the two texts.
        QTest::newRow("entry id resolved, text rule broken")
            << "LIMIT_SE_LIMIT_TYPE" << QVariant(QStringLiteral("SE_LOWER_NEGATIVE")) << ""
            << QVariant(QStringLiteral("SE_UPPER_POSITIVE")) << iFull << false
            << "Tested limit  Lower limit (negative direction)  (limit Upper limit (positive direction))  not OK";
        QTest::newRow("entry id without a limit") << "LIMIT_XS_STOP" << QVariant(QStringLiteral("STOP_C")) << ""
                                                  << QVariant() << iFull << false
                                                  << "Tested external stop  STOP C  (no limit)";
        QTest::newRow("text rule kept") << "LIMIT_TESTED_AXIS" << QVariant(QStringLiteral("X1")) << ""
                                        << QVariant(QStringLiteral("X1")) << iFull << false
                                        << "Tested axis  X1  (limit X1)  OK";
        // The error flag is enough for "not OK"; without it a value that has no limit gets no
        // judgement.
        QTest::newRow("an error flag without a limit") << "LIMIT_SBH_DEVIATION" << QVariant(19.952) << "mm" << QVariant()
                                                       << iNumeric << true
                                                       << "Distance travelled until the stop  19.952 mm  (no limit)  not OK";
        // The limit is the integer 2000, yet it takes the three decimals and the unit of the value
        // beside it, so that the two can be compared at a glance.
        QTest::newRow("whole-number limit of a decimal value") << "LIMIT_SG1_SPEED_LIMIT" << QVariant(2000.0) << "mm/min"
                                                               << QVariant(2000) << iNumeric << false
                                                               << "Speed limit SG1  2000.000 mm/min  (limit 2000.000 mm/min)  OK";
    }

    void valueLines()
    {
        QFETCH(QString, textId);
        QFETCH(QVariant, value);
        QFETCH(QString, unit);
        QFETCH(QVariant, limit);
        QFETCH(int, compareType);
        QFETCH(bool, error);
        QFETCH(QString, shown);
        QoPekLimitItem item;
        item.setTextId(textId);
        item.setCompareType(QoPekLimitItem::QoPekLimitCompareType(compareType));
        // An item without a value is one on which setValue() was never called, so the invalid
        // QVariant must not be passed on. setLimit() does get it, for "no limit".
        if (value.isValid())
            item.setValue(value, unit);
        item.setLimit(limit);
        item.setErrorFlag(error);
        // Two steps are tested together: valueLine() draws the parts from the item and looks up
        // the texts, formatValue() joins them into one line.
        QCOMPARE(HostDisplay::formatValue(HostDisplay::valueLine(item, m_texts)), shown);
    }

    // One alarm under three types. Only the missing one has "on" before the device and leaves out
    // the alarm text; machineSpecifics() in tst_hostrun.cpp tells the forms apart by that, so a
    // change of wording affects both tests.
    void alarms_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("occurred") << int(QOPEKALARMTYP_OCCURRED) << "alarm 27102 3.3:2: Axis X1: stop B triggered";
        QTest::newRow("must not occur") << int(QOPEKALARMTYP_FAILED)
                                        << "alarm 27102 3.3:2: Axis X1: stop B triggered  (must not occur in this test)";
        QTest::newRow("missing") << int(QOPEKALARMTYP_MISSING) << "alarm 27102 on 3.3:2: missing (expected, did not occur)";
    }

    void alarms()
    {
        QFETCH(int, type);
        QFETCH(QString, shown);
        QoPekAlarmItem alarm;
        alarm.m_lAlarmNumber = 27102;
        alarm.m_szDevice = QStringLiteral("3.3:2");
        alarm.m_szAlarmText = QStringLiteral("Axis X1: stop B triggered");
        alarm.m_iAlarmType = type;
        QCOMPARE(HostDisplay::formatAlarm(alarm), shown);
    }

    void codesInWords_data()
    {
        // The rows must supply exactly a long, as QtTest checks the type of each value against its
        // column; hence 0L and not 0.
        QTest::addColumn<long>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("success") << 0L << "done";
        QTest::newRow("not written") << QOPEK_ERR_FILE_NOT_WRITABLE << "the file could not be written (0x83100902)";
        QTest::newRow("busy") << QOPEK_ERR_GENERATOR_BUSY
                              << "another job of the certificate generator is still running (0x83100801)";
        QTest::newRow("unknown") << qopekErrorCode(0x80001234u) << "unknown error (0x80001234)";
    }

    void codesInWords()
    {
        QFETCH(long, code);
        QFETCH(QString, shown);
        QCOMPARE(HostDisplay::describeCode(code), shown);
    }

    // Trace errors are numbered in decimal, unlike the hexadecimal codes of describeCode(). Zero
    // is shown without a number, and an unlisted one such as 42 keeps its number so that it can
    // still be traced.
    void traceErrorsInWords()
    {
        QCOMPARE(HostDisplay::describeTraceError(0), QStringLiteral("no error"));
        QCOMPARE(HostDisplay::describeTraceError(10),
                 QStringLiteral("the recording could not be written to its file (error 10)"));
        QCOMPARE(HostDisplay::describeTraceError(99),
                 QStringLiteral("the trace session had no connection after its setup (error 99)"));
        QCOMPARE(HostDisplay::describeTraceError(42), QStringLiteral("unknown error (error 42)"));
    }

    // On a pipe: a line per new step of the whole run, the percentage of the
    // whole; repeats of a step and a stage's bare label print nothing.
    void progressLines()
    {
        // A stage maps its own 0 to 100 onto its share of the run: 50 in the stage 0 to 20 gives
        // 10, and 40 in the stage 20 to 55 gives 20 + 0.4 * 35 = 34.
        m_console.beginStage(QStringLiteral("Reading the safety configuration"), 0, 20);
        m_console.report(QStringLiteral("X1"), 50);
        // The step is the same, so no line appears although the percentage moves on from 10 to 12.
        m_console.report(QStringLiteral("X1"), 60);
        // Line breaks inside a step are folded into one space, which keeps a step to one line.
        m_console.report(QStringLiteral("SW version:\n\nV04.95"), 70);
        m_console.report(QString(), 100);
        m_console.beginStage(QStringLiteral("Test 1 of 2, SBH"), 20, 55);
        m_console.report(QStringLiteral("recording"), 40);
        m_console.beginStage(QStringLiteral("Test 2 of 2, SG"), 55, 90);
        m_console.report(QStringLiteral("starting the data collection"), 0);
        QCOMPARE(printed(), (QStringList{QStringLiteral("  [ 10%] Reading the safety configuration: X1"),
                                         QStringLiteral("  [ 14%] Reading the safety configuration: SW version: V04.95"),
                                         QStringLiteral("  [ 34%] Test 1 of 2, SBH: recording"),
                                         QStringLiteral("  [ 55%] Test 2 of 2, SG: starting the data collection")}));
        // The last report was 0 in a stage starting at 55, so the whole run stands at 55.
        QCOMPARE(m_console.overallPercent(), 55);
    }

    // On a terminal the bar stays on the last line: a line printed meanwhile
    // clears it, and it is drawn again below.
    void terminalBar()
    {
        QString szOut;
        QTextStream out(&szOut);
        {
            // true selects the terminal form. The console ends with the block, so the output is
            // complete when it is compared.
            HostConsole console(out, true);
            console.beginStage(QStringLiteral("Test 1 of 4, SBH"), 20, 40);
            console.report(QStringLiteral("recording"), 50);
            console.printLine(QStringLiteral("  verdict: result OK"));
            console.endProgress();
        }
        out.flush();
        // 50 in the stage 20 to 40 gives 30 percent, which fills seven cells.
        const QString szBar = QStringLiteral("[#######.................]  30%  Test 1 of 4, SBH: recording");
        // "\r\033[K" goes back to the start of the line and erases it. The bar is drawn once more
        // after the verdict, then endProgress() erases it, so the output ends on an empty line.
        QVERIFY2(szOut.endsWith(QStringLiteral("\r\033[K") + szBar + QStringLiteral("\r\033[K")), qPrintable(szOut));
        QVERIFY(szOut.contains(QStringLiteral("\r\033[K  verdict: result OK\n\r\033[K") + szBar));
        // The line form of the pipe must not appear beside the bar.
        QVERIFY(!szOut.contains(QStringLiteral("[ 30%]")));
    }

    // The summary's value of a test: one that broke its limit, else the first
    // the test measured (not one read from the machine), else the first with a value.
    void keyValueOfATest_data()
    {
        // The two flags choose the winner among the same four items: broken marks the tolerance,
        // which is otherwise passed over as read from the machine, and measured gives the reaction
        // time its value. With neither, the axis wins as the first item that has a value.
        QTest::addColumn<bool>("broken");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a broken value first") << true << true << "Standstill tolerance 0.500 mm";
        QTest::newRow("the measured value") << false << true << "Reaction time 0.025 s";
        QTest::newRow("nothing measured") << false << false << "Tested axis X1";
    }

    void keyValueOfATest()
    {
        QFETCH(bool, broken);
        QFETCH(bool, measured);
        QFETCH(QString, shown);
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_RESULT_OK);
        // A QVERIFY inside a lambda leaves only the lambda, not the slot: a failure is recorded,
        // but the lines after the call still run.
        auto add = [&test](QoPekLimitItem* pItem, const char* szId, const QVariant& value, const QString& szUnit) {
            pItem->setTextId(QLatin1String(szId));
            if (value.isValid())
                pItem->setValue(value, szUnit);
            QVERIFY(test.appendNewLimitItem(pItem));
        };
        add(new QoPekLimitItemSelection, "LIMIT_TESTED_AXIS", QStringLiteral("X1"), QString());
        auto* pTolerance = new QoPekLimitItemAxisMdValue;
        pTolerance->setErrorFlag(broken);
        add(pTolerance, "LIMIT_SBH_TOLERANCE", 0.5, QStringLiteral("mm"));
        // Stands before the reaction time but has no value, so the choice has to go past it to
        // reach 0.025 s.
        add(new QoPekLimitItem, "LIMIT_SBH_DEVIATION", QVariant(), QString());
        add(new QoPekLimitItem, "LIMIT_SBH_REACTION_TIME", measured ? QVariant(0.025) : QVariant(), QStringLiteral("s"));
        QCOMPARE(HostDisplay::keyValue(test, m_texts), shown);
    }

    void summaryTable()
    {
        // A column is as wide as its longest cell, heading included: 21 for "Safe standstill
        // (SBH)", 4 for "Axis". Two spaces part the columns, and the last one is not padded, so no
        // line ends in spaces.
        const QStringList lines = HostDisplay::formatTable(
            {QStringLiteral("Test"), QStringLiteral("Axis"), QStringLiteral("Verdict")},
            {{QStringLiteral("Safe standstill (SBH)"), QStringLiteral("TS1"), QStringLiteral("result not OK")},
             {QStringLiteral("External stops"), QStringLiteral("-"), QStringLiteral("result OK")}});
        QCOMPARE(lines, (QStringList{QStringLiteral("Test                   Axis  Verdict"),
                                     QStringLiteral("---------------------  ----  -------------"),
                                     QStringLiteral("Safe standstill (SBH)  TS1   result not OK"),
                                     QStringLiteral("External stops         -     result OK")}));
        QCOMPARE(HostDisplay::formatSize(922), QStringLiteral("922 bytes"));
        // The units step by 1024: 75878 / 1024 is 74.099, shown as 74.1, and 3774873 / 1048576
        // gives 3.6. Plain bytes have no decimal.
        QCOMPARE(HostDisplay::formatSize(75878), QStringLiteral("74.1 kB"));
        QCOMPARE(HostDisplay::formatSize(3774873), QStringLiteral("3.6 MB"));
    }

    // The operator's entries go in by the data ids of their session elements;
    // an entry left empty stays as it was.
    void overviewEntries()
    {
        QoPekPageOverviewData data;
        // overview.customer is left unset below, and this entry has to come through with its
        // earlier text.
        data.setData(9, QStringLiteral("kept"));
        QoSim::MachineOverview overview;
        overview.designation = QStringLiteral("Vertical machining centre");
        overview.type = QStringLiteral("VMC 800");
        overview.serialNumber = QStringLiteral("S-1");
        overview.manufacturer = QStringLiteral("Maker");
        overview.plcManufacturer = QStringLiteral("PLC maker");
        overview.tester = QStringLiteral("J. Marlow");
        // The time is passed in, so the expected text does not depend on the clock; it is stored
        // down to the minute.
        fillOverview(data, overview, QDateTime(QDate(2026, 12, 27), QTime(22, 45)));
        const QMap<int, QString> expected{{0, overview.designation},     {1, overview.type},
                                          {2, overview.serialNumber},    {7, overview.manufacturer},
                                          {8, overview.plcManufacturer}, {9, QStringLiteral("kept")},
                                          {11, overview.tester},         {16, QStringLiteral("2026-12-27 22:45")}};
        // The whole map is compared, so an entry written under an unexpected id fails the test as
        // well.
        QCOMPARE(data.m_mapData, expected);
    }

    // A wait ends with the signal that makes its condition true, and sleeps
    // meanwhile; without one it ends at its guard.
    void waitingSleepsUntilWoken()
    {
        HostWait wait;
        bool bDone = false;
        // The timer fires only if the wait lets events be processed; a wait that blocked the
        // thread would never see bDone become true.
        QTimer::singleShot(400, [&] {
            bDone = true;
            wait.wake();
        });
        const double dCpu = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(wait.until([&] { return bDone; }, 10000));
        // Well below the guard of 10000 ms, so a wait that simply ran out is told apart from one
        // that was woken after 400 ms.
        QVERIFY(clock.elapsed() < 5000);
        // A busy loop would use close to 0.4 s of processor time during the 400 ms; half of that
        // leaves room for a slow machine.
        QVERIFY2(cpuSeconds() - dCpu < 0.2, "the wait spins");
        bool bNever = false;
        QVERIFY(!wait.until([&] { return bNever; }, 50));
        // A condition no signal reports is looked at by the poll.
        QTimer::singleShot(30, [&] { bNever = true; });
        clock.restart();
        // Nothing calls wake() here, so the change after 30 ms has to be noticed by looking every
        // 10 ms, long before the guard of 3000 ms.
        QVERIFY(wait.until([&] { return bNever; }, 3000, 10));
        QVERIFY(clock.elapsed() < 2000);
    }
};

QTEST_MAIN(TstHostTexts)
#include "tst_hosttexts.moc"
