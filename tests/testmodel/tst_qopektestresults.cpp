// The results of a test instance: the result alarm list built from the
// collected alarms and the expectations, clearing the results, removing the
// result files from the control's folder, and reaching the limit items.

#include "drivemachine.h"
#include "hmitree.h"
#include "logicpeer.h"
#include "qopekalarmitem.h"
#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "qopekxmlfiletemplatebase.h"
#include "statusitemdoubles.h"
#include "tracecapture.h"

#include <qosimcontrol.h>

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// How often a template section was applied to its test. init sets it back to 0 before each test
// function.
int s_templateApplied = 0;

// Has no template data. updateDataFromXml only counts its calls, which lets clearingAnInstance see
// whether the template was applied again.
class CountingTemplateSection : public QoPekXmlFileTemplateBase
{
public:
    explicit CountingTemplateSection(QoPekTest* pTest) : QoPekXmlFileTemplateBase(pTest) {}
    long updateDataFromXml() override
    {
        ++s_templateApplied;
        return 0;
    }
    long updateXmlFromData() override { return 0; }
};

// Judges alarms from a table and records what it was asked.
class JudgingTestCase : public DriveTestCase
{
public:
    explicit JudgingTestCase(QoPekTest* pParent, bool bTemplateSection = false) : DriveTestCase(pParent)
    {
        // Optional, because only the clearing test looks at the counter. The base class takes over
        // the object.
        if (bTemplateSection)
            m_pXmlTemplateData = new CountingTemplateSection(pParent);
    }
    QoPekAlarmTypEnum isAlarmEnabled(long lAlarmNo, const QString& szAxis, long lValue) override
    {
        asked.append(QStringLiteral("%1|%2|%3").arg(lAlarmNo).arg(szAxis).arg(lValue));
        // Called even when the table has an answer, because the base call also marks must-occur
        // expectations as found. Without it those alarms would be reported as missing.
        const QoPekAlarmTypEnum eBase = DriveTestCase::isAlarmEnabled(lAlarmNo, szAxis, lValue);
        return answers.contains(lAlarmNo) ? answers.value(lAlarmNo) : eBase;
    }
    // Verdicts by alarm number that override the base. A number not in the table keeps the verdict
    // of the base.
    QMap<long, QoPekAlarmTypEnum> answers;
    QStringList asked;
};

// "number|device" with, optionally, "|<count>" parameters (attribute 5 is "17")
// or "|p:<text>" for attribute 5 alone.
QoPekAlarmItem alarm(const QString& description)
{
    const QStringList parts = description.split(QLatin1Char('|'));
    QoPekAlarmItem item;
    item.m_lAlarmNumber = parts.at(0).toLong();
    // value() returns an empty string for a part that is not there, so "27000" alone gives an
    // alarm without device and parameters.
    item.m_szDevice = parts.value(1);
    item.m_szAlarmText = QStringLiteral("text %1").arg(parts.at(0));
    const QString params = parts.value(2);
    // "p:-5" fills the indexes 0 to 4 with their own numbers and puts "-5" at index 5.
    if (params.startsWith(QLatin1String("p:"))) {
        item.m_szParams = QStringList{"0", "1", "2", "3", "4", params.mid(2)};
    } else {
        // A count of 6 reaches index 5 and so includes "17"; a count of 5 ends just before it. An
        // empty part converts to 0 and adds nothing.
        for (int i = 0; i < params.toInt(); ++i)
            item.m_szParams.append(i == 5 ? QStringLiteral("17") : QString::number(i));
    }
    return item;
}

// "number|axis"
QVector<QoPekAlarmInfoItem> infos(const QStringList& descriptions)
{
    QVector<QoPekAlarmInfoItem> items;
    for (const QString& description : descriptions) {
        QoPekAlarmInfoItem item;
        item.m_szNumber = description.section(QLatin1Char('|'), 0, 0);
        // "27000|" gives an empty axis, which the lists treat as valid for every device.
        item.m_szAxis = description.section(QLatin1Char('|'), 1);
        items.append(item);
    }
    return items;
}

// "number|type|text|device" of every stored record.
QStringList stored(const QoPekTest& test)
{
    QVector<QoPekAlarmItem> alarms;
    test.getAlarmResultData()->getAlarmList(alarms);
    QStringList texts;
    for (const QoPekAlarmItem& item : alarms)
        texts.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(item.m_lAlarmNumber)
                         .arg(item.m_iAlarmType)
                         .arg(item.m_szAlarmText, item.m_szDevice));
    return texts;
}

// A logic with its write root in a temporary tree, X1 (axis 12) on drive
// 3.3:2, and a test instance collecting alarms; the logic owns nothing of it.
struct ResultFixture
{
    // The order of the members matters: machine needs the configuration of logic, and test is
    // created from root. Destruction runs backwards, so the test goes before the logic and the
    // temporary folder goes last.
    ResultFixture()
        : logic(nullptr)
        , machine(logic.getConfigData())
        , root(QStringLiteral("SBH"), true, QOPEKTEST_ROOT_ELEMENT)
        , test(&root)
    {
        // The write root is private, so it is set through the test peer. Otherwise the result
        // files would not be looked for in the temporary tree.
        QoPekLogicTestPeer::priv(logic)->m_szPekDirWrite = tree.path(QStringLiteral("write"));
        // The serial number becomes the name of the control's folder below the write root, so
        // folder has to use the same text.
        machine.builder().setNCK(1, QStringLiteral("ZVB123"));
        drive = machine.addDrive(0x500101, QStringLiteral("X1 Motor"), 3, 3, 2, 12, QStringLiteral("X1"));
        folder = tree.path(QStringLiteral("write/ZVB123"));
        QDir().mkpath(folder);
    }
    JudgingTestCase* attach(bool bTemplateSection = false)
    {
        // The test owns the test case. The returned pointer stays valid until another one is set
        // or the test is destroyed.
        auto* pCase = new JudgingTestCase(&test, bTemplateSection);
        test.setTestBasePtr(pCase);
        return pCase;
    }
    void collected(const QStringList& descriptions)
    {
        QVector<QoPekAlarmItem> alarms;
        for (const QString& description : descriptions)
            alarms.append(alarm(description));
        // Replaces the earlier list, so a test can call this again to play a second data
        // collection.
        test.getAlarmResultData()->setAlarmList(alarms);
    }
    bool writeFile(const QString& relative) const { return tree.writeFile(QStringLiteral("write/") + relative, "x"); }
    QStringList filesIn(const QString& relative) const
    {
        // Hidden files and folders are listed too, so nothing left behind goes unnoticed. Sorting
        // by name gives the comparisons a fixed order.
        return QDir(tree.path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    HmiTree tree;
    QoPekLogic logic;
    DriveMachine machine;
    QoPekTest root;
    QoPekTest test;
    QoPekDrive* drive;
    QString folder;
};

} // namespace

class TstQoPekTestResults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // resultFilesKeptWhereNothingMayBeRemoved reads this log to show that the file service was
        // never called.
        QoSim::control().setCallLogEnabled(true);
    }
    void init()
    {
        QoSim::control().reset();
        s_templateApplied = 0;
    }
    void cleanup()
    {
        QoPekConfigData::destroyInstance();
        g_pekLogicBasics = QoPekLogicBasics();
    }

    // ------------------------------------------------------------ result alarm list

    void withoutTemplateTheTestCaseJudges()
    {
        ResultFixture f;
        JudgingTestCase* pCase = f.attach();
        pCase->answers.insert(27001, QOPEKALARMTYP_FAILED);
        // Both template lists are filled although the call below passes false. 27000 must then not
        // be removed, and 27005 must not be reported as missing.
        f.test.getAlarmTemplateData()->m_filteredAlarms = infos({"27000|"});
        f.test.getAlarmTemplateData()->m_mustOccurAlarms = infos({"27005|"});
        f.collected({"27000|3.3:2|6", "27001||5", "27002|X9|p:-5", "27003|X9|p:abc"});

        f.test.createResultAlarmList(false);
        // The value passed on is attribute 5 read as a number: "17" gives 17 and "-5" gives -5. A
        // missing attribute, as for 27001, and the text "abc" both give 0.
        QCOMPARE(pCase->asked, (QStringList{"27000|3.3:2|17", "27001||0", "27002|X9|-5", "27003|X9|0"}));
        QCOMPARE(stored(f.test), (QStringList{"27000|1|text 27000|3.3:2", "27001|2|text 27001|",
                                              "27002|1|text 27002|X9", "27003|1|text 27003|X9"}));
        // Only the alarm judged as failed goes into this text. Each entry ends with a comma and a
        // line break, the last one included.
        QCOMPARE(f.test.getAlarmResultData()->m_szFailAlarms, QStringLiteral("27001 : text 27001,\n"));
    }

    void filteredAlarms_data()
    {
        QTest::addColumn<QStringList>("filtered");
        QTest::addColumn<QStringList>("alarms");
        QTest::addColumn<QStringList>("kept");

        // One list for most rows: 27000 twice on X1's drive, another number on that drive, 27000
        // on a second drive, and 27000 on a device that belongs to no drive.
        const QStringList alarms{"27000|3.3:2", "27000|3.3:2", "27001|3.3:2", "27000|3.3:3", "27000|Z9"};
        QTest::newRow("empty axis: every device")
            << QStringList{"27000|"} << alarms << QStringList{"27001|1|text 27001|3.3:2"};
        // X1 is translated to its device 3.3:2 before comparing. Both alarms there go, while those
        // of 3.3:3 and Z9 stay.
        QTest::newRow("axis name stands for its drive")
            << QStringList{"27000|X1"} << alarms
            << QStringList{"27001|1|text 27001|3.3:2", "27000|1|text 27000|3.3:3", "27000|1|text 27000|Z9"};
        // 03030003H is translated to 3.3:3, so only the alarm of that device is removed.
        QTest::newRow("drive device name") << QStringList{"27000|03030003H"} << alarms
                                           << QStringList{"27000|1|text 27000|3.3:2", "27000|1|text 27000|3.3:2",
                                                          "27001|1|text 27001|3.3:2", "27000|1|text 27000|Z9"};
        // No drive is called Z9, so the name is compared as it stands. The first entry removes
        // 27001 as well, which shows that the entries add up.
        QTest::newRow("axis without drive by its name")
            << QStringList{"27001|", "27000|Z9"} << alarms
            << QStringList{"27000|1|text 27000|3.3:2", "27000|1|text 27000|3.3:2", "27000|1|text 27000|3.3:3"};
        // Unlike the expectations of a test case, these names are case-sensitive: x1 finds no
        // drive and z9 is not Z9, so all five alarms stay.
        QTest::newRow("device compared exactly")
            << QStringList{"27000|x1", "27000|z9"} << alarms
            << QStringList{"27000|1|text 27000|3.3:2", "27000|1|text 27000|3.3:2", "27001|1|text 27001|3.3:2",
                           "27000|1|text 27000|3.3:3", "27000|1|text 27000|Z9"};
        // The last character is the letter O. The text does not convert to a number, and the entry
        // removes nothing.
        QTest::newRow("number not decimal")
            << QStringList{"2700O|"} << QStringList{"27000|3.3:2"} << QStringList{"27000|1|text 27000|3.3:2"};
    }

    void filteredAlarms()
    {
        QFETCH(QStringList, filtered);
        QFETCH(QStringList, alarms);
        QFETCH(QStringList, kept);

        ResultFixture f;
        JudgingTestCase* pCase = f.attach();
        f.test.getAlarmTemplateData()->m_filteredAlarms = infos(filtered);
        f.collected(alarms);
        f.test.createResultAlarmList(true);
        QCOMPARE(stored(f.test), kept);
        // Removal comes before judging, so the test case is asked once for each alarm that is
        // left.
        QCOMPARE(pCase->asked.size(), kept.size()); // removed alarms are not judged
        // Translating an axis into its device must not write back into the template, or the next
        // run would start from changed entries.
        QCOMPARE(f.test.getAlarmTemplateData()->m_filteredAlarms.at(0).m_szAxis, filtered.at(0).section('|', 1));
    }

    void cannotAndMustOccur()
    {
        ResultFixture f;
        JudgingTestCase* pCase = f.attach();
        pCase->appendMustOccurAlarm(201601, QString());            // fulfilled
        pCase->appendMustOccurAlarm(201602, QStringLiteral("X1")); // missing, listed by the template too
        pCase->appendMustOccurAlarm(27001, QStringLiteral("AX1")); // missing
        QoPekAlarmTemplateData* pTemplate = f.test.getAlarmTemplateData();
        // Both entries match the same alarm, yet it is listed as failed only once.
        pTemplate->m_cannotOccurAlarms = infos({"27000|X1", "27000|"});
        // The single alarm 201601 fulfils both equal entries. "abc" does not convert, so that
        // entry is reported as missing under number 0.
        pTemplate->m_mustOccurAlarms = infos({"201601|X1", "201601|X1", "201602|X1", "abc|"});
        f.collected({"201601|3.3:2", "27000|3.3:2"});

        f.test.createResultAlarmList(true);
        // The alarm that must not occur is failed without asking the test case.
        QCOMPARE(pCase->asked, QStringList{"201601|3.3:2|0"});
        // Collected alarms come first, then what the template misses, then what the test case
        // misses. 201602 is missing in both but appears once. Type 3 marks a missing alarm, with
        // its axis used as text and as device.
        QCOMPARE(stored(f.test), (QStringList{"201601|1|text 201601|3.3:2", "27000|2|text 27000|3.3:2",
                                              "201602|3|X1|X1", "0|3||", "27001|3|AX1|AX1"}));
        QCOMPARE(f.test.getAlarmResultData()->m_szMissingAlarms, QStringLiteral("201602 : X1,\n0 : ,\n27001 : AX1,\n"));
        // The template's lists are not changed.
        QCOMPARE(pTemplate->m_mustOccurAlarms.size(), 4);

        // A second end of a data collection judges afresh.
        f.collected({"27001|AX1"});
        f.test.createResultAlarmList(true);
        // 27001 is fulfilled this time. The two equal template entries for 201601 are both listed,
        // and the test case adds its own with an empty axis, which differs from X1. Its entry for
        // 201602 is listed already.
        QCOMPARE(stored(f.test), (QStringList{"27001|1|text 27001|AX1", "201601|3|X1|X1", "201601|3|X1|X1",
                                              "201602|3|X1|X1", "0|3||", "201601|3||"}));
    }

    void withoutJudge_data()
    {
        QTest::addColumn<bool>("testCase");
        QTest::addColumn<bool>("logic");

        QTest::newRow("no test case") << false << true;
        QTest::newRow("no alarm collector") << true << false;
    }

    void withoutJudge()
    {
        QFETCH(bool, testCase);
        QFETCH(bool, logic);

        ResultFixture f;
        JudgingTestCase* pCase = testCase ? f.attach() : nullptr;
        // Without the global logic there is no alarm collector to reach, although a test case is
        // attached.
        if (!logic)
            g_pekLogicBasics.setLogicPtr(nullptr);
        QoPekAlarmTemplateData* pTemplate = f.test.getAlarmTemplateData();
        pTemplate->m_filteredAlarms = infos({"27000|"});
        // 27000 was collected, yet the expected list has it as missing too: without a judge
        // nothing is matched and each must-occur entry is reported.
        pTemplate->m_mustOccurAlarms = infos({"27000|", "27001|X1"});
        QVector<QoPekAlarmItem> alarms{alarm("27000|3.3:2"), alarm("27002|3.3:2")};
        // Set in advance to show that the type of an alarm stays as it was collected when nobody
        // judges it.
        alarms[1].m_iAlarmType = QOPEKALARMTYP_FAILED;
        f.test.getAlarmResultData()->setAlarmList(alarms);

        f.test.createResultAlarmList(true);
        QCOMPARE(stored(f.test),
                 (QStringList{"27000|1|text 27000|3.3:2", "27002|2|text 27002|3.3:2", "27000|3||", "27001|3|X1|X1"}));
        if (pCase)
            QVERIFY(pCase->asked.isEmpty());
        // Put back while f.logic still exists, so that the fixture is torn down in the state it
        // was built in.
        g_pekLogicBasics.setLogicPtr(&f.logic);
    }

    void rootEntryHasNoAlarmList()
    {
        ResultFixture f;
        // A root entry has no alarm data, so the calls below have to cope with a null pointer.
        QVERIFY(!f.root.getAlarmResultData());
        f.root.createResultAlarmList(true); // nothing to build
        f.root.clearResults();
        // Clearing an instance sets its state to "not run". Doing that to a root would turn it
        // into an ordinary entry.
        QCOMPARE(f.root.getTestState(), QOPEKTEST_ROOT_ELEMENT);
    }

    // ------------------------------------------------------------ clearing

    void clearingAnInstance_data()
    {
        QTest::addColumn<bool>("templateActive");
        QTest::newRow("no template") << false;
        QTest::newRow("template active") << true;
    }

    void clearingAnInstance()
    {
        QFETCH(bool, templateActive);

        ResultFixture f;
        QoPekLogicTestPeer::priv(f.logic)->m_bTemplateActive = templateActive;
        // Attached with a template section, so that applying the template again shows up in
        // s_templateApplied.
        f.attach(true);
        f.test.setTestState(QOPEKTEST_RESULT_NOT_OK);
        f.test.setCmdPageWarning(QStringLiteral("kept"));
        f.collected({"27000|3.3:2"});
        // Names the image only. The trace file with the same base name has to be removed along
        // with it.
        f.test.setTraceGraphFile(QStringLiteral("pek_SBH_1.png"));
        QVERIFY(f.writeFile(QStringLiteral("ZVB123/pek_SBH_1.xml")));
        QVERIFY(f.writeFile(QStringLiteral("ZVB123/pek_SBH_1.png")));
        f.test.setTestResultText(QStringLiteral("result"));
        f.test.setTriggerConditionText(QStringLiteral("trigger"));
        f.test.setTestFinishedTime(QStringLiteral("12:00"));
        f.test.setProblemAlarmSelectedOnPage(true);
        f.test.getPageResultDataPtr().m_bResultTextSet = true;
        // Stays readable after it is appended: the test keeps this very object, and clearing
        // empties its fields without deleting it.
        auto* pItem = QoPekLimitItemFactory::getNewLimitItem(QStringLiteral("Value"));
        pItem->setTextId(QStringLiteral("LIMIT"));
        pItem->setValue(QStringLiteral("1.5 mm"), true);
        pItem->setLimit(QVariant(2));
        pItem->setErrorFlag(true);
        QVERIFY(f.test.appendNewLimitItem(pItem));

        f.test.clearResults();
        QCOMPARE(f.test.getTestState(), QOPEKTEST_NOT_RUN);
        QCOMPARE(f.test.getActivePage(), QOPEKPAGE_START);
        QCOMPARE(f.test.getCmdPageWarning(), QStringLiteral("kept")); // set directly, not through setTestState
        QVERIFY(stored(f.test).isEmpty());
        QCOMPARE(f.test.getTraceGraphFile(), QString());
        QCOMPARE(f.filesIn(QStringLiteral("write/ZVB123")), QStringList());
        QCOMPARE(f.test.getTestResultText(), QString());
        QCOMPARE(f.test.getTriggerConditionText(), QString());
        QCOMPARE(f.test.getTestFinishedTime(), QString());
        QVERIFY(!f.test.isProblemAlarmSelectedOnPage());
        QVERIFY(!f.test.getPageResultDataPtr().m_bResultTextSet);
        QString value;
        QString limit;
        // A null pointer tells getData to leave out that field; only value and limit are wanted.
        pItem->getData(nullptr, &value, nullptr, &limit);
        QCOMPARE(value, QString());
        // The limit is part of the test's definition and survives. The measured value and the
        // error flag are results and go.
        QCOMPARE(limit, QStringLiteral("2"));
        QVERIFY(!pItem->getErrorFlag());
        // Clearing may wipe values that came from a template, so an active template is applied
        // once more. Without one the section is not touched.
        QCOMPARE(s_templateApplied, templateActive ? 1 : 0);
    }

    // ------------------------------------------------------------ result files

    void resultFiles_data()
    {
        QTest::addColumn<QString>("graphFile");
        QTest::addColumn<QStringList>("present"); // below the write root
        QTest::addColumn<QStringList>("remaining");

        // Trace and image of one recording plus a file of another, which has to survive each
        // removal.
        const QStringList pair{"ZVB123/pek_1.xml", "ZVB123/pek_1.png", "ZVB123/pek_2.xml"};
        QTest::newRow("image named, as recordings store it") << "pek_1.png" << pair << QStringList{"pek_2.xml"};
        QTest::newRow("trace named") << "pek_1.xml" << pair << QStringList{"pek_2.xml"};
        // The ending is recognised in either case, but the named file is removed exactly as
        // spelled. pek_1.XML and its image go, pek_1.xml stays, which needs a file system that
        // tells case apart.
        QTest::newRow("upper-case ending")
            << "pek_1.XML" << QStringList{"ZVB123/pek_1.XML", "ZVB123/pek_1.png", "ZVB123/pek_1.xml"}
            << QStringList{"pek_1.xml"};
        QTest::newRow("only the image there") << "pek_1.png" << QStringList{"ZVB123/pek_1.png"} << QStringList{};
        // Without one of the two known endings no partner name is formed, so the image stays.
        QTest::newRow("other ending: that file only")
            << "pek_1.dat" << QStringList{"ZVB123/pek_1.dat", "ZVB123/pek_1.png"} << QStringList{"pek_1.png"};
        QTest::newRow("empty name") << "" << pair << QStringList{"pek_1.png", "pek_1.xml", "pek_2.xml"};
        // The name would lead out of the control's folder into the write root. It is refused as a
        // whole, so neither the named file nor its partner image is removed.
        QTest::newRow("parent folder refused")
            << "../victim.xml" << QStringList{"victim.xml", "victim.png", "ZVB123/pek_1.xml"}
            << QStringList{"pek_1.xml"};
        QTest::newRow("dots alone refused") << ".." << QStringList{"ZVB123/pek_1.xml"} << QStringList{"pek_1.xml"};
        // Even a folder below the control's own is not accepted: the name has to be a plain file
        // name.
        QTest::newRow("folder part refused")
            << "sub/pek_1.xml" << QStringList{"ZVB123/sub/pek_1.xml", "ZVB123/sub/pek_1.png"} << QStringList{"sub"};
        // Where the backslash is no separator this is one ordinary file inside the folder. It is
        // refused all the same, so the outcome does not depend on the platform.
        QTest::newRow("backslash refused")
            << "..\\victim.xml" << QStringList{"ZVB123/..\\victim.xml"} << QStringList{"..\\victim.xml"};
    }

    void resultFiles()
    {
        QFETCH(QString, graphFile);
        QFETCH(QStringList, present);
        QFETCH(QStringList, remaining);

        ResultFixture f;
        for (const QString& file : present)
            QVERIFY(f.writeFile(file));
        f.test.setTraceGraphFile(graphFile);
        f.test.removeResultsFiles();
        QCOMPARE(f.filesIn(QStringLiteral("write/ZVB123")), remaining);
        QCOMPARE(f.test.getTraceGraphFile(), graphFile); // the name stays
        // These two lie one level above the folder listed before, so that listing would not show
        // their loss.
        if (graphFile.startsWith(QLatin1String("../"))) {
            QVERIFY(QFile::exists(f.tree.path(QStringLiteral("write/victim.xml"))));
            QVERIFY(QFile::exists(f.tree.path(QStringLiteral("write/victim.png"))));
        }
    }

    // A copy starts without results; clearing them must not take the source's files.
    void copyKeepsTheSourcesResultFiles()
    {
        ResultFixture f;
        QVERIFY(f.writeFile(QStringLiteral("ZVB123/pek_1.xml")));
        QVERIFY(f.writeFile(QStringLiteral("ZVB123/pek_1.png")));
        f.test.setTraceGraphFile(QStringLiteral("pek_1.png"));
        {
            // The block ends the copy's life before the files are checked, so its destructor is
            // covered as well.
            QoPekTest copy(&f.test);
            QCOMPARE(copy.getTraceGraphFile(), QString());
        }
        QCOMPARE(f.filesIn(QStringLiteral("write/ZVB123")), (QStringList{"pek_1.png", "pek_1.xml"}));
        QCOMPARE(f.test.getTraceGraphFile(), QStringLiteral("pek_1.png"));
    }

    void resultFilesKeptWhereNothingMayBeRemoved()
    {
        ResultFixture f;
        QVERIFY(f.writeFile(QStringLiteral("ZVB123/pek_1.png")));
        f.root.setTraceGraphFile(QStringLiteral("pek_1.png"));
        f.root.removeResultsFiles(); // a root has no results
        f.test.setTraceGraphFile(QStringLiteral("pek_1.png"));
        // With an empty write root the path would shrink to "/ZVB123", an absolute folder outside
        // the test tree.
        QoPekLogicTestPeer::priv(f.logic)->m_szPekDirWrite.clear();
        f.test.removeResultsFiles(); // "/ZVB123" must never be looked at
        g_pekLogicBasics.setLogicPtr(nullptr);
        f.test.removeResultsFiles();
        g_pekLogicBasics.setLogicPtr(&f.logic);
        QCOMPARE(f.filesIn(QStringLiteral("write/ZVB123")), QStringList{"pek_1.png"});
        // The remaining file alone would not show whether a removal was tried and failed. The
        // empty log shows that none was started.
        QVERIFY(QoSim::control().callLog(QStringLiteral("QoFileSvc::")).isEmpty());
    }

    void failedRemovalIsTracedAndTheOtherFileTried()
    {
        ResultFixture f;
        QVERIFY(QDir().mkpath(f.folder + QStringLiteral("/pek_1.xml"))); // a folder: the file service refuses it
        QVERIFY(f.writeFile(QStringLiteral("ZVB123/pek_1.png")));
        f.test.setTraceGraphFile(QStringLiteral("pek_1.png"));
        const QStringList traces = captureTraceTexts([&] { f.test.removeResultsFiles(); });
        // The trace could not be removed, but the image is gone: the first error does not end the
        // clean-up.
        QCOMPARE(f.filesIn(QStringLiteral("write/ZVB123")), QStringList{"pek_1.xml"});
        const QString expected = QStringLiteral("QoPekTestPriv::removeResultsFiles:  remove: %1/pek_1.xml, lError=%2")
                                     .arg(f.folder)
                                     .arg(QoSim::SIM_ERR_GENERAL);
        // On failure this prints the traces that mention a removal, so a changed path or error
        // code can be read off directly.
        QVERIFY2(traces.contains(expected), qPrintable(traces.filter(QStringLiteral("remove")).join('\n')));
    }

    void controlFolder_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("folder");

        QTest::newRow("serial number") << "ZVB123" << QByteArray("[offline]\nLastNcuDir=OLD\n") << "ZVB123";
        // "#" stands for a serial number that has not been read yet and is treated like an empty
        // one. The folder saved last is used.
        QTest::newRow("unread serial: last saved") << "#" << QByteArray("[offline]\nLastNcuDir=OLD\n") << "OLD";
        QTest::newRow("no serial: last saved") << "" << QByteArray("[offline]\nLastNcuDir=OLD\n") << "OLD";
        // With neither a serial number nor a saved folder, the fixed name NCU is used, so the path
        // never ends at the write root itself.
        QTest::newRow("nothing known") << "" << QByteArray() << "NCU";
    }

    void controlFolder()
    {
        QFETCH(QString, serial);
        QFETCH(QByteArray, ini);
        QFETCH(QString, folder);

        ResultFixture f;
        // Written after the logic was created, so the saved folder must not be read before the
        // path is asked for.
        if (!ini.isEmpty())
            QVERIFY(f.tree.writeIni(QStringLiteral("user"), ini));
        // Overrides the serial number set by the fixture, which had already created the folder
        // ZVB123.
        f.machine.builder().setNCK(1, serial);
        QCOMPARE(f.logic.getPekWritePathWithNcu(), f.tree.path(QStringLiteral("write/")) + folder);
        // Asking for the path must not create the folder. ZVB123 is exempt because the fixture
        // made it.
        QVERIFY(!QFile::exists(f.tree.path(QStringLiteral("write/")) + folder) || folder == QLatin1String("ZVB123"));
    }

    // ------------------------------------------------------------ limit and status items

    void limitItemsByTextId()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        // A null item is refused and leaves no hole in the list.
        QVERIFY(!test.appendNewLimitItem(nullptr));
        QVERIFY(test.getPageResultDataPtr().m_LimitItems.isEmpty());
        QoPekLimitItem* pHidden = QoPekLimitItemFactory::getNewLimitItem(QStringLiteral("Value"));
        pHidden->setTextId(QStringLiteral("SPEED"));
        // The hidden item goes in first, so a search that ignores visibility and one that respects
        // it give different results.
        pHidden->setVisible(false);
        QoPekLimitItem* pShown = QoPekLimitItemFactory::getNewLimitItem(QStringLiteral("Value"));
        pShown->setTextId(QStringLiteral("SPEED"));
        QoPekLimitItem* pOther = QoPekLimitItemFactory::getNewLimitItem(QStringLiteral("Value"));
        pOther->setTextId(QStringLiteral("speed"));
        QVERIFY(test.appendNewLimitItem(pHidden));
        test.getPageResultDataPtr().m_LimitItems.append(nullptr); // holes are skipped
        QVERIFY(test.appendNewLimitItem(pShown));
        QVERIFY(test.appendNewLimitItem(pOther));

        // With true, the hidden item is passed over and the next match returned; with false, the
        // first match wins. "speed" never matches, since case counts.
        QCOMPARE(test.getLimitItem(QStringLiteral("SPEED"), true), pShown);
        QCOMPARE(test.getLimitItem(QStringLiteral("SPEED"), false), pHidden);
        QCOMPARE(test.getLimitItem(QStringLiteral("POSITION"), false), static_cast<QoPekLimitItem*>(nullptr));
        // Filled in advance to show that getLimitItems replaces the content. A search without a
        // match leaves the list empty.
        QVector<QoPekLimitItem*> items{pOther};
        test.getLimitItems(QStringLiteral("SPEED"), items);
        QCOMPARE(items, (QVector<QoPekLimitItem*>{pHidden, pShown}));
        test.getLimitItems(QStringLiteral("POSITION"), items);
        QVERIFY(items.isEmpty());
    }

    void limitItemsRefreshedFromTheTest()
    {
        ResultFixture f;
        JudgingTestCase* pCase = f.attach();
        pCase->otherSelections.insert(QStringLiteral("SubType"), QStringLiteral("SLS 1"));
        auto* pSelection = new QoPekLimitItemSelection;
        pSelection->setTestSelection(QStringLiteral("SubType"));
        auto* pFiltered = QoPekLimitItemFactory::getNewLimitItem(QStringLiteral("Value"));
        // Ties the item to one selection: it is shown only while SubType is "SLS 2". The test case
        // starts with "SLS 1", so the first refresh hides it.
        QoPekLimitSelFilter filter;
        filter.szSelectionType = QStringLiteral("SubType");
        filter.szSelectionValue = QStringLiteral("SLS 2");
        pFiltered->appendSelFilter(filter);
        f.test.appendNewLimitItem(pSelection);
        f.test.appendNewLimitItem(pFiltered);
        f.test.getPageResultDataPtr().m_LimitItems.append(nullptr);

        f.test.updateLimitItemsFromTest();
        QString value;
        pSelection->getData(nullptr, &value, nullptr, nullptr);
        QCOMPARE(value, QStringLiteral("SLS 1"));
        QVERIFY(!pFiltered->isItemVisible());

        // The filter now matches, so an ordinary refresh could show the item. The session load
        // updates the selection text but leaves the item hidden.
        pCase->otherSelections.insert(QStringLiteral("SubType"), QStringLiteral("SLS 2"));
        f.test.updateLimitItemsForSessionLoad();
        pSelection->getData(nullptr, &value, nullptr, nullptr);
        QCOMPARE(value, QStringLiteral("SLS 2"));
        QVERIFY(!pFiltered->isItemVisible()); // a session load never shows a hidden item
    }

    void statusItemsAppended()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        QVERIFY(!test.appendNewStatusItem(nullptr));
        QCOMPARE(test.getPageCmdDataPtr().m_StatusItems.count(), 0);
        auto* pItem = new FakeStatusItem(QStringList());
        QVERIFY(test.appendNewStatusItem(pItem));
        QCOMPARE(test.getPageCmdDataPtr().m_StatusItems.count(), 1);
        // The same pointer comes back: the list stores the object it was given and not a copy.
        QCOMPARE(test.getPageCmdDataPtr().m_StatusItems.getItem(0), pItem);
    }
};

QTEST_GUILESS_MAIN(TstQoPekTestResults)
#include "tst_qopektestresults.moc"
