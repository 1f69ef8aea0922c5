// The common elements of a test's template section: which exist, their
// defaults, what is written, and how the time limit, the sample-rate factor,
// the template texts and the axis selection are read back.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "hmitree.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopekxmlfiletemplatebase.h"
#include "sectionfile.h"
#include "testcasedoubles.h"

#include <QtTest>

#include <memory>

namespace {

// Smallest concrete section for the tests: two enclosing elements, then the common ones. Both
// update methods only forward to the base's common halves, so a result seen here comes from the
// shared handling and not from elements special to one test type.
class TemplateSection : public QoPekXmlFileTemplateBase
{
public:
    explicit TemplateSection(QoPekTest* pTest) : QoPekXmlFileTemplateBase(pTest)
    {
        // These two must be added before the common elements, because names() skips exactly the
        // first two records.
        addXmlElement(QStringLiteral("SafeStandstillSBHTests"), QString(), QString(), -1);
        // The third argument holds the attributes in a "-name value" form; defaultTemplate()
        // expects "-testtype SBH" to come out as testtype="SBH".
        addXmlElement(QStringLiteral("SafeStandstillSBHTestInfo"), QString(), QStringLiteral("-testtype SBH"), -1);
        addCommonXmlTemplateElements();
    }
    long updateXmlFromData() override { return updateXmlFromDataCommon(); }
    long updateDataFromXml() override { return updateDataFromXmlCommon(); }

    using QoPekXmlFileTemplateBase::addCommonXmlTemplateElements;

    // Returns the element names in the order in which they were added, so comparing the list
    // checks the order as well as the presence.
    QStringList names()
    {
        QVector<QoPekXmlTplElement*> elements;
        getXmlElements(elements);
        QStringList list;
        // Starts at 2 to leave out the two enclosing elements from the constructor.
        for (int i = 2; i < elements.size(); ++i)
            list << elements.at(i)->m_szName;
        return list;
    }
};

// A test below a root, with a scripted test case and a section for it. Members are destroyed in
// reverse order, so the section goes before the test it was given, and the test before its root;
// keep the declarations in this order.
struct Instance
{
    // The order of the steps matters: TemplateSection adds its common elements while it is being
    // constructed, and which ones it adds depends on the two flags. They must therefore be set
    // before the section is created.
    Instance(bool bAxList, bool bTraceFile) : root(QStringLiteral("Safe standstill"), true, QOPEKTEST_ROOT_ELEMENT)
    {
        root.setTypKey(QStringLiteral("SBH"));
        // The settings are made on the root although the section belongs to the child test, so the
        // expected lists also show that the child test sees the root's command data.
        QoPekPageCmdData& cmd = root.getPageCmdDataPtr();
        cmd.m_bHasAxisSelection = bAxList;
        if (bTraceFile)
            cmd.m_szTraceSettingFile = QStringLiteral("pek_trace_sbh.xml");
        test.reset(new QoPekTest(&root));
        // This index is the 2 in defaults such as "AX2" and "SBH 2".
        test->setInstanceIndex(2);
        // Held as a plain pointer so that a test can script selections after construction; the
        // struct itself does not delete it.
        testCase = new ScriptedTestCase(test.get());
        test->setTestBasePtr(testCase);
        section.reset(new TemplateSection(test.get()));
    }
    QoPekTest root;
    std::unique_ptr<QoPekTest> test;
    ScriptedTestCase* testCase;
    std::unique_ptr<TemplateSection> section;
};

// The expected list in writing order. Without options it has 4 + 7 + 1 = 12 names; the axis
// selection adds one and a trace file adds two, which gives the counts 13, 14 and 15 in
// commonElements_data().
QStringList commonNames(bool bAxList, bool bTraceFile)
{
    QStringList names{"Key", "Name", "Description", "SummaryInstructions"};
    if (bAxList)
        names << "AxisSelection";
    names << "Prompt1"
          << "Prompt2"
          << "Prompt3"
          << "PromptCollectingData"
          << "TestConditions"
          << "PromptPass"
          << "PromptFail";
    if (bTraceFile)
        names << "TraceSampleTimeLimitMs"
              << "TraceSampleRateFactor";
    // Expected even without a trace file, unlike the two TraceSample names above.
    names << "TraceRecordingTime";
    return names;
}

} // namespace

class TstQoPekXmlFileTemplateBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commonElements_data()
    {
        QTest::addColumn<bool>("axList");
        QTest::addColumn<bool>("traceFile");
        QTest::addColumn<int>("count");
        QTest::newRow("neither") << false << false << 12;
        QTest::newRow("axis selection") << true << false << 13;
        QTest::newRow("trace file") << false << true << 14;
        QTest::newRow("both") << true << true << 15;
    }

    void commonElements()
    {
        QFETCH(bool, axList);
        QFETCH(bool, traceFile);
        QFETCH(int, count);
        Instance sbh(axList, traceFile);
        QCOMPARE(sbh.section->names(), commonNames(axList, traceFile));
        QCOMPARE(sbh.section->names().size(), count);
        // The constructor has already added the common elements, so this is a second call. It must
        // not append duplicates: with both options the list stays at 15 names, not 28 or 30.
        sbh.section->addCommonXmlTemplateElements();
        QCOMPARE(sbh.section->names().size(), count);
    }

    // Three kinds of default are covered. Some are built from the instance index, some are fixed
    // whatever the index is ("SLS1" at index 2), and a name without a default of its own gets
    // "_DefText" appended. The default depends on the name alone, so names that this section does
    // not contain, such as SBCAxisSelection, can be asked for too.
    void defaults_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("instanceIndex");
        QTest::addColumn<QString>("value");
        QTest::newRow("AxisSelection") << "AxisSelection" << 2 << "AX2";
        QTest::newRow("SBCAxisSelection") << "SBCAxisSelection" << 2 << "AX2";
        QTest::newRow("SubtypeSelection") << "SubtypeSelection" << 2 << "B_PS";
        QTest::newRow("Name") << "Name" << 2 << "SBH 2";
        // The index goes into the text unchecked for sign: type key "SBH" and index -1 give "SBH
        // -1".
        QTest::newRow("Name of a root") << "Name" << -1 << "SBH -1";
        QTest::newRow("SLSSelection") << "SLSSelection" << 2 << "SLS1";
        QTest::newRow("Identification") << "Identification" << 2 << "SLP1";
        QTest::newRow("Brake") << "Brake" << 2 << "1";
        QTest::newRow("Sequence") << "Sequence" << 2 << "1";
        QTest::newRow("SGSelection") << "SGSelection" << 2 << "SG1";
        QTest::newRow("SESelection") << "SESelection" << 2 << "SE1";
        // Empty although the instance is created with a trace file name: the default does not
        // repeat the configured file.
        QTest::newRow("TraceSettingFile") << "TraceSettingFile" << 2 << "";
        QTest::newRow("CollectAlarms") << "CollectAlarms" << 2 << "0";
        QTest::newRow("Key") << "Key" << 2 << "Key_DefText";
        QTest::newRow("PromptPass") << "PromptPass" << 2 << "PromptPass_DefText";
        // The lower-case spelling misses the "AxisSelection" entry and falls through to the
        // general "_DefText" form.
        QTest::newRow("names compare exactly") << "axisselection" << 2 << "axisselection_DefText";
    }

    void defaults()
    {
        QFETCH(QString, name);
        QFETCH(int, instanceIndex);
        QFETCH(QString, value);
        Instance sbh(true, true);
        // Replaces the index 2 set by Instance, which the root row needs.
        sbh.test->setInstanceIndex(instanceIndex);
        QCOMPARE(sbh.section->getXmlDefaultValue(name), value);
    }

    // Runs the update twice on one section. The first run shows which elements are overwritten,
    // emptied or left alone; the second adds a time limit and an axis selection and shows that the
    // values kept before are now replaced.
    void writtenFromTheTest()
    {
        Instance sbh(true, true);
        QoPekTest& t = *sbh.test;
        TemplateSection& s = *sbh.section;
        t.setKey(QStringLiteral("K1"));
        t.setTestNameText(QStringLiteral("SBH - new"));
        // The flag tells whether a text comes from a template. Only texts marked true are written,
        // so this procedure and the fail text below must leave their elements empty.
        t.setTextProcedure(QStringLiteral("catalogue procedure"), false);
        t.setPromptCollectingData(QStringLiteral("template prompt"), true);
        t.setTriggerConditionText(QStringLiteral("Stop A"));
        t.setPromptPassText(QStringLiteral("template pass"), true);
        t.setPromptFailText(QStringLiteral("catalogue fail"), false);
        // Old content to be overwritten: "Description" is emptied by the update, while "Prompt2"
        // is not touched by it.
        s.setXmlValue(QStringLiteral("Description"), QStringLiteral("old"));
        s.setXmlValue(QStringLiteral("Prompt2"), QStringLiteral("kept"));
        // The two times differ from each other on purpose (7 s and 7000 ms would agree, but each
        // is checked in its own element), and no time limit has been set on the test yet, so both
        // must survive the first update.
        s.setXmlValue(QStringLiteral("TraceRecordingTime"), QStringLiteral("7"));
        s.setXmlValue(QStringLiteral("TraceSampleTimeLimitMs"), QStringLiteral("7000"));
        QCOMPARE(s.updateXmlFromData(), 0L);
        QCOMPARE(s.getXmlValue(QStringLiteral("Key")), QStringLiteral("K1"));
        QCOMPARE(s.getXmlValue(QStringLiteral("Name")), QStringLiteral("SBH - new"));
        QVERIFY(s.getXmlValue(QStringLiteral("Description")).isEmpty());
        QVERIFY(s.getXmlValue(QStringLiteral("SummaryInstructions")).isEmpty()); // not from a template
        QCOMPARE(s.getXmlValue(QStringLiteral("Prompt2")), QStringLiteral("kept"));
        QCOMPARE(s.getXmlValue(QStringLiteral("PromptCollectingData")), QStringLiteral("template prompt"));
        QCOMPARE(s.getXmlValue(QStringLiteral("TestConditions")), QStringLiteral("Stop A"));
        QCOMPARE(s.getXmlValue(QStringLiteral("PromptPass")), QStringLiteral("template pass"));
        QVERIFY(s.getXmlValue(QStringLiteral("PromptFail")).isEmpty());
        // The default time limit leaves both time elements.
        QCOMPARE(s.getXmlValue(QStringLiteral("TraceRecordingTime")), QStringLiteral("7"));
        QCOMPARE(s.getXmlValue(QStringLiteral("TraceSampleTimeLimitMs")), QStringLiteral("7000"));
        // Nothing selected: the axis selection is empty.
        QVERIFY(s.getXmlValue(QStringLiteral("AxisSelection")).isEmpty());

        // One limit feeds both elements: 12.5 seconds are written as 12.5 and, times 1000, as
        // 12500 milliseconds.
        t.setTimeLimit(12.5);
        // The first text stays empty and the second is what the axis selection element must hold
        // after the next update.
        sbh.testCase->setAxList(QString(), QStringLiteral("1.3:2"));
        s.updateXmlFromData();
        QCOMPARE(s.getXmlValue(QStringLiteral("TraceSampleTimeLimitMs")), QStringLiteral("12500"));
        QCOMPARE(s.getXmlValue(QStringLiteral("TraceRecordingTime")), QStringLiteral("12.5"));
        QCOMPARE(s.getXmlValue(QStringLiteral("AxisSelection")), QStringLiteral("1.3:2"));
    }

    // The seconds element decides as soon as it is not empty, even when its content is unusable;
    // the milliseconds count only when it is empty. A value is taken only if it is a finite number
    // above zero, otherwise the limit of 3 stays.
    void timeLimitRead_data()
    {
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("milliseconds");
        QTest::addColumn<double>("result"); // 3: unchanged
        QTest::newRow("seconds win") << "20"
                                     << "5000" << 20.0;
        QTest::newRow("milliseconds without seconds") << ""
                                                      << "5000" << 5.0;
        // No fallback: the valid 5000 ms must not be used in place of the unreadable seconds.
        QTest::newRow("seconds as a word") << "long"
                                           << "5000" << 3.0;
        QTest::newRow("zero seconds") << "0"
                                      << "5000" << 3.0;
        QTest::newRow("negative milliseconds") << ""
                                               << "-5000" << 3.0;
        QTest::newRow("neither") << ""
                                 << "" << 3.0;
        QTest::newRow("infinite seconds") << "inf"
                                          << "5000" << 3.0;
        QTest::newRow("infinite milliseconds") << ""
                                               << "inf" << 3.0;
        // The division must not be done in whole numbers: 12500 ms are 12.5 s, not 12.
        QTest::newRow("fraction") << ""
                                  << "12500" << 12.5;
    }

    void timeLimitRead()
    {
        QFETCH(QString, seconds);
        QFETCH(QString, milliseconds);
        QFETCH(double, result);
        // The trace file is needed here, as the milliseconds element exists only with one.
        Instance sbh(false, true);
        // A known start value that no row supplies as input, so a result of 3 proves that the
        // limit was left alone.
        sbh.test->setTimeLimit(3.0);
        sbh.section->setXmlValue(QStringLiteral("TraceRecordingTime"), seconds);
        sbh.section->setXmlValue(QStringLiteral("TraceSampleTimeLimitMs"), milliseconds);
        QCOMPARE(sbh.section->updateDataFromXml(), 0L);
        QCOMPARE(sbh.test->getTimeLimit(), result);
    }

    // Only a whole number above zero replaces the factor. The other rows expect 2, the value set
    // before the read.
    void sampleRateFactor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<long>("factor");
        QTest::newRow("zero") << "0" << 2L;
        QTest::newRow("negative") << "-3" << 2L;
        QTest::newRow("empty") << "" << 2L;
        QTest::newRow("word") << "four" << 2L;
        QTest::newRow("four") << "4" << 4L;
    }

    void sampleRateFactor()
    {
        QFETCH(QString, text);
        QFETCH(long, factor);
        Instance sbh(false, true);
        sbh.test->getPageCmdDataPtr().m_lTraceSampleRateFactor = 2;
        sbh.section->setXmlValue(QStringLiteral("TraceSampleRateFactor"), text);
        sbh.section->updateDataFromXml();
        QCOMPARE(sbh.test->getPageCmdDataPtr().m_lTraceSampleRateFactor, factor);
    }

    // Template texts are applied marked as coming from the template; an
    // empty one changes nothing. Key and name are always applied.
    void templateTexts()
    {
        Instance sbh(false, false);
        QoPekTest& t = *sbh.test;
        // Catalogue texts are stored first, so the checks can tell a text that was added by the
        // template from one that was already there.
        t.setTextProcedure(QStringLiteral("catalogue procedure"), false);
        t.setPromptPassText(QStringLiteral("catalogue pass"), false);
        t.setKey(QStringLiteral("K1"));
        TemplateSection& s = *sbh.section;
        s.setXmlValue(QStringLiteral("SummaryInstructions"), QStringLiteral("template procedure"));
        s.setXmlValue(QStringLiteral("PromptFail"), QStringLiteral("template fail"));
        s.setXmlValue(QStringLiteral("TestConditions"), QStringLiteral("Stop B"));
        s.updateDataFromXml();
        QCOMPARE(t.getTextProcedure(true), QStringLiteral("template procedure"));
        QCOMPARE(t.getPromptFailText(true), QStringLiteral("template fail"));
        // PromptPass was left empty in the section: the catalogue text stays, and no template text
        // appears beside it.
        QCOMPARE(t.getPromptPassText(false), QStringLiteral("catalogue pass"));
        QVERIFY(t.getPromptPassText(true).isEmpty());
        QCOMPARE(t.getTriggerConditionText(), QStringLiteral("Stop B"));
        // The key "K1" is lost because the Key element is empty; unlike the template texts, an
        // empty key is applied as well.
        QVERIFY(t.getKey().isEmpty());
        QVERIFY(t.getTestNameText().isEmpty());
    }

    // Written with the writer and read into another instance: the axis label
    // of the current drive selects that drive again.
    void roundTripWithAxis()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        ConfigModelBuilder builder(logic.getConfigData());
        QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(1, QStringLiteral("X1"), QStringLiteral("X1"));
        builder.addAxis(axisRecord);
        QoPekIODrive driveRecord = ConfigModelBuilder::driveRecord(0x500001, 1, QStringLiteral("AX1:X1"));
        // Bus 1, address 3 and drive object 2 make up the text "1.3:2" with which the session
        // selects this drive further down.
        driveRecord.setBusNo(1);
        driveRecord.setBusAddr(3);
        driveRecord.setDoId(2);
        QoPekDrive* pDrive = builder.addDrive(driveRecord);
        // Called once the axis and the drive that refers to axis 1 are both in the model.
        builder.assignAxes();

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("customtemplate.xml"));
        Instance written(true, true);
        written.testCase->acceptedDrives.insert(QStringLiteral("AX1:X1"));
        written.testCase->setSessionSelection(QStringLiteral("1.3:2"), QString(), QString(), true);
        written.test->setTimeLimit(30.0);
        written.test->setPromptPassText(QStringLiteral("template pass"), true);
        SectionFileOptions options;
        options.szRootName = QStringLiteral("PEKCustomizingTemplate");
        options.bGroupElement = true;
        QVERIFY(writeSectionFile(file, {written.section.get()}, options));
        // No update is called here, so the writer itself must have filled the section. The element
        // holds the drive's label, not the "1.3:2" of the session selection.
        QCOMPARE(written.section->getXmlValue(QStringLiteral("AxisSelection")), QStringLiteral("AX1:X1"));

        // A fresh instance with nothing selected, so the file is the only way for the selection,
        // limit and prompt to reach it.
        Instance read(true, true);
        read.testCase->acceptedDrives.insert(QStringLiteral("AX1:X1"));
        // One result for each section passed in; 0 is the same success value that
        // updateDataFromXml() returns.
        QCOMPARE(readSectionFile(file, {read.section.get()}), QVector<long>{0});
        // Compares pointers: the label must lead back to the very drive object in the model, not
        // to an equal record.
        QCOMPARE(read.testCase->getCurrentDrive(), pDrive);
        QCOMPARE(read.test->getTimeLimit(), 30.0);
        QCOMPARE(read.test->getPromptPassText(true), QStringLiteral("template pass"));
    }

    // A template created from the test types holds the defaults.
    void defaultTemplate()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("defaults.xml"));
        Instance root(true, false);
        SectionFileOptions options;
        options.szRootName = QStringLiteral("PEKCustomizingTemplate");
        options.bGroupElement = true;
        // Makes the writer use the section's default values, hence "SBH 2" from the instance index
        // and not a name taken from the test.
        options.bDefaultValues = true;
        QVERIFY(writeSectionFile(file, {root.section.get()}, options));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Fixes the indentation and the element order as well as the values. On failure the whole
        // file text is printed.
        QVERIFY2(
            text.contains(QLatin1String("  <SafeStandstillSBHTests>\n    <SafeStandstillSBHTestInfo testtype=\"SBH\">\n"
                                        "      <Key>Key_DefText</Key>\n      <Name>SBH 2</Name>\n")),
            qPrintable(text));
        QVERIFY(text.contains(QLatin1String("<AxisSelection>AX2</AxisSelection>")));
        // This element has no default of its own, so the placeholder is no number; like the word
        // in timeLimitRead_data(), it would leave the time limit unchanged when read back.
        QVERIFY(text.contains(QLatin1String("<TraceRecordingTime>TraceRecordingTime_DefText</TraceRecordingTime>")));
    }
};

QTEST_GUILESS_MAIN(TstQoPekXmlFileTemplateBase)
#include "tst_qopekxmlfiletemplatebase.moc"
