// The test cases of the test-case library over configurations: which drives a
// test type runs on, what its steps offer there, how it answers the
// selections its status items and limit items ask for, and the shipped data
// as a whole (catalogue, texts, machines).

#include "configmodelbuilder.h"
#include "hmitree.h"
#include "recordingcallback.h"
#include "shippedtestcases.h"

#include "config/qopekconfdata_p.h"
#include "qopekconfdata.h"
#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopekpageresultdata.h"
#include "qopekreaderrecords.h"
#include "qopekstatusitembase.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektestcasesifc.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"
#include "qopekxmlfileresultbase.h"
#include "qopekxmlfiletemplatebase.h"
#include "qosimmachine.h"
#include "qosimmd.h"
#include "qosimscenario.h"

#include <QFile>
#include <QLibrary>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

using Values = QVariantMap;

// The path is appended as it stands, so callers pass it relative to the data directory and without
// a leading slash: "sim/machine.xml" gives the source directory followed by
// "/data/sim/machine.xml". QOPEK_SOURCE_DIR must expand to a string literal, because
// QStringLiteral joins it with the literal beside it at compile time.
QString shippedFile(const QString& relative)
{
    return QStringLiteral(QOPEK_SOURCE_DIR "/data/") + relative;
}

// A logic that has read the shipped catalogue and the configuration of a
// shipped machine, with the shipped ini, as an installation starts up.
struct ShippedMachine
{
    // Members are destroyed in reverse order, so the logic goes first, while the callback it was
    // given by address and the tree it was started on still exist. Keep the logic last when adding
    // members.
    HmiTree tree;
    RecordingCallback callback;
    std::unique_ptr<QoPekLogic> logic;

    // Empty on success, else what went wrong.
    QString start(const QString& machine)
    {
        // The steps depend on each other: the simulated machine is loaded first, then the library
        // and the files are put in place, and the logic is created and initialised after that.
        // Each failing step returns at once with its own text, so the caller's QVERIFY2 shows how
        // far the start-up came.
        QString error;
        if (!QoSim::loadMachine(shippedFile(QStringLiteral("sim/") + machine), &error))
            return error;
        if (!tree.installTestCasesPlugin())
            return QStringLiteral("no test-case library");
        // Both files keep their relative path below the hmi directory of the tree, so
        // "cfg/qopek.ini" is written to "orvanta/korvan/hmi/cfg/qopek.ini". They must be there
        // before initLogic() runs. A shipped file that cannot be opened and a copy that cannot be
        // written give the same error text.
        for (const char* szFile : {"appl/pek_testtypes.xml", "cfg/qopek.ini"}) {
            QFile file(shippedFile(QLatin1String(szFile)));
            if (!file.open(QIODevice::ReadOnly) ||
                !tree.writeFile(QStringLiteral("orvanta/korvan/hmi/") + QLatin1String(szFile), file.readAll()))
                return QStringLiteral("cannot stage ") + QLatin1String(szFile);
        }
        logic = std::make_unique<QoPekLogic>(&callback);
        if (logic->initLogic() != 0)
            return QStringLiteral("initLogic failed");
        // The spy is connected before the read begins, so the result it carries is recorded
        // whenever it comes. wait() answers true for a signal that arrives while it is waiting,
        // which means the read has to report through the event loop after startConfDataReadAsync()
        // has returned. After 120 seconds without a signal the start counts as failed.
        QSignalSpy finished(logic.get(), &QoPekLogic::finishedReadConfData);
        logic->startConfDataReadAsync();
        if (!finished.wait(120000))
            return QStringLiteral("the configuration read did not end");
        // The signal's first argument is the result of the read. Zero becomes the empty string
        // that stands for success here, and any other number is put into the error text.
        const qlonglong llResult = finished.first().first().toLongLong();
        return llResult == 0 ? QString() : QStringLiteral("the configuration read failed: %1").arg(llResult);
    }
};

// Trace results as an evaluation would give them.
class TraceResults : public QoPekTraceData
{
public:
    virtual ~TraceResults() = default;
    // Keyed by the trace data type. A type that is not in the map reads as an invalid QVariant,
    // which is how a test leaves out a measurement: traceResults() first runs without a brake test
    // time and adds it later.
    QMap<int, QVariant> results;
    // The name of the drive parameter whose unit belongs to the results. It is handed out with
    // each value asked for, whatever its type, so values with different units cannot be told apart
    // by this class.
    QString unitParameter;
    // The type key is ignored because the results are set by hand and do not depend on the test
    // type.
    void setTypKey(const QString&) override {}
    QVariant getTraceData(int eTraceDataTyp, QString& szParForUnit) override
    {
        szParForUnit = unitParameter;
        return results.value(eTraceDataTyp);
    }
};

// A section's elements as text, in file order: name, value and attributes.
QStringList elementsOf(QoPekXmlFileBase* pSection)
{
    // Turns a section into plain strings so that two sections can be compared with QCOMPARE, which
    // then reports the first line that differs. Values are part of the text, so a value left over
    // from another test makes the comparison fail as surely as a different name. The element
    // pointers are only read here and not freed.
    QVector<QoPekXmlTplElement*> elements;
    pSection->getXmlElements(elements);
    QStringList list;
    for (const QoPekXmlTplElement* pElement : qAsConst(elements)) {
        QString line = pElement->m_szName + QLatin1Char('=') + pElement->m_szValue;
        // Attributes are appended in their stored order, so an element with value 5 and one
        // attribute reads like "Name=5 unit=mm". Two elements with the same attributes in a
        // different order count as different.
        for (const QoPekXmlAttribute& attribute : pElement->m_attributes)
            line += QLatin1Char(' ') + attribute.m_szName + QLatin1Char('=') + attribute.m_szValue;
        list << line;
    }
    return list;
}

// One difference between a new test and the other tests of its type. sectionsBuiltForTheirTest()
// expects SessionPrefix to alter the session section alone, and the three changes after it to
// alter the template section alone. A new value needs a branch in that function's newTest and has
// to fit this split.
enum class TestChange { None, SessionPrefix, TemplatePrefix, NoAxisStep, NoTrace };

} // namespace

// Needed because the data tables pass the value through the meta-type system in addColumn() and
// QFETCH. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(TestChange)

class TstQoPekTestCases : public QObject
{
    Q_OBJECT

    ShippedTestCases m_shipped;

    QoPekTest* root(const QString& key) const { return m_shipped.root(key); }
    // The caller owns the instance, while a root is handed out as a plain pointer and must not be
    // deleted. Tests that make selections do so on instances, which keeps the roots the test
    // functions share free of choices from an earlier row.
    std::unique_ptr<QoPekTest> newInstance(const QString& key) { return m_shipped.newInstance(key); }

    // A fresh configuration with one drive on axis 1, NC-based or drive-based.
    static QoPekDrive* oneDrive(bool bNcSafety, const Values& driveValues, const Values& axisValues)
    {
        // The configuration is a singleton, so it is destroyed first to keep drives and axes of an
        // earlier row out of this one. Call this before working with a new test instance, and do
        // not keep a drive pointer from one call beyond the next.
        QoPekConfigData::destroyInstance();
        ConfigModelBuilder builder(QoPekConfigData::getInstance());
        QoPekIOAxis axis = ConfigModelBuilder::axisRecord(1, QStringLiteral("X1"), QStringLiteral("X1"), bNcSafety);
        // A preset that the loop below may override. The row "SBH without the function" passes 2
        // for the same name, and because the caller's values are written afterwards, 2 is what
        // remains on the axis.
        if (bNcSafety)
            axis.setData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 1);
        for (auto it = axisValues.cbegin(); it != axisValues.cend(); ++it)
            axis.setData(it.key(), it.value());
        builder.addAxis(axis);
        QoPekIODrive drive = ConfigModelBuilder::driveRecord(0x1000002, 1, QStringLiteral("X1"));
        drive.setBusNo(3);
        drive.setBusAddr(3);
        drive.setDoId(2);
        // A drive-based axis needs the mark on the drive as well as a preset for 9601. The
        // caller's drive values are written after it, so "SLS, basic functions only" replaces the
        // 5 by 1 and thereby loses its level selection.
        if (!bNcSafety) {
            drive.setSafetyDrive();
            drive.setData(QStringLiteral("9601"), 5); // terminals and motion monitoring
        }
        for (auto it = driveValues.cbegin(); it != driveValues.cend(); ++it)
            drive.setData(it.key(), it.value());
        // From here on the returned pointer is used, since the record above is only the builder's
        // input. The axis was added earlier, so both sides are in the configuration when
        // assignAxes() runs.
        QoPekDrive* pDrive = builder.addDrive(drive);
        builder.assignAxes();
        // An NC-based drive also has to be entered in the list of NC safety drives, which the
        // builder reaches through the private data of the configuration. A drive-based one stays
        // out of that list.
        if (bNcSafety)
            builder.priv()->m_ncGlSafetyDrives.append(pDrive);
        return pDrive;
    }

    // The catalogue's text of one test type.
    static QString catalogueTextOf(const QString& key)
    {
        // Gives the raw text from the type's key up to the end of its entry, for the checks that
        // search it with regular expressions. An unreadable file or an unknown key gives an empty
        // string, in which those searches find nothing, so such a check would then pass without
        // having looked at anything.
        QFile catalogue(shippedFile(QStringLiteral("appl/pek_testtypes.xml")));
        if (!catalogue.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(catalogue.readAll());
        // The key is searched together with both of its tags, so a short key such as SG cannot
        // match inside a longer one or in some other element.
        const int iStart = text.indexOf(QStringLiteral("<TypKey>%1</TypKey>").arg(key));
        return iStart < 0 ? QString() : text.mid(iStart, text.indexOf(QStringLiteral("</TestTyp>"), iStart) - iStart);
    }

    static QString selected(QoPekTestBase* pTestCase, const QString& step, bool bDesired)
    {
        // The preset tells two cases apart: a test case that answers "no choice" empties the text,
        // while one that does not touch it leaves "untouched". With bDesired true the choice asked
        // for is read, with false the one in effect on the selected drive.
        QString item = QStringLiteral("untouched");
        pTestCase->getSelection(step, item, bDesired);
        return item;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        // If this fails, Qt Test runs none of the test functions, so they can use the roots
        // without checking that the catalogue was loaded.
        QVERIFY2(m_shipped.load(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        // The tests are released while the configuration still exists, because their test cases
        // work on its drives.
        m_shipped.release();
        QoPekConfigData::destroyInstance();
    }

    // Which drives a type runs on and what its step offers there.
    void drivesAndChoices_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ncSafety");
        QTest::addColumn<Values>("drive");
        QTest::addColumn<Values>("axis");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("choices"); // empty: the type does not run on the drive

        // The choices column has three forms. An empty list says that the type is not available on
        // the drive. A list with one empty string, used with an empty step, says that it is
        // available and has no list to check. Any other list is what the step must offer, in this
        // order.
        const QStringList none;
        // Here the axis keeps the preset 1 of $MA_SAFE_FUNCTION_ENABLE. In these rows 1 makes SBH
        // available but not SE, 2 makes SE available but not SBH, and 3 serves for SE as well.
        QTest::newRow("SBH on an NC axis") << "SBH" << true << Values{} << Values{} << "" << QStringList{""};
        QTest::newRow("SBH without the function")
            << "SBH" << true << Values{} << Values{{"$MA_SAFE_FUNCTION_ENABLE", 2}} << "" << none;
        QTest::newRow("SBH on a drive-based axis") << "SBH" << false << Values{} << Values{} << "" << none;
        QTest::newRow("SG, no select input")
            << "SG" << true << Values{} << Values{} << "SGSelection" << QStringList{"SG1"};
        // The wired inputs decide which levels can be reached. Input 0 counts 1 and input 1 counts
        // 2, and the level is one more than their sum. With input 1 alone the sum is 0 or 2, which
        // gives SG1 and SG3; with both inputs it runs from 0 to 3 and gives all four levels.
        QTest::newRow("SG, second input") << "SG" << true << Values{} << Values{{"$MA_SAFE_VELO_SELECT_INPUT[1]", 7}}
                                          << "SGSelection" << QStringList{"SG1", "SG3"};
        QTest::newRow("SG, both inputs") << "SG" << true << Values{}
                                         << Values{{"$MA_SAFE_VELO_SELECT_INPUT[0]", 6},
                                                   {"$MA_SAFE_VELO_SELECT_INPUT[1]", 7}}
                                         << "SGSelection" << QStringList{"SG1", "SG2", "SG3", "SG4"};
        QTest::newRow("SE, one pair") << "SE" << true << Values{} << Values{{"$MA_SAFE_FUNCTION_ENABLE", 2}}
                                      << "SePosition" << QStringList{"SE1"};
        QTest::newRow("SE, switched pairs")
            << "SE" << true << Values{} << Values{{"$MA_SAFE_FUNCTION_ENABLE", 3}, {"$MA_SAFE_POS_SELECT_INPUT", 9}}
            << "SePosition" << QStringList{"SE1", "SE2"};
        QTest::newRow("SE without the function") << "SE" << true << Values{} << Values{} << "SePosition" << none;
        // The index of the input stands for the stop: element 0 offers STOP_A and element 2 offers
        // STOP_D. The inputs that are not wired leave no gap or empty entry in the list.
        QTest::newRow("XS, two inputs wired")
            << "XS" << true << Values{} << Values{{"$MA_SAFE_EXT_STOP_INPUT[0]", 1}, {"$MA_SAFE_EXT_STOP_INPUT[2]", 3}}
            << "XSSelection" << QStringList{"STOP_A", "STOP_D"};
        QTest::newRow("XS, none wired") << "XS" << true << Values{} << Values{} << "XSSelection" << none;
        // A level with a limit of zero is left out, and the levels after it keep their own number.
        // The third limit is therefore offered as SLS3 although it is second in the list.
        QTest::newRow("SLS, levels with a limit")
            << "SLS" << false << Values{{"9501", 1}, {"9531[0]", 100.0}, {"9531[1]", 0.0}, {"9531[2]", 300.0}}
            << Values{} << "SLSSelection" << QStringList{"SLS1", "SLS3"};
        // Stages are offered up to the first one missing. Elements 0 and 1 are set, element 2 is
        // not, so the list ends at "2" and element 3 is not reached.
        QTest::newRow("SLS, gear stages")
            << "SLS" << false << Values{{"9501", 1}, {"9522[0]", 1.0}, {"9522[1]", 2.0}, {"9522[3]", 3.0}} << Values{}
            << "GearList" << QStringList{"1", "2"};
        QTest::newRow("SLS without the function")
            << "SLS" << false << Values{{"9501", 2}} << Values{} << "SLSSelection" << none;
        QTest::newRow("SLS, basic functions only")
            << "SLS" << false << Values{{"9501", 1}, {"9601", 1}} << Values{} << "SLSSelection" << none;
        QTest::newRow("SLS on an NC axis")
            << "SLS" << true << Values{{"9501", 1}} << Values{} << "SLSSelection" << none;
        // A range is offered when its two ends differ. The first runs from -10 to 10, while the
        // second has 5 at both ends and is left out.
        QTest::newRow("SLP, one range set up")
            << "SLP" << false
            << Values{{"9501", 2}, {"9534[0]", 10.0}, {"9535[0]", -10.0}, {"9534[1]", 5.0}, {"9535[1]", 5.0}}
            << Values{} << "SlpPosition" << QStringList{"SLP1"};
        QTest::newRow("SSM") << "SSM" << false << Values{{"9501", 0x10000}} << Values{} << "" << QStringList{""};
        QTest::newRow("SSM without the function") << "SSM" << false << Values{{"9501", 3}} << Values{} << "" << none;
        QTest::newRow("SBC, terminals") << "SBC" << false << Values{{"9602", 1}, {"9601", 1}} << Values{} << "SubType"
                                        << QStringList{"B_CU_SBC"};
        QTest::newRow("SBC, safe fieldbus with encoder") << "SBC" << false << Values{{"9602", 1}, {"9601", 13}}
                                                         << Values{} << "SubType" << QStringList{"E_PS_ENC_SBC"};
        // This row does not set 9601, so the 5 from oneDrive() applies together with 9506. The two
        // rows above replace that preset, and it is the value of 9601 that makes their subtypes
        // differ.
        QTest::newRow("SBC, KX31 without encoder")
            << "SBC" << false << Values{{"9602", 1}, {"9506", 1}} << Values{} << "SubType" << QStringList{"E_KX31_SBC"};
        QTest::newRow("SBC without brake control") << "SBC" << false << Values{} << Values{} << "SubType" << none;
        QTest::newRow("SBT, both brakes")
            << "SBT" << false << Values{{"9602", 1}, {"10201", 3}} << Values{} << "BrakeList" << QStringList{"1", "2"};
        QTest::newRow("SBT, brake test off")
            << "SBT" << false << Values{{"9602", 1}, {"10201", 0}} << Values{} << "BrakeList" << none;
        QTest::newRow("SBT without brake control")
            << "SBT" << false << Values{{"10201", 1}} << Values{} << "BrakeList" << none;
        QTest::newRow("stop reactions of the levels")
            << "SS2" << false << Values{{"9563[0]", 2}, {"9563[1]", 12}, {"9563[2]", 3}} << Values{} << "StopReaction"
            << QStringList{"STOP_A", "STOP_C", "STOP_D"};
        QTest::newRow("stop reactions, basic functions")
            << "SS2" << false << Values{{"9601", 1}} << Values{} << "StopReaction" << none;
    }

    void drivesAndChoices()
    {
        QFETCH(QString, key);
        QFETCH(bool, ncSafety);
        QFETCH(Values, drive);
        QFETCH(Values, axis);
        QFETCH(QString, step);
        QFETCH(QStringList, choices);
        QoPekDrive* pDrive = oneDrive(ncSafety, drive, axis);
        const std::unique_ptr<QoPekTest> test = newInstance(key);
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        // Availability is derived from the expected list. The list with one empty string counts as
        // not empty, so rows without a step still demand that the type runs on the drive.
        QCOMPARE(pTestCase->isTestAvailable(pDrive), !choices.isEmpty());

        // The axis step must agree with isTestAvailable(): the one configured drive is offered if
        // the type runs on it, and nothing is offered otherwise.
        QStringList offered;
        pTestCase->getSelectList(QStringLiteral("AxList"), offered, nullptr);
        QCOMPARE(offered.size(), choices.isEmpty() ? 0 : 1);
        if (choices.isEmpty() || step.isEmpty())
            return;
        // The drive has to be selected first, because what the other steps offer is read from it.
        // It is chosen by its id string here, not by its place in the list.
        pTestCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        QCOMPARE(pTestCase->getSelectedDrive(), pDrive);
        QStringList list;
        // A value that is neither an index nor the answer for "nothing selected", so the
        // comparison with -1 below proves that getSelectList() has written it.
        int current = -7;
        pTestCase->getSelectList(step, list, &current);
        QCOMPARE(list, choices);
        QCOMPARE(current, -1);
        pTestCase->setSelection(step, choices.size() - 1);
        // The assignment empties the list and passes the same object on, so entries of the first
        // call cannot remain in it. The choice was made by index and must be found again both as
        // that index and as text: for SG1 and SG3, index 1 reads back as "SG3".
        pTestCase->getSelectList(step, list = QStringList(), &current);
        QCOMPARE(current, choices.size() - 1);
        QCOMPARE(selected(pTestCase, step, false), choices.last());
    }

    // A choice asked for is kept; it is in effect only while the drive offers it.
    void currentAndDesired()
    {
        // Two levels have a limit, so the drive offers SLS1 and SLS2. SLS4, asked for further
        // down, is a valid name that this drive does not offer.
        QoPekDrive* pDrive = oneDrive(false, Values{{"9501", 1}, {"9531[0]", 100.0}, {"9531[1]", 200.0}}, {});
        const std::unique_ptr<QoPekTest> test = newInstance(QStringLiteral("SLS"));
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        const QString level = QStringLiteral("SLSSelection");
        // Chosen before there is a drive, which must not lose the choice: it takes effect as soon
        // as a drive is selected that offers it.
        pTestCase->setSelection(level, QStringLiteral("SLS2"));
        QCOMPARE(selected(pTestCase, level, true), QStringLiteral("SLS2"));
        QCOMPARE(selected(pTestCase, level, false), QString()); // no drive yet
        pTestCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        QCOMPARE(selected(pTestCase, level, false), QStringLiteral("SLS2"));
        // A name that is not offered is kept as the desired choice and stays without effect, so
        // the two readings differ here.
        pTestCase->setSelection(level, QStringLiteral("SLS4"));
        QCOMPARE(selected(pTestCase, level, true), QStringLiteral("SLS4"));
        QCOMPARE(selected(pTestCase, level, false), QString());
        // An index has a meaning only within the offered list. Seven lies outside it, and instead
        // of being kept like an unknown name it leaves no choice at all, not even the SLS4 set
        // before.
        pTestCase->setSelection(level, 7);
        QCOMPARE(selected(pTestCase, level, true), QString());
        pTestCase->setSelection(level, 0);
        pTestCase->setSelection(QStringLiteral("GearList"), QStringLiteral("1"));
        // The whole map is compared, so an additional entry would fail as well as a missing one.
        // Index 0 has become the name SLS1 in it: parameters are stored as text whichever way they
        // were chosen.
        QCOMPARE(
            pTestCase->getTestParamMap(),
            (QMap<QString, QString>{{"AxList", pDrive->getIdString()}, {"SLSSelection", "SLS1"}, {"GearList", "1"}}));
        pTestCase->clearSelection(QStringLiteral("GearList"));

        // A new instance that takes over the settings gets the same choices.
        const std::unique_ptr<QoPekTest> copy = newInstance(QStringLiteral("SLS"));
        // The drive has to be copied along with the level, since a level without a drive is not in
        // effect. The gear choice was cleared before, so the copy is made from a test case with
        // two choices left.
        copy->getTestBasePtr()->copySelections(pTestCase);
        QCOMPARE(selected(copy->getTestBasePtr(), level, false), QStringLiteral("SLS1"));
        QCOMPARE(copy->getTestBasePtr()->getSelectedDrive(), pDrive);
        pTestCase->clearSelection(level);
        QCOMPARE(selected(pTestCase, level, true), QString());
    }

    // The status items' own questions: the SE set and limit, the SLP range,
    // the SG level's index, the gear step's index.
    void statusItemQuestions()
    {
        // One drive serves both types. The function value 3 and the position input make SE2
        // available, and the velocity input 1 makes SG3 available.
        QoPekDrive* pDrive = oneDrive(true, {},
                                      Values{{"$MA_SAFE_FUNCTION_ENABLE", 3},
                                             {"$MA_SAFE_POS_SELECT_INPUT", 1},
                                             {"$MA_SAFE_VELO_SELECT_INPUT[1]", 1}});
        const std::unique_ptr<QoPekTest> se = newInstance(QStringLiteral("SE"));
        QoPekTestBase* pSe = se->getTestBasePtr();
        pSe->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        pSe->setSelection(QStringLiteral("SePosition"), QStringLiteral("SE2"));
        pSe->setSelection(QStringLiteral("SeLimitType"), QStringLiteral("SE_LOWER_NEGATIVE"));
        QCOMPARE(selected(pSe, QStringLiteral("SePosition"), false), QStringLiteral("SE2"));
        QCOMPARE(selected(pSe, QStringLiteral("SeLimitType"), false), QStringLiteral("SE_LOWER_NEGATIVE"));

        const std::unique_ptr<QoPekTest> sg = newInstance(QStringLiteral("SG"));
        QoPekTestBase* pSg = sg->getTestBasePtr();
        pSg->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        QStringList list;
        // Starts at a valid index on purpose. Unlike the steps in drivesAndChoices(), which answer
        // -1 when nothing is selected, this list must leave the caller's number alone.
        int index = 0;
        // SGLevel names all four levels although the drive offers two of them, because its index
        // is meant as the number of the level.
        pSg->getSelectList(QStringLiteral("SGLevel"), list, &index);
        QCOMPARE(list, QStringList({"SG1", "SG2", "SG3", "SG4"}));
        QCOMPARE(index, 0); // nothing selected: the item's preset stays
        pSg->setSelection(QStringLiteral("SGSelection"), QStringLiteral("SG3"));
        pSg->getSelectList(QStringLiteral("SGLevel"), list, &index);
        QCOMPARE(index, 2); // the level, not its place among the offered SG1, SG3
    }

    // Limit items of each choice show their value, read from the simulated control.
    void limitValuesOfEachChoice_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("driveId");
        QTest::addColumn<Values>("selections");
        QTest::addColumn<QStringList>("shown"); // text id=value read, of the items a filter shows
        const QString lathe = QStringLiteral("machine_lathe.xml");
        const QString mill = QStringLiteral("machine.xml");
        // The expected text holds the number in its shortest form, so a value shown with decimals
        // still compares as "4000". The ids in the third column name the drives of the shipped
        // machine.
        QTest::newRow("SLS2 of Z1") << lathe << "SLS"
                                    << "3.3:3" << Values{{"SLSSelection", "SLS2"}}
                                    << QStringList{"LIMIT_SLS2_SPEED_LIMIT=4000"};
        QTest::newRow("SLS3 of Z1") << lathe << "SLS"
                                    << "3.3:3" << Values{{"SLSSelection", "SLS3"}}
                                    << QStringList{"LIMIT_SLS3_SPEED_LIMIT=8000"};
        QTest::newRow("SLP2 of Z1") << lathe << "SLP"
                                    << "3.3:3" << Values{{"SlpPosition", "SLP2"}}
                                    << QStringList{"LIMIT_SLP2_UPPER=400", "LIMIT_SLP2_LOWER=100"};
        QTest::newRow("STOP_B of X1") << lathe << "SS2"
                                      << "3.3:2" << Values{{"StopReaction", "STOP_B"}}
                                      << QStringList{"LIMIT_STOP_DELAY_B=0.1"};
        // This choice has no configured value to show, so the list is empty: the items of the
        // other stop reactions must be hidden by their filters.
        QTest::newRow("STOP_A of X1") << lathe << "SS2"
                                      << "3.3:2" << Values{{"StopReaction", "STOP_A"}} << QStringList{};
        QTest::newRow("SG2 of X1") << mill << "SG"
                                   << "3.3:2" << Values{{"SGSelection", "SG2"}}
                                   << QStringList{"LIMIT_SG2_SPEED_LIMIT=5000"};
        // Two filters work together here. The position set and the limit type must both fit, so
        // one of the SE limits remains visible.
        QTest::newRow("SE1 upper of Z1") << mill << "SE"
                                         << "3.3:4"
                                         << Values{{"SePosition", "SE1"}, {"SeLimitType", "SE_UPPER_POSITIVE"}}
                                         << QStringList{"LIMIT_SE1_PLUS=450"};
        QTest::newRow("SE2 lower of Z1") << mill << "SE"
                                         << "3.3:4"
                                         << Values{{"SePosition", "SE2"}, {"SeLimitType", "SE_LOWER_NEGATIVE"}}
                                         << QStringList{"LIMIT_SE2_MINUS=10"};
    }

    void limitValuesOfEachChoice()
    {
        QFETCH(QString, machine);
        QFETCH(QString, key);
        QFETCH(QString, driveId);
        QFETCH(Values, selections);
        QFETCH(QStringList, shown);
        // Each row starts a machine of its own. It is declared before the test instance, so the
        // instance is destroyed while the logic and the configuration it was set up on are still
        // there.
        ShippedMachine shipped;
        const QString error = shipped.start(machine);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The instance comes from the catalogue loaded once for this class, not from the logic of
        // the machine. The two meet in the configuration singleton, which the logic has just
        // filled.
        const std::unique_ptr<QoPekTest> test = newInstance(key);
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        pTestCase->setSelection(QStringLiteral("AxList"), driveId);
        // An id the machine does not have would leave no drive selected, and the limit items would
        // have nothing to read from.
        QVERIFY(pTestCase->getSelectedDrive());
        for (auto it = selections.cbegin(); it != selections.cend(); ++it)
            pTestCase->setSelection(it.key(), it.value().toString());
        // Called after the selections because visibility and values of the items follow from them.
        // Without it the items would not yet reflect the choices made above.
        test->updateLimitItemsFromTest();
        QStringList read;
        // Only items that read a configured value are collected, from a drive parameter or from
        // axis machine data. Measured values and selections are passed over. The order is that of
        // the items on the result page, so SLP2 lists its upper limit before its lower one.
        for (const QoPekLimitItem* pItem : test->getPageResultDataPtr().m_LimitItems) {
            if (!pItem->isItemVisible() || (!dynamic_cast<const QoPekLimitItemParam*>(pItem) &&
                                            !dynamic_cast<const QoPekLimitItemAxisMdValue*>(pItem)))
                continue;
            QString id, value;
            pItem->getData(&id, &value, nullptr, nullptr);
            // Going through a double removes trailing zeros, so the table does not depend on how
            // many decimals an item shows.
            read << id + QLatin1Char('=') + QString::number(value.toDouble());
        }
        QCOMPARE(read, shown);
    }

    // After a run the limit items are refreshed and the trace results become
    // their values; the brake test refuses a recording of another brake.
    void traceResults()
    {
        // Brake control is on and both brakes are set up for the test, so brake 1 can be selected
        // and a recording of brake 2 is a plausible mix-up.
        QoPekDrive* pDrive = oneDrive(false, Values{{"9602", 1}, {"10201", 3}, {"10209[0]", 20.0}}, {});
        pDrive->setData(QStringLiteral("80"), 0.0);
        // The unit takes a detour: the trace results name parameter "80", and the drive's
        // attribute "unit" of that parameter supplies the "Nm" checked below.
        pDrive->setAttribute(QStringLiteral("80"), QStringLiteral("unit"), QStringLiteral("Nm"));
        const std::unique_ptr<QoPekTest> test = newInstance(QStringLiteral("SBT"));
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        pTestCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        pTestCase->setSelection(QStringLiteral("BrakeList"), QStringLiteral("1"));
        pTestCase->setSelection(QStringLiteral("Sequence"), QStringLiteral("1"));

        TraceResults trace;
        trace.unitParameter = QStringLiteral("80");
        // Brake and sequence match the selections made above, and the torque is there. The test
        // time is left out, which is the one reason for the first verdict to fail.
        trace.results = {{QoPekTraceData::PEK_SELECTED_BRAKE, 1},
                         {QoPekTraceData::PEK_TEST_SEQUENCE, 1},
                         {QoPekTraceData::PEK_TORQUE_DURING_TEST, 21.5}};
        // The test case works on this object through the pointer. Later changes to the map
        // therefore need no new call here, just another onTraceDataCollected() to carry them into
        // the limit items.
        pTestCase->setTraceDataPtr(&trace);
        pTestCase->onTraceDataCollected();
        QString id, value, unit, message;
        test->getLimitItem(QStringLiteral("LIMIT_SBT_TORQUE_DURING_TEST"), false)->getData(&id, &value, &unit, nullptr);
        // The 21.5 is shown with three decimals, so the item's formatting is checked together with
        // the value.
        QCOMPARE(value, QStringLiteral("21.500"));
        QCOMPARE(unit, QStringLiteral("Nm"));
        // Without a test time the brake test did not run.
        QVERIFY(!pTestCase->checkTestResult(message));
        QCOMPARE(message, QStringLiteral("PEK_SBT_NO_TEST"));
        // The limit item that lacks its value reports an error too, so the result page and the
        // message point to the same cause.
        QVERIFY(test->getLimitItem(QStringLiteral("LIMIT_SBT_TEST_TIME"), false)->compareValueLimit() ==
                QoPekLimitItem::QOPEKLIMITCMP_ERROR);
        // Given as text while the torque was a number: both forms have to be accepted. With the
        // time present the same recording passes, which shows that nothing else was missing.
        trace.results[QoPekTraceData::PEK_BREAK_TEST_TIME] = QStringLiteral("1.400");
        pTestCase->onTraceDataCollected();
        QVERIFY2(pTestCase->checkTestResult(message), qPrintable(message));

        // Time and torque stay as they were in the passing run. The refusal comes from the
        // recorded brake 2 not matching the selected brake 1, and the message says so.
        trace.results[QoPekTraceData::PEK_SELECTED_BRAKE] = 2;
        pTestCase->onTraceDataCollected();
        QVERIFY(!pTestCase->checkTestResult(message));
        QCOMPARE(message, QStringLiteral("PEK_SBT_OTHER_BRAKE_TESTED"));
        // Nothing recorded is nothing proven.
        pTestCase->setTraceDataPtr(nullptr);
        pTestCase->onTraceDataCollected();
        QVERIFY(!pTestCase->checkTestResult(message));
    }

    // Alarms the test must raise are expected on the drive it runs on; the
    // limit of the selected level marks where the speed passes it.
    void alarmsAndTraceSettings()
    {
        QoPekDrive* pDrive = oneDrive(false, Values{{"9501", 1}, {"9531[0]", 100.0}, {"9531[1]", 250.0}}, {});
        const std::unique_ptr<QoPekTest> test = newInstance(QStringLiteral("SLS"));
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        pTestCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        pTestCase->setSelection(QStringLiteral("SLSSelection"), QStringLiteral("SLS2"));
        // Has to follow the selections, because the expected alarms and the drive they are
        // expected on are worked out from them.
        pTestCase->updateDefaultAlarms();
        QVector<QoPekAlarmInfoItem> missing;
        // Lists the expected alarms that have not come yet. Before anything is reported this is
        // the complete expectation, here one alarm on the selected drive.
        pTestCase->appendNotFoundAlarms(missing);
        QCOMPARE(missing.size(), 1);
        QCOMPARE(missing.at(0).m_szNumber, QStringLiteral("201714"));
        QCOMPARE(missing.at(0).m_szAxis, pDrive->getIdString());
        // The question also records the answer: an expected alarm on the right drive is marked as
        // having occurred, which is why the list of missing ones is empty afterwards.
        QCOMPARE(pTestCase->isAlarmEnabled(201714, pDrive->getIdString(), 0), QOPEKALARMTYP_OCCURRED);
        // The call below appends, so without clearing the vector the earlier entry would remain
        // and the check would fail.
        missing.clear();
        pTestCase->appendNotFoundAlarms(missing);
        QVERIFY(missing.isEmpty());
        QCOMPARE(pTestCase->getStopDelayTime(), 2.0);

        // The speed passes the selected limit after the recording began: the
        // start trigger keeps the catalogue's level.
        QoPekTraceSettings settings;
        pTestCase->getTraceSettings(settings);
        QCOMPARE(settings.m_iMarker_Y_SignalId, 0);
        // The marker follows the selected level: SLS2 has the limit 250 from 9531[1], not the 100
        // of the first level.
        QCOMPARE(settings.m_dMarker_Y_Value, 250.0);
        QCOMPARE(settings.m_dTriggerLevel, 0.0);
        const TestSpecificParameterNames names = pTestCase->getTestSpecificParameterNames();
        // The parameters of the selected level are named, and those of the gear stages up to the
        // last index, although this drive has no stage configured.
        QVERIFY(names.m_szFirstList.contains(QStringLiteral("9531[1]")));
        QVERIFY(names.m_szFirstList.contains(QStringLiteral("9522[7]")));
    }

    // The recording stops once the axis, having moved, stands still again.
    void stopTrigger_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("speeds");
        QTest::addColumn<QList<bool>>("stops");
        // The sign does not matter and standstill need not be exactly zero: after the 500 the
        // reading -0.5 ends the recording.
        QTest::newRow("after the move") << "SLS" << QStringList{"0", "500", "-0.5"} << QList<bool>{false, false, true};
        // A reading of 0.2 does not count as a move. Without one the recording goes on, since
        // otherwise it would end before the axis has started.
        QTest::newRow("never moved") << "SLS" << QStringList{"0", "0.2"} << QList<bool>{false, false};
        // After a move an unreadable speed must not be taken for zero, which a plain conversion to
        // a number would give.
        QTest::newRow("unreadable") << "SLS" << QStringList{"500", "#"} << QList<bool>{false, false};
        // The same move and standstill that end an SLS recording do not end this one.
        QTest::newRow("recording time only") << "SBC" << QStringList{"500", "0"} << QList<bool>{false, false};
    }

    void stopTrigger()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, speeds);
        QFETCH(QList<bool>, stops);
        // The values make both SLS and SBC available, so the rows of either type can use the same
        // drive.
        QoPekDrive* pDrive = oneDrive(false, Values{{"9501", 1}, {"9602", 1}}, {});
        const std::unique_ptr<QoPekTest> test = newInstance(key);
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        pTestCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        QoPekTraceSettings settings;
        // Must precede the readings, as it starts a new recording for the stop condition. The test
        // case remembers from one reading to the next whether the axis has moved, so the speeds of
        // a row are one sequence and not separate cases.
        pTestCase->getTraceSettings(settings);
        for (int i = 0; i < speeds.size(); ++i)
            QCOMPARE(pTestCase->isStopTriggerConditionOk(0, QStringList{speeds.at(i)}), stops.at(i));
        // A failed read and the next recording start without the move.
        QVERIFY(!pTestCase->isStopTriggerConditionOk(-1, QStringList{"0"}));
        // In the row "after the move" the axis had moved, so a speed of 0 would have ended that
        // recording. Fetching the settings again forgets the move, and the same 0 no longer stops
        // anything.
        pTestCase->getTraceSettings(settings);
        QVERIFY(!pTestCase->isStopTriggerConditionOk(0, QStringList{"0"}));
    }

    // The alarms a test must raise follow from what it provokes and how the
    // configuration reacts.
    void expectedAlarms_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("ncSafety");
        QTest::addColumn<Values>("drive");
        QTest::addColumn<Values>("axis");
        QTest::addColumn<Values>("selections");
        QTest::addColumn<QStringList>("alarms");
        // The alarm numbers run with the stops: 27101 belongs to STOP_A, 27102 to STOP B and 27105
        // to STOP_E. Where the reaction is configured as a number it is added to 27101, so 2 in
        // the SG row gives 27103 and 3 in the SE row gives 27104.
        QTest::newRow("SBH stops with STOP B")
            << "SBH" << true << Values{} << Values{} << Values{} << QStringList{"27102"};
        // The reaction is configured per level, and SG3 reads element 2. The velocity input is
        // needed as well, because without it SG3 is not offered and the selection would not take
        // effect.
        QTest::newRow("SG3 with its reaction")
            << "SG" << true << Values{}
            << Values{{"$MA_SAFE_VELO_SELECT_INPUT[1]", 1}, {"$MA_SAFE_VELO_STOP_REACTION[2]", 2}}
            << Values{{"SGSelection", "SG3"}} << QStringList{"27103"};
        // Without a level there is no reaction to look up, so no alarm is expected rather than one
        // of a guessed level.
        QTest::newRow("SG without a level") << "SG" << true << Values{} << Values{} << Values{} << QStringList{};
        // No selection is needed here: the stop mode belongs to the axis, not to one of the
        // position sets.
        QTest::newRow("SE with its stop mode")
            << "SE" << true << Values{} << Values{{"$MA_SAFE_FUNCTION_ENABLE", 2}, {"$MA_SAFE_POS_STOP_MODE", 3}}
            << Values{} << QStringList{"27104"};
        QTest::newRow("stop reaction selected")
            << "SS2" << false << Values{} << Values{} << Values{{"StopReaction", "STOP_A"}} << QStringList{"27101"};
        QTest::newRow("external stop selected") << "XS" << true << Values{} << Values{{"$MA_SAFE_EXT_STOP_INPUT[3]", 5}}
                                                << Values{{"XSSelection", "STOP_E"}} << QStringList{"27105"};
        // This alarm comes from the drive and has a number of its own, which does not depend on a
        // stop. One range with different ends is enough to make the type available.
        QTest::newRow("SLP message of the drive")
            << "SLP" << false << Values{{"9501", 2}, {"9534[0]", 1.0}, {"9535[0]", 0.0}} << Values{} << Values{}
            << QStringList{"201715"};
    }

    void expectedAlarms()
    {
        QFETCH(QString, key);
        QFETCH(bool, ncSafety);
        QFETCH(Values, drive);
        QFETCH(Values, axis);
        QFETCH(Values, selections);
        QFETCH(QStringList, alarms);
        QoPekDrive* pDrive = oneDrive(ncSafety, drive, axis);
        const std::unique_ptr<QoPekTest> test = newInstance(key);
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        pTestCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        for (auto it = selections.cbegin(); it != selections.cend(); ++it)
            pTestCase->setSelection(it.key(), it.value().toString());
        // Runs after the drive and the row's selections are set. Nothing has been reported as
        // raised at this point, so the missing alarms are all that are expected.
        pTestCase->updateDefaultAlarms();
        QVector<QoPekAlarmInfoItem> missing;
        pTestCase->appendNotFoundAlarms(missing);
        QStringList numbers;
        for (const QoPekAlarmInfoItem& item : qAsConst(missing))
            numbers << item.m_szNumber;
        // Compared as a list, so an alarm too many or a different order fails as well.
        QCOMPARE(numbers, alarms);
    }

    // A step shown only for one subtype is passed over for the others.
    void stepVisibleIf()
    {
        // With 9601 at 9 both subtypes are offered, so one configuration can show the step and
        // also pass over it.
        QoPekDrive* pDrive = oneDrive(false, Values{{"9602", 1}, {"9601", 9}}, {});
        const std::unique_ptr<QoPekTest> test = newInstance(QStringLiteral("SBC"));
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        pTestCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        QStringList subtypes;
        pTestCase->getSelectList(QStringLiteral("SubType"), subtypes, nullptr);
        QCOMPARE(subtypes, QStringList({"B_CU_SBC", "B_PS_SBC"}));
        pTestCase->setSelection(QStringLiteral("SubType"), QStringLiteral("B_CU_SBC"));
        // The search starts behind step 1. The wiring check follows directly when the subtype is
        // B_CU_SBC, and for B_PS_SBC the answer is one step further.
        QCOMPARE(pTestCase->getNextActiveStep(1), 2); // the wiring check
        // Started from step 0, the walk has both choices behind it, the axis and the subtype, and
        // arrives at the same step as the direct question.
        QCOMPARE(test->setNextActiveStep(0), 2);
        pTestCase->setSelection(QStringLiteral("SubType"), QStringLiteral("B_PS_SBC"));
        QCOMPARE(pTestCase->getNextActiveStep(1), 3);
        // The command page's walk passes the made selections and the hidden check.
        QCOMPARE(test->setNextActiveStep(0), 3);
    }

    // ---------------------------------------------------------------- the shipped data

    // Every selection a step, status item or limit item of the catalogue asks
    // for is one its test case answers.
    void everySelectionAnswered_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : ShippedTestCases::typeKeys())
            QTest::newRow(qPrintable(key)) << key;
    }

    void everySelectionAnswered()
    {
        QFETCH(QString, key);
        QoPekTest* pRoot = root(key);
        QVERIFY(pRoot && pRoot->getTestBasePtr());
        // Names are gathered first and asked afterwards: selections are answered one value at a
        // time by getSelection(), lists by getSelectList(). They come from the steps, the status
        // items, the limit items and the filters in the catalogue text. Sets are used because the
        // same name occurs in several of these places.
        QSet<QString> selections;
        QSet<QString> lists;
        const QoPekPageCmdData& cmd = pRoot->getPageCmdDataPtr();
        for (const QoPekPageCmdStepItem& step : cmd.m_Steps) {
            if (!step.m_szStepTyp.isEmpty())
                selections << step.m_szStepTyp;
            // The condition has the form name=value and the name alone is asked for, so
            // "SubType=B_CU_SBC" adds "SubType".
            if (!step.m_szStepVisibleIf.isEmpty())
                selections << step.m_szStepVisibleIf.section(QLatin1Char('='), 0, 0);
        }
        // These questions are asked by the status item classes in their own code and cannot be
        // read from the catalogue. When such a class asks for another selection it has to be added
        // here by hand. A type that is not in the map adds nothing.
        static const QMap<QString, QStringList> s_asked{{"SHOW_SE_X_ACTIVE", {"SePosition"}},
                                                        {"SHOW_SE_AXIS_POSITION", {"SePosition"}},
                                                        {"SHOW_SE_LIMIT", {"SePosition", "SeLimitType"}},
                                                        {"SHOW_SLP_POSITION", {"SlpPosition"}}};
        for (int i = 0; i < cmd.m_StatusItems.count(); ++i) {
            const QoPekStatusItemBase* pItem = cmd.m_StatusItems.getItem(i);
            for (const QString& name : s_asked.value(pItem->getType()))
                selections << name;
            if (pItem->getType() == QLatin1String("SHOW_GEAR_STEP"))
                lists << QStringLiteral("GearList");
            if (pItem->getType() == QLatin1String("SHOW_SG_X_ACTIVE"))
                lists << QStringLiteral("SGLevel");
        }
        // Brake items are looked at first, so they count as readers of BrakeList whatever
        // getTestSelection() would give for them.
        for (const QoPekLimitItem* pItem : pRoot->getPageResultDataPtr().m_LimitItems) {
            if (dynamic_cast<const QoPekLimitSbtBrake*>(pItem))
                selections << QStringLiteral("BrakeList");
            else if (auto* pSelection = dynamic_cast<const QoPekLimitItemSelection*>(pItem))
                selections << pSelection->getTestSelection();
        }
        // The filters of status items and limit items name selections too.
        const QRegularExpression filter(
            QStringLiteral("<(?:LimitSelectionFilter|StatusItemSubtype) type=\"([^\"]*)\""));
        // The filters are taken from the raw text of the catalogue entry, where the type attribute
        // holds the name of the selection.
        for (auto it = filter.globalMatch(catalogueTextOf(key)); it.hasNext();)
            selections << it.next().captured(1);

        // The root is enough here because nothing is selected. No drive is chosen, so the text
        // that comes back says nothing; the return value tells whether the test case knows the
        // name.
        QoPekTestBase* pTestCase = pRoot->getTestBasePtr();
        for (const QString& name : qAsConst(selections)) {
            QString item;
            QVERIFY2(pTestCase->getSelection(name, item, false), qPrintable(key + QLatin1Char(' ') + name));
        }
        for (const QString& name : qAsConst(lists)) {
            QStringList list;
            pTestCase->getSelectList(name, list, nullptr);
            // A list has no such return value to go by here. An unknown name shows itself by this
            // entry in the list, while an empty list is a proper answer without a drive.
            QVERIFY2(!list.contains(QStringLiteral("unknown StepTyp")), qPrintable(key + QLatin1Char(' ') + name));
        }
    }

    // Every element of a status item or limit item sits where its class evaluates it.
    void elementsWhereEvaluated()
    {
        QFile file(shippedFile(QStringLiteral("appl/pek_testtypes.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The types whose classes evaluate the two image elements. The list mirrors the code of
        // the status items and has to grow with it, or a correct catalogue entry is reported as
        // misplaced.
        const QStringList iconItems{"SHOW_ACTIVE_GL_FUNCTION", "SHOW_DRV_ACCESS",       "SHOW_ACTIVE_ALARMS",
                                    "SHOW_BIT_CHECK",          "SHOW_JOG_MODE",         "SHOW_SBH_ACTIVE",
                                    "SHOW_SH_INACTIVE",        "SHOW_SBH_INACTIVE",     "SHOW_SAFE_REFERENCED",
                                    "SHOW_GEAR_STEP",          "SHOW_POSADJ_REFERENCE", "SHOW_SE_X_ACTIVE",
                                    "SHOW_SG_X_ACTIVE"};
        const QStringList filteredItems{"SHOW_BIT_CHECK", "SHOW_VALUE"};
        struct Rule
        {
            const char* szElement;
            QStringList classes;
        };
        // Each rule names an element and the item types it may stand in. An element without a rule
        // is not checked.
        const Rule rules[] = {{"StatusItemOKImage", iconItems},         {"StatusItemFailedImage", iconItems},
                              {"StatusItemSubtype", filteredItems},     {"StatusItemBit", filteredItems},
                              {"StatusItemExtended", filteredItems},    {"StatusItemSBC", filteredItems},
                              {"StatusItemValueSource", {"SHOW_VALUE"}}};
        QStringList misplaced;
        // The shortest match keeps each hit within one item, where a greedy one would run from the
        // first item to the last closing tag. The option lets the dot match line breaks, since an
        // item spans several lines.
        const QRegularExpression item(QStringLiteral("<StatusItem type=\"([^\"]*)\">(.*?)</StatusItem>"),
                                      QRegularExpression::DotMatchesEverythingOption);
        for (auto it = item.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            for (const Rule& rule : rules) {
                // The tag is searched without its closing bracket so that elements with attributes
                // are found too, such as a subtype with its type.
                if (match.captured(2).contains(QLatin1Char('<') + QLatin1String(rule.szElement)) &&
                    !rule.classes.contains(match.captured(1)))
                    misplaced << match.captured(1) + QLatin1Char(' ') + QLatin1String(rule.szElement);
            }
        }
        // The brake item always reads the brake selection.
        const QRegularExpression brake(QStringLiteral("<LimitItem type=\"SbtBrake\">(.*?)</LimitItem>"),
                                       QRegularExpression::DotMatchesEverythingOption);
        for (auto it = brake.globalMatch(text); it.hasNext();) {
            if (it.next().captured(1).contains(QLatin1String("<LimitItemSelection")))
                misplaced << QStringLiteral("SbtBrake LimitItemSelection");
        }
        // Findings are collected and reported together, so one run shows the complete list instead
        // of the first hit.
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join(QLatin1Char('\n'))));
    }

    // Every text id the catalogue and the test cases use has a display text.
    void everyTextIdHasText()
    {
        QFile file(shippedFile(QStringLiteral("lng/qopek_texts_eng.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QSet<QString> known;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // A text line is an id, a tab and the text. Comment lines and lines without a tab do
            // not make an id known.
            if (!line.startsWith(QLatin1Char('#')) && line.contains(QLatin1Char('\t')))
                known << line.section(QLatin1Char('\t'), 0, 0);
        }
        // Ids that the test cases use in their code do not appear in the catalogue, so they are
        // listed here by hand. The loop below adds those of the catalogue: names and prompts,
        // steps, status items and limit items.
        QStringList ids{"PEK_SBT_OTHER_BRAKE_TESTED", "PEK_SBT_OTHER_SEQUENCE_TESTED", "PEK_TRACE_MARKER_START",
                        "PEK_TRACE_MARKER_ERROR",     "PEK_TRACE_MARKER_SYS_REACTION", "PEK_TRACE_MARKER_END"};
        for (const QoPekTest* pRoot : m_shipped.roots()) {
            ids << pRoot->getTestNameTextId() << pRoot->getPromptCollectingData(false)
                << pRoot->getPromptPassText(false) << pRoot->getPromptFailText(false);
            const QoPekPageCmdData& cmd = pRoot->getPageCmdDataPtr();
            for (const QoPekPageCmdStepItem& step : cmd.m_Steps)
                ids << step.m_szStepText;
            for (int i = 0; i < cmd.m_StatusItems.count(); ++i)
                ids << cmd.m_StatusItems.getItem(i)->getStatusItemInfo().m_szTextID;
            for (const QoPekLimitItem* pItem : pRoot->getPageResultDataPtr().m_LimitItems)
                ids << pItem->getTextId();
        }
        QStringList missing;
        for (const QString& id : qAsConst(ids)) {
            // An id used by several types is reported once.
            if (!known.contains(id) && !missing.contains(id))
                missing << id;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
    }

    // Every trace settings file the catalogue names is shipped.
    void everyTraceSettingsFileShipped()
    {
        for (const QoPekTest* pRoot : m_shipped.roots()) {
            const QString file = pRoot->getPageCmdDataPtr().m_szTraceSettingFile;
            // Checked in both directions: a type with a trace needs an existing settings file, and
            // one without a trace must not name any.
            if (pRoot->getPageResultDataPtr().m_bHasTrace)
                QVERIFY2(QFile::exists(shippedFile(QStringLiteral("appl/") + file)), qPrintable(pRoot->getTypKey()));
            else
                QVERIFY2(file.isEmpty(), qPrintable(pRoot->getTypKey()));
        }
    }

    // Every limit value the session stores has its limit item, and every
    // value item of the catalogue its place in the session.
    void sessionHoldsEveryValueItem_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : ShippedTestCases::typeKeys())
            QTest::newRow(qPrintable(key)) << key;
    }

    void sessionHoldsEveryValueItem()
    {
        QFETCH(QString, key);
        QoPekTest* pRoot = root(key);
        QSet<QString> items;
        for (const QoPekLimitItem* pItem : pRoot->getPageResultDataPtr().m_LimitItems) {
            // Selection items hold a choice and are left out, with two exceptions: the brake and
            // the select item of the brake test count as value items. The additional casts bring
            // them back in.
            if (!dynamic_cast<const QoPekLimitItemSelection*>(pItem) ||
                dynamic_cast<const QoPekLimitSbtBrake*>(pItem) || dynamic_cast<const QoPekLimitSbtSelect*>(pItem))
                items << pItem->getTextId();
        }
        QVector<QoPekXmlTplElement*> elements;
        pRoot->getTestBasePtr()->getXmlSessionDataPtr()->getXmlElements(elements);
        QSet<QString> stored;
        for (const QoPekXmlTplElement* pElement : qAsConst(elements)) {
            // The session marks its limit values by the ending of the element name, which
            // separates them from its other elements.
            if (pElement->m_szName.endsWith(QLatin1String("Value")))
                stored << pElement->m_szName;
        }
        // The names on the two sides differ, so the numbers of distinct names are compared and not
        // the names. A value without an item, or an item without a place, shows up as a difference
        // in count. The loop after it makes sure that each item is found by its text id.
        QCOMPARE(stored.size(), items.size());
        for (const QString& id : qAsConst(items))
            QVERIFY2(pRoot->getLimitItem(id, false), qPrintable(id));
    }

    // The verdict's message goes into the session and comes back from it.
    void resultTextInSession()
    {
        std::unique_ptr<QoPekTest> pTest = newInstance(QStringLiteral("SBH"));
        QVERIFY(pTest && pTest->getTestBasePtr());
        // The section belongs to the test case and is valid as long as the test is. The name of
        // the element starts with the test's own prefix, so it is asked for and not written out.
        QoPekXmlFileBase* pSection = pTest->getTestBasePtr()->getXmlSessionDataPtr();
        const QString element = pSection->getTestPrefix(QString()) + QStringLiteral("ResultText");
        pTest->setTestResultText(QStringLiteral("The standstill monitoring did not respond."));
        pSection->updateXmlFromData();
        QCOMPARE(pSection->getXmlValue(element), QStringLiteral("The standstill monitoring did not respond."));
        // A different text is set before reading back, so the last comparison cannot succeed with
        // what the test still held from the first half.
        pSection->setXmlValue(element, QStringLiteral("read back"));
        pSection->updateDataFromXml();
        QCOMPARE(pTest->getTestResultText(), QStringLiteral("read back"));
    }

    // A test case's sections hold the elements built for its test, though the
    // library builds them once per layout: a test whose prefixes or steps
    // differ from the type's other tests gets its own, and what was set in an
    // earlier test's sections is not in a later one's.
    void sectionsBuiltForTheirTest_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<TestChange>("change");
        // Two types with five rows each. The row without a change is the counterpart: there the
        // sections must come out equal to the type's own.
        for (const char* szKey : {"SBH", "SLS"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 as the type's").arg(szKey))) << szKey << TestChange::None;
            QTest::newRow(qPrintable(QStringLiteral("%1 session prefix").arg(szKey)))
                << szKey << TestChange::SessionPrefix;
            QTest::newRow(qPrintable(QStringLiteral("%1 template prefix").arg(szKey)))
                << szKey << TestChange::TemplatePrefix;
            QTest::newRow(qPrintable(QStringLiteral("%1 without axis step").arg(szKey)))
                << szKey << TestChange::NoAxisStep;
            QTest::newRow(qPrintable(QStringLiteral("%1 without trace").arg(szKey))) << szKey << TestChange::NoTrace;
        }
    }

    void sectionsBuiltForTheirTest()
    {
        QFETCH(QString, key);
        QFETCH(TestChange, change);
        QoPekTest* pRoot = root(key);
        QVERIFY(pRoot);
        // Two of the changes take something away, the axis step and the trace file. If the type
        // did not have them, these rows would change nothing and could not show a difference.
        QVERIFY(pRoot->getPageCmdDataPtr().m_bHasAxisSelection);
        QVERIFY(!pRoot->getPageCmdDataPtr().m_szTraceSettingFile.isEmpty());
        // The library is loaded here directly so that two creators' objects can be used side by
        // side. resolve() loads it on demand and gives null if the library or the function is not
        // found.
        QLibrary library(QStringLiteral(QOPEK_TESTCASES_PLUGIN));
        auto create = reinterpret_cast<QoPekTestCasesCreator>(library.resolve("qo_create_qopektestcases"));
        QVERIFY(create);
        // Declared before the tests: their test cases go first.
        std::unique_ptr<QoPekTestCasesIfc> pUsed(create());
        // The first object builds three tests in a row: the type's own, the changed one and the
        // type's own again. The second one builds the references they are compared with. Its tests
        // are never written to, so their sections hold just what was built.
        std::unique_ptr<QoPekTestCasesIfc> pFresh(create());
        const auto newTest = [&](QoPekTestCasesIfc* pTestCases, TestChange eChange) {
            auto pTest = std::make_unique<QoPekTest>(pRoot);
            QoPekPageCmdData& cmd = pTest->getPageCmdDataPtr();
            if (eChange == TestChange::SessionPrefix)
                pTest->setXmlSessionPrefix(QStringLiteral("Other"));
            else if (eChange == TestChange::TemplatePrefix)
                pTest->setXmlTemplatePrefix(QStringLiteral("Other"));
            else if (eChange == TestChange::NoAxisStep)
                cmd.m_bHasAxisSelection = false;
            else if (eChange == TestChange::NoTrace)
                cmd.m_szTraceSettingFile.clear();
            // The change has to be made before this call, because the sections are built here from
            // the prefixes and steps the test has at that moment. Changed afterwards, the test
            // would keep the layout of its type.
            pTestCases->createTestCase(pTest.get());
            return pTest;
        };
        const auto sessionOf = [](const std::unique_ptr<QoPekTest>& pTest) {
            return elementsOf(pTest->getTestBasePtr()->getXmlSessionDataPtr());
        };
        const auto templateOf = [](const std::unique_ptr<QoPekTest>& pTest) {
            return elementsOf(pTest->getTestBasePtr()->getXmlTemplateDataPtr());
        };

        // The type's own tests before, and their reference from a library that has built none.
        const std::unique_ptr<QoPekTest> pFirst = newTest(pUsed.get(), TestChange::None);
        const std::unique_ptr<QoPekTest> pTypeReference = newTest(pFresh.get(), TestChange::None);
        QCOMPARE(sessionOf(pFirst), sessionOf(pTypeReference));
        QCOMPARE(templateOf(pFirst), templateOf(pTypeReference));
        QVector<QoPekXmlTplElement*> elements;
        // The two sections have different types, and a braced list in a loop needs a single one,
        // hence the casts to their common base.
        for (QoPekXmlFileBase* pSection :
             {static_cast<QoPekXmlFileBase*>(pFirst->getTestBasePtr()->getXmlSessionDataPtr()),
              static_cast<QoPekXmlFileBase*>(pFirst->getTestBasePtr()->getXmlTemplateDataPtr())}) {
            pSection->getXmlElements(elements);
            // Overwrites the values in both sections of the first test. elementsOf() includes
            // values, so if a later test shared these elements, the text would appear in its list
            // and the comparison with the reference would fail.
            for (QoPekXmlTplElement* pElement : qAsConst(elements))
                pSection->setXmlValue(pElement->m_szName, QStringLiteral("set in the first"));
        }

        const std::unique_ptr<QoPekTest> pTest = newTest(pUsed.get(), change);
        const std::unique_ptr<QoPekTest> pReference = newTest(pFresh.get(), change);
        QCOMPARE(sessionOf(pTest), sessionOf(pReference));
        QCOMPARE(templateOf(pTest), templateOf(pReference));
        if (change != TestChange::None) {
            const bool bSessionChanged = change == TestChange::SessionPrefix;
            // Equality with a reference alone would also hold if the change had no effect. These
            // two lines demand that it has one, and in the right section: the session prefix
            // alters the session and leaves the template, the other changes do the reverse.
            QCOMPARE(sessionOf(pTest) != sessionOf(pTypeReference), bSessionChanged);
            QCOMPARE(templateOf(pTest) != templateOf(pTypeReference), !bSessionChanged);
        }
        // The type's layout stays as it was.
        const std::unique_ptr<QoPekTest> pLater = newTest(pUsed.get(), TestChange::None);
        QCOMPARE(sessionOf(pLater), sessionOf(pTypeReference));
        QCOMPARE(templateOf(pLater), templateOf(pTypeReference));
    }

    // On each shipped machine the types its configuration supports are
    // offered, the others are not; the machine plays a scenario for each
    // (a run without one never ends).
    void availableOnShippedMachines_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QStringList>("available");
        QTest::newRow("default mill") << "machine.xml" << QStringList{"SBH", "SBC", "SG", "SE", "XS", "SPL"};
        QTest::newRow("drive-based lathe")
            << "machine_lathe.xml" << QStringList{"SBH", "SBC", "SBT", "SG", "SLS", "SSM", "SLP", "SS2"};
    }

    // The whole start-up: the logic reads the catalogue and the configuration
    // of the simulated machine and shows the types the machine supports.
    void availableOnShippedMachines()
    {
        QFETCH(QString, machine);
        QFETCH(QStringList, available);
        ShippedMachine shipped;
        const QString error = shipped.start(machine);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVector<QoPekTest*> tests;
        shipped.logic->getTests(tests);
        QStringList offered;
        for (const QoPekTest* pTest : qAsConst(tests)) {
            // The logic's list is narrowed to what a user can choose: root items that are not
            // hidden and have a type key.
            if (pTest->getIsRootItem() && !pTest->getIsHidden() && !pTest->getTypKey().isEmpty())
                offered << pTest->getTypKey();
        }
        // Compared in the order in which the logic gives the tests, so the rows of the table must
        // follow that order too.
        QCOMPARE(offered, available);
        for (const QString& key : qAsConst(offered))
            QVERIFY2(QoSim::scenarios().find(key), qPrintable(key));
    }

    // Of several drives a type offers those it runs on (an NC-based test those
    // of the electronic NC axes).
    void selectListOnShippedMachines_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("SE on the mill") << "machine.xml"
                                        << "SE" << QStringList{"Z1"};
        QTest::newRow("SG on the mill") << "machine.xml"
                                        << "SG" << QStringList{"X1", "Z1"};
        QTest::newRow("SBC on the mill") << "machine.xml"
                                         << "SBC" << QStringList{"Y1"};
        // A type that no drive of the machine supports gives an empty list rather than an error.
        QTest::newRow("SLS on the mill") << "machine.xml"
                                         << "SLS" << QStringList{};
        QTest::newRow("SBT on the lathe") << "machine_lathe.xml"
                                          << "SBT" << QStringList{"X1", "Z1"};
        QTest::newRow("SSM on the lathe") << "machine_lathe.xml"
                                          << "SSM" << QStringList{"X1", "SP1"};
        QTest::newRow("SLP on the lathe") << "machine_lathe.xml"
                                          << "SLP" << QStringList{"X1", "Z1"};
        QTest::newRow("SG on the lathe") << "machine_lathe.xml"
                                         << "SG" << QStringList{"TS1"};
    }

    void selectListOnShippedMachines()
    {
        QFETCH(QString, machine);
        QFETCH(QString, key);
        QFETCH(QStringList, labels);
        ShippedMachine shipped;
        const QString error = shipped.start(machine);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const std::unique_ptr<QoPekTest> test = newInstance(key);
        QStringList offered;
        // The step shows axis labels, while a selection by text uses the drive's id string. The
        // labels are compared in the order of the drives offered.
        test->getTestBasePtr()->getSelectList(QStringLiteral("AxList"), offered, nullptr);
        QCOMPARE(offered, labels);
    }

    // Every value source of an offered type names a value its drives and axes have.
    void valueSourcesResolve_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::newRow("default mill") << "machine.xml";
        QTest::newRow("drive-based lathe") << "machine_lathe.xml";
    }

    void valueSourcesResolve()
    {
        QFETCH(QString, machine);
        ShippedMachine shipped;
        const QString error = shipped.start(machine);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList unresolved;
        const QVector<QoPekDrive*> drives = QoPekConfigData::getInstance()->getDrives();
        for (QoPekTest* pRoot : m_shipped.roots()) {
            for (QoPekDrive* pDrive : drives) {
                // A type is held to its sources only on drives it runs on. A drive-based
                // parameter, for instance, is not demanded of a drive that has no such function.
                if (!pRoot->getTestBasePtr()->isTestAvailable(pDrive))
                    continue;
                const auto where = [&](const QString& source) {
                    return QStringLiteral("%1 %2 %3").arg(pRoot->getTypKey(), pDrive->getIdString(), source);
                };
                // Only needed as the target of the lookups. What counts is whether the name is
                // found, not what it holds.
                QVariant value;
                for (const QoPekLimitItem* pItem : pRoot->getPageResultDataPtr().m_LimitItems) {
                    // The two kinds of item read from different places: a parameter is looked up
                    // in the simulated drive by its handle, machine data in the axis of the
                    // configuration that was read.
                    if (auto* pParam = dynamic_cast<const QoPekLimitItemParam*>(pItem)) {
                        if (!QoSim::machineData().param(long(pDrive->getHandle()), pParam->getValueSource(), &value))
                            unresolved << where(pParam->getValueSource());
                    } else if (auto* pMd = dynamic_cast<const QoPekLimitItemAxisMdValue*>(pItem)) {
                        // A drive without an axis counts as unresolved, since the item would have
                        // nothing to show there. The check for the axis comes first because the
                        // lookup goes through it.
                        if (!pDrive->getAxis() || !pDrive->getAxis()->getData(pMd->getValueSource()).isValid())
                            unresolved << where(pMd->getValueSource());
                    }
                }
                // A configured-value status item shows the drive's entry of that name.
                const QRegularExpression valueSource(QStringLiteral("<StatusItemValueSource>([^<]*)<"));
                // The source of a status item is taken from the catalogue text and looked up in
                // the simulated drive like the parameter of a limit item.
                for (auto it = valueSource.globalMatch(catalogueTextOf(pRoot->getTypKey())); it.hasNext();) {
                    const QString source = it.next().captured(1);
                    if (!QoSim::machineData().param(long(pDrive->getHandle()), source, &value))
                        unresolved << where(source);
                }
            }
        }
        QVERIFY2(unresolved.isEmpty(), qPrintable(unresolved.join(QLatin1Char('\n'))));
    }
};

// Runs with a core application and no display. The application object is needed for the event loop
// in which the start-up waits for the configuration read.
QTEST_GUILESS_MAIN(TstQoPekTestCases)
#include "tst_qopektestcases.moc"
