// The session file: the writer with its skip elements and sections, the tests
// part, loading with the comparison against the machine, the offline merge.

#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "filesizelimit.h"
#include "hmitree.h"
#include "logicpeer.h"
#include "qopekalarmitem.h"
#include "qopekconfdata.h"
#include "qopekerrors.h"
#include "qopekinifile.h"
#include "qopeklogic.h"
#include "qopekpagecmddata.h"
#include "qopekpageoverviewdata.h"
#include "qopektest.h"
#include "qopeklimititems.h"
#include "qopekpageresultdata.h"
#include "qopektestbase.h"
#include "qopekxmlfileresultbase.h"
#include "recordingcallback.h"
#include "xmllint.h"
#include "testfiles.h"

#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmd.h>

#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// Relative to the HMI root. SessionFixture copies the shipped catalogue here before the logic is
// initialised.
const char* const s_szCatalogue = "orvanta/korvan/hmi/appl/pek_testtypes.xml";

// A report section as the configuration read builds one.
class NamedSection : public QoPekStringBasedMap
{
public:
    // Sets name and entries in one go, so that the machine below can be written as a table. Keys
    // are entered through setData(), as the later changes in buildMachine do.
    NamedSection(const QString& szName, const QVector<QPair<QString, QString>>& entries)
    {
        m_sectionName = szName;
        for (const auto& entry : entries)
            setData(entry.first, entry.second);
    }
};

// Hands out a new object by raw pointer. It is meant to go straight into the configuration data;
// where a test takes a section out again, it deletes it itself.
QoPekStringBasedMap* section(const char* szName, const QVector<QPair<QString, QString>>& entries)
{
    return new NamedSection(QLatin1String(szName), entries);
}

// What a mismatch row changes on the machine the file is loaded on.
enum class Change {
    // The machine the session files are saved on. mismatch() saves with this value and loads on a
    // machine built with one of the others.
    None,
    OneCtrlDrvDevLess,  // the file has a drive section more
    OneKX31More,        // the file lacks a KX31 section
    DriveParameter,     // one value of a drive's parameter list
    CarriageReturn,     // a value differs only by a carriage return
    DriveCheckSumR9782, // the tolerated drive checksum
    GlobalChecksum,     // not compared
    ControlInformation, // the first section compared
    OverviewAxisCount,  // the overview's machine counts
    TextMore,           // a compared section of the machine has a text more
    TextLess,           // ... a text less
    TextRenamed,        // ... a text of another name with the same value
    TextsReordered,     // the file's texts of a section out of the order of their names
};

QoPekDbGLParameterList parameterList(const QString& szValue)
{
    // The identifiers are the same for every value passed in, so two lists made here belong to the
    // same drive and differ in the value of p9530 alone.
    QoPekDbGLParameterList list;
    list.axisSpindle = QStringLiteral("X1");
    list.cuIdentifier = QStringLiteral("CU_1");
    list.driveIdentifier = QStringLiteral("SERVO_3.3:5");
    list.mtnFctDriveIdentifier = QStringLiteral("SERVO_3.3:5");
    QoPekDbGLParameter first;
    first.description = QStringLiteral("SI enable safety functions");
    first.number = QStringLiteral("p9501");
    first.value = QStringLiteral("1");
    QoPekDbGLParameter second;
    second.description = QStringLiteral("SI standstill tolerance");
    second.number = QStringLiteral("p9530");
    second.value = szValue;
    // An attribute besides the value, so that the list also covers parameters that carry a unit.
    second.attributes = {QoPekXmlAttribute(QStringLiteral("unit"), QStringLiteral("mm"))};
    list.parameters = {first, second};
    return list;
}

// A small machine with every section kind, seven drive function sections
// (two blocks), an empty control-unit section and a value to escape.
void buildMachine(QoPekConfigData* pConfigData, Change change = Change::None)
{
    // Fills the private model directly instead of running a configuration read, which makes every
    // section and its order known. It must run on a logic whose configuration data exists, and
    // before m_OverviewData.readConfData(), which takes its counts from here.
    QoPekConfigDataPriv* d = QoPekConfigDataPriv::get(pConfigData);
    ConfigModelBuilder builder(pConfigData);
    // "SERVO_3.3:5" is also the drive of parameterList() and the device of the alarms made by
    // alarm(), so that all three speak of the same drive.
    QoPekIODrive drive = ConfigModelBuilder::driveRecord(5, 1, QStringLiteral("SERVO_3.3:5"));
    drive.setSafetyDrive();
    builder.addDrive(drive);

    auto* pControl = section("ControlInformation",
                             {{"ControlNCUType", "NCU 3.3"}, {"ControlSoftwareRelease", "V04.93 & SP1 <beta>"}});
    pControl->setAttributes(QStringLiteral("ControlNCUType"),
                            {QoPekXmlAttribute(QStringLiteral("textid"), QStringLiteral("True"))});
    // Just the value differs; the section keeps its name and its other entry.
    if (change == Change::ControlInformation)
        pControl->setData(QStringLiteral("ControlNCUType"), QStringLiteral("NCU 720.3"));
    d->m_controlInformation = pControl;
    // The first section is empty and the second has two entries. OneCtrlDrvDevLess takes away the
    // last one, so the saved file then has a section the machine lacks.
    d->m_ctrlDrvDev = {section("CtrlDrvDev", {}),
                       section("CtrlDrvDev", {{"CtrlDrvDevCUType", "CU33-2"}, {"CtrlDrvDevNumber", "18"}})};
    if (change == Change::OneCtrlDrvDevLess)
        delete d->m_ctrlDrvDev.takeLast();
    // The entries the Text changes work on. TextMore makes three of them, TextLess leaves AxisName
    // alone, and TextRenamed turns AxisNumber into AxisNumbers but keeps its value "1", so a
    // comparison of values alone would not notice.
    QVector<QPair<QString, QString>> plan = {{"AxisName", "X1"}, {"AxisNumber", "1"}};
    if (change == Change::TextMore)
        plan.append({QStringLiteral("AxisType"), QStringLiteral("linear")});
    else if (change == Change::TextLess)
        plan.removeLast();
    else if (change == Change::TextRenamed)
        plan.last().first = QStringLiteral("AxisNumbers");
    d->m_configurationPlanNcGL = {section("ConfigurationPlanNcGL", plan)};
    d->m_functionsPerAxisKX31 = {section("FunctionsPerAxisKX31", {{"KX31Module", "1"}})};
    if (change == Change::OneKX31More)
        d->m_functionsPerAxisKX31.append(section("FunctionsPerAxisKX31", {{"KX31Module", "2"}}));
    // The file is saved from the machine with the plain line feed. An XML reader turns a literal
    // \r\n into \n, so a carriage return on the machine must not count as a difference.
    const QString szDescription =
        change == Change::CarriageReturn ? QStringLiteral("first\r\nsecond") : QStringLiteral("first\nsecond");
    // The saved file holds 0x2222 and the changed machine 0x1111; the load has to accept this one
    // value although it differs.
    const QString szR9782 = change == Change::DriveCheckSumR9782 ? QStringLiteral("0x1111") : QStringLiteral("0x2222");
    d->m_checkSumsDrvDev = {
        section("CheckSumDrvDev", {{"CheckSumDrvDevCU_r9782", szR9782}, {"CheckSumDrvDevDescription", szDescription}})};
    // The author's text already contains an entity, so the golden files also fix how an ampersand
    // that is part of the data gets written.
    d->m_commissioningInformationNCK = {
        section("CommissioningInformationNCK", {{"Author", "A &amp; B"}, {"Date", "2026-01-01"}})};
    for (int i = 0; i < 7; ++i)
        d->m_functionsPerAxisDBGL.append(section("FctDbGL", {{"FctDbGLDrive", QStringLiteral("Drive %1").arg(i)}}));
    builder.addParameterList(
        parameterList(change == Change::DriveParameter ? QStringLiteral("0.2") : QStringLiteral("0.1")));
    // Starts from default checksums. For these the writer puts out both global skip elements, as
    // the row "base machine" of skipElements_data shows; the row "validglobal" sets the two flags
    // by hand.
    auto* pGlobal = new QoPekCheckSumGlobal(GlobalChecksums());
    if (change == Change::GlobalChecksum)
        pGlobal->setData(QStringLiteral("Extra"), QStringLiteral("1"));
    d->m_checkSumGlobal = pGlobal;
    d->m_checkSumsNckSpl = section("CheckSumNCKSPL", {{"SPLChecksum", "0x00C0FFEE"}});
    d->m_commissioningInformationPLC = section("CommissioningInformationPLC", {{"PLCCommComplete", "1"}});
    // Makes the logic count as online. Without it saveSession() would take the offline path, which
    // keeps the configuration part of an existing file instead of writing a new one.
    d->m_communicationOK = true;
}

// The save date and the instance keys hold today's time: the golden files
// hold fixed ones.
QByteArray withFixedDate(QByteArray data)
{
    // Only the changing part is replaced. A key such as T1_2_SBH_20260101 becomes T1_2_SBH_TIME:
    // the group keeps everything up to the last underscore, so number and type of the test are
    // still compared.
    static const QRegularExpression s_date(QStringLiteral("<TestDate>[^<]*</TestDate>"));
    static const QRegularExpression s_key(QStringLiteral("<Key>(T\\d+_\\d+_\\w+_)[^<]*</Key>"));
    // Decoded and encoded as UTF-8, because the files contain umlauts that have to survive the
    // replacement.
    return QString::fromUtf8(data)
        .replace(s_date, QStringLiteral("<TestDate>DATE</TestDate>"))
        .replace(s_key, QStringLiteral("<Key>\\1TIME</Key>"))
        .toUtf8();
}

QString goldenPath(const QString& szName)
{
    // Points into the test data itself, so a run with QOPEK_UPDATE_GOLDEN set overwrites the
    // expected files in place.
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/session/") + szName;
}

// The level-1 skip elements of a file, in order.
QStringList skipElementsOf(const QByteArray& data)
{
    // Exactly two blanks at the start of a line mark level 1, so deeper skip elements are passed
    // over. The \1 demands the matching end tag on the same line. Names are listed as often as
    // they occur, which the fail-safe row with its doubled element relies on.
    QStringList names;
    static const QRegularExpression s_skip(QStringLiteral("^  <(\\w+) type=\"SkipElement\"></\\1>$"),
                                           QRegularExpression::MultilineOption);
    auto it = s_skip.globalMatch(QString::fromUtf8(data));
    while (it.hasNext())
        names << it.next().captured(1);
    return names;
}

// The attributes of every instance's session elements, "name: a=v ..." a line.
QString attributesOfSessionSections(const QVector<QoPekTest*>& tests)
{
    // Gives a text that can be compared before a save and after a load. Roots, missing test cases
    // and sections that cannot list their elements are left out, as are elements without
    // attributes; a line reads like "Name: unit=mm/min errorFlag=True".
    QStringList lines;
    for (QoPekTest* pTest : tests) {
        QoPekTestBase* pCase = pTest && !pTest->getIsRootItem() ? pTest->getTestBasePtr() : nullptr;
        QoPekXmlFileResultBase* pSection = pCase ? pCase->getXmlSessionDataPtr() : nullptr;
        QVector<QoPekXmlTplElement*> elements;
        if (!pSection || pSection->getXmlElements(elements) != 0)
            continue;
        for (const QoPekXmlTplElement* pElement : qAsConst(elements)) {
            QStringList parts;
            for (const QoPekXmlAttribute& attribute : pElement->m_attributes)
                parts << attribute.m_szName + QLatin1Char('=') + attribute.m_szValue;
            if (!parts.isEmpty())
                lines << pElement->m_szName + QStringLiteral(": ") + parts.join(QLatin1Char(' '));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// A logic on the shipped catalogue with the built test cases, the machine of
// buildMachine and the control online.
class SessionFixture
{
public:
    // The steps depend on each other: the files are staged before the logic starts, the model is
    // filled after initLogic(), and the overview reads the model last. A failed step does not stop
    // the constructor; tests ask isValid() first.
    explicit SessionFixture(const QByteArray& ini = QByteArray(), Change change = Change::None)
    {
        QFile catalogue(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_testtypes.xml"));
        // Plugin, catalogue and ini are joined by &&, so the first failure skips the rest. An
        // empty ini means that no user file is written at all.
        m_bValid = tree.installTestCasesPlugin() && catalogue.open(QIODevice::ReadOnly) &&
                   tree.writeFile(QLatin1String(s_szCatalogue), catalogue.readAll()) &&
                   (ini.isEmpty() || tree.writeIni(QStringLiteral("user"), ini));
        logic.reset(new QoPekLogic(&callback));
        logic->initLogic();
        buildMachine(logic->getConfigData(), change);
        // Has to follow buildMachine(), as the overview takes its machine counts from the model.
        // The changed count is set after it, or this call would overwrite it.
        priv()->m_OverviewData.readConfData();
        if (change == Change::OverviewAxisCount)
            priv()->m_OverviewData.m_mapConfData[QoPekPageOverviewData::m_IDX_OTHER_AXES] = 7;
        // The session gets a folder of its own, so tests can list that folder and find work files
        // that were left behind.
        file = tree.path(QStringLiteral("session/atcert.xml"));
        m_bValid = m_bValid && QDir().mkpath(QFileInfo(file).path());
    }

    bool isValid() const { return m_bValid; }
    QoPekLogicPriv* priv() const { return QoPekLogicTestPeer::priv(*logic); }
    // Switches just the flag the logic asks for its connection; model and files stay as they are.
    // Tests use it after an online save to continue offline.
    void setOnline(bool bOnline) { QoPekConfigDataPriv::get(logic->getConfigData())->m_communicationOK = bOnline; }

    // The root of the type and a new instance after its last one.
    QoPekTest* root(const QString& szKey) const
    {
        // Searches the list anew on each call, because inserting an instance shifts the roots
        // behind it.
        return logic->getTest(QoPekLogicPriv::findRootIdx(priv()->m_Tests, szKey));
    }
    QoPekTest* addInstance(const QString& szKey, QoPekTestStatusEnum eState)
    {
        // insertInstance() returns the index of the new entry, which getTest() turns into the
        // pointer. The state is set afterwards; nullptr comes back when there is no such entry.
        QoPekTest* pTest = logic->getTest(logic->insertInstance(root(szKey), false, false));
        if (pTest)
            pTest->setTestState(eState);
        return pTest;
    }

    // A short form of the list: "<key>:<state>" per instance, "<KEY>/h" per hidden root.
    QString listSpec(bool bWithHidden = true) const
    {
        // Roots appear in upper case and instances in lower case, so "sbh:" finds instances alone.
        // A shown SBH type with one passed and one failed test reads "SBH sbh:0 sbh:1". Without
        // bWithHidden the "/h" marks are dropped, for comparisons that should ignore which types
        // are shown.
        QStringList parts;
        for (QoPekTest* pTest : qAsConst(priv()->m_Tests)) {
            if (pTest->getIsRootItem())
                parts << pTest->getTypKey() + (bWithHidden && pTest->getIsHidden() ? QStringLiteral("/h") : QString());
            else
                parts << pTest->getTypKey().toLower() + QLatin1Char(':') + QString::number(pTest->getTestState());
        }
        return parts.join(QLatin1Char(' '));
    }

    // Declared in the order they are needed. Destruction runs backwards, so the logic goes before
    // the callback it points to and before the tree with its files.
    HmiTree tree;
    RecordingCallback callback;
    std::unique_ptr<QoPekLogic> logic;
    QString file;

private:
    bool m_bValid = false;
};

// A logic that has read the default simulated machine, with the shipped
// catalogue, ini and test cases, as an installation starts up.
struct DefaultMachine
{
    // As in SessionFixture, tree and callback are declared before the logic, so that they outlive
    // it.
    HmiTree tree;
    RecordingCallback callback;
    std::unique_ptr<QoPekLogic> logic;

    // Empty on success, else what went wrong. ini: the user's own settings.
    QString start(const QByteArray& ini = QByteArray(), const std::function<void()>& changeMachine = {})
    {
        QString szError;
        // Loaded first, because changeMachine has to work on the loaded machine and the logic must
        // not read it before the change is made.
        if (!QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError))
            return szError;
        if (changeMachine)
            changeMachine();
        if (!ini.isEmpty() && !tree.writeIni(QStringLiteral("user"), ini))
            return QStringLiteral("cannot write the user's ini");
        if (!tree.installTestCasesPlugin())
            return QStringLiteral("no test-case library");
        // The shipped files go into the product's tree, while the ini passed by the caller went
        // into the user's tree above. A missing file ends the start with its name in the text.
        for (const char* szFile : {"appl/pek_testtypes.xml", "appl/qopekparamconfig.xml", "cfg/qopek.ini"}) {
            QFile file(QStringLiteral(QOPEK_SOURCE_DIR "/data/") + QLatin1String(szFile));
            if (!file.open(QIODevice::ReadOnly) ||
                !tree.writeFile(QStringLiteral("orvanta/korvan/hmi/") + QLatin1String(szFile), file.readAll()))
                return QStringLiteral("cannot stage ") + QLatin1String(szFile);
        }
        logic = std::make_unique<QoPekLogic>(&callback);
        logic->initLogic();
        // The spy exists before the read is started, so a signal sent early is not missed.
        QSignalSpy finished(logic.get(), &QoPekLogic::finishedReadConfData);
        logic->startConfDataReadAsync();
        if (!finished.wait(120000))
            return QStringLiteral("the configuration read did not end");
        // The end of the read alone is not enough: a logic that came out of it offline would later
        // fail with a mismatch code that says nothing of the cause.
        return logic->isOnline() ? QString() : QStringLiteral("not online after the read");
    }
    QoPekLogicPriv* priv() const { return QoPekLogicTestPeer::priv(*logic); }
};

// Number, text, type and enabled flag vary; the device is the drive of buildMachine() for all
// alarms.
QoPekAlarmItem alarm(long lNumber, const QString& szText, int iType, bool bEnabled)
{
    QoPekAlarmItem item;
    item.m_lAlarmNumber = lNumber;
    item.m_szAlarmText = szText;
    item.m_szDevice = QStringLiteral("SERVO_3.3:5");
    item.m_iAlarmType = iType;
    item.m_bEnabled = bEnabled;
    return item;
}

// The machine offers none of the tests: show the types, as a machine with drives would.
void showAllRoots(SessionFixture& fixture)
{
    // Runs over instances as well as roots; at the time it is called the list holds what the
    // catalogue gave.
    for (QoPekTest* pTest : qAsConst(fixture.priv()->m_Tests))
        pTest->setHidden(false);
}

// Instances of the first types in every state of the state table, two with
// alarms; a type without instances, one deactivated, one hidden with an instance.
void addTestsInEveryState(SessionFixture& fixture)
{
    // Shown first, so that the roots hidden at the end are a deliberate choice and not left from
    // the machine.
    showAllRoots(fixture);
    QoPekTest* pOk = fixture.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
    // One alarm has characters that must be escaped in XML and is enabled, the other is of another
    // type and disabled, so that text, type and flag are each written with more than one value.
    pOk->getAlarmResultData()->setAlarmList({alarm(27024, QStringLiteral("Stop A <triggered>"), 1, true),
                                             alarm(201707, QStringLiteral("SI message"), 3, false)});
    fixture.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_NOT_OK);
    fixture.addInstance(QStringLiteral("SBC"), QOPEKTEST_NOT_NECESSARY);
    QoPekTest* pAuto = fixture.addInstance(QStringLiteral("SG"), QOPEKTEST_AUTO_COMPLETE);
    pAuto->getAlarmResultData()->setAlarmList({alarm(27001, QStringLiteral("Defect"), 2, true)});
    fixture.addInstance(QStringLiteral("SE"), QOPEKTEST_NOT_RUN);
    // Collects no alarms: its alarms are not written.
    QoPekTest* pNoAlarms = fixture.addInstance(QStringLiteral("SSM"), QOPEKTEST_RESULT_OK);
    pNoAlarms->getAlarmResultData()->setAlarmList({alarm(1, QStringLiteral("not written"), 1, true)});
    // Deactivated wins over hidden in the file: shown, so that a reload gives the same.
    fixture.root(QStringLiteral("SS2"))->setTestState(QOPEKTEST_NOT_NECESSARY);
    fixture.root(QStringLiteral("SS2"))->setHidden(false);
    // The instance is added while its type is still shown and the root is hidden afterwards: the
    // case of a type the machine does not offer although a result exists for it.
    fixture.addInstance(QStringLiteral("XS"), QOPEKTEST_RESULT_OK);
    fixture.root(QStringLiteral("XS"))->setHidden(true);
}

QStringList alarmsOf(QoPekTest* pTest)
{
    // One line per alarm, such as "27024 Stop A <triggered> 1 SERVO_3.3:5 1". A test without alarm
    // data gives an empty list, the same as one with no alarms.
    QVector<QoPekAlarmItem> alarms;
    if (pTest->getAlarmResultData())
        pTest->getAlarmResultData()->getAlarmList(alarms);
    QStringList out;
    // Text and device go in through one arg() call with several strings, which replaces the
    // markers in a single pass; a percent sign inside an alarm text would therefore not be taken
    // for a marker.
    for (const QoPekAlarmItem& item : qAsConst(alarms))
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(item.m_lAlarmNumber)
                   .arg(item.m_szAlarmText, QString::number(item.m_iAlarmType), item.m_szDevice,
                        QString::number(item.m_bEnabled));
    return out;
}

} // namespace

// Saves sessions from a machine model and loads them again, comparing the bytes of the file, the
// list of tests, return codes and message boxes. Tests that load usually save with one fixture
// inside an inner block and load with a fresh one, so nothing but the file passes between the two.
// The file lies in a separate temporary folder then, because the first fixture's tree is removed
// with it. Golden files fix the complete output, and the remaining tests take one condition at a
// time.
class TstQoPekLogicSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ------------------------------------------------------------ writer

    void goldenFiles_data()
    {
        // "setup" names what goldenFiles() does to the logic before the save; an empty text leaves
        // the list of tests without instances.
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("setup");

        QTest::newRow("no tests run") << "session_empty.xml" << QByteArray() << "";
        QTest::newRow("every state, alarms") << "session_states.xml" << QByteArray() << "states";
        QTest::newRow("template, roots without instances") << "session_template.xml" << QByteArray() << "template";
        QTest::newRow("debug settings") << "session_debug.xml" << QByteArray("[debug]\nuseDebugSettings=1\n") << "";
        QTest::newRow("showSkippedSections")
            << "session_showskipped.xml" << QByteArray("[debug]\nshowSkippedSections=1\n") << "";
    }

    void goldenFiles()
    {
        QFETCH(QString, golden);
        QFETCH(QByteArray, ini);
        QFETCH(QString, setup);

        SessionFixture fixture(ini);
        QVERIFY(fixture.isValid());
        QoPekPageOverviewData& overview = fixture.priv()->m_OverviewData;
        // Umlauts and an ampersand in one value, so that the golden files cover both the encoding
        // and the escaping.
        overview.setData(0, QStringLiteral("Fräsmaschine Ü-5 & Co"));
        if (setup == QLatin1String("states"))
            addTestsInEveryState(fixture);
        // One SBH instance next to types without any: in template mode these roots are written as
        // not being part of the template.
        if (setup == QLatin1String("template")) {
            showAllRoots(fixture);
            fixture.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
            fixture.priv()->m_bTemplateActive = true;
        }
        QSignalSpy progress(fixture.logic.get(), &QoPekLogic::progressChanged);
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);

        const QByteArray written = readFile(fixture.file);
        QString lint;
        // Checked with xmllint as well, since a golden file made from a wrong output would agree
        // with it.
        QVERIFY2(xmllintAccepts(fixture.file, &lint), qPrintable(lint));
        // With the variable set the expected file is written from the current output, so the
        // comparison below succeeds by itself. In that mode the result has to be judged by the
        // difference in the golden file.
        if (qEnvironmentVariableIsSet("QOPEK_UPDATE_GOLDEN")) {
            QFile out(goldenPath(golden));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(withFixedDate(written));
        }
        QCOMPARE(withFixedDate(written), readFile(goldenPath(golden)));
        QVERIFY(!progress.isEmpty());
        // Argument 0 of the signal is the file and argument 1 the percentage; the last report must
        // reach 100 whatever the setup.
        QCOMPARE(progress.last().at(1).toInt(), 100);
        // A completed save stores the control's serial number as the place for later offline work.
        // failedSave() checks the opposite case.
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir")),
                 fixture.priv()->getSerialNumber());
    }

    void skipElements_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("expected");

        // The block written for a machine without NC safety functions. The rows with "ncgl" and
        // "debug" expect it to vanish as a whole.
        const QStringList ncGroup =
            QStringLiteral(
                "ExternalStopSkipSection SPLInputOutputSkipSection EStopSkipSection SafeOpStopTestSkipSection "
                "SBCTestSkipSection SafeSpeedSkipSection SafeLimitsSkipSection CheckSumNCKSkipSection "
                "CheckSumNCKSPLSkipSection CommissioningInfoSkipSection ConfigurationPlanNcGLSkipSection "
                "FunctionsPerAxisNcGLSkipSection CheckSumsAxSpecNcGLSkipSection")
                .split(QLatin1Char(' '));
        // The counterpart for the drives' safety functions, expected just in the row "nodbgl",
        // where the model has no safety drive.
        const QStringList dbGroup =
            QStringLiteral(
                "PosAdjSkipSection SafeDirectionSkipSection SafeLimitedPositionSkipSection SafeLimitedSpeedSkipSection "
                "SafeOperatingStopSkipSection SafeStop2SkipSection SafeSpeedMonSkipSection "
                "ConfigurationPlanDbGLSkipSection CheckSumsAxDrvSpecDbGLSkipSection FunctionsPerAxisDbGLSkipSection "
                "FunctionsPerAxisDbGLSkip FctDbGLDbGLSkipSection ListParameterDbGLDrvSkipSection")
                .split(QLatin1Char(' '));
        const QStringList globals{QStringLiteral("GlobalChecksumNcglSkipSection"),
                                  QStringLiteral("GlobalChecksumdbglSkipSection")};
        // The first name is missing in a modification document, hence the head.mid(1) in that row;
        // the second one stays.
        const QStringList head{QStringLiteral("ModificationCertificateSkip"),
                               QStringLiteral("RelatedFunctionsTestSkipSection")};
        const QString fcpu = QStringLiteral("GlobalChecksumdbglFCPUSkip");

        QTest::newRow("base machine") << "" << head + ncGroup + globals + QStringList{fcpu};
        QTest::newRow("modification document") << "modification" << head.mid(1) + ncGroup + globals + QStringList{fcpu};
        // The NC-GL output has a set of its own: four graph elements stand in place of the NC
        // block, and the second head element is gone too. The elements for the global checksums
        // are the same as on the base machine.
        QTest::newRow("NC-GL output set")
            << "ncgloutput"
            << QStringList{head.first(), QStringLiteral("SafeOperationalStopSkipZelmorGraph"),
                           QStringLiteral("SafeSpeedSkipZelmorGraph"), QStringLiteral("SafeLimitsSkipZelmorGraph"),
                           QStringLiteral("SafeBrakeSkipZelmorGraph")} +
                   globals + QStringList{fcpu};
        // The same name is expected twice, once within the NC block and once more after it; the
        // comparison goes by order and number, so a single one would fail.
        QTest::newRow("fail-safe PLC: NCK skip twice")
            << "fplc"
            << head + ncGroup + QStringList{QStringLiteral("CheckSumNCKSkipSection")} + globals + QStringList{fcpu};
        // Two conditions belong together: the ini enables the NC tests and the model has NC safety
        // axes. The next row has the axes without the ini setting, and the block is written again.
        QTest::newRow("NC safety enabled and present") << "ncgl" << head + globals + QStringList{fcpu};
        QTest::newRow("NC safety present, not enabled") << "ncglaxes" << head + ncGroup + globals + QStringList{fcpu};
        QTest::newRow("no drive safety") << "nodbgl" << head + ncGroup + dbGroup + globals + QStringList{fcpu};
        // Two ways to lose the global skip elements: both checksums valid, or no global section at
        // all.
        QTest::newRow("valid global checksums") << "validglobal" << head + ncGroup + QStringList{fcpu};
        QTest::newRow("no global checksum section") << "noglobal" << head + ncGroup + QStringList{fcpu};
        // A machine without KX31 sections gets two more elements, the second of them between the
        // global checksums and the F-CPU element.
        QTest::newRow("no KX31 section") << "nokx31"
                                         << head + ncGroup + globals +
                                                QStringList{QStringLiteral("FunctionsPerAxisKX31SkipSection"),
                                                            QStringLiteral("GlobalChecksumdbglKX31Skip"), fcpu};
        QTest::newRow("debug: both safety kinds") << "debug" << head + globals + QStringList{fcpu};
        // With this debug setting no skip element is written, not even those that appear in all
        // other rows.
        QTest::newRow("showSkippedSections") << "showskipped" << QStringList();
    }

    void skipElements()
    {
        QFETCH(QString, condition);
        QFETCH(QStringList, expected);

        // The settings are gathered before the fixture is made, because the fixture writes the ini
        // before it starts the logic. All other conditions change the model or the logic
        // afterwards and before the save.
        QByteArray ini;
        if (condition == QLatin1String("ncgl") || condition == QLatin1String("ncglaxes"))
            ini = condition == QLatin1String("ncgl") ? "[debug]\nenableNcGlTests=1\n" : "";
        if (condition == QLatin1String("debug"))
            ini = "[debug]\nuseDebugSettings=1\n";
        if (condition == QLatin1String("showskipped"))
            ini = "[debug]\nshowSkippedSections=1\n";
        SessionFixture fixture(ini);
        QVERIFY(fixture.isValid());
        QoPekConfigDataPriv* d = QoPekConfigDataPriv::get(fixture.logic->getConfigData());
        // Entry 14 of the overview set to "True" is what turns the certificate into a modification
        // document here.
        if (condition == QLatin1String("modification"))
            fixture.priv()->m_OverviewData.setData(14, QStringLiteral("True"));
        if (condition == QLatin1String("ncgloutput"))
            fixture.logic->setNcGlOutput(true);
        if (condition == QLatin1String("fplc"))
            ConfigModelBuilder(fixture.logic->getConfigData()).setNCK(21000);
        // "ncgloutput" begins with the same letters but must not get NC safety axes, so it is
        // excluded by name.
        if (condition.startsWith(QLatin1String("ncgl")) && condition != QLatin1String("ncgloutput"))
            d->m_hasNcGlSafetyAxes = true;
        if (condition == QLatin1String("nodbgl"))
            d->m_dbGlSafetyDrives.clear();
        if (condition == QLatin1String("validglobal"))
            d->m_checkSumGlobal->m_bNcGlChecksumValid = d->m_checkSumGlobal->m_bDbGlChecksumValid = true;
        // The pointer is set to null after the delete: the writer has to see a missing section,
        // and nobody may use the deleted one.
        if (condition == QLatin1String("noglobal")) {
            delete d->m_checkSumGlobal;
            d->m_checkSumGlobal = nullptr;
        }
        if (condition == QLatin1String("nokx31")) {
            qDeleteAll(d->m_functionsPerAxisKX31);
            d->m_functionsPerAxisKX31.clear();
        }

        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        // The names are compared in the order of the file, so an element written at another place
        // fails as well.
        QCOMPARE(skipElementsOf(readFile(fixture.file)), expected);
    }

    // What a type root without instances says in the tests part: in
    // template mode "not in template", whatever its state.
    void rootSkipValues_data()
    {
        // In normal mode hidden and state decide together: shown and not run, deactivated, or
        // hidden because the type is not configured. In template mode both rows give the same
        // answer for different inputs.
        QTest::addColumn<bool>("templateMode");
        // Passed as int, so that the enum need not be registered with the meta type system; the
        // test casts it back.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("skip");
        QTest::addColumn<QString>("applicable");
        QTest::newRow("not run") << false << int(QOPEKTEST_NOT_RUN) << false << "TEST_NOT_RUN" << "True";
        QTest::newRow("deactivated") << false << int(QOPEKTEST_NOT_NECESSARY) << false << "TEST_TYPE_DEACTIVATED"
                                     << "NotNecessary";
        QTest::newRow("not configured") << false << int(QOPEKTEST_NOT_RUN) << true << "TEST_TYPE_NOT_CONFIGURED"
                                        << "False";
        QTest::newRow("template, deactivated")
            << true << int(QOPEKTEST_NOT_NECESSARY) << false << "TEST_TYPE_NOT_IN_TEMPLATE" << "False";
        QTest::newRow("template, hidden") << true << int(QOPEKTEST_NOT_RUN) << true << "TEST_TYPE_NOT_IN_TEMPLATE"
                                          << "False";
    }

    void rootSkipValues()
    {
        QFETCH(bool, templateMode);
        QFETCH(int, state);
        QFETCH(bool, hidden);
        QFETCH(QString, skip);
        QFETCH(QString, applicable);
        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        // Shows all types first, so that "hidden" of the row is the one thing that decides for SG.
        showAllRoots(fixture);
        QoPekTest* pRoot = fixture.root(QStringLiteral("SG"));
        QVERIFY(pRoot && pRoot->getTestBasePtr());
        pRoot->setTestState(static_cast<QoPekTestStatusEnum>(state));
        pRoot->setHidden(hidden);
        fixture.priv()->m_bTemplateActive = templateMode;
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        const QString written = QString::fromUtf8(readFile(fixture.file));
        QoPekXmlFileResultBase* pSection = pRoot->getTestBasePtr()->getXmlSessionDataPtr();
        // The element names are put together from the prefixes of the test case, as they depend on
        // its kind. The two patterns pick the text of <Procedure...Skip ...> and of <Test...>; if
        // an element is missing, captured(1) is empty and the comparison fails.
        const QString szElement = QStringLiteral("Procedure") + pSection->getTestPrefix(QStringLiteral("Procedure"));
        const QRegularExpression skipLine(QStringLiteral("<%1Skip [^>]*>([^<]*)<").arg(szElement));
        QCOMPARE(skipLine.match(written).captured(1), skip);
        const QRegularExpression applicableLine(
            QStringLiteral("<Test%1>([^<]*)<").arg(pSection->getTestPrefix(QString())));
        QCOMPARE(applicableLine.match(written).captured(1), applicable);
    }

    void readOnlyWritesNothing()
    {
        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        // The flag alone, without a real load, is enough to make the logic read-only.
        fixture.priv()->m_bForeignSessionLoaded = true;
        // The save answers 0 although nothing was written, so a caller cannot tell this case by
        // the return value.
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        QVERIFY(!QFile::exists(fixture.file));
        QVERIFY(fixture.callback.calls.filter(QStringLiteral("showError")).isEmpty());
    }

    // The configuration part reports through the signal, the tests part through the callback.
    void progressSequence()
    {
        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        QSignalSpy progress(fixture.logic.get(), &QoPekLogic::progressChanged);
        // Drops the reports of the set-up, which would otherwise be mixed with those of the save.
        fixture.callback.calls.clear();
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        // Six repeated sections, thirteen entries: 21 elements.
        QStringList signal;
        for (const QList<QVariant>& call : qAsConst(progress)) {
            QCOMPARE(call.at(0).toString(), fixture.file);
            signal << call.at(1).toString();
        }
        // Each step shows its share of the 21, rounded down: step 1 gives 100/21 = 4, step 2 gives
        // 200/21 = 9, and step 8 gives 800/21 = 38. The closing 100 is sent when the save is
        // complete, after the tests part.
        QCOMPARE(signal.join(QLatin1Char(' ')), QStringLiteral("0 4 9 14 19 23 28 33 38 100"));
        QStringList callback;
        for (const QString& call : fixture.callback.calls.filter(QStringLiteral("setProgress:")))
            callback << call.section(QLatin1Char('|'), -1);
        // The tests part goes on where the configuration part stopped: step 9 gives 900/21 = 42
        // and step 21 gives 100, thirteen values for thirteen entries.
        QCOMPARE(callback.join(QLatin1Char(' ')), QStringLiteral("42 47 52 57 61 66 71 76 80 85 90 95 100"));
    }

    // A save that cannot be completed reports it and leaves the previous file.
    void failedSave_data()
    {
        // "failure" selects the obstacle failedSave() builds. All rows with an error expect one
        // box and an unchanged target; the last row is the one that counts as a success.
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<long>("expected");
        const long lError = QOPEK_ERR_FILE_NOT_WRITABLE;
        QTest::newRow("online, folder removed") << true << "folder removed" << lError;
        // Open and written, but the commit fails: the folder goes while the save runs.
        QTest::newRow("online, folder removed while writing") << true << "folder removed while writing" << lError;
        QTest::newRow("online, target a directory") << true << "target directory" << lError;
        QTest::newRow("online, below a regular file") << true << "below file" << lError;
        QTest::newRow("offline, target a directory") << false << "target directory" << lError;
        QTest::newRow("offline, work file a directory") << false << "work directory" << lError;
        QTest::newRow("offline, disk full") << false << "disk full" << lError;
        // The copy of the configuration part stops after a complete element,
        // then space is freed: the tests part would be written, the merge
        // would read as a session and yet lack the rest of the configuration.
        QTest::newRow("offline, disk full until the tests part") << false << "disk full until the tests part" << lError;
        // The one row with another code: the error of the move is handed through and not replaced
        // by the writer's own.
        QTest::newRow("offline, move fails") << false << "move fails" << QoSim::SIM_ERR_IO;
        // Offline without a file there is no configuration part to keep.
        QTest::newRow("offline, folder removed") << false << "folder removed" << 0L;
    }

    void failedSave()
    {
        QFETCH(bool, online);
        QFETCH(QString, failure);
        QFETCH(long, expected);

        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        // A first, successful save gives the previous session whose bytes must outlive the failing
        // one.
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        const QByteArray previous = readFile(fixture.file);
        // The target of the failing save. Rows that keep it test that the existing file survives;
        // the others move it to a place where writing cannot work.
        QString szTarget = fixture.file;
        rlim_t uFileSizeLimit = 0;
        if (failure == QLatin1String("folder removed")) {
            // Saved there once with success, so the later error is due to the removed folder alone
            // and not to the path.
            szTarget = fixture.tree.path(QStringLiteral("other/atcert.xml"));
            QVERIFY(QDir().mkpath(QFileInfo(szTarget).path()));
            QCOMPARE(fixture.logic->saveSession(szTarget), 0L);
            QVERIFY(QDir(QFileInfo(szTarget).path()).removeRecursively());
        } else if (failure == QLatin1String("folder removed while writing")) {
            szTarget = fixture.tree.path(QStringLiteral("other/atcert.xml"));
            QVERIFY(QDir().mkpath(QFileInfo(szTarget).path()));
            const QString szFolder = QFileInfo(szTarget).path();
            // Once the file is open and partly written: at the second report.
            auto pReports = std::make_shared<int>(0);
            QObject::connect(fixture.logic.get(), &QoPekLogic::progressChanged, fixture.logic.get(),
                             [szFolder, pReports] {
                                 if (++*pReports == 2)
                                     QDir(szFolder).removeRecursively();
                             });
        } else if (failure == QLatin1String("target directory")) {
            // An empty folder where the file should go. It is checked later that it is still there
            // and that nothing was put into it.
            szTarget = fixture.tree.path(QStringLiteral("session/dir.xml"));
            QVERIFY(QDir().mkpath(szTarget));
        } else if (failure == QLatin1String("below file")) {
            // The parent of this path is the saved session itself, a regular file, so no file can
            // be created below it. That session must stay as it is, which is checked too.
            szTarget = fixture.file + QStringLiteral("/atcert.xml");
        } else if (failure == QLatin1String("disk full")) {
            // Every write to the work file fails as on a full disk, also as root.
            QVERIFY(QFile::link(QStringLiteral("/dev/full"),
                                fixture.tree.path(QStringLiteral("session/atcert_offline.xml"))));
        } else if (failure == QLatin1String("disk full until the tests part")) {
            // The work file ends just after the first section of the
            // configuration part; the first report of the tests part frees space.
            const QByteArray szEnd("</MachineInformation>\n");
            // The limit is the number of bytes up to and including the end tag of the first
            // section. The check after it makes sure that more of the configuration follows,
            // because otherwise nothing would be lost by stopping there.
            const int iEnd = previous.indexOf(szEnd);
            QVERIFY(iEnd > 0 && previous.indexOf("<CtrlDrvDev", iEnd) > iEnd);
            uFileSizeLimit = static_cast<rlim_t>(iEnd + szEnd.size());
        } else if (failure == QLatin1String("move fails")) {
            // Makes the simulated file service refuse the move, the step by which the finished
            // work file becomes the session.
            QoSim::control().injectFault(QStringLiteral("QoFileSvc::moveFile"), QoSim::SIM_ERR_IO, 1);
        } else {
            // The remaining row: a folder takes the work file's name, so that file cannot be
            // opened. The folder is not the logic's own and stays in place, as the listing below
            // expects.
            QVERIFY(QDir().mkpath(fixture.tree.path(QStringLiteral("session/atcert_offline.xml"))));
        }
        // Only a save that succeeded names the control for the offline work.
        // (No folder name: the control's name does not fall back to it.)
        QCOMPARE(QoPekIniFile::WriteQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir"),
                                             QStringLiteral("before/save")),
                 0L);
        // Switched only now, since the saves of the preparation had to run online to write a
        // complete file.
        fixture.setOnline(online);
        // Changes what a save would write, so a target replaced by mistake differs from the
        // previous content.
        fixture.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        fixture.callback.calls.clear();

        // While this object exists, files cannot grow beyond the limit. It is made just before the
        // save, so that the preparation can still write freely.
        std::unique_ptr<FileSizeLimit> pLimit;
        if (uFileSizeLimit > 0) {
            pLimit.reset(new FileSizeLimit(uFileSizeLimit));
            QVERIFY(pLimit->isOk());
            // The tests part reports through the callback, the configuration part through the
            // signal. The first call here therefore comes when the copy of the configuration is
            // done, and lifting the limit then lets the tests part be written. Later calls reset
            // an empty pointer, which does nothing.
            fixture.callback.onProgress = [&pLimit](const QString&, int) { pLimit.reset(); };
        }
        const long lSaved = fixture.logic->saveSession(szTarget);
        // Lifted in any case, also when no report came, so that the checks and the test log are
        // not limited.
        pLimit.reset();
        // The lambda refers to the local pLimit, which is destroyed before the fixture; it must
        // not stay in the callback.
        fixture.callback.onProgress = nullptr;
        QCOMPARE(lSaved, expected);
        // The failing save's own target keeps what it held: the previous
        // session, a folder or nothing.
        if (szTarget == fixture.file || failure == QLatin1String("below file"))
            QCOMPARE(readFile(fixture.file), previous);
        if (failure.startsWith(QLatin1String("folder removed")))
            QVERIFY(!QFile::exists(szTarget));
        if (failure == QLatin1String("target directory"))
            QCOMPARE(QDir(szTarget).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        // Work file or link, nothing may remain at that path after a failed write or a failed
        // move.
        if (failure.startsWith(QLatin1String("disk full")) || failure == QLatin1String("move fails"))
            QVERIFY(!QFileInfo::exists(fixture.tree.path(QStringLiteral("session/atcert_offline.xml"))));
        // A wider search for leftovers in the target's folder. For a folder that was removed the
        // listing is simply empty.
        QCOMPARE(QDir(QFileInfo(szTarget).path()).entryList({QStringLiteral("*_offline*")}, QDir::AllEntries),
                 failure == QLatin1String("work directory") ? QStringList{QStringLiteral("atcert_offline.xml")}
                                                             : QStringList());
        QCOMPARE(QoPekIniFile::ReadQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir")),
                 QStringLiteral("before/save"));
        const QStringList errors = fixture.callback.calls.filter(QStringLiteral("showError"));
        // One box for a failure, not one per failed step, and none for the row that counts as a
        // success.
        QCOMPARE(errors.size(), expected ? 1 : 0);
        // The title shows as a key because this fixture gives the callback no text for PEK_ERROR.
        if (expected)
            QVERIFY2(errors.first().startsWith(QStringLiteral("showError:<PEK_ERROR>|")), qPrintable(errors.first()));
    }

    // ------------------------------------------------------------ loading

    void roundTrip()
    {
        // What has to be compared after the load is copied out of the inner block, as the first
        // fixture and its tests are gone by then.
        QString szFile;
        QString szList;
        QString attributes;
        QMap<int, QStringList> alarms;
        // Outside the fixture's tree, which is removed with the fixture, while the file is still
        // needed.
        QTemporaryDir keep;
        {
            SessionFixture fixture;
            QVERIFY(fixture.isValid());
            addTestsInEveryState(fixture);
            fixture.priv()->m_OverviewData.setData(0, QStringLiteral("Fräsmaschine"));
            // Measured values with their units, beyond their limits.
            bool bFlagged = false;
            for (QoPekTest* pTest : qAsConst(fixture.priv()->m_Tests)) {
                // Values are set just for instances whose test is completed, as there would be no
                // measurement for the others.
                if (pTest->getIsRootItem() || !pTest->isTestExecutionCompleted())
                    continue;
                for (QoPekLimitItem* pItem : pTest->getPageResultDataPtr().m_LimitItems) {
                    pItem->setValue(QVariant(12.5), QStringLiteral("mm/min"));
                    pItem->setErrorFlag(true);
                    bFlagged = true;
                }
            }
            QVERIFY(bFlagged);
            szFile = keep.filePath(QStringLiteral("atcert.xml"));
            QCOMPARE(fixture.logic->saveSession(szFile), 0L);
            attributes = attributesOfSessionSections(fixture.priv()->m_Tests);
            // Both attributes must have reached the session elements before they are compared, or
            // two empty texts would agree.
            QVERIFY(attributes.contains(QLatin1String("unit=mm/min")));
            QVERIFY2(attributes.contains(QLatin1String("errorFlag=True")), qPrintable(attributes));
            szList = fixture.listSpec();
            // Alarms of a test that collects none are not written.
            for (int i = 0; i < fixture.priv()->m_Tests.size(); ++i) {
                QoPekTest* pTest = fixture.priv()->m_Tests.at(i);
                // Tests that collect no alarms get no entry in the map. After the load
                // alarms.value(i) gives an empty list for them, so the alarm set on SSM must have
                // disappeared.
                if (pTest->getPageCmdDataPtr().m_bCollectAlarms)
                    alarms.insert(i, alarmsOf(pTest));
            }
        }
        SessionFixture fresh;
        QVERIFY(fresh.isValid());
        QSignalSpy numTests(fresh.logic.get(), &QoPekLogic::numTestsChanged);
        // A fresh logic on the same machine: the answer 0 says that the comparison of the
        // configuration part found no difference.
        QCOMPARE(fresh.logic->loadSession(szFile), 0L);
        // The signal comes once for the whole load and not for each test added.
        QCOMPARE(numTests.count(), 1);
        QVERIFY(!fresh.logic->isForeignSessionLoaded());
        // Compares order, states and the hidden marks of the roots in one text.
        QCOMPARE(fresh.listSpec(), szList);
        for (int i = 0; i < fresh.priv()->m_Tests.size(); ++i)
            QCOMPARE(alarmsOf(fresh.priv()->m_Tests.at(i)), alarms.value(i));
        QCOMPARE(fresh.priv()->m_OverviewData.getData(0), QStringLiteral("Fräsmaschine"));
        // Units and error flags must come back from the file, because the fresh fixture has no
        // measurements of its own.
        QCOMPARE(attributesOfSessionSections(fresh.priv()->m_Tests), attributes);
        QCOMPARE(fresh.callback.calls.filter(QStringLiteral("setProgress")).last(),
                 QStringLiteral("setProgress:%1|100").arg(szFile));
    }

    void mismatch_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("online");
        QTest::addColumn<long>("expected");
        QTest::addColumn<bool>("testsLoaded");

        // Each row says whether the load must report a difference and whether the tests of the
        // file are still taken over. The two are separate: most differences are reported and the
        // tests loaded all the same, while a changed drive parameter ends the load before them.
        const struct
        {
            const char* szName;
            Change change;
            bool bDiffers;
            bool bTestsLoaded;
        } rows[] = {
            {"same machine", Change::None, false, true},
            {"an extra drive in the file", Change::OneCtrlDrvDevLess, true, true},
            {"a missing KX31 section", Change::OneKX31More, true, true},
            {"a changed drive parameter", Change::DriveParameter, true, false},
            {"control information", Change::ControlInformation, true, true},
            {"overview axis count", Change::OverviewAxisCount, true, true},
            {"carriage return only", Change::CarriageReturn, false, true},
            {"CheckSumDrvDevCU_r9782", Change::DriveCheckSumR9782, false, true},
            {"CheckSumGlobal", Change::GlobalChecksum, false, true},
            {"a text more on the machine", Change::TextMore, true, true},
            {"a text less on the machine", Change::TextLess, true, true},
            {"a text of another name", Change::TextRenamed, true, true},
            {"texts out of the order of their names", Change::TextsReordered, false, true},
        };
        // Every change is tried online and offline. The outcome is the same but for the code,
        // which tells the two cases apart.
        for (const auto& row : rows) {
            QTest::addRow("online, %s", row.szName)
                << int(row.change) << true << (row.bDiffers ? QOPEK_ERR_SESSION_MISMATCH_ONLINE : 0L)
                << row.bTestsLoaded;
            QTest::addRow("offline, %s", row.szName)
                << int(row.change) << false << (row.bDiffers ? QOPEK_ERR_SESSION_MISMATCH_OFFLINE : 0L)
                << row.bTestsLoaded;
        }
    }

    void mismatch()
    {
        QFETCH(int, change);
        QFETCH(bool, online);
        QFETCH(long, expected);
        QFETCH(bool, testsLoaded);

        QTemporaryDir keep;
        const QString szFile = keep.filePath(QStringLiteral("atcert.xml"));
        {
            // Saved on the unchanged machine; the change is applied to the machine the file is
            // loaded on.
            SessionFixture fixture;
            QVERIFY(fixture.isValid());
            fixture.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
            QCOMPARE(fixture.logic->saveSession(szFile), 0L);
        }
        // The one change made to the file and not to the machine: buildMachine() has no branch for
        // it, so the fixture below is the plain machine.
        if (static_cast<Change>(change) == Change::TextsReordered) {
            // The same texts, the second first: read as a map, still the machine's.
            QFile file(szFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QByteArray data = file.readAll();
            file.close();
            const QByteArray name = "    <AxisName>X1</AxisName>\n";
            const QByteArray number = "    <AxisNumber>1</AxisNumber>\n";
            const int iAt = data.indexOf(name + number);
            // Fails the test when the two lines are not found next to each other, as it would
            // otherwise load an unchanged file and pass.
            QVERIFY(iAt >= 0);
            data.replace(iAt, name.size() + number.size(), number + name);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(data), qint64(data.size()));
            file.close();
        }
        SessionFixture fresh(QByteArray(), static_cast<Change>(change));
        QVERIFY(fresh.isValid());
        fresh.setOnline(online);
        // Switched on beforehand to show that loading a session switches it off again, whatever
        // the result of the comparison.
        fresh.logic->setNcGlOutput(true);
        QCOMPARE(fresh.logic->loadSession(szFile), expected);
        // Only a difference found online makes the session a foreign one and the logic read-only.
        // Offline the code is returned, but the results can still be changed and saved.
        QCOMPARE(fresh.logic->isForeignSessionLoaded(), online && expected != 0);
        QCOMPARE(fresh.logic->isReadOnlyModeActive(), online && expected != 0);
        QVERIFY(!fresh.logic->isNcGlOutput());
        // "sbh:0" is the passed SBH test of the file; the fresh list had no instance, so it can
        // only come from the load.
        QCOMPARE(fresh.listSpec().contains(QLatin1String("sbh:0")), testsLoaded);
    }

    // In template mode the overview's machine counts are the template's, not compared.
    void overviewNotComparedInTemplateMode()
    {
        QTemporaryDir keep;
        const QString szFile = keep.filePath(QStringLiteral("atcert.xml"));
        {
            SessionFixture fixture;
            QVERIFY(fixture.isValid());
            fixture.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
            QCOMPARE(fixture.logic->saveSession(szFile), 0L);
        }
        // The axis count differs, which in mismatch() leads to an error; here the template flag
        // must suppress that comparison.
        SessionFixture fresh(QByteArray(), Change::OverviewAxisCount);
        QVERIFY(fresh.isValid());
        // An instance that has not run is already in the list. The load must fill it with the
        // result of the file and not add a second one, hence the count of 1 below.
        fresh.addInstance(QStringLiteral("SBH"), QOPEKTEST_NOT_RUN);
        fresh.priv()->m_bTemplateActive = true;
        QCOMPARE(fresh.logic->loadSession(szFile), 0L);
        QVERIFY(!fresh.logic->isForeignSessionLoaded());
        QCOMPARE(fresh.listSpec().count(QLatin1String("sbh:")), 1);
        QVERIFY(fresh.listSpec().contains(QStringLiteral("sbh:%1").arg(int(QOPEKTEST_RESULT_OK))));
    }

    // After a foreign session the user may go on with it: the results are
    // written again.
    void continueLoadingEndsReadOnlyMode()
    {
        QTemporaryDir keep;
        const QString szFile = keep.filePath(QStringLiteral("atcert.xml"));
        {
            SessionFixture fixture;
            QVERIFY(fixture.isValid());
            QCOMPARE(fixture.logic->saveSession(szFile), 0L);
        }
        SessionFixture fresh(QByteArray(), Change::ControlInformation);
        QVERIFY(fresh.isValid());
        QCOMPARE(fresh.logic->loadSession(szFile), QOPEK_ERR_SESSION_MISMATCH_ONLINE);
        QVERIFY(fresh.logic->isReadOnlyModeActive());
        // The save answers 0 but must leave no file, because the logic is read-only after the
        // mismatch.
        QCOMPARE(fresh.logic->saveSession(fresh.file), 0L);
        QVERIFY(!QFile::exists(fresh.file));
        // Drops the foreign mark, and read-only mode ends with it; the same save then writes the
        // file.
        fresh.logic->continueLoading();
        QVERIFY(!fresh.logic->isForeignSessionLoaded());
        QVERIFY(!fresh.logic->isReadOnlyModeActive());
        QCOMPARE(fresh.logic->saveSession(fresh.file), 0L);
        QVERIFY(QFile::exists(fresh.file));
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("callback");
        QTest::addColumn<long>("expected");
        // Written in the form of listSpec(): "sbh:0" for a passed test and "sbh:2" for one whose
        // result was not found in its section.
        QTest::addColumn<QString>("added"); // instances the load adds

        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<AcceptanceTestResults>\n";
        // A complete, passed SBH test. Rows put it behind the odd part, so its arrival shows that
        // reading went on after that part.
        const QByteArray test = "  <ProcedureSBH type=\"TestResultIterated\" testtype=\"SBH\">\n"
                                "    <SBHTestSuccess>True</SBHTestSuccess>\n"
                                "  </ProcedureSBH>\n";
        const QByteArray end = "</AcceptanceTestResults>\n";
        // The four unreadable inputs must give the same code with and without a callback; just the
        // box depends on it.
        for (bool bCallback : {true, false}) {
            const char* szWith = bCallback ? "with callback" : "without callback";
            // The faulty tags come after a complete test, which still must not be added: an
            // unreadable file changes nothing.
            QTest::addRow("not well-formed, %s", szWith)
                << head + test + "<a></b>" + end << bCallback << QOPEK_ERR_FILE_NOT_READABLE << "";
            // The first 60 bytes hold the whole start tag of ProcedureSBH, 57 characters, its line
            // end and two blanks, so the element is opened and never closed.
            QTest::addRow("truncated, %s", szWith)
                << head + test.left(60) << bCallback << QOPEK_ERR_FILE_NOT_READABLE << "";
            QTest::addRow("empty, %s", szWith) << QByteArray() << bCallback << QOPEK_ERR_FILE_NOT_READABLE << "";
            QTest::addRow("missing, %s", szWith)
                << QByteArray("<missing>") << bCallback << QOPEK_ERR_FILE_NOT_READABLE << "";
        }
        // Offline from here: the file's configuration part is not this machine's.
        QTest::newRow("unknown elements") << head + "  <Unknown><Deeper>1</Deeper></Unknown>\n" + test + end << true
                                          << QOPEK_ERR_SESSION_MISMATCH_OFFLINE << "sbh:0";
        QTest::newRow("unknown test type")
            << head + "  <ProcedureXY testtype=\"XY\"><XYTestSuccess>True</XYTestSuccess></ProcedureXY>\n" + test + end
            << true << QOPEK_ERR_SESSION_MISMATCH_OFFLINE << "sbh:0";
        // A section without values still counts as a test: it is added without a result, ahead of
        // the complete one.
        QTest::newRow("test section without children")
            << head + "  <ProcedureSBH testtype=\"SBH\"></ProcedureSBH>\n" + test + end << true
            << QOPEK_ERR_SESSION_MISMATCH_OFFLINE << "sbh:2 sbh:0";
        // The test's values end at the first deeper element.
        QTest::newRow("a section inside a test")
            << head +
                   "  <ProcedureSBH testtype=\"SBH\">\n    <ControlInformation><A>1</A></ControlInformation>\n"
                   "    <SBHTestSuccess>True</SBHTestSuccess>\n  </ProcedureSBH>\n" +
                   end
            << true << QOPEK_ERR_SESSION_MISMATCH_OFFLINE << "sbh:2";
        // Values beyond their types: 1e400 is more than a double can hold, the alarm number needs
        // more than 64 bits, and the alarm type is one below the smallest 32-bit int. The test
        // must still be loaded as passed.
        QTest::newRow("very large numbers")
            << head +
                   "  <ProcedureSBH testtype=\"SBH\">\n    <SBHTestSuccess>True</SBHTestSuccess>\n"
                   "    <TraceRecordingTime>1e400</TraceRecordingTime>\n"
                   "    <AlarmInformation><Number>99999999999999999999999</Number><Type>-2147483649</Type>"
                   "</AlarmInformation>\n  </ProcedureSBH>\n" +
                   end
            << true << QOPEK_ERR_SESSION_MISMATCH_OFFLINE << "sbh:0";
        // The drive list does not match the machine, and that ends the load as in the row "a
        // changed drive parameter"; the valid test behind it is therefore not added.
        QTest::newRow("another root, a drive list of another machine")
            << QByteArray(
                   "<Other><ListParameterDbGLDrv><ListParameterDbGLDriveIdentifier>D</ListParameterDbGLDriveIdentifier>"
                   "</ListParameterDbGLDrv>") +
                   test + "</Other>"
            << true << QOPEK_ERR_SESSION_MISMATCH_OFFLINE << "";
    }

    void badInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, callback);
        QFETCH(long, expected);
        QFETCH(QString, added);

        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.setOnline(false);
        // An instance that is there before the load and must stay. Its state makes it "sbh:1", the
        // anchor for the expected list below.
        fixture.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_NOT_OK);
        // "<missing>" is a marker and no content: the file is not created, unlike in the row
        // "empty", where it exists with no bytes.
        if (content != "<missing>")
            QVERIFY(fixture.tree.writeFile(QStringLiteral("session/atcert.xml"), content));
        // Taken away after the set-up, so that only the load runs without it.
        if (!callback)
            fixture.priv()->m_pCallback = nullptr;
        const QString szBefore = fixture.listSpec(false);
        const QString szShownBefore = fixture.listSpec(true);

        QCOMPARE(fixture.logic->loadSession(fixture.file), expected);
        // Added tests follow the existing one of their type: with "sbh:2 sbh:0" added, "SBH sbh:1
        // SBC" becomes "SBH sbh:1 sbh:2 sbh:0 SBC". With nothing added the list must be the old
        // one.
        const QString szExpected =
            added.isEmpty() ? szBefore
                            : QString(szBefore).replace(QLatin1String("sbh:1"), QStringLiteral("sbh:1 ") + added);
        QCOMPARE(fixture.listSpec(false), szExpected);
        // A file that could not be read leaves the types shown or hidden as they were.
        if (expected == QOPEK_ERR_FILE_NOT_READABLE)
            QCOMPARE(fixture.listSpec(true), szShownBefore);
        // Without a callback the recorder cannot have been called, so no box is expected there
        // even though the code is the same.
        const int iBoxes = fixture.callback.calls.filter(QStringLiteral("showError:<PEK_XML_READ_ERROR>")).size();
        QCOMPARE(iBoxes, callback && expected == QOPEK_ERR_FILE_NOT_READABLE ? 1 : 0);
    }

    void missingSessionFile_data()
    {
        // Here no file name is given at all. Unlike in badInput, the code depends on whether there
        // is a callback.
        QTest::addColumn<bool>("callback");
        QTest::addColumn<long>("expected");
        QTest::newRow("with callback") << true << QOPEK_ERR_FILE_NOT_READABLE;
        QTest::newRow("without callback") << false << QOPEK_ERR_INPUT_FILE_MISSING;
    }

    void missingSessionFile()
    {
        QFETCH(bool, callback);
        QFETCH(long, expected);
        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        if (!callback)
            fixture.priv()->m_pCallback = nullptr;
        QCOMPARE(fixture.logic->loadSession(QString()), expected);
    }

    // ------------------------------------------------------------ the default simulated machine

    // The whole file after a full read, and a reload into a fresh logic on the same machine.
    // A change of the default machine changes these files: run the test with
    // QOPEK_UPDATE_GOLDEN=1 and review the difference.
    void defaultMachine_data()
    {
        // "templateActive" is set after the tests are inserted. The last two rows differ from the
        // first in the ini alone, so their golden files show the effect of one setting.
        QTest::addColumn<QString>("golden");
        QTest::addColumn<bool>("withTests");
        QTest::addColumn<bool>("templateActive");
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no tests run") << "machine_empty.xml" << false << false << QByteArray();
        QTest::newRow("tests in every state, alarms") << "machine_states.xml" << true << false << QByteArray();
        QTest::newRow("template, roots without instances") << "machine_template.xml" << true << true << QByteArray();
        QTest::newRow("debug settings") << "machine_debug.xml" << false << false
                                        << QByteArray("[debug]\nuseDebugSettings=1\n");
        QTest::newRow("showSkippedSections")
            << "machine_showskipped.xml" << false << false << QByteArray("[debug]\nshowSkippedSections=1\n");
    }

    void defaultMachine()
    {
        QFETCH(QString, golden);
        QFETCH(bool, withTests);
        QFETCH(bool, templateActive);
        QFETCH(QByteArray, ini);

        QTemporaryDir keep;
        const QString szFile = keep.filePath(QStringLiteral("atcert.xml"));
        QString szList;
        {
            // Ends with the inner block, before a second logic is started on the same simulated
            // machine.
            DefaultMachine machine;
            const QString szError = machine.start(ini);
            QVERIFY2(szError.isEmpty(), qPrintable(szError));
            if (withTests) {
                QoPekLogicPriv* d = machine.priv();
                const struct
                {
                    const char* szKey;
                    QoPekTestStatusEnum eState;
                } tests[] = {{"SBH", QOPEKTEST_RESULT_OK},
                             {"SBC", QOPEKTEST_RESULT_NOT_OK},
                             {"SG", QOPEKTEST_NOT_NECESSARY},
                             {"SE", QOPEKTEST_AUTO_COMPLETE},
                             {"XS", QOPEKTEST_NOT_RUN}};
                // The root is looked up for each row, because an instance inserted before moves
                // the following roots by one.
                for (const auto& test : tests) {
                    const int iRoot = QoPekLogicPriv::findRootIdx(d->m_Tests, QLatin1String(test.szKey));
                    QVERIFY(iRoot >= 0);
                    QoPekTest* pTest =
                        machine.logic->getTest(machine.logic->insertInstance(d->m_Tests.at(iRoot), false, false));
                    QVERIFY(pTest);
                    pTest->setTestState(test.eState);
                }
                // The entry right behind the root is its first instance, here the one SBH test
                // inserted above.
                d->m_Tests.at(QoPekLogicPriv::findRootIdx(d->m_Tests, QStringLiteral("SBH")) + 1)
                    ->getAlarmResultData()
                    ->setAlarmList({alarm(27024, QStringLiteral("Stop A triggered"), 1, true)});
            }
            machine.priv()->m_bTemplateActive = templateActive;
            QCOMPARE(machine.logic->saveSession(szFile), 0L);
            QString lint;
            QVERIFY2(xmllintAccepts(szFile, &lint), qPrintable(lint));
            // Date and instance keys are replaced before the comparison and also before a golden
            // file is rewritten, so an update does not bring today's time into it.
            const QByteArray written = withFixedDate(readFile(szFile));
            if (qEnvironmentVariableIsSet("QOPEK_UPDATE_GOLDEN")) {
                QFile out(goldenPath(golden));
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(written);
            }
            QCOMPARE(written, readFile(goldenPath(golden)));
            QVector<QoPekTest*> list;
            machine.logic->getTests(list);
            // Type and state of each entry in order, roots included; the same text is built after
            // the reload.
            for (QoPekTest* pTest : qAsConst(list))
                szList +=
                    pTest->getTypKey() + QLatin1Char(':') + QString::number(pTest->getTestState()) + QLatin1Char(' ');
        }
        // A template's session is loaded again only with that template.
        if (templateActive)
            return;
        DefaultMachine fresh;
        const QString szError = fresh.start(ini);
        QVERIFY2(szError.isEmpty(), qPrintable(szError));
        // A second complete read of the same machine must give the same configuration, otherwise
        // the load would report a mismatch.
        QCOMPARE(fresh.logic->loadSession(szFile), 0L);
        QVERIFY(!fresh.logic->isForeignSessionLoaded());
        QString szLoaded;
        QVector<QoPekTest*> list;
        fresh.logic->getTests(list);
        for (QoPekTest* pTest : qAsConst(list))
            szLoaded +=
                pTest->getTypKey() + QLatin1Char(':') + QString::number(pTest->getTestState()) + QLatin1Char(' ');
        QCOMPARE(szLoaded, szList);
    }

    // A drive parameter changed on the machine since the save: the load stops
    // at that drive's parameter list.
    void defaultMachineChangedParameter_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<long>("expected");
        QTest::newRow("online") << true << QOPEK_ERR_SESSION_MISMATCH_ONLINE;
        QTest::newRow("offline") << false << QOPEK_ERR_SESSION_MISMATCH_OFFLINE;
    }

    void defaultMachineChangedParameter()
    {
        QFETCH(bool, online);
        QFETCH(long, expected);

        QTemporaryDir keep;
        const QString szFile = keep.filePath(QStringLiteral("atcert.xml"));
        {
            DefaultMachine machine;
            const QString szError = machine.start();
            QVERIFY2(szError.isEmpty(), qPrintable(szError));
            QoPekLogicPriv* d = machine.priv();
            const int iRoot = QoPekLogicPriv::findRootIdx(d->m_Tests, QStringLiteral("SBH"));
            // The root itself stands before the instance, so the index of a successful insertion
            // is greater than 0.
            QVERIFY(machine.logic->insertInstance(d->m_Tests.at(iRoot), false, false) > 0);
            QCOMPARE(machine.logic->saveSession(szFile), 0L);
        }
        DefaultMachine fresh;
        // The change is handed to start(), which applies it after loading the machine and before
        // the logic reads it. Model and file thus differ in this one parameter.
        const QString szError =
            fresh.start(QByteArray(), [] { QoSim::machineData().setParam(0x1000003, QStringLiteral("9328[0]"), 999); });
        QVERIFY2(szError.isEmpty(), qPrintable(szError));
        // Set after start(), because that one demands an online logic; the configuration has been
        // read by then in both rows.
        QoPekConfigDataPriv::get(fresh.logic->getConfigData())->m_communicationOK = online;
        const int iBefore = fresh.priv()->m_Tests.size();
        // Lists the hidden types, called before and after the load to show that none has been
        // shown or hidden by it.
        auto hiddenRoots = [&fresh] {
            QStringList hidden;
            for (QoPekTest* pTest : qAsConst(fresh.priv()->m_Tests))
                if (pTest->getIsRootItem() && pTest->getIsHidden())
                    hidden << pTest->getTypKey();
            return hidden;
        };
        const QStringList hidden = hiddenRoots();
        QVERIFY(!hidden.isEmpty()); // the machine does not offer every type
        QCOMPARE(fresh.logic->loadSession(szFile), expected);
        QCOMPARE(fresh.logic->isForeignSessionLoaded(), online);
        // The file holds an SBH test, yet none is added: the load ended before the tests part.
        QCOMPARE(fresh.priv()->m_Tests.size(), iBefore);
        // The load stopped before the file's list of applicable types: the
        // types stay shown or hidden as they were.
        QCOMPARE(hiddenRoots(), hidden);
    }

    // ------------------------------------------------------------ offline merge

    void offlineMerge_data()
    {
        QTest::addColumn<bool>("initStateFive");
        QTest::newRow("offline") << false;
        // Results are not written online in init state 5, connection or not.
        QTest::newRow("online, init state 5") << true;
    }

    void offlineMerge()
    {
        QFETCH(bool, initStateFive);
        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.priv()->m_OverviewData.setData(0, QStringLiteral("Fräsmaschine Ü-5"));
        fixture.addInstance(QStringLiteral("SBH"), QOPEKTEST_RESULT_OK);
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        const QByteArray online = readFile(fixture.file);
        // Two blanks and "<Procedure" mark the first element of the tests part in a file written
        // online. Everything before it is the configuration part that an offline save has to keep.
        const int iCut = online.indexOf("  <Procedure");
        QVERIFY(iCut > 0);

        // In this branch the connection stays up, so it is the init state alone that must lead the
        // save to the offline path.
        if (initStateFive)
            fixture.priv()->m_eReasonInitBroken = PEK_INIT_RESULTS_OFFLINE;
        else
            fixture.setOnline(false);
        // Changes both parts: the overview value belongs to the configuration part and must not
        // appear in the file, while the new SG test belongs to the tests part and must.
        fixture.priv()->m_OverviewData.setData(0, QStringLiteral("changed offline"));
        fixture.addInstance(QStringLiteral("SG"), QOPEKTEST_RESULT_NOT_OK);
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        const QByteArray merged = readFile(fixture.file);
        // Compared byte for byte, so that even the save date of the online file has to stay.
        QCOMPARE(merged.left(iCut), online.left(iCut));
        QVERIFY(merged.contains("Fräsmaschine Ü-5"));
        // The tests part starts at level 0.
        QVERIFY(merged.mid(iCut).startsWith("<ProcedureSBH"));
        QVERIFY(merged.contains("\n<ProcedureSG "));
        QVERIFY(merged.endsWith("\n</AcceptanceTestResults>\n"));
        QVERIFY(!QFile::exists(fixture.tree.path(QStringLiteral("session/atcert_offline.xml"))));
        QString lint;
        QVERIFY2(xmllintAccepts(fixture.file, &lint), qPrintable(lint));

        // A second offline save must give the same bytes. It has to find the cut in a file whose
        // tests part now starts without indentation, and must neither double nor shorten a part.
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        QCOMPARE(readFile(fixture.file), merged);
    }

    void offlineMergeInputs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("expectedHead"); // what stays before the tests part; empty: file unchanged

        const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
        // Contains one line that ends in \r\n. The copy is expected with plain \n, as the variable
        // "normalised" spells out.
        const QByteArray head = decl + "<AcceptanceTestResults>\n"
                                       "  <ControlInformation>\r\n    <A>1</A>\n  </ControlInformation>\n";
        const QByteArray normalised = decl + "<AcceptanceTestResults>\n"
                                             "  <ControlInformation>\n    <A>1</A>\n  </ControlInformation>\n";
        // The name ProcedureCount begins like a test element but stands one level deeper, inside a
        // section; a search for the text alone would cut the file there.
        const QByteArray procedureKey = decl + "<AcceptanceTestResults>\n  <ControlInformation>\n"
                                               "    <ProcedureCount>3</ProcedureCount>\n  </ControlInformation>\n";
        QTest::newRow("name without .xml") << "atcert" << head + "  <ProcedureSBH>\n" << normalised;
        // Without a test element the closing tag of the root ends the part to keep. It must not be
        // copied along, as the writer adds its own behind the tests.
        QTest::newRow("no tests part") << "atcert.xml" << head + "</AcceptanceTestResults>\n" << normalised;
        // Only an element right inside the root begins the tests part.
        QTest::newRow("key beginning Procedure in a section")
            << "atcert.xml" << procedureKey + "  <ProcedureSBH>\n" << procedureKey;
        // Nothing to keep, or what is kept is no session: an error, the file stays.
        QTest::newRow("cut line first") << "atcert.xml" << QByteArray("<Procedure>\n") << QByteArray();
        QTest::newRow("empty file") << "atcert.xml" << QByteArray() << QByteArray();
        // The section is never closed, so what could be kept would not be a complete configuration
        // part.
        QTest::newRow("truncated in the configuration part")
            << "atcert.xml" << decl + "<AcceptanceTestResults>\n  <ControlInformation>\n    <A>1</A>\n"
            << QByteArray();
        QTest::newRow("not a session") << "atcert.xml" << decl + "<Other>\n  <A>1</A>\n</Other>\n" << QByteArray();
        // Has an element that would mark the cut, but under another root element; the kept part
        // would be no session.
        QTest::newRow("another root") << "atcert.xml" << decl + "<Other>\n  <ProcedureSBH>\n" << QByteArray();
    }

    void offlineMergeInputs()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, expectedHead);

        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.setOnline(false);
        const QString szFile = fixture.tree.path(QStringLiteral("session/") + name);
        QVERIFY(fixture.tree.writeFile(QStringLiteral("session/") + name, content));
        const long lRet = fixture.logic->saveSession(szFile);
        const QByteArray after = readFile(szFile);
        // Checked for success and failure alike: beside the session no work file may be left.
        QCOMPARE(QDir(QFileInfo(szFile).path()).entryList(QDir::Files), QStringList{name});
        const QStringList errors = fixture.callback.calls.filter(QStringLiteral("showError"));
        // An empty head stands for a refused merge: an error, one box and the old content to the
        // last byte.
        if (expectedHead.isEmpty()) {
            QCOMPARE(lRet, QOPEK_ERR_FILE_NOT_WRITABLE);
            QCOMPARE(errors.size(), 1);
            QCOMPARE(after, content);
            return;
        }
        QCOMPARE(lRet, 0L);
        QCOMPARE(errors, QStringList());
        // The tests part must follow the kept head directly, with no blank or line between.
        QVERIFY2(after.startsWith(expectedHead + "<Procedure"), after.constData());
        QVERIFY(after.endsWith("\n</AcceptanceTestResults>\n"));
        // The end tag of the old file must not remain in the middle, where it would close the root
        // before the tests.
        QCOMPARE(after.count("</AcceptanceTestResults>"), 1);
        QString lint;
        QVERIFY2(xmllintAccepts(szFile, &lint), qPrintable(lint));
    }

    void offlineWithoutPreviousSave()
    {
        SessionFixture fixture;
        QVERIFY(fixture.isValid());
        fixture.setOnline(false);
        // Offline there is no configuration part to write and no older file to take one from. The
        // save leaves it at that and answers 0 without a box and without a file.
        QCOMPARE(fixture.logic->saveSession(fixture.file), 0L);
        QVERIFY(!QFile::exists(fixture.file));
        QVERIFY(fixture.callback.calls.filter(QStringLiteral("showError")).isEmpty());
    }
};

// Needs no display. The event loop of the QCoreApplication it creates is required by
// DefaultMachine::start(), which waits for the end of the configuration read.
QTEST_GUILESS_MAIN(TstQoPekLogicSession)
#include "tst_qopeklogicsession.moc"
