// The common result elements of a test's session section: their list, the
// state flags both ways, the not-tested marker, the recording time, texts and
// alarm texts, the drive selection online and offline, the drive checksums.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "hmitree.h"
#include "logicpeer.h"
#include "qopekalarmitem.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopektest.h"
#include "qopekxmlfileresultbase.h"
#include "sectionfile.h"
#include "testcasedoubles.h"
#include "tracecapture.h"

#include <QtTest>

#include <memory>

namespace {

// A session section as a test case builds it.
class ResultSection : public QoPekXmlFileResultBase
{
public:
    // The prefix has to be set before the common elements are added, because their names are built
    // from it. With "SBH", false and true the condition is called SBHCondition and the success
    // flag SBHTestSuccess. The elements are added in the order that commonElements expects. The
    // marker gets a name here but no element; writing the data adds or removes it.
    ResultSection(QoPekTest* pTest, const QString& prefix) : QoPekXmlFileResultBase(pTest)
    {
        setTestPrefix(prefix, false, true);
        addXmlElement(prefix + QStringLiteral("Result"), QString(), QString(), -1);
        addXmlElement(QStringLiteral("Procedure") + prefix, QString(), QStringLiteral("-testtype SBH"), -1);
        addCommonXmlResultElements();
        addXmlElement(prefix + QStringLiteral("ChecksumDrive"), QString(), QString(), -1);
        marker = prefix + QStringLiteral("NotTestedInfo");
    }
    // Writes the common elements first and then the checksum. The outcome of the checksum step is
    // kept in checksumWritten because the return value is 0 either way. The null name passed on
    // selects the default checksum element, which is not the same as passing an empty name.
    long updateXmlFromData() override
    {
        updateXmlFromDataCommon(marker);
        checksumWritten = updateChecksumDrive(QString());
        return 0;
    }
    // Hands the result of the common read through unchanged; templateMismatch relies on getting -1
    // from here.
    long updateDataFromXml() override { return updateDataFromXmlCommon(); }

    using QoPekXmlFileBase::addXmlElement;
    using QoPekXmlFileBase::isExistingElement;
    using QoPekXmlFileBase::setTestPrefix;
    using QoPekXmlFileResultBase::addCommonXmlResultElements;
    using QoPekXmlFileResultBase::updateChecksumDrive;

    // Describes each element in one line: the name, then its attributes as name=value, then a
    // value in square brackets if it has one. SBHFromLibrary with the value False becomes
    // "SBHFromLibrary [False]", so one list comparison covers order, attributes and values
    // together.
    QStringList names()
    {
        QVector<QoPekXmlTplElement*> elements;
        getXmlElements(elements);
        QStringList list;
        for (const QoPekXmlTplElement* e : elements) {
            QString text = e->m_szName;
            for (const QoPekXmlAttribute& a : e->m_attributes)
                text += QStringLiteral(" %1=%2").arg(a.m_szName, a.m_szValue);
            if (!e->m_szValue.isEmpty())
                text += QStringLiteral(" [%1]").arg(e->m_szValue);
            list << text;
        }
        return list;
    }

    QString marker;
    bool checksumWritten = false;
};

// A session section that does not add the common elements.
class BareSection : public QoPekXmlFileResultBase
{
public:
    // Sets no prefix, so a read uses the prefixes a fresh section has.
    // readsUnderItsCurrentPrefixes expects these to be empty, which makes the element for the name
    // plain TestDescription.
    explicit BareSection(QoPekTest* pTest) : QoPekXmlFileResultBase(pTest) {}
    long updateXmlFromData() override { return 0; }
    long updateDataFromXml() override { return updateDataFromXmlCommon(); }
    using QoPekXmlFileBase::addXmlElement;
};

// A test instance of type SBH with its test case.
struct Instance
{
    // Builds the chain a section works on: the root carries the type key and the session prefix,
    // the test is made from the root, the test case is attached to the test, and the section is
    // created last. Members are destroyed in reverse order, so the section goes first and the root
    // last.
    explicit Instance(const QString& prefix = QStringLiteral("SBH"))
        : root(QStringLiteral("Safe standstill"), true, QOPEKTEST_ROOT_ELEMENT)
    {
        root.setTypKey(QStringLiteral("SBH"));
        root.setXmlSessionPrefix(prefix);
        test.reset(new QoPekTest(&root));
        testCase = new ScriptedTestCase(test.get());
        // From here on the test owns the test case. The raw pointer in this struct is for access
        // and must not be deleted.
        test->setTestBasePtr(testCase);
        section.reset(new ResultSection(test.get(), prefix));
    }
    QoPekTest root;
    std::unique_ptr<QoPekTest> test;
    ScriptedTestCase* testCase; // owned by the test
    std::unique_ptr<ResultSection> section;
};

// A logic with one drive that has an axis: X1 on 1.3:2, online or not.
struct Machine
{
    // Builds the same configuration for both cases; the argument changes just the communication
    // flag. The tree is declared before the logic, so it exists when the logic is constructed and
    // is still there when the logic is destroyed.
    explicit Machine(bool bOnline) : logic(nullptr)
    {
        QoPekConfigData* pConfigData = logic.getConfigData();
        ConfigModelBuilder builder(pConfigData);
        QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(1, QStringLiteral("X1"), QStringLiteral("X1"));
        builder.addAxis(axisRecord);
        QoPekIODrive driveRecord =
            ConfigModelBuilder::driveRecord(0x500001, 1, QStringLiteral("X1"), QStringLiteral("SERVO_02"));
        // Bus number 1, address 3 and object 2 together form the id "1.3:2", by which the tests
        // select this drive.
        driveRecord.setBusNo(1);
        driveRecord.setBusAddr(3);
        driveRecord.setDoId(2);
        drive = builder.addDrive(driveRecord);
        // These three values are the drive's checksums. They appear in the session section in
        // hexadecimal, separated by commas: 0, 255 and 4096 become "0, FF, 1000".
        drive->setData(QStringLiteral("9728[0]"), 0);
        drive->setData(QStringLiteral("9728[1]"), 255);
        drive->setData(QStringLiteral("9728[2]"), 4096);
        // Axis and drive are both in place before they are assigned to each other. The online flag
        // is then set directly in the private data, since no real connection exists in the test.
        builder.assignAxes();
        QoPekConfigDataPriv::get(pConfigData)->m_communicationOK = bOnline;
    }
    HmiTree tree;
    QoPekLogic logic;
    QoPekDrive* drive = nullptr;
};

// Gives writer and reader the same path inside the temporary directory, which removes its contents
// when it goes out of scope.
QString roundTripFile(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("atcert.xml"));
}

} // namespace

// The round-trip tests write from one Instance and read into a second one of the same type. What
// arrives in the second can therefore have come through the file alone, not from state left in
// memory.
class TstQoPekXmlFileResultBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commonElements()
    {
        Instance sbh;
        const QStringList expected{
            "SBHResult",
            "ProcedureSBH testtype=SBH",
            "CreatedByTemplate",
            "Disabled",
            "NotTested",
            "AutomatedTestet",
            "Key",
            "TraceRecordingTime",
            "DriveId",
            "SBHAxisName",
            "SBHDriveIdentifier",
            "SBHTestDescription",
            "SBHTestDateTime",
            "SBHTestSuccess",
            "SBHTestSuccessText textid=True",
            "SBHFromLibrary [False]",
            "SBHSkipLibraryElements type=SkipElement",
            "SBHCondition",
            "SBHAlarms",
            "SBHFailAlarms",
            "SBHMissingAlarms",
            "SBHGraph type=PNG",
            "SBHChecksumDrive",
        };
        QCOMPARE(sbh.section->names(), expected);
        // Adding the common elements a second time must not duplicate them, so the list stays the
        // same.
        sbh.section->addCommonXmlResultElements();
        QCOMPARE(sbh.section->names(), expected);

        // Without a prefix the names are bare and the alarm texts are never written.
        Instance bare{QString()};
        // The braces on the line above matter: with parentheses around QString() it would declare
        // a function instead of an object.
        QVERIFY(bare.section->isExistingElement(QStringLiteral("AxisName")));
        QVERIFY(bare.section->isExistingElement(QStringLiteral("TestSuccess")));
        QVector<QoPekAlarmItem> alarms(1);
        // A real alarm is put into the result data so that the empty Alarms element below comes
        // from the missing prefix, not from having nothing to write.
        alarms[0].m_lAlarmNumber = 27000;
        bare.test->getAlarmResultData()->setAlarmList(alarms);
        bare.section->updateXmlFromData();
        QVERIFY(bare.section->getXmlValue(QStringLiteral("Alarms")).isEmpty());
    }

    // Each row gives a state, the five element texts it is written as, whether the marker element
    // is present, and the state found after reading. Several states share the same flags and
    // cannot be told apart in the file: 3, 4, 5, 7 and 8 all come back as 2. State 6 survives
    // through the Disabled flag and state 9 through the automated flag.
    void states_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("flags"); // NotTested Disabled AutomatedTestet Success SuccessText
        QTest::addColumn<bool>("marker");
        QTest::addColumn<int>("readBack");
        QTest::newRow("0 result OK") << 0 << "False False False True SESS_ELEM_TYPE_YES" << false << 0;
        QTest::newRow("1 result not OK") << 1 << "False False False False SESS_ELEM_TYPE_NO" << false << 1;
        QTest::newRow("2 not run") << 2 << "True False False False SESS_ELEM_TYPE_NOTRUN" << true << 2;
        QTest::newRow("3 incomplete") << 3 << "True False False False SESS_ELEM_TYPE_NOTRUN" << true << 2;
        QTest::newRow("4 finished page") << 4 << "True False False False SESS_ELEM_TYPE_NOTRUN" << true << 2;
        QTest::newRow("5 root element") << 5 << "True False False False SESS_ELEM_TYPE_NOTRUN" << true << 2;
        QTest::newRow("6 not necessary") << 6 << "True True False False SESS_ELEM_TYPE_DEACT" << true << 6;
        QTest::newRow("7 overview page") << 7 << "True False False False SESS_ELEM_TYPE_NOTRUN" << true << 2;
        QTest::newRow("8 complete") << 8 << "True False False False SESS_ELEM_TYPE_NOTRUN" << true << 2;
        // The blank at the end belongs to the expected text. The success text is empty for this
        // state, so joining the five values leaves a separator with nothing behind it.
        QTest::newRow("9 auto complete") << 9 << "False False True False " << false << 9;
    }

    // Written with the writer and read back into another instance of the type.
    void states()
    {
        QFETCH(int, state);
        QFETCH(QString, flags);
        QFETCH(bool, marker);
        QFETCH(int, readBack);
        QTemporaryDir dir;
        Instance written;
        written.test->setTestState(static_cast<QoPekTestStatusEnum>(state));
        // Writing the file also has to bring the elements up to date, since the test compares them
        // afterwards without calling the update itself.
        QVERIFY(writeSectionFile(roundTripFile(dir), {written.section.get()}));
        ResultSection& s = *written.section;
        const QStringList values{s.getXmlValue(QStringLiteral("NotTested")), s.getXmlValue(QStringLiteral("Disabled")),
                                 s.getXmlValue(QStringLiteral("AutomatedTestet")),
                                 s.getXmlValue(QStringLiteral("SBHTestSuccess")),
                                 s.getXmlValue(QStringLiteral("SBHTestSuccessText"))};
        QCOMPARE(values.join(QLatin1Char(' ')), flags);
        QCOMPARE(s.isExistingElement(s.marker), marker);
        // The marker is appended behind all other elements, the checksum included. Comparing it
        // with an entry of names() also shows that it has neither attributes nor a value.
        if (marker)
            QCOMPARE(s.names().last(), s.marker);

        Instance read;
        // The reader returns one result for each section, so a single 0 is expected here.
        QCOMPARE(readSectionFile(roundTripFile(dir), {read.section.get()}), QVector<long>{0});
        QCOMPARE(int(read.test->getTestState()), readBack);
    }

    // The rows fix the order in which the flags are judged. The automated flag gives 9 before
    // anything else, then success gives 0, then disabled gives 6. Not OK, 1, needs both success
    // and NotTested to be "False"; the remaining combinations here give 2, not run.
    void stateDecision_data()
    {
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("disabled");
        QTest::addColumn<QString>("notTested");
        QTest::addColumn<QString>("automated");
        QTest::addColumn<int>("state");
        QTest::newRow("automated wins") << "True"
                                        << "True"
                                        << "False"
                                        << "True" << 9;
        // A successful result outranks the disabled flag: both are "True" here and the state is
        // still 0.
        QTest::newRow("success before disabled") << "True"
                                                 << "True"
                                                 << "False"
                                                 << "False" << 0;
        QTest::newRow("disabled") << "False"
                                  << "True"
                                  << "True"
                                  << "False" << 6;
        QTest::newRow("not OK") << "False"
                                << "False"
                                << "False"
                                << "False" << 1;
        // The success text is compared with regard to case. "true" matches neither "True" nor
        // "False", so the result is 2, neither OK nor not OK.
        QTest::newRow("lower-case true is no success") << "true"
                                                       << "False"
                                                       << "False"
                                                       << "False" << 2;
        // Without a NotTested flag a "False" for success does not prove that the test was run, so
        // it reads as not run instead of not OK.
        QTest::newRow("older file without flags") << "False"
                                                  << ""
                                                  << ""
                                                  << "" << 2;
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "" << 2;
    }

    void stateDecision()
    {
        QFETCH(QString, success);
        QFETCH(QString, disabled);
        QFETCH(QString, notTested);
        QFETCH(QString, automated);
        QFETCH(int, state);
        Instance sbh;
        ResultSection& s = *sbh.section;
        s.setXmlValue(QStringLiteral("SBHTestSuccess"), success);
        s.setXmlValue(QStringLiteral("Disabled"), disabled);
        s.setXmlValue(QStringLiteral("NotTested"), notTested);
        s.setXmlValue(QStringLiteral("AutomatedTestet"), automated);
        QCOMPARE(s.updateDataFromXml(), 0L);
        QCOMPARE(int(sbh.test->getTestState()), state);
    }

    void notTestedMarker()
    {
        Instance sbh;
        ResultSection& s = *sbh.section;
        // A new instance has not been run, so its first update appends the marker. The second
        // update must find it there and not append another.
        s.updateXmlFromData();
        const QStringList notTested = s.names();
        QCOMPARE(notTested.last(), s.marker);
        s.updateXmlFromData();
        QCOMPARE(s.names(), notTested);
        // A state with a result takes the marker out again, and the list shrinks by exactly that
        // one entry.
        sbh.test->setTestState(QOPEKTEST_RESULT_NOT_OK);
        s.updateXmlFromData();
        QVERIFY(!s.isExistingElement(s.marker));
        QCOMPARE(s.names().size(), notTested.size() - 1);
    }

    void recordingTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("twelve and a half") << 12.5 << "12.5";
        QTest::newRow("thirty") << 30.0 << "30";
        // The time is written with six significant digits and switches to an exponent for very
        // small and very large numbers. 0.00001 becomes "1e-05", 2000000 becomes "2e+06" and
        // 123456.7 is rounded to "123457".
        QTest::newRow("one hundred-thousandth") << 0.00001 << "1e-05";
        QTest::newRow("two million") << 2e6 << "2e+06";
        QTest::newRow("six digits") << 123456.7 << "123457";
    }

    void recordingTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QTemporaryDir dir;
        Instance written;
        // A value is placed in the element beforehand so the test can see that an update leaves it
        // alone while no time limit has been set.
        written.section->setXmlValue(QStringLiteral("TraceRecordingTime"), QStringLiteral("7"));
        written.section->updateXmlFromData();
        // The default time limit leaves the element as it was.
        QCOMPARE(written.section->getXmlValue(QStringLiteral("TraceRecordingTime")), QStringLiteral("7"));
        written.test->setTimeLimit(seconds);
        QVERIFY(writeSectionFile(roundTripFile(dir), {written.section.get()}));
        QCOMPARE(written.section->getXmlValue(QStringLiteral("TraceRecordingTime")), text);

        Instance read;
        readSectionFile(roundTripFile(dir), {read.section.get()});
        QVERIFY(!read.test->isDefaultTimeLimit());
        // The comparison uses the written text and not the original number, because the rounding
        // is not undone: 123456.7 seconds come back as 123457.
        QCOMPARE(read.test->getTimeLimit(), text.toDouble());
    }

    void recordingTimeRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds"); // 0: unchanged
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negative") << "-5" << 0.0;
        QTest::newRow("word") << "long" << 0.0;
        // "inf" converts: no recording lasts for ever.
        QTest::newRow("infinite") << "inf" << 0.0;
        // "nan" converts to a double as well and compares false with every number. A check for
        // values of zero or less would let it through, whereas asking for greater than zero
        // rejects it.
        QTest::newRow("not a number") << "nan" << 0.0;
        QTest::newRow("twelve and a half") << "12.5" << 12.5;
    }

    void recordingTimeRead()
    {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        Instance sbh;
        // A limit of 3 seconds stands in place before the read. Rows marked with 0 must leave it
        // there, so a rejected text neither clears the limit nor restores the default.
        sbh.test->setTimeLimit(3.0);
        sbh.section->setXmlValue(QStringLiteral("TraceRecordingTime"), text);
        sbh.section->updateDataFromXml();
        QCOMPARE(sbh.test->getTimeLimit(), seconds > 0.0 ? seconds : 3.0);
    }

    void textsRoundTrip()
    {
        QTemporaryDir dir;
        Instance written;
        QoPekTest& t = *written.test;
        t.setCreatedByTemplate(true);
        t.setTestState(QOPEKTEST_RESULT_OK);
        t.setKey(QStringLiteral("T1_1_SBH_2026.01.02_10:11:12:013"));
        // The angle brackets and the ampersand have a meaning of their own in XML. The name has to
        // be escaped on writing and restored on reading to come back equal.
        t.setTestNameText(QStringLiteral("SBH - new <X1> & more"));
        t.setTestFinishedTime(QStringLiteral("02.01.2026 10:12"));
        t.setTriggerConditionText(QStringLiteral("Stop A"));
        t.setTraceGraphFile(QStringLiteral("SBH_1.png"));
        QVector<QoPekAlarmItem> alarms(3);
        // The three alarms get the types 1, 2 and 3, and the type decides the element. 27001 has
        // type 2 and is expected in SBHFailAlarms, 27002 has type 3 and is expected in
        // SBHMissingAlarms.
        for (int i = 0; i < 3; ++i) {
            alarms[i].m_lAlarmNumber = 27000 + i;
            alarms[i].m_szAlarmText = QStringLiteral("text %1").arg(i);
            alarms[i].m_iAlarmType = i + 1;
        }
        t.getAlarmResultData()->setAlarmList(alarms);
        QVERIFY(writeSectionFile(roundTripFile(dir), {written.section.get()}));
        QCOMPARE(written.section->getXmlValue(QStringLiteral("CreatedByTemplate")), QStringLiteral("True"));
        QCOMPARE(written.section->getXmlValue(QStringLiteral("SBHAlarms")), t.getAlarmResultData()->m_szAlarms);
        QVERIFY(written.section->getXmlValue(QStringLiteral("SBHFailAlarms")).startsWith(QLatin1String("27001")));
        QVERIFY(written.section->getXmlValue(QStringLiteral("SBHMissingAlarms")).startsWith(QLatin1String("27002")));

        Instance read;
        readSectionFile(roundTripFile(dir), {read.section.get()});
        const QoPekTest& r = *read.test;
        QVERIFY(r.getCreatedByTemplate());
        QCOMPARE(r.getKey(), t.getKey());
        QCOMPARE(r.getTestNameText(), t.getTestNameText());
        QCOMPARE(r.getTestFinishedTime(), t.getTestFinishedTime());
        QCOMPARE(r.getTriggerConditionText(), t.getTriggerConditionText());
        QCOMPARE(r.getTraceGraphFile(), t.getTraceGraphFile());
        // This element is checked in the section and not in the test: it holds the text id for a
        // successful result as it came from the file.
        QCOMPARE(read.section->getXmlValue(QStringLiteral("SBHTestSuccessText")), QStringLiteral("SESS_ELEM_TYPE_YES"));
    }

    // The prefixed elements are read under the prefixes the section has when it
    // reads, also when they changed after its common elements were added.
    void readsUnderItsCurrentPrefixes()
    {
        Instance i;
        ResultSection& section = *i.section;
        // Starts with the names from the constructor to establish a read that works before any
        // prefix changes. A reader that remembered these names would go on returning "old name" in
        // the steps below.
        section.setXmlValue(QStringLiteral("SBHTestDescription"), QStringLiteral("old name"));
        section.setXmlValue(QStringLiteral("SBHTestSuccess"), QStringLiteral("True"));
        section.updateDataFromXml();
        QCOMPARE(i.test->getTestNameText(), QStringLiteral("old name"));
        QCOMPARE(i.test->getTestState(), QOPEKTEST_RESULT_OK);

        // The test prefix on its own (success and condition prefix stay "SBHTest").
        section.setTestPrefix(QStringLiteral("SBH"), true, true);
        section.updateDataFromXml();
        // With both flags false the success and condition prefixes equal the new prefix itself,
        // "SBHTest", which is what "SBH" with both flags true gave before. Just the test prefix
        // differs, so the name is now looked up as "SBHTest" plus "TestDescription". The read in
        // between makes sure the section has already used the earlier prefixes.
        section.setTestPrefix(QStringLiteral("SBHTest"), false, false);
        section.addXmlElement(QStringLiteral("SBHTestTestDescription"), QStringLiteral("renamed"), QString(), -1);
        section.updateDataFromXml();
        QCOMPARE(i.test->getTestNameText(), QStringLiteral("renamed"));

        section.setTestPrefix(QStringLiteral("SLS"), true, false);
        // Changing the prefix does not rename elements that were added before, so those for the
        // new names have to be added by hand. The second flag puts "Test" into the condition name,
        // SLSTestCondition; the third is false, so the success flag is called SLSSuccess.
        for (const char* name : {"SLSAxisName", "SLSDriveIdentifier", "SLSTestDescription", "SLSTestDateTime",
                                 "SLSSuccess", "SLSTestCondition", "SLSGraph"})
            section.addXmlElement(QLatin1String(name), QString(), QString(), -1);
        section.setXmlValue(QStringLiteral("SLSTestDescription"), QStringLiteral("new name"));
        section.setXmlValue(QStringLiteral("SLSTestDateTime"), QStringLiteral("02.01.2026 10:12"));
        section.setXmlValue(QStringLiteral("SLSSuccess"), QStringLiteral("False"));
        // NotTested carries no prefix and exists from the common elements. It has to be "False"
        // together with SLSSuccess for the state to become not OK.
        section.setXmlValue(QStringLiteral("NotTested"), QStringLiteral("False"));
        section.setXmlValue(QStringLiteral("SLSTestCondition"), QStringLiteral("Stop B"));
        section.setXmlValue(QStringLiteral("SLSGraph"), QStringLiteral("SLS_1.png"));
        section.updateDataFromXml();
        QCOMPARE(i.test->getTestNameText(), QStringLiteral("new name"));
        QCOMPARE(i.test->getTestFinishedTime(), QStringLiteral("02.01.2026 10:12"));
        QCOMPARE(i.test->getTestState(), QOPEKTEST_RESULT_NOT_OK);
        QCOMPARE(i.test->getTriggerConditionText(), QStringLiteral("Stop B"));
        QCOMPARE(i.test->getTraceGraphFile(), QStringLiteral("SLS_1.png"));

        // The success and the condition prefix each on their own.
        section.setTestPrefix(QStringLiteral("SLS"), true, true);
        // SLSSuccess still says "False". The state can turn to OK only if the read has moved on to
        // SLSTestSuccess.
        section.addXmlElement(QStringLiteral("SLSTestSuccess"), QStringLiteral("True"), QString(), -1);
        section.updateDataFromXml();
        QCOMPARE(i.test->getTestState(), QOPEKTEST_RESULT_OK);
        section.setTestPrefix(QStringLiteral("SLS"), false, true);
        // SLSTestCondition still holds "Stop B", so "Stop C" shows that the read has followed the
        // condition prefix to the shorter name.
        section.addXmlElement(QStringLiteral("SLSCondition"), QStringLiteral("Stop C"), QString(), -1);
        section.updateDataFromXml();
        QCOMPARE(i.test->getTriggerConditionText(), QStringLiteral("Stop C"));

        // A copy made now reads under the same prefixes.
        ResultSection copy(section);
        // The copy works on the same test as the section it was made from, so the name set in the
        // copy arrives in that test.
        copy.setXmlValue(QStringLiteral("SLSTestDescription"), QStringLiteral("copied name"));
        copy.updateDataFromXml();
        QCOMPARE(i.test->getTestNameText(), QStringLiteral("copied name"));

        // A section that adds the elements itself, without a prefix.
        BareSection bare(i.test.get());
        // A second section on the same test whose elements have no prefix at all. Its read
        // replaces the name that came from the copy.
        bare.addXmlElement(QStringLiteral("TestDescription"), QStringLiteral("bare name"), QString(), -1);
        bare.updateDataFromXml();
        QCOMPARE(i.test->getTestNameText(), QStringLiteral("bare name"));
    }

    void createdByTemplateIgnoresCase()
    {
        Instance sbh;
        // Unlike the success flag, which has to be exactly "True", this one is accepted in any
        // case.
        sbh.section->setXmlValue(QStringLiteral("CreatedByTemplate"), QStringLiteral("TRUE"));
        sbh.section->updateDataFromXml();
        QVERIFY(sbh.test->getCreatedByTemplate());
    }

    // While a template is active a block laid onto another test is reported,
    // and applied all the same.
    void templateMismatch_data()
    {
        QTest::addColumn<bool>("templateActive");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<long>("result");
        QTest::newRow("matching") << true << "K1"
                                  << "Name" << 0L;
        // A different key or a different name is enough on its own to give -1. The last row
        // differs in both but has no active template, and the result stays 0.
        QTest::newRow("other key") << true << "K2"
                                   << "Name" << -1L;
        QTest::newRow("other name") << true << "K1"
                                    << "Other" << -1L;
        QTest::newRow("no template") << false << "K2"
                                     << "Other" << 0L;
    }

    void templateMismatch()
    {
        QFETCH(bool, templateActive);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(long, result);
        HmiTree tree;
        QoPekLogic logic(nullptr);
        // The logic is not handed to the section, yet the expected result depends on this flag.
        // The local object has to live until the read is done.
        QoPekLogicTestPeer::priv(logic)->m_bTemplateActive = templateActive;
        Instance sbh;
        // Key and name are set before the read because the mismatch is judged against what the
        // test already holds. The read then overwrites both, also when it returns -1.
        sbh.test->setKey(QStringLiteral("K1"));
        sbh.test->setTestNameText(QStringLiteral("Name"));
        sbh.section->setXmlValue(QStringLiteral("Key"), key);
        sbh.section->setXmlValue(QStringLiteral("SBHTestDescription"), name);
        QCOMPARE(sbh.section->updateDataFromXml(), result);
        QCOMPARE(sbh.test->getKey(), key);
        QCOMPARE(sbh.test->getTestNameText(), name);
    }

    void driveSelectionOnline()
    {
        Machine machine(true);
        QTemporaryDir dir;
        Instance written;
        // The test case has to accept the axis X1 before its drive can be selected; the reading
        // instance further down needs the same entry.
        written.testCase->acceptedDrives.insert(QStringLiteral("X1"));
        written.testCase->setSessionSelection(QStringLiteral("1.3:2"), QString(), QString(), true);
        QCOMPARE(written.testCase->getCurrentDrive(), machine.drive);
        QVERIFY(writeSectionFile(roundTripFile(dir), {written.section.get()}));
        // The selection is written in three parts: the drive id, the axis as "AX" with its number
        // and name, and the drive name. The checksum element is filled too, because the drive is
        // reachable online.
        QCOMPARE(written.section->getXmlValue(QStringLiteral("DriveId")), QStringLiteral("1.3:2"));
        QCOMPARE(written.section->getXmlValue(QStringLiteral("SBHAxisName")), QStringLiteral("AX1:X1"));
        QCOMPARE(written.section->getXmlValue(QStringLiteral("SBHDriveIdentifier")), QStringLiteral("SERVO_02"));
        QVERIFY(written.section->checksumWritten);
        QCOMPARE(written.section->getXmlValue(QStringLiteral("SBHChecksumDrive")), QStringLiteral("0, FF, 1000"));
        // Handed back as the loaded selection.
        QCOMPARE(written.testCase->getLoadedSessionLabel(), QStringLiteral("AX1:X1/SERVO_02"));

        // Loading makes the drive of the file current when it is offered.
        Instance read;
        read.testCase->acceptedDrives.insert(QStringLiteral("X1"));
        readSectionFile(roundTripFile(dir), {read.section.get()});
        QCOMPARE(read.testCase->getCurrentDrive(), machine.drive);
        // getSelection returns the current choice through its second argument and reports by its
        // return value whether the list is known. The entry has the form of the drive id, not the
        // axis name.
        QString current;
        QVERIFY(read.testCase->getSelection(QStringLiteral("AxList"), current, false));
        QCOMPARE(current, QStringLiteral("1.3:2"));
    }

    void driveSelectionOffline()
    {
        Machine machine(false);
        Instance sbh;
        sbh.testCase->acceptedDrives.insert(QStringLiteral("X1"));
        sbh.testCase->setSessionSelection(QStringLiteral("1.3:2"), QString(), QString(), true);
        // These values belong to a drive the machine does not have. If the update wrote the
        // selected drive 1.3:2 over them, the comparisons below would show it.
        sbh.section->setXmlValue(QStringLiteral("DriveId"), QStringLiteral("9.9:9"));
        sbh.section->setXmlValue(QStringLiteral("SBHAxisName"), QStringLiteral("AX9:Z9"));
        sbh.section->setXmlValue(QStringLiteral("SBHDriveIdentifier"), QStringLiteral("SERVO_99"));
        sbh.section->setXmlValue(QStringLiteral("SBHChecksumDrive"), QStringLiteral("old"));
        sbh.section->updateXmlFromData();
        // Offline the loaded values stay, and no checksum is read.
        QCOMPARE(sbh.section->getXmlValue(QStringLiteral("DriveId")), QStringLiteral("9.9:9"));
        QCOMPARE(sbh.section->getXmlValue(QStringLiteral("SBHAxisName")), QStringLiteral("AX9:Z9"));
        QVERIFY(!sbh.section->checksumWritten);
        QCOMPARE(sbh.section->getXmlValue(QStringLiteral("SBHChecksumDrive")), QStringLiteral("old"));
        // Loading hands them to the test case in any case.
        sbh.section->updateDataFromXml();
        QCOMPARE(sbh.testCase->getLoadedSessionLabel(), QStringLiteral("AX9:Z9/SERVO_99"));
    }

    void checksumElementName()
    {
        Machine machine(true);
        Instance sbh;
        sbh.testCase->acceptedDrives.insert(QStringLiteral("X1"));
        sbh.testCase->setSessionSelection(QStringLiteral("1.3:2"), QString(), QString(), true);
        // The return value tells whether a checksum was written. A drive is selected and online
        // here, so the refusal can come from the element name alone.
        QVERIFY(!sbh.section->updateChecksumDrive(QStringLiteral("NoSuchElement")));
        // An empty name is a name, not the default one.
        QVERIFY(!sbh.section->updateChecksumDrive(QLatin1String("")));
        QVERIFY(sbh.section->updateChecksumDrive(QStringLiteral("SBHChecksumDrive")));
    }

    void withoutTestCase()
    {
        QoPekTest root(QStringLiteral("Safe standstill"), true, QOPEKTEST_ROOT_ELEMENT);
        QoPekTest test(&root);
        ResultSection section(&test, QStringLiteral("SBH"));
        // A test without a test case has no drive selection to offer. Writing and reading must
        // still run through and return 0, and the checksum step has to report that nothing was
        // written.
        QCOMPARE(section.updateXmlFromData(), 0L);
        QVERIFY(!section.checksumWritten);
        QCOMPARE(section.updateDataFromXml(), 0L);
    }
};

// Runs the slots with a core application and no window system, which suffices as the tests open no
// window. The moc file on the next line supplies the meta object of the class above.
QTEST_GUILESS_MAIN(TstQoPekXmlFileResultBase)
#include "tst_qopekxmlfileresultbase.moc"
