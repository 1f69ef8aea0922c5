// The concrete live status items: defaults, hotlink variables and each
// class's rule, from values on the simulated control through the item
// vector's hotlink to what the item shows.

#include "configmodelbuilder.h"
#include "hmitree.h"
#include "logicpeer.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopekmachinemodel.h"
#include "qopekstatusitembase.h"
#include "qopektest.h"
#include "recordingcallback.h"
#include "statusitemdoubles.h"

#include <qomdasync.h>
#include <qosimcontrol.h>
#include <qosimmd.h>

#include <QtTest>

#include <memory>

using QoSim::machineData;

namespace {

// Handle under which the simulated control knows the drive. Rig registers it with setHandle, and
// each setParam call passes the same number cast to long, so values and drive meet only while both
// use this constant.
constexpr unsigned long kHandle = 0x500001;
// The expected paths in the tables spell this number out as "[1]", and the PLC bits as DB31.
// Changing it here alone would leave the items asking for paths that no row sets.
constexpr long kAxis = 1;
// The marker has to differ from the empty string, because an empty answer is a case of its own:
// SHOW_SE_X_ACTIVE takes "" for the first set and an unanswered selection for the second.
const QString kNone = QStringLiteral("<none>"); // a selection the test case does not answer

// Values on the simulated control by key: "p:" a parameter of the test's
// drive, "md:" a machine datum of its axis, anything else a variable path.
void applyValues(const QVariantMap& values)
{
    // A key loses its prefix before it reaches the control: "p:9747[3]" sets parameter "9747[3]"
    // at kHandle, "md:$MA_POS_LIMIT_MINUS2" sets that datum for axis 1, and "/nck/word" goes in as
    // it stands. QVariantMap iterates in sorted key order, so a row cannot rely on the order in
    // which it lists its values.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString& key = it.key();
        if (key.startsWith(QLatin1String("p:")))
            machineData().setParam(long(kHandle), key.mid(2), it.value());
        else if (key.startsWith(QLatin1String("md:")))
            machineData().setMd(QoSim::MD_AREA_AXIS, kAxis, key.mid(3), it.value());
        else
            machineData().setVar(key, it.value());
    }
}

// The order counts: each later value adds something to the one before, and Rig and the monitoring
// rows ask "setup >= DriveWithoutAxis" to mean that a drive is there. Insert new values with that
// comparison in mind. The tables carry the setup as int, hence the casts in the rows.
enum Setup { NoTestCase, NoDrive, DriveWithoutAxis, DriveWithAxis };

// A test case on drive kHandle of axis kAxis (as far as the setup goes), and
// the vector that evaluates the item under test.
class Rig
{
public:
    // m_test has to be built before m_case, which takes its address. Members are initialised in
    // the order of their declaration, not in the order written here, so the two must keep their
    // places in the class.
    explicit Rig(int setup = DriveWithAxis)
        : m_setup(setup), m_test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN), m_case(&m_test)
    {
        // Drive and axis are built for every setup, also when the test case does not get them.
        // That is why drive() and axis() can be dereferenced in rows such as NoDrive, where a test
        // still writes configuration data that the item must not find.
        QoPekIODrive driveRecord = ConfigModelBuilder::driveRecord(kHandle, kAxis, QStringLiteral("X1"));
        QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(kAxis, QStringLiteral("X1"), QStringLiteral("X1"));
        m_drive.reset(new QoPekDrive(&driveRecord));
        m_axis.reset(new QoPekAxis(&axisRecord));
        // Ties the handle to the drive area of axis 1 on the simulated control. This belongs after
        // init(), which resets the control, and before the applyValues call that follows the Rig
        // in the tests.
        machineData().setHandle(long(kHandle), QoSim::MD_AREA_DRIVE, kAxis);
        if (setup == DriveWithAxis)
            m_drive->setAxis(m_axis.get());
        // Without a drive, or without an axis at the drive, the test case keeps
        // the axis number, so that the paths stay the same.
        if (setup >= DriveWithoutAxis)
            m_case.setDriveAndAxis(m_drive.get(), m_axis.get());
        else if (setup == NoDrive)
            m_case.setDriveAndAxis(nullptr, m_axis.get());
    }

    QoPekTest& test() { return m_test; }
    FakeTestCase& testCase() { return m_case; }
    // Stands for the missing test case by a null pointer, although m_case exists in every Rig.
    // With NoTestCase the constructor also leaves m_case without drive and axis.
    QoPekTestBase* testBase() { return m_setup == NoTestCase ? nullptr : &m_case; }
    QoPekDrive& drive() { return *m_drive; }
    QoPekAxis& axis() { return *m_axis; }
    QoPekStatusItemVector& vector() { return m_vector; }

    // Appends the item (the vector owns it) after a probe that names `before`,
    // and evaluates both on the hotlink's first report; without a test case
    // there is no hotlink and both are evaluated once.
    bool evaluate(QoPekStatusItemBase* pItem, const QStringList& before = QStringList())
    {
        // The probe goes into the vector ahead of the item, so its variables are named first;
        // signalBitItems uses this to put a similarly named variable in front. "/nck/probe" gives
        // a test something to change when it wants another evaluation without touching the item's
        // own variables. Call evaluate once per Rig, because a second call would replace m_pProbe.
        m_pProbe = new FakeStatusItem(QStringList{QStringLiteral("/nck/probe")} + before);
        m_vector.append(m_pProbe);
        m_vector.append(pItem);
        if (m_setup == NoTestCase) {
            // updateAllItems does its work before it returns, so there is nothing to wait for. The
            // items see no test case here, which is what the "no test case" rows are about.
            m_vector.updateAllItems();
            return true;
        }
        // From here on the results arrive through the event loop. The Rig waits for the probe's
        // first evaluation and takes it as the sign that the item in the same vector has been
        // evaluated too.
        m_vector.startHotlink(&m_case);
        return waitForEvaluations(1);
    }

    // Evaluations of the vector's items so far.
    bool waitForEvaluations(int iCount)
    {
        // Needs a preceding evaluate(), which sets m_pProbe. The count is a running total, so a
        // test that causes a second report waits for 2, not for 1 again. qWaitFor processes events
        // while it polls, which lets the hotlink deliver; after 5000 ms without success it returns
        // false and the caller's QVERIFY fails the row.
        FakeStatusItem* pProbe = m_pProbe;
        return QTest::qWaitFor([pProbe, iCount] { return pProbe->evaluations >= iCount; }, 5000);
    }

    // Selections: kNone leaves the selection unanswered.
    void select(const QString& szName, const QString& szAnswer)
    {
        // An entry with an empty answer and no entry at all are different inputs, so the marker
        // must not be inserted as if it were an answer.
        if (szAnswer != kNone)
            m_case.selections.insert(szName, szAnswer);
    }

private:
    // Members are destroyed in reverse order of declaration: the vector goes first, then axis and
    // drive, then the test case and its test. The vector may still hold a running hotlink on
    // m_case, so it has to stay below everything that the test case refers to.
    int m_setup;
    QoPekTest m_test;
    FakeTestCase m_case;
    std::unique_ptr<QoPekDrive> m_drive;
    std::unique_ptr<QoPekAxis> m_axis;
    QoPekStatusItemVector m_vector;
    FakeStatusItem* m_pProbe = nullptr; // owned by the vector
};

// Display texts through a registered logic: "PEK_NONE" reads "no SG" and so on.
struct TextService
{
    // The logic is the last member because it takes the address of callback. The texts are filled
    // in the constructor body, when all three members exist; that is early enough, since the items
    // ask for texts only when they are evaluated.
    TextService()
    {
        callback.texts.insert(QStringLiteral("PEK_NONE"), QStringLiteral("no SG"));
        callback.texts.insert(QStringLiteral("PEK_STATE_NO_SG_FACTOR"), QStringLiteral("no factor"));
        // The "%1" takes the gear number, one above the selected index: index 1 reads "gear 2
        // active". Tests without a TextService see the bare id instead, as driveLevelItems does
        // with "PEK_NONE".
        callback.texts.insert(QStringLiteral("PEK_STATE_POS_GEAR_STEP_ACTIVE"), QStringLiteral("gear %1 active"));
    }
    HmiTree tree;
    RecordingCallback callback;
    QoPekLogic logic{&callback};
};

// Passing no reference item gives one with the defaults of its class. The caller owns the result:
// a test either holds it in a unique_ptr or appends it to a vector, which then deletes it. Doing
// both would delete it twice.
QoPekStatusItemBase* make(const QString& key)
{
    return QoStatusItemFactory::getNewStatusItem(key, nullptr);
}

// The shown value: "OK" and "FAILED" for the two icons, "<invalid>" for no value.
QString shown(const QoPekStatusItemBase* pItem)
{
    // The value is compared with the item's own icon paths, so the tables need not know any file
    // name. Validity is checked first because a valid but empty text is a result of its own:
    // SHOW_SG_FACTOR shows "" for an unreadable factor and "<invalid>" without a test case.
    const QoPekStatusItemInfo& info = pItem->getStatusItemInfo();
    if (!info.m_vValue.isValid())
        return QStringLiteral("<invalid>");
    const QString szText = info.m_vValue.toString();
    if (szText == info.m_szOkIconPath)
        return QStringLiteral("OK");
    if (szText == info.m_szFailedIconPath)
        return QStringLiteral("FAILED");
    return szText;
}

// A macro rather than a function, because QCOMPARE leaves the surrounding function on failure:
// this way it ends the test slot itself and reports the line of the failing call. The item
// argument is evaluated three times, so pass a plain pointer and not a call that creates one.
#define COMPARE_ITEM(item, value, enabled, visible)                                                                    \
    do {                                                                                                               \
        QCOMPARE(shown(item), QString(value));                                                                         \
        QCOMPARE((item)->isStatusEnabled(), bool(enabled));                                                            \
        QCOMPARE((item)->isVisible(), bool(visible));                                                                  \
    } while (0)

// The common columns of the evaluation tables.
void addResultColumns()
{
    // Rows stream their values in column order, so a test that needs more columns adds them after
    // this call and appends their values at the end of the row. The type streamed must match the
    // column, which is why the setup is cast to int.
    QTest::addColumn<int>("setup");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
}

// No values on the control. Since init() resets it before each row, everything the item asks for
// is then unreadable, and the rows named "unreadable" use exactly this.
const QVariantMap none;

} // namespace

// Each slot that ends in _data fills the table for the slot of the same name, and Qt Test runs
// that slot once per row, with init() and cleanup() around it. Most tests follow one path: build a
// Rig, put values on the control, make the item by its key, let the Rig evaluate it, then compare
// what it shows with the row.
class TstQoPekStatusItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The simulated control is shared by the whole process. Without the reset a row that expects
    // an unreadable value would find what an earlier row had set.
    void init() { QoSim::control().reset(); }
    // The configuration singleton also outlives a single row, so it is dropped here and the next
    // row starts without it.
    void cleanup() { QoPekConfigData::destroyInstance(); }

    // ------------------------------------------------------------ factory, defaults, clones

    void defaults_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("textId");
        QTest::addColumn<int>("displayType");
        QTest::addColumn<bool>("detailsOnly");
        QTest::addColumn<bool>("showAlways");

        // The display type is given as a plain number and compared after a cast, so the rows also
        // pin the numeric values of the enum. Renumbering it would fail here, even if every class
        // still named the right constant.
        auto row = [](const char* key, const char* textId, int type, bool detailsOnly, bool showAlways) {
            QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(textId) << type << detailsOnly
                               << showAlways;
        };
        // One row for each key of the catalogue that is tested here. The clone test runs over the
        // same rows, so a key added to this list is checked for its defaults and for cloning
        // together.
        row("SHOW_ACTIVE_GL_FUNCTION", "PEK_STATE_REQUIRE_STATE", 1, false, false);
        row("SHOW_DRV_ACCESS", "PEK_STATE_DRV_ENABLED", 1, true, false);
        row("SHOW_ACTIVE_ALARMS", "PEK_STATE_NO_WARNING", 1, true, false);
        row("SHOW_MONITORING_FUNC", "PEK_STATE_MONITORING_FUNC", 0, true, true);
        row("SHOW_AXIS_POSITION", "PEK_STATE_ACTIVE_POSITION", 5, true, true);
        // The bit checker is the one row without a text id of its own.
        row("SHOW_BIT_CHECK", "", 1, false, true);
        row("SHOW_JOG_MODE", "PEK_STATE_JOG_MODE", 1, true, false);
        row("SHOW_SBH_ACTIVE", "PEK_STATE_SBH_ACTIVE", 1, true, true);
        row("SHOW_SH_INACTIVE", "PEK_STATE_SH_INACTIVE", 1, true, true);
        row("SHOW_SBH_INACTIVE", "PEK_STATE_SBH_INACTIVE", 1, true, true);
        row("SHOW_VALUE", "PEK_STATE_PERCENT", 3, true, false);
        row("SHOW_SLS_LEVEL", "PEK_STATE_CURRENT_SLS_LEVEL", 0, true, false);
        row("SHOW_GEAR_STEP", "PEK_STATE_POS_GEAR_STEP_ACTIVE", 1, false, false);
        row("SHOW_POSADJ_REFERENCE", "PEK_STATE_DRIVE_REFERENCE", 1, true, true);
        row("SHOW_SE_X_ACTIVE", "PEK_STATE_SE1_ACTIVE", 1, true, true);
        row("SHOW_SE_LIMIT", "PEK_LIMIT_VALUE", 3, true, true);
        row("SHOW_SE_AXIS_POSITION", "PEK_STATE_ACTIVE_POSITION", 5, true, true);
        row("SHOW_SAFE_REFERENCED", "PEK_STATE_DRIVE_REFERENCE", 1, true, true);
        row("SHOW_SLP_POSITION", "PEK_STATE_ACTIVE_POSITION", 5, true, true);
        row("SHOW_SG_X_ACTIVE", "PEK_STATE_SG1_ACTIVE", 1, true, true);
        row("SHOW_ACTIVE_SG", "PEK_STATE_CURRENT_SG_LEVEL", 0, true, true);
        row("SHOW_SG_FACTOR", "PEK_STATE_SEL_SG_FACTOR", 4, true, true);
        row("SHOW_SAFE_ACT_VELOLIMIT", "PEK_STATE_SAFE_SG_SPEED_LIMIT", 3, true, false);
        row("SHOW_SG_LEVEL", "PEK_STATE_CURRENT_SG_LEVEL", 0, true, false);
    }

    void defaults()
    {
        QFETCH(QString, key);
        QFETCH(QString, textId);
        QFETCH(int, displayType);
        QFETCH(bool, detailsOnly);
        QFETCH(bool, showAlways);
        std::unique_ptr<QoPekStatusItemBase> item(make(key));
        QVERIFY(item);
        QCOMPARE(item->getType(), key);
        const QoPekStatusItemInfo& info = item->getStatusItemInfo();
        QCOMPARE(info.m_szTextID, textId);
        QCOMPARE(int(info.m_eDisplayType), displayType);
        QCOMPARE(info.m_bDetailsOnly, detailsOnly);
        QCOMPARE(info.m_bShowAlways, showAlways);
        // A new item is neither enabled nor visible, whatever its show-always flag says:
        // SHOW_MONITORING_FUNC has that flag set and still starts hidden. Both states come from
        // the first evaluation.
        QVERIFY(!item->isStatusEnabled());
        QVERIFY(!item->isVisible());
    }

    // Only the key column is used; the expected defaults in the other columns are ignored, since
    // the reference item gets its own values below.
    void clonesTakeTheReferencesDescription_data() { defaults_data(); }

    void clonesTakeTheReferencesDescription()
    {
        QFETCH(QString, key);
        std::unique_ptr<QoPekStatusItemBase> reference(make(key));
        QVERIFY(reference);
        // The reference gets values that differ from what the factory gives, for example
        // "REF_TEXT", which no row of the defaults has. A clone built with class defaults instead
        // of the reference's description would then be noticed.
        reference->setTextID(QStringLiteral("REF_TEXT"));
        reference->setOkIconPath(QStringLiteral(":/ok.png"));
        reference->setFailedIconPath(QStringLiteral(":/failed.png"));
        reference->setItemType(QOPEK_STATUS_DISPLAY_LONG);
        reference->setDetailsOnly(true);
        // Value source and bit have no comparison of their own below. They show up in the hotlink
        // variables: SHOW_VALUE names "9534[0]" and SHOW_BIT_CHECK names "9722", so comparing
        // those lists proves that both were taken over.
        reference->setValueSource(QStringLiteral("9534[0]"));
        reference->setHighLimit(QVariant(7));
        reference->setBit({QStringLiteral("9722.4"), 1});
        // A test case without a drive is enough to give the reference a result. SHOW_DRV_ACCESS,
        // for one, becomes enabled and visible in this setup, which makes the checks at the end
        // meaningful: the clone must start disabled and hidden all the same.
        Rig rig(NoDrive);
        QoPekStatusItemVector vector;
        // The item learns its vector but is not appended to it, so the unique_ptr stays the only
        // owner. Appending it would hand the item to the vector as well.
        reference->setParent(&vector);
        reference->updateStatus(rig.testBase());

        std::unique_ptr<QoPekStatusItemBase> clone(QoStatusItemFactory::getNewStatusItem(key, reference.get()));
        QVERIFY(clone);
        QCOMPARE(clone->getType(), key);
        const QoPekStatusItemInfo& info = clone->getStatusItemInfo();
        const QoPekStatusItemInfo& ref = reference->getStatusItemInfo();
        QCOMPARE(info.m_szTextID, ref.m_szTextID);
        // The shown value is taken over although the enabled and visible states are not. A clone
        // therefore shows the old result until its own first evaluation.
        QCOMPARE(info.m_vValue, ref.m_vValue);
        QCOMPARE(info.m_eDisplayType, QOPEK_STATUS_DISPLAY_LONG);
        QCOMPARE(info.m_bDetailsOnly, true);
        // The clone has the show-always flag off for each key, also where a newly made item has it
        // on, as with SHOW_BIT_CHECK. The class default does not come back through cloning.
        QCOMPARE(info.m_bShowAlways, false);
        QCOMPARE(info.m_szOkIconPath, QStringLiteral(":/ok.png"));
        QCOMPARE(info.m_szFailedIconPath, QStringLiteral(":/failed.png"));
        QCOMPARE(info.m_Limit.vHigh, QVariant(7));
        QCOMPARE(clone->getHotlinkVariables(), reference->getHotlinkVariables());
        QVERIFY(!clone->isStatusEnabled());
        QVERIFY(!clone->isVisible());
    }

    void hotlinkVariables_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("bits");
        QTest::addColumn<QString>("valueSource");
        QTest::addColumn<QStringList>("variables");

        // The four signal words that both safe-speed items watch: words 1 and 2 of the NC side and
        // words 1 and 2 of the drive side. The item names them with the placeholder #AX_NR#; the
        // evaluation tests set the values at "[1]", the number of the test's axis.
        const QStringList safeSpeed{
            "/Nck/MachineAxis/safeOutputSig[#AX_NR#]", "/Nck/MachineAxis/safeOutputSig2[#AX_NR#]",
            "/Nck/MachineAxis/safeOutputSigDrive[#AX_NR#]", "/Nck/MachineAxis/safeOutputSigDrive2[#AX_NR#]"};
        const QStringList position{"/Nck/MachineAxis/encChoice[#AX_NR#]", "/Nck/MachineAxis/measPos1[#AX_NR#]",
                                   "/Nck/MachineAxis/measPos2[#AX_NR#]"};
        // An item answers with its variables before any test case or hotlink exists, so
        // placeholders stay unreplaced in the expected lists. A bare number such as "9722" is a
        // drive parameter. The order is part of the expectation, since the lists are compared
        // element by element.
        auto row = [](const char* name, const char* key, const QStringList& variables,
                      const QStringList& bits = QStringList(), const QString& source = QString()) {
            QTest::newRow(name) << QString::fromLatin1(key) << bits << source << variables;
        };
        row("overall", "SHOW_ACTIVE_GL_FUNCTION", {});
        row("drive access", "SHOW_DRV_ACCESS", {"46"});
        row("alarms", "SHOW_ACTIVE_ALARMS", {"944", "2121", "9744"});
        row("monitoring", "SHOW_MONITORING_FUNC", {"9601", "9722", "9772"});
        // Machine data are named without an index here, while the control side of axisPosition
        // sets "$MA_POS_LIMIT_MINUS[0]" for the first limit.
        row("axis position", "SHOW_AXIS_POSITION",
            {"/Nck/MachineAxis/encChoice[#AX_NR#]", "/Nck/MachineAxis/measPos1[#AX_NR#]",
             "/Nck/MachineAxis/measPos2[#AX_NR#]", "/Nck/MachineAxis/safemeaspos[#AX_NR#]", "#PLC_LIMIT_PLUS#",
             "#PLC_LIMIT_MINUS#", "$MA_POS_LIMIT_MINUS", "$MA_POS_LIMIT_MINUS2", "$MA_POS_LIMIT_PLUS",
             "$MA_POS_LIMIT_PLUS2"});
        // An entry counts only when it has exactly one point, which separates the variable from
        // the bit number. Of the five entries "/nck/x" has none and "a.b.c" has two, so they are
        // left out. "/nck/y" is named by two bits and appears twice: duplicates are not merged.
        row("bit check", "SHOW_BIT_CHECK", {"9722", "/nck/y", "/nck/y"},
            {"9722.4", "/nck/x", "/nck/y.12", "a.b.c", "/nck/y.3"});
        row("bit check without bits", "SHOW_BIT_CHECK", {});
        // With no current test there is no axis to look up, so the paths fall back to unit 1 and
        // channel 1. The lookup itself is tested in jogModeVariables.
        row("jog mode without test case", "SHOW_JOG_MODE", {"/bag/state/opmode[U1]", "/Channel/State/machFunc[u1]"});
        row("sbh active", "SHOW_SBH_ACTIVE",
            {"/nck/machineaxis/safeOutputSig2[#AX_NR#]", "/nck/machineaxis/safeOutputSigDrive2[#AX_NR#]"});
        row("sh inactive", "SHOW_SH_INACTIVE", {"/nck/machineaxis/safeOutputSig2[#AX_NR#]"});
        row("sbh inactive", "SHOW_SBH_INACTIVE", {"/nck/machineaxis/safeOutputSig2[#AX_NR#]"});
        // The configured source is itself the variable, index included. With an empty source the
        // list is empty rather than holding an empty name.
        row("value", "SHOW_VALUE", {"9534[0]"}, {}, "9534[0]");
        row("value without source", "SHOW_VALUE", {});
        row("sls level", "SHOW_SLS_LEVEL", {"9722"});
        row("gear step", "SHOW_GEAR_STEP", {"9720"});
        row("referencing", "SHOW_POSADJ_REFERENCE", {"9501", "9722", "/Nck/MachineAxis/refPtStatus[#AX_NR#]"});
        row("se x active", "SHOW_SE_X_ACTIVE", {"/nck/machineaxis/safeInputSig[#AX_NR#]"});
        // The limit comes from the data stored at the axis, not from a live value, so the item has
        // nothing to watch.
        row("se limit", "SHOW_SE_LIMIT", {});
        row("se position", "SHOW_SE_AXIS_POSITION", position);
        row("safe referenced", "SHOW_SAFE_REFERENCED", {"/nck/machineaxis/safeOutputSig[#AX_NR#]"});
        row("slp position", "SHOW_SLP_POSITION", position);
        row("sg x active", "SHOW_SG_X_ACTIVE", safeSpeed);
        row("active sg", "SHOW_ACTIVE_SG", safeSpeed);
        row("sg factor", "SHOW_SG_FACTOR", {"/Nck/MachineAxis/activeSvOverride[#AX_NR#]"});
        row("velocity limit", "SHOW_SAFE_ACT_VELOLIMIT", {"/Nck/MachineAxis/safeActVeloLimit[#AX_NR#]"});
        row("sg level", "SHOW_SG_LEVEL", {"9722"});
    }

    void hotlinkVariables()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, bits);
        QFETCH(QString, valueSource);
        QFETCH(QStringList, variables);
        std::unique_ptr<QoPekStatusItemBase> item(make(key));
        QVERIFY(item);
        // The wanted state of 1 has no bearing here; the variable list depends on the name part of
        // the bit. Bits and source are set for each key, and classes that do not use them must
        // give their fixed list regardless.
        for (const QString& bit : bits)
            item->setBit({bit, 1});
        item->setValueSource(valueSource);
        QCOMPARE(item->getHotlinkVariables(), variables);
    }

    // ------------------------------------------------------------ QoPekStatusActiveGlFunc

    void overallResult_data()
    {
        // The second item in the vector decides the outcome. Each row picks one whose own result
        // is known from its test, so the overall item can be judged by whether it reports that
        // result.
        QTest::addColumn<QString>("otherKey");
        QTest::addColumn<int>("setup");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("value");

        QTest::newRow("all fulfilled") << "SHOW_SH_INACTIVE" << int(DriveWithAxis) << none << "OK";
        // 0x1000 is bit 12 of signal word 2, the one bit that makes SHOW_SH_INACTIVE fail. With
        // nothing on the control the same item is fulfilled, as the row above uses it.
        QTest::newRow("one not fulfilled") << "SHOW_SH_INACTIVE" << int(DriveWithAxis)
                                           << QVariantMap{{"/nck/machineaxis/safeOutputSig2[1]", 0x1000}} << "FAILED";
        // Without a drive the jog item is hidden and not fulfilled. Being hidden does not take it
        // out of the sum: the overall item still fails.
        QTest::newRow("hidden and not fulfilled") << "SHOW_JOG_MODE" << int(NoDrive) << none << "FAILED";
        // The gear step only shows the failed icon; it is fulfilled.
        QTest::newRow("gear step mismatch")
            << "SHOW_GEAR_STEP" << int(DriveWithAxis) << QVariantMap{{"p:9720", 1 << 24}} << "OK";
    }

    void overallResult()
    {
        QFETCH(QString, otherKey);
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* overall = make(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"));
        // The other item enters the vector before evaluate() appends the probe and the overall
        // item, so the overall item stands last. The vector then holds three items, and the
        // fulfilled rows expect isAllItemsEnabled() to be true with the probe among them.
        rig.vector().append(make(otherKey));
        QVERIFY(rig.evaluate(overall));
        const bool bAll = value == QLatin1String("OK");
        COMPARE_ITEM(overall, value, bAll, true);
        QCOMPARE(rig.vector().isAllItemsEnabled(), bAll);
    }

    // ------------------------------------------------------------ QoPekStatusDrvAccess

    void drvAccess_data()
    {
        addResultColumns();
        // The first rows give the rule for parameter 46: zero passes, bit 21 (0x200000) alone does
        // not count against it, and an unreadable value passes like zero. Bits 0 and 31 stand for
        // those that make it fail.
        QTest::newRow("0") << int(DriveWithAxis) << QVariantMap{{"p:46", 0}} << "OK" << true << true;
        QTest::newRow("bit 21 only") << int(DriveWithAxis) << QVariantMap{{"p:46", 0x200000}} << "OK" << true << true;
        QTest::newRow("unreadable") << int(DriveWithAxis) << none << "OK" << true << true;
        QTest::newRow("bit 0") << int(DriveWithAxis) << QVariantMap{{"p:46", 1}} << "FAILED" << false << true;
        // 2147483648 is 0x80000000 and does not fit a signed 32-bit integer. The row makes sure
        // that a value with the top bit set is still read as a number with bit 31 and not dropped
        // as out of range.
        QTest::newRow("bit 31") << int(DriveWithAxis) << QVariantMap{{"p:46", 2147483648u}} << "FAILED" << false
                                << true;
        // The item judges the value from the hotlink and does not ask for the drive, so this gives
        // the same result as an unreadable value. A missing test case is different: it fails and
        // hides the item.
        QTest::newRow("no drive is not looked at") << int(NoDrive) << none << "OK" << true << true;
        QTest::newRow("no test case") << int(NoTestCase) << none << "FAILED" << false << false;
    }

    void drvAccess()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_DRV_ACCESS"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
    }

    // ------------------------------------------------------------ QoPekStatusAlarmActive

    void alarmActive_data()
    {
        addResultColumns();
        // Parameters 9747 and 9755 are read as pairs by index, eight of each. All sixteen are set
        // to 0 here, so that the rows differ in one entry and not in what can be read.
        QVariantMap noMessage;
        for (int i = 0; i < 8; ++i) {
            noMessage.insert(QStringLiteral("p:9747[%1]").arg(i), 0);
            noMessage.insert(QStringLiteral("p:9755[%1]").arg(i), 0);
        }
        QVariantMap message = noMessage;
        // Index 3 lies inside the array, so an item that looked only at the first entry would miss
        // the message. 9755[3] is still 0 in this row; the next map sets that same index to 1, and
        // the message no longer counts.
        message.insert(QStringLiteral("p:9747[3]"), 1600);
        QVariantMap goneMessage = message;
        goneMessage.insert(QStringLiteral("p:9755[3]"), 1);
        QTest::newRow("no message") << int(DriveWithAxis) << noMessage << "OK" << true << true;
        QTest::newRow("safety message") << int(DriveWithAxis) << message << "FAILED" << false << true;
        QTest::newRow("message no longer present") << int(DriveWithAxis) << goneMessage << "OK" << true << true;
        // The buffers belong to the drive, so the drive alone is enough to find the message.
        // Without a drive the item fails and hides itself even though the buffers on the control
        // are empty.
        QTest::newRow("no axis is not looked at") << int(DriveWithoutAxis) << message << "FAILED" << false << true;
        QTest::newRow("no drive") << int(NoDrive) << noMessage << "FAILED" << false << false;
        QTest::newRow("no test case") << int(NoTestCase) << none << "FAILED" << false << false;
    }

    void alarmActive()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_ACTIVE_ALARMS"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
    }

    void alarmActiveReadsTheBuffersWhenACounterChanges()
    {
        // The three parameters 944, 2121 and 9744 are on the hotlink, the message buffers are not.
        // The test walks through four steps that build on each other: first evaluation, a report
        // without a counter change, a report with one, and a clone. Each wait has to finish before
        // the next value is set, or two changes could fall into one report.
        Rig rig(DriveWithAxis);
        QVariantMap values{{"p:944", 1}, {"p:2121", 1}, {"p:9744", 1}};
        for (int i = 0; i < 8; ++i) {
            values.insert(QStringLiteral("p:9747[%1]").arg(i), 0);
            values.insert(QStringLiteral("p:9755[%1]").arg(i), 0);
        }
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_ACTIVE_ALARMS"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, "OK", true, true);

        // A new message without a changed counter is not read.
        machineData().setParam(long(kHandle), QStringLiteral("9747[0]"), 30600);
        // Changing the probe's variable makes the vector evaluate again while the three counters
        // stay as they are. That the item still shows OK, and that the drive still holds 0 for
        // "9747[0]", proves the buffer was not fetched.
        machineData().setVar(QStringLiteral("/nck/probe"), 1);
        QVERIFY(rig.waitForEvaluations(2));
        COMPARE_ITEM(item, "OK", true, true);
        QCOMPARE(rig.drive().getData(QStringLiteral("9747[0]")), QVariant(0));

        // The counter goes from 1 to 2, and this third evaluation fetches the buffers. The new
        // 30600 is then found both in the result and in the drive's stored data.
        machineData().setParam(long(kHandle), QStringLiteral("9744"), 2);
        QVERIFY(rig.waitForEvaluations(3));
        COMPARE_ITEM(item, "FAILED", false, true);
        // Compared as a number, so that the type in which the value came back from the control
        // does not matter.
        QCOMPARE(rig.drive().getData(QStringLiteral("9747[0]")).toLongLong(), 30600LL);

        // A clone reads the buffers on its first evaluation.
        QoPekStatusItemVector copy(rig.vector());
        // The message is cleared without changing a counter, so an item that had already seen
        // these counters would keep showing FAILED. The copy starts out with the FAILED value
        // taken from the original; it can reach OK only by reading the buffers itself.
        machineData().setParam(long(kHandle), QStringLiteral("9747[0]"), 0);
        copy.startHotlink(&rig.testCase());
        QCOMPARE(copy.count(), 1); // the probe is no catalogue item
        QTRY_COMPARE(shown(copy.getItem(0)), QStringLiteral("OK"));
    }

    // ------------------------------------------------------------ QoPekStatusMonitoringFunc

    void monitoringFunc_data()
    {
        addResultColumns();
        // The item stays enabled in each row and is visible as soon as there is a drive, so both
        // columns follow from the setup. A row gives only the parameter values and the text.
        auto row = [](const char* name, const QVariantMap& values, const char* text, int setup = DriveWithAxis) {
            QTest::newRow(name) << setup << values << QString::fromLatin1(text) << true << (setup >= DriveWithoutAxis);
        };
        // Parameter 9601 says which group of functions is enabled: bit 0 the basic ones, read from
        // 9772, and bit 2 the extended ones, read from 9722. Here 0x1 enables the basic group and
        // bit 1 of 9772 (0x2) gives "STO(BF)".
        row("STO(BF)", {{"p:9601", 1}, {"p:9772", 0x2}}, "STO(BF)");
        // 0x8001 has bits 0 and 15 set. Bit 0 gives "STO(SMM)", and bit 15, which is not enough to
        // change that, is the one the next row looks at.
        row("STO(SMM)", {{"p:9601", 0x4}, {"p:9722", 0x8001}}, "STO(SMM)");
        // 0x9000 is bit 15 with bit 12. Bit 12 gives "SDI pos.", which takes the place of SSM but
        // not of SLS: in the next row 0x1010, bits 4 and 12, still reads "SLS". Bit 13 alone
        // (0x2000) replaces the "-" of no function.
        row("SSM replaced by SDI pos.", {{"p:9601", 0x4}, {"p:9722", 0x9000}}, "SDI pos.");
        row("SLS not replaced", {{"p:9601", 0x4}, {"p:9722", 0x1010}}, "SLS");
        row("SDI neg. in place of -", {{"p:9601", 0x4}, {"p:9722", 0x2000}}, "SDI neg.");
        row("SPL", {{"p:9601", 0x4}, {"p:9722", 0x40}}, "SPL");
        // 9601 enables the basic group by bit 0 or by bit 3 on its own. With 0x8 the item reads
        // bit 6 of 9772 as "SS1(BF)"; with 0xC, bits 2 and 3 together, the basic group stays off
        // and bit 1 of 9772 is not shown.
        row("bit 3 alone enables basic", {{"p:9601", 0x8}, {"p:9772", 0x40}}, "SS1(BF)");
        row("bits 2 and 3 do not enable basic", {{"p:9601", 0xC}, {"p:9772", 0x2}}, "-");
        // Both groups are enabled by 0x5 and both report a function. The basic group is looked at
        // first, so "STO(BF)" wins over "STO(SMM)".
        row("row order", {{"p:9601", 0x5}, {"p:9772", 0x2}, {"p:9722", 0x1}}, "STO(BF)");
        row("extended not enabled", {{"p:9601", 0x1}, {"p:9722", 0x40}}, "-");
        row("9722 unreadable", {{"p:9601", 0x5}, {"p:9772", 0x40}}, "SS1(BF)");
        // Without 9601 neither group counts as enabled, so set bits in 9772 and 9722 lead to "-".
        // An unreadable 9722, in the row above, does not keep the basic group from being shown.
        row("9601 unreadable", {{"p:9772", 0x2}, {"p:9722", 0x1}}, "-");
        row("no drive", {{"p:9601", 1}, {"p:9772", 0x2}}, "-", NoDrive);
        row("no test case", none, "-", NoTestCase);
    }

    void monitoringFunc()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_MONITORING_FUNC"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
    }

    // ------------------------------------------------------------ QoPekStatusAxisPosititon

    void axisPosition_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<bool>("ncGlTest");
        QTest::addColumn<QVariantMap>("axisData");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("visible");

        // Values that differ in each place, so that a result tells where it came from: 10.5 is
        // encoder 1, 20.25 encoder 2, 45 the safe position, plus or minus 100 the first limits and
        // plus or minus 50 the second ones.
        const QVariantMap limits{{"md:$MA_POS_LIMIT_MINUS[0]", -100},    {"md:$MA_POS_LIMIT_MINUS2", -50},
                                 {"md:$MA_POS_LIMIT_PLUS[0]", 100},      {"md:$MA_POS_LIMIT_PLUS2", 50},
                                 {"/Nck/MachineAxis/measPos1[1]", 10.5}, {"/Nck/MachineAxis/measPos2[1]", 20.25},
                                 {"/Nck/MachineAxis/safemeaspos[1]", 45}};
        // Lays the row's values over the common ones. A row that leaves out encChoice therefore
        // has both positions and the limits readable, but not the choice between them.
        auto with = [&limits](const QVariantMap& more) {
            QVariantMap values = limits;
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                values.insert(it.key(), it.value());
            return values;
        };
        const QVariantMap modulo{
            {"$MA_ROT_IS_MODULO", true}, {"$MA_MODULO_RANGE", 360.0}, {"$MA_MODULO_RANGE_START", 0.0}};
        // "unit" is not a machine datum. The test slot turns this key into an attribute of the
        // lower limit and stores the other keys as axis data.
        const QVariantMap unitOnly{{"unit", "mm"}};

        QTest::newRow("encoder 1") << int(DriveWithAxis) << with({{"/Nck/MachineAxis/encChoice[1]", 1}}) << false
                                   << unitOnly << QVariant(10.5) << QVariant(-100.0) << QVariant(100.0) << "mm" << true;
        QTest::newRow("encoder 2") << int(DriveWithAxis) << with({{"/Nck/MachineAxis/encChoice[1]", 2}}) << false
                                   << QVariantMap() << QVariant(20.25) << QVariant(-100.0) << QVariant(100.0) << "-"
                                   << true;
        // With no known encoder neither measured position is taken, and the item shows 0.0. Limits
        // and unit do not depend on the encoder and stay.
        QTest::newRow("encoder unreadable") << int(DriveWithAxis) << limits << false << unitOnly << QVariant(0.0)
                                            << QVariant(-100.0) << QVariant(100.0) << "mm" << true;
        // Each PLC bit switches one side to its second limit and leaves the other alone: with
        // DB31.DBX12.2 the range is -50 to 100, with DB31.DBX12.3 it is -100 to 50.
        QTest::newRow("PLC plus bit: second lower limit")
            << int(DriveWithAxis) << with({{"/Nck/MachineAxis/encChoice[1]", 1}, {"DB31.DBX12.2", 1}}) << false
            << unitOnly << QVariant(10.5) << QVariant(-50.0) << QVariant(100.0) << "mm" << true;
        QTest::newRow("PLC minus bit: second upper limit")
            << int(DriveWithAxis) << with({{"/Nck/MachineAxis/encChoice[1]", 1}, {"DB31.DBX12.3", 1}}) << false
            << unitOnly << QVariant(10.5) << QVariant(-100.0) << QVariant(50.0) << "mm" << true;
        // For an NC-GL test on a modulo axis the safe position 45 is shown, although encoder 1 is
        // selected and reads 10.5. The limits are then the modulo range, from its start 0 to 0 +
        // 360. The next two rows take away one condition each and fall back to the encoder and the
        // position limits.
        QTest::newRow("NC-GL modulo axis")
            << int(DriveWithAxis) << with({{"/Nck/MachineAxis/encChoice[1]", 1}}) << true << modulo << QVariant(45.0)
            << QVariant(0.0) << QVariant(360.0) << "-" << true;
        QTest::newRow("NC-GL, no modulo")
            << int(DriveWithAxis) << with({{"/Nck/MachineAxis/encChoice[1]", 1}}) << true << QVariantMap()
            << QVariant(10.5) << QVariant(-100.0) << QVariant(100.0) << "-" << true;
        QTest::newRow("modulo, no NC-GL test")
            << int(DriveWithAxis) << with({{"/Nck/MachineAxis/encChoice[1]", 1}}) << false << modulo << QVariant(10.5)
            << QVariant(-100.0) << QVariant(100.0) << "-" << true;
        // An item that was not evaluated in full keeps an invalid value, limits of 0 and an empty
        // unit. The empty unit differs from "-", which is shown when the axis is there but has no
        // unit.
        QTest::newRow("no axis") << int(DriveWithoutAxis) << limits << false << QVariantMap() << QVariant()
                                 << QVariant(0) << QVariant(0) << "" << false;
        QTest::newRow("no drive") << int(NoDrive) << limits << false << QVariantMap() << QVariant() << QVariant(0)
                                  << QVariant(0) << "" << false;
    }

    void axisPosition()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(bool, ncGlTest);
        QFETCH(QVariantMap, axisData);
        QFETCH(QVariant, value);
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        QFETCH(QString, unit);
        QFETCH(bool, visible);
        Rig rig(setup);
        applyValues(values);
        rig.test().setIsNcGlTest(ncGlTest);
        // The configured lower limit has to be there for its unit attribute. The value equals the
        // live one, so this entry does not influence which limit is shown.
        rig.axis().setData(QStringLiteral("$MA_POS_LIMIT_MINUS"), -100);
        for (auto it = axisData.cbegin(); it != axisData.cend(); ++it) {
            if (it.key() == QLatin1String("unit"))
                rig.axis().setAttribute(QStringLiteral("$MA_POS_LIMIT_MINUS"), QStringLiteral("physUnit"),
                                        it.value().toString());
            else
                rig.axis().setData(it.key(), it.value());
        }
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_AXIS_POSITION"));
        // Link items that hold the machine data's names followed by "[", as the
        // machine-data service gives them for the first limit.
        QVERIFY(rig.evaluate(item, {"$MA_POS_LIMIT_MINUS[0]", "$MA_POS_LIMIT_PLUS[0]"}));
        const QoPekStatusItemInfo& info = item->getStatusItemInfo();
        QCOMPARE(info.m_vValue, value);
        QCOMPARE(info.m_Limit.vLow, low);
        QCOMPARE(info.m_Limit.vHigh, high);
        // The limits count as set in the same rows in which the item is visible, that is with both
        // drive and axis. The enabled state is true throughout: a position cannot fail.
        QCOMPARE(info.m_Limit.bSet, visible);
        QCOMPARE(info.m_szUnit, unit);
        QVERIFY(item->isStatusEnabled());
        QCOMPARE(item->isVisible(), visible);
    }

    // ------------------------------------------------------------ QoPekStatusBitChecker

    void bitChecker_data()
    {
        addResultColumns();
        QTest::addColumn<QStringList>("bits"); // "param=expected"
        QTest::addColumn<QString>("excludedBy");  // the subtype rule that excludes the test's "B_PS"
        QTest::addColumn<bool>("clone");          // evaluated: the factory's clone of the item made so

        // The optional arguments come last so that a plain bit row stays short. The row streams
        // them in the column order of the table, which differs from the order of the parameters.
        auto row = [](const char* name, const QVariantMap& values, const QStringList& bits, const char* value,
                      bool enabled, bool visible, int setup = DriveWithAxis, const char* excluded = "",
                      bool clone = false) {
            QTest::newRow(name) << setup << values << QString::fromLatin1(value) << enabled << visible << bits
                                << QString::fromLatin1(excluded) << clone;
        };
        // Nothing to check means nothing that can fail, so an item without bits is fulfilled and
        // visible.
        row("no bits", none, {}, "OK", true, true);
        row("9722.4 wanted set, clear", {{"p:9722", 0}}, {"9722.4=1"}, "FAILED", false, true);
        // 0x10 is bit 4 of the word. The number behind the point is the bit, the number behind "="
        // the state it must have.
        row("9722.4 wanted set, set", {{"p:9722", 0x10}}, {"9722.4=1"}, "OK", true, true);
        row("wanted clear, clear", {{"/nck/word", 0x10}}, {"/nck/word.3=0"}, "OK", true, true);
        row("bit 31 of an unsigned word", {{"/nck/word", 2147483648u}}, {"/nck/word.31=1"}, "OK", true, true);
        // An entry whose name has no point fails the item, also when the bit before it passed.
        // This is stricter than for a bad bit number or an unreadable value, which are passed over
        // as the rows below show.
        row("no point", {{"p:9722", 0x10}}, {"9722=1"}, "FAILED", false, true);
        row("no point after a passing bit", {{"p:9722", 0x10}}, {"9722.4=1", "9722=1"}, "FAILED", false, true);
        row("later bit fails", {{"p:9722", 0x10}}, {"9722.4=1", "9722.0=1"}, "FAILED", false, true);
        // An entry that cannot be checked has no vote: the unreadable word, bit 32 and bit -1 are
        // skipped, and the remaining entries decide. When no entry remains, as with "9722.-1", the
        // item is fulfilled.
        row("unreadable value skipped", {{"p:9722", 0x10}}, {"/nck/missing.0=1", "9722.4=1"}, "OK", true, true);
        row("bit 32 skipped", {{"p:9722", 0x10}}, {"9722.32=1", "9722.4=1"}, "OK", true, true);
        row("negative bit skipped", {{"p:9722", 0x10}}, {"9722.-1=1"}, "OK", true, true);
        // Bit 4 is clear although it is wanted set, so the bit check alone would give FAILED. An
        // exclusion by subtype comes before it and gives a hidden item that counts as fulfilled,
        // which keeps it from spoiling the overall result.
        row("excluded subtype", {{"p:9722", 0}}, {"9722.4=1"}, "OK", true, false, DriveWithAxis, "extended");
        row("excluded as not SBC", {{"p:9722", 0}}, {"9722.4=1"}, "OK", true, false, DriveWithAxis, "sbc");
        row("excluded by a filter", {{"p:9722", 0}}, {"9722.4=1"}, "OK", true, false, DriveWithAxis, "filter");
        // A clone (as every new instance's) decides as the item it was made from.
        row("clone, bits", {{"p:9722", 0}}, {"9722.4=1"}, "FAILED", false, true, DriveWithAxis, "", true);
        row("clone, excluded subtype", {{"p:9722", 0}}, {"9722.4=1"}, "OK", true, false, DriveWithAxis, "extended",
            true);
        row("clone, excluded as not SBC", {{"p:9722", 0}}, {"9722.4=1"}, "OK", true, false, DriveWithAxis, "sbc",
            true);
        row("clone, excluded by a filter", {{"p:9722", 0}}, {"9722.4=1"}, "OK", true, false, DriveWithAxis, "filter",
            true);
        // Unlike an excluded item, one without a drive or a test case is hidden and not fulfilled.
        row("no drive", none, {}, "FAILED", false, false, NoDrive);
        row("no test case", none, {}, "FAILED", false, false, NoTestCase);
    }

    void bitChecker()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(QStringList, bits);
        QFETCH(QString, excludedBy);
        QFETCH(bool, clone);
        Rig rig(setup);
        applyValues(values);
        // The subtype "B_PS" is selected in each row. It matters only together with a rule:
        // extended, SBC, or the filter that asks for "E_PS" in the same selection.
        rig.testCase().selections.insert(QStringLiteral("SubType"), QStringLiteral("B_PS"));
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_BIT_CHECK"));
        // Splits "9722.4=1" at the equals sign into the name "9722.4" and the wanted state 1. An
        // entry without a point, such as "9722=1", still splits the same way and reaches the item
        // as "9722".
        for (const QString& bit : bits)
            item->setBit({bit.section(QLatin1Char('='), 0, 0), bit.section(QLatin1Char('='), 1).toInt()});
        if (excludedBy == QLatin1String("extended"))
            item->setIsExtended(true);
        else if (excludedBy == QLatin1String("sbc"))
            item->setIsSBC(true);
        else if (excludedBy == QLatin1String("filter"))
            item->setOnlyForSubType({QStringLiteral("E_PS"), QStringLiteral("SubType")});
        // The unique_ptr deletes the original at the end of this block, before the clone is
        // evaluated. The clone must therefore carry its own bits and subtype rules and cannot lean
        // on the item it was made from.
        if (clone) {
            std::unique_ptr<QoPekStatusItemBase> reference(item);
            item = QoStatusItemFactory::getNewStatusItem(reference->getType(), reference.get());
            QVERIFY(item);
        }
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
    }

    // ------------------------------------------------------------ QoPekStatusJogMode

    void jogMode_data()
    {
        addResultColumns();
        // These are the fallback paths for unit 1 and channel 1. The Rig registers no current test
        // with a logic, so the item does not look up other numbers and the values must be set
        // here.
        const QString opmode = QStringLiteral("/bag/state/opmode[U1]");
        const QString machFunc = QStringLiteral("/Channel/State/machFunc[u1]");
        // The item is fulfilled when both the mode and the machine function read 0. An unreadable
        // one of the two fails the item, so a missing value is not taken for 0.
        QTest::newRow("JOG") << int(DriveWithAxis) << QVariantMap{{opmode, 0}, {machFunc, 0}} << "OK" << true << true;
        QTest::newRow("JOG, function 3") << int(DriveWithAxis) << QVariantMap{{opmode, 0}, {machFunc, 3}} << "FAILED"
                                         << false << true;
        QTest::newRow("other mode") << int(DriveWithAxis) << QVariantMap{{opmode, 1}, {machFunc, 0}} << "FAILED"
                                    << false << true;
        QTest::newRow("mode unreadable") << int(DriveWithAxis) << QVariantMap{{machFunc, 0}} << "FAILED" << false
                                         << true;
        QTest::newRow("function unreadable")
            << int(DriveWithAxis) << QVariantMap{{opmode, 0}} << "FAILED" << false << true;
        // Mode 1 would fail the item, yet without an axis it is fulfilled and hidden. Without a
        // drive it is the other way round: the values are good, and the item is hidden and fails.
        QTest::newRow("no axis") << int(DriveWithoutAxis) << QVariantMap{{opmode, 1}} << "OK" << true << false;
        QTest::newRow("no drive") << int(NoDrive) << QVariantMap{{opmode, 0}, {machFunc, 0}} << "FAILED" << false
                                  << false;
        QTest::newRow("no test case") << int(NoTestCase) << none << "FAILED" << false << false;
    }

    void jogMode()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_JOG_MODE"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
    }

    void jogModeVariables_data()
    {
        QTest::addColumn<QVariantMap>("values");
        // The reply limit cuts the answer to the item's one read of two values. -1 is kept apart
        // from 0 because an empty reply is a case of its own.
        QTest::addColumn<int>("replyLimit"); // values in the read's reply; -1: all
        QTest::addColumn<bool>("currentTest");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("failingPath");

        // The two numbers differ so that they cannot be swapped unnoticed: ActBag 2 goes into
        // "opmode[U2]" and channel 3 into "machFunc[u3]".
        const QVariantMap both{{"/Nck/Nck/ActBag", 2}, {"/Nck/MachineAxis/chanNoAxisIsActive[1]", 3}};
        const QStringList defaults{"/bag/state/opmode[U1]", "/Channel/State/machFunc[u1]"};
        QTest::newRow("read") << both << -1 << true
                              << QStringList{"/bag/state/opmode[U2]", "/Channel/State/machFunc[u3]"} << QString();
        // A fault on one of the two paths loses both numbers. The path is given in lower case
        // although the value is set under "/Nck/Nck/ActBag"; the fault has to match regardless of
        // case for this row to work.
        QTest::newRow("read fails") << both << -1 << true << defaults << QStringLiteral("/nck/nck/actbag");
        // One value would be enough for the unit, but the item does not mix a read number with a
        // default: with an incomplete reply both paths stay at 1.
        QTest::newRow("reply with one value") << both << 1 << true << defaults << QString();
        QTest::newRow("empty reply") << both << 0 << true << defaults << QString();
        QTest::newRow("no current test") << both << -1 << false << defaults << QString();
    }

    void jogModeVariables()
    {
        QFETCH(QVariantMap, values);
        QFETCH(int, replyLimit);
        QFETCH(bool, currentTest);
        QFETCH(QStringList, variables);
        QFETCH(QString, failingPath);
        // The item finds the axis through the current test of the logic and not through a test
        // case handed to it, so the Rig is of no use here. Axis, tree and logic are built by hand,
        // and the logic comes last so that it is destroyed before the axis its test case points
        // to.
        QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(kAxis, QStringLiteral("X1"), QStringLiteral("X1"));
        QoPekAxis axis(&axisRecord);
        HmiTree tree; // resets the simulated control
        applyValues(values);
        QoPekLogic logic(nullptr);
        QoPekLogicPriv* d = QoPekLogicTestPeer::priv(logic);
        auto* pTest = new QoPekTest(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        d->m_Tests.append(pTest);
        auto* pCase = new FakeTestCase(pTest);
        pCase->setDriveAndAxis(nullptr, &axis);
        pTest->setTestBasePtr(pCase);
        // The list holds one test, so index 0 selects it and -1 means that none is current.
        d->m_iCurrentTest = currentTest ? 0 : -1;
        // Reply limit and path fault have to be in place before the item is asked for its
        // variables, because it reads the two numbers for that answer. They follow applyValues, so
        // they do not disturb the setup itself.
        if (replyLimit >= 0)
            machineData().limitNextReplies(replyLimit);
        if (!failingPath.isEmpty())
            QoSim::control().injectPathFault(failingPath, QoSim::SIM_ERR_GENERAL);
        std::unique_ptr<QoPekStatusItemBase> item(make(QStringLiteral("SHOW_JOG_MODE")));
        QCOMPARE(item->getHotlinkVariables(), variables);
    }

    // ------------------------------------------------------------ QoPekStatusSbhActive

    void sbhActive_data()
    {
        addResultColumns();
        // Word 2 of the NC side and word 2 of the drive side, both for axis 1. The item is
        // fulfilled only if bit 1 (0x2) is set in both.
        const QString nc2 = QStringLiteral("/nck/machineaxis/safeOutputSig2[1]");
        const QString drive2 = QStringLiteral("/nck/machineaxis/safeOutputSigDrive2[1]");
        QTest::newRow("both") << int(DriveWithAxis) << QVariantMap{{nc2, 0x2}, {drive2, 0x2}} << "OK" << true << true;
        // 0x3 is bits 0 and 1, 0x1006 is bits 1, 2 and 12. Both contain bit 1, and what else is
        // set must not matter, so a comparison of the whole word with 0x2 would fail this row.
        QTest::newRow("with other bits") << int(DriveWithAxis) << QVariantMap{{nc2, 0x3}, {drive2, 0x1006}} << "OK"
                                         << true << true;
        QTest::newRow("NC only") << int(DriveWithAxis) << QVariantMap{{nc2, 0x2}, {drive2, 0}} << "FAILED" << false
                                 << true;
        QTest::newRow("drive only") << int(DriveWithAxis) << QVariantMap{{nc2, 0}, {drive2, 0x2}} << "FAILED" << false
                                    << true;
        QTest::newRow("unreadable") << int(DriveWithAxis) << none << "FAILED" << false << true;
        // The item needs the two words and a test case, not the drive.
        QTest::newRow("no drive is not looked at")
            << int(NoDrive) << QVariantMap{{nc2, 0x2}, {drive2, 0x2}} << "OK" << true << true;
        // Without a test case the item fails but is visible, where SHOW_JOG_MODE and
        // SHOW_DRV_ACCESS hide themselves.
        QTest::newRow("no test case") << int(NoTestCase) << none << "FAILED" << false << true;
    }

    void sbhActive()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_SBH_ACTIVE"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
    }

    // ------------------------------------------------------------ the three signal-bit items

    void signalBitItems_data()
    {
        // Three classes that test a single bit, in one table. The last column holds the bit
        // itself, because two of the three are fulfilled when it is clear, so value and bit point
        // in opposite directions for them.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("before"); // variables another item keeps on the hotlink first
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("bitSet");

        const QString sig = QStringLiteral("/nck/machineaxis/safeOutputSig[1]");
        const QString sig2 = QStringLiteral("/nck/machineaxis/safeOutputSig2[1]");
        // "safeOutputSig" is the beginning of "safeOutputSig2". A lookup that compared only the
        // start of the name would take word 2 when it comes first on the hotlink, so the probe
        // puts it there. Word 1 is then 0 and word 2 is 0x80, and a mix-up would turn FAILED into
        // OK.
        const QStringList sig2First{QStringLiteral("/nck/machineaxis/safeOutputSig2[#AX_NR#]")};
        auto row = [](const char* name, const char* key, const QVariantMap& values, const char* value, bool bitSet,
                      const QStringList& before = QStringList()) {
            QTest::newRow(name) << QString::fromLatin1(key) << values << before << QString::fromLatin1(value) << bitSet;
        };
        // An unreadable word counts as a clear bit for all three classes. For the two "inactive"
        // items that means fulfilled, for the safe reference it means not fulfilled.
        row("SH inactive, unreadable", "SHOW_SH_INACTIVE", none, "OK", false);
        // The two "inactive" items share word 2 and differ in the bit: 0x1000 is bit 12 for SH,
        // 0x2 is bit 1 for SBH. Each is also tested with the other's bit, which must leave it
        // fulfilled.
        row("SH inactive, bit 12", "SHOW_SH_INACTIVE", {{sig2, 0x1000}}, "FAILED", true);
        row("SH inactive, bit 1", "SHOW_SH_INACTIVE", {{sig2, 0x2}}, "OK", false);
        row("SBH inactive, unreadable", "SHOW_SBH_INACTIVE", none, "OK", false);
        row("SBH inactive, bit 1", "SHOW_SBH_INACTIVE", {{sig2, 0x2}}, "FAILED", true);
        row("SBH inactive, bit 12", "SHOW_SBH_INACTIVE", {{sig2, 0x1000}}, "OK", false);
        row("safe referenced, unreadable", "SHOW_SAFE_REFERENCED", none, "FAILED", false);
        row("safe referenced, bit 7", "SHOW_SAFE_REFERENCED", {{sig, 0x80}}, "OK", true);
        // 0x7F sets bits 0 to 6 and leaves bit 7 clear, so the neighbours of the tested bit do not
        // count.
        row("safe referenced, other bits", "SHOW_SAFE_REFERENCED", {{sig, 0x7F}}, "FAILED", false);
        // Signals 2 on the hotlink before signals 1 must not answer for signals 1.
        row("safe referenced, signals 2 first", "SHOW_SAFE_REFERENCED", {{sig, 0}, {sig2, 0x80}}, "FAILED", false,
            sig2First);
        row("safe referenced, signals 2 first, set", "SHOW_SAFE_REFERENCED", {{sig, 0x80}, {sig2, 0}}, "OK", true,
            sig2First);
    }

    void signalBitItems()
    {
        QFETCH(QString, key);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, before);
        QFETCH(QString, value);
        QFETCH(bool, bitSet);
        Rig rig(DriveWithAxis); // the test case is not used
        applyValues(values);
        QoPekStatusItemBase* item = make(key);
        QVERIFY(rig.evaluate(item, before));
        COMPARE_ITEM(item, value, value == QLatin1String("OK"), true);
        // The return value is the state of the bit and not whether the item is fulfilled:
        // SHOW_SH_INACTIVE with bit 12 set returns true and shows FAILED. Passing no test case
        // also shows that these classes do without one.
        QCOMPARE(item->updateStatus(nullptr), bitSet);
    }

    // ------------------------------------------------------------ QoPekStatusValue

    void configuredValue_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QVariantMap>("driveData");
        QTest::addColumn<QString>("unitAttribute"); // on "9534[0]"; empty: none
        QTest::addColumn<QStringList>("bits");
        QTest::addColumn<bool>("excludedSubtype");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("visible");

        // These are values stored at the drive object, not on the control. 9601 is 1, so bit 0 is
        // set and the others are clear; 9602 is a text that cannot be read as a number.
        const QVariantMap data{{"9534[0]", 12.5}, {"9601", 1}, {"9602", "abc"}};
        auto row = [&data](const char* name, const QStringList& bits, const char* value, const char* unit, bool visible,
                           const char* unitAttribute = "mm", bool excluded = false, int setup = DriveWithAxis) {
            QTest::newRow(name) << setup << data << QString::fromLatin1(unitAttribute) << bits << excluded
                                << QString::fromLatin1(value) << QString::fromLatin1(unit) << visible;
        };
        row("no bits", {}, "12.5", "mm", true);
        // An empty attribute argument means that no unit attribute is set. The unit then stays as
        // it was, empty, and does not become the "-" that the position items show.
        row("no unit attribute keeps the unit", {}, "12.5", "", true, "");
        row("bit as wanted", {"9601.0=1"}, "12.5", "mm", true);
        // Here the bits are a condition for showing the value and not a result. A bit that is not
        // as wanted leaves the value invalid and hides the item, but the item stays enabled, so
        // the overall result is not affected.
        row("bit not as wanted", {"9601.0=0"}, "<invalid>", "", false);
        row("no point", {"9601=1"}, "<invalid>", "", false);
        // Entries that cannot be checked are passed over as in the bit checker: a text, an absent
        // parameter, or bit 32. An entry without a point, in the row above, withholds the value.
        row("entry that is no number skipped", {"9602.0=1"}, "12.5", "mm", true);
        row("absent entry skipped", {"9999.0=1"}, "12.5", "mm", true);
        row("bit 32 skipped", {"9601.32=0"}, "12.5", "mm", true);
        row("excluded subtype", {}, "<invalid>", "", false, "mm", true);
        row("no drive", {}, "<invalid>", "", false, "mm", false, NoDrive);
        row("no test case", {}, "<invalid>", "", false, "mm", false, NoTestCase);
    }

    void configuredValue()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, driveData);
        QFETCH(QString, unitAttribute);
        QFETCH(QStringList, bits);
        QFETCH(bool, excludedSubtype);
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(bool, visible);
        Rig rig(setup);
        for (auto it = driveData.cbegin(); it != driveData.cend(); ++it)
            rig.drive().setData(it.key(), it.value());
        // The attribute is written "Unit", in one of several spellings used by the tests; the
        // items must recognise it regardless of case.
        if (!unitAttribute.isEmpty())
            rig.drive().setAttribute(QStringLiteral("9534[0]"), QStringLiteral("Unit"), unitAttribute);
        // The live value of the same parameter is not what the item shows.
        machineData().setParam(long(kHandle), QStringLiteral("9534[0]"), 99);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_VALUE"));
        item->setValueSource(QStringLiteral("9534[0]"));
        for (const QString& bit : bits)
            item->setBit({bit.section(QLatin1Char('='), 0, 0), bit.section(QLatin1Char('='), 1).toInt()});
        // The filter asks for "E_PS" in the selection "SubType", and the test case has no answer
        // to that selection here. A missing answer does not match, so the item is excluded.
        if (excludedSubtype)
            item->setOnlyForSubType({QStringLiteral("E_PS"), QStringLiteral("SubType")});
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, true, visible);
        QCOMPARE(item->getStatusItemInfo().m_szUnit, unit);
    }

    // ------------------------------------------------------------ QoPekStatusSgLevel, QoPekStatusSlsLevel

    void driveLevelItems_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("value");

        // Both classes read the level from the same bits of 9722 and differ in the prefix of the
        // text, so each value is run through both.
        const struct
        {
            const char* key;
            const char* prefix;
        } items[] = {{"SHOW_SG_LEVEL", "SG"}, {"SHOW_SLS_LEVEL", "SLS"}};
        for (const auto& entry : items) {
            const QString key = QString::fromLatin1(entry.key);
            const QString prefix = QString::fromLatin1(entry.prefix);
            auto row = [&](const char* name, const QVariantMap& values, const QString& value) {
                // The key is part of the row name because both classes use the same short names,
                // and a failing row could otherwise not be told apart.
                QTest::newRow(qPrintable(key + QLatin1Char(' ') + QLatin1String(name))) << key << values << value;
            };
            // "#" stands for a level that could not be read, while "PEK_NONE" is a level that was
            // read and says that none is active. No TextService exists in this test, so the id
            // appears instead of its text.
            row("unreadable", none, "#");
            row("0", {{"p:9722", 0}}, "PEK_NONE");
            // 0x600 sets bits 9 and 10, which hold the level number, but leaves bit 4 clear. Bit 4
            // says whether the function is active at all, so the number is not looked at.
            row("bit 4 clear", {{"p:9722", 0x600}}, "PEK_NONE");
            row("0x10", {{"p:9722", 0x10}}, prefix + "1");
            // With bit 4 set, bits 9 and 10 give the level less one: 0x210 has bit 9, which is 1,
            // and shows level 2; 0x410 has bit 10, which is 2, and shows level 3; 0x610 has both
            // and shows level 4.
            row("0x210", {{"p:9722", 0x210}}, prefix + "2");
            row("0x410", {{"p:9722", 0x410}}, prefix + "3");
            row("0x610", {{"p:9722", 0x610}}, prefix + "4");
            // -1 has every bit set and would read as level 4. A negative value is treated like an
            // unreadable one.
            row("negative", {{"p:9722", -1}}, "#");
        }
    }

    void driveLevelItems()
    {
        QFETCH(QString, key);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        Rig rig(DriveWithAxis);
        applyValues(values);
        QoPekStatusItemBase* item = make(key);
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, true, true);
        // These items inform and do not judge: they are enabled in each row, and updateStatus
        // returns false whatever the level is.
        QCOMPARE(item->updateStatus(nullptr), false);
    }

    // ------------------------------------------------------------ QoPekStatusGearStep

    void gearStep_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QVariantMap>("values");
        // The marker is -100 because -1 is an index that the test case can really answer, with a
        // row of its own below.
        QTest::addColumn<int>("index"); // -100: the test case does not answer
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("textId");
        QTest::addColumn<bool>("visible");

        const QString defaultId = QStringLiteral("PEK_STATE_POS_GEAR_STEP_ACTIVE");
        // The step stands in the bits from 24 upwards: 1 << 24 is step 1, which agrees with index
        // 1. The text counts from 1, so it reads "gear 2 active". In the next row the text follows
        // the selected index 0 and not the step of the drive.
        QTest::newRow("agree") << int(DriveWithAxis) << QVariantMap{{"p:9720", 1 << 24}} << 1 << "OK"
                               << "gear 2 active" << true;
        QTest::newRow("differ") << int(DriveWithAxis) << QVariantMap{{"p:9720", 1 << 24}} << 0 << "FAILED"
                                << "gear 1 active" << true;
        // The lower 24 bits are filled with ones to show that they are masked out: 7 remains and
        // agrees with index 7, shown as gear 8.
        QTest::newRow("step 7, other bits")
            << int(DriveWithAxis) << QVariantMap{{"p:9720", (7 << 24) | 0xFFFFFF}} << 7 << "OK"
            << "gear 8 active" << true;
        // A negative index names no gear. The item shows "---" as its text and hides itself, and
        // the value is FAILED because -1 differs from step 1.
        QTest::newRow("negative index") << int(DriveWithAxis) << QVariantMap{{"p:9720", 1 << 24}} << -1 << "FAILED"
                                        << "---" << false;
        QTest::newRow("no answer: index 0") << int(DriveWithAxis) << QVariantMap{{"p:9720", 0}} << -100 << "OK"
                                            << "gear 1 active" << true;
        // With nothing read the text id stays the default; it has not been replaced by a gear text
        // yet. The same holds without a test case, where there is no value either.
        QTest::newRow("unreadable") << int(DriveWithAxis) << none << 1 << "#" << defaultId << false;
        QTest::newRow("no test case") << int(NoTestCase) << none << 1 << "<invalid>" << defaultId << false;
    }

    void gearStep()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(QString, textId);
        QFETCH(bool, visible);
        // Has to come before the Rig and applyValues: HmiTree resets the simulated control, as
        // jogModeVariables notes, and would wipe the handle and the values set earlier.
        TextService texts;
        Rig rig(setup);
        applyValues(values);
        if (index != -100)
            rig.testCase().selectIndexes.insert(QStringLiteral("GearList"), index);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_GEAR_STEP"));
        QVERIFY(rig.evaluate(item));
        // The item stays enabled even when it shows FAILED. overallResult relies on this with its
        // gear step row.
        COMPARE_ITEM(item, value, true, visible);
        QCOMPARE(item->getStatusItemInfo().m_szTextID, textId);
    }

    // ------------------------------------------------------------ QoPekStatusPosAdjustReference

    void posAdjustReference_data()
    {
        addResultColumns();
        QTest::addColumn<QString>("textId");
        const QString ref = QStringLiteral("/Nck/MachineAxis/refPtStatus[1]");
        const QString drive = QStringLiteral("PEK_STATE_DRIVE_REFERENCE");
        const QString axis = QStringLiteral("PEK_STATE_AXIS_REFERENCE");
        // The text id is part of each row because the item chooses between drive and axis
        // referencing, and the text is what tells which one it judged.
        auto row = [](const char* name, int setup, const QVariantMap& values, const char* value, bool enabled,
                      bool visible, const QString& textId) {
            QTest::newRow(name) << setup << values << QString::fromLatin1(value) << enabled << visible << textId;
        };
        // 0x800004 is bits 23 and 2 of 9501. Both together select referencing by the drive, and
        // bit 23 of 9722 (0x800000) then says whether it is referenced. The next row sets each bit
        // below 23 (0x7FFFFF) and still fails.
        row("drive, referenced", DriveWithAxis, {{"p:9501", 0x800004}, {"p:9722", 0x800000}}, "OK", true, true, drive);
        row("drive, not referenced", DriveWithAxis, {{"p:9501", 0x800004}, {"p:9722", 0x7FFFFF}}, "FAILED", false, true,
            drive);
        // Bit 1 of 9501 selects the drive on its own. The row has no axis, which shows that this
        // branch does not need one.
        row("drive by bit 1", DriveWithoutAxis, {{"p:9501", 0x2}, {"p:9722", 0x800000}}, "OK", true, true, drive);
        row("drive, 9722 unreadable", DriveWithAxis, {{"p:9501", 0x2}}, "FAILED", false, true, drive);
        // Bit 2 without bit 23, or bit 23 without bit 2 as in the next row, is not enough for the
        // drive, so the axis status decides. Status 2 fails and status 3 passes: bit 1 asks for a
        // reference and bit 0 says that it is there.
        row("axis must be referenced", DriveWithAxis, {{"p:9501", 0x4}, {ref, 2}}, "FAILED", false, true, axis);
        row("axis referenced", DriveWithAxis, {{"p:9501", 0x800000}, {ref, 3}}, "OK", true, true, axis);
        // Status 1 has bit 1 clear, so nothing is asked of the axis. The item is fulfilled, hidden
        // and left without a text. An unreadable status and a missing axis end the same way.
        row("axis needs no referencing", DriveWithAxis, {{"p:9501", 0x4}, {ref, 1}}, "OK", true, false, QString());
        row("axis status unreadable", DriveWithAxis, {{"p:9501", 0x4}}, "OK", true, false, QString());
        row("no axis", DriveWithoutAxis, {{"p:9501", 0x4}, {ref, 2}}, "OK", true, false, QString());
        // Without 9501 the item cannot choose a branch. It fails, hides itself and keeps the
        // default text of the drive, unlike the rows above, which clear the text.
        row("9501 unreadable", DriveWithAxis, {{ref, 2}}, "FAILED", false, false, drive);
        row("no drive", NoDrive, {{"p:9501", 0x2}}, "FAILED", false, false, drive);
        row("no test case", NoTestCase, none, "FAILED", false, false, drive);
    }

    void posAdjustReference()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(QString, textId);
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_POSADJ_REFERENCE"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
        QCOMPARE(item->getStatusItemInfo().m_szTextID, textId);
    }

    // ------------------------------------------------------------ QoPekStatusSe_X_Active

    void seXActive_data()
    {
        addResultColumns();
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("textId");
        const QString in = QStringLiteral("/nck/machineaxis/safeInputSig[1]");
        const QString se1 = QStringLiteral("PEK_STATE_SE1_ACTIVE");
        const QString se2 = QStringLiteral("PEK_STATE_SE2_ACTIVE");
        // The enabled column follows from the value, since this item is enabled exactly when it
        // shows OK.
        auto row = [](const char* name, int setup, const QVariantMap& values, const QString& answer, const char* value,
                      bool visible, const QString& textId) {
            QTest::newRow(name) << setup << values << QString::fromLatin1(value)
                                << (QLatin1String(value) == QLatin1String("OK")) << visible << answer << textId;
        };
        // Bit 12 of the input word tells the active set: clear is SE1, set is SE2. An empty answer
        // counts as "SE1", so a word of 0 agrees with it.
        row("empty answer, SE1 active", DriveWithAxis, {{in, 0}}, "", "OK", true, se1);
        row("SE1 wanted, SE2 active", DriveWithAxis, {{in, 0x1000}}, "SE1", "FAILED", true, se1);
        // 0x1001 adds bit 0 to bit 12 and changes nothing; bit 12 alone decides.
        row("SE2 wanted, SE2 active", DriveWithAxis, {{in, 0x1001}}, "SE2", "OK", true, se2);
        // The answer is compared with its exact spelling. What is neither empty nor "SE1" means
        // the second set, and that includes "se1" and a selection without an answer.
        row("se1 is the second set", DriveWithAxis, {{in, 0}}, "se1", "FAILED", true, se2);
        row("no answer is the second set", DriveWithAxis, {{in, 0x1000}}, kNone, "OK", true, se2);
        // An unreadable word counts as 0, which means SE1 is active, so the item is fulfilled. The
        // missing drive makes no difference to it.
        row("unreadable", NoDrive, none, "SE1", "OK", true, se1);
        row("no test case", NoTestCase, none, "SE2", "FAILED", false, se1);
    }

    void seXActive()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(QString, answer);
        QFETCH(QString, textId);
        Rig rig(setup);
        applyValues(values);
        rig.select(QStringLiteral("SePosition"), answer);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_SE_X_ACTIVE"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
        QCOMPARE(item->getStatusItemInfo().m_szTextID, textId);
    }

    // ------------------------------------------------------------ QoPekStatusSeLimit

    void seLimit_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("limitType");
        QTest::addColumn<QVariant>("value");

        // Two selections pick one of four limits. The position chooses index 0 for "" or "SE1" and
        // index 1 otherwise; the limit type chooses the upper limit for "" or "SE_UPPER_POSITIVE"
        // and the lower one otherwise.
        QTest::newRow("empty answers: first upper") << int(DriveWithAxis) << ""
                                                    << "" << QVariant(100);
        QTest::newRow("SE1 upper") << int(DriveWithAxis) << "SE1"
                                   << "SE_UPPER_POSITIVE" << QVariant(100);
        QTest::newRow("SE1, other type: lower") << int(DriveWithAxis) << "SE1"
                                                << "SE_LOWER" << QVariant(-100);
        QTest::newRow("type unanswered keeps SE1: lower") << int(DriveWithAxis) << "SE1" << kNone << QVariant(-100);
        QTest::newRow("SE2 upper") << int(DriveWithAxis) << "SE2"
                                   << "" << QVariant(200);
        // Each unanswered selection takes its second choice on its own, which leads to the lower
        // limit of set 2, -200.
        QTest::newRow("nothing answered: second lower") << int(DriveWithAxis) << kNone << kNone << QVariant(-200);
        // The test leaves this entry out of the axis data. The value is then invalid, but the item
        // is still enabled and visible, because drive and axis are there.
        QTest::newRow("absent entry") << int(DriveWithAxis) << "SE2"
                                      << "SE_LOWER" << QVariant();
        QTest::newRow("no axis") << int(DriveWithoutAxis) << "SE1"
                                 << "" << QVariant();
        QTest::newRow("no drive") << int(NoDrive) << "SE1"
                                  << "" << QVariant();
        QTest::newRow("no test case") << int(NoTestCase) << "SE1"
                                      << "" << QVariant();
    }

    void seLimit()
    {
        QFETCH(int, setup);
        QFETCH(QString, position);
        QFETCH(QString, limitType);
        QFETCH(QVariant, value);
        Rig rig(setup);
        rig.axis().setData(QStringLiteral("$MA_SAFE_POS_LIMIT_PLUS[0]"), 100);
        rig.axis().setData(QStringLiteral("$MA_SAFE_POS_LIMIT_MINUS[0]"), -100);
        rig.axis().setData(QStringLiteral("$MA_SAFE_POS_LIMIT_PLUS[1]"), 200);
        // The second lower limit is withheld whenever the row asks for "SE_LOWER". The SE1 row
        // with that type is not touched by this, since it reads index 0.
        if (limitType != QLatin1String("SE_LOWER"))
            rig.axis().setData(QStringLiteral("$MA_SAFE_POS_LIMIT_MINUS[1]"), -200);
        rig.select(QStringLiteral("SePosition"), position);
        rig.select(QStringLiteral("SeLimitType"), limitType);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_SE_LIMIT"));
        QVERIFY(rig.evaluate(item));
        // Showing the item depends on the setup alone and not on whether the limit was found, as
        // the row with the absent entry needs.
        const bool bShown = setup == DriveWithAxis;
        QCOMPARE(item->getStatusItemInfo().m_vValue, value);
        QCOMPARE(item->getStatusItemInfo().m_Limit.bSet, bShown);
        QCOMPARE(item->isStatusEnabled(), bShown);
        QCOMPARE(item->isVisible(), bShown);
    }

    // ------------------------------------------------------------ QoPekStatusSeAxisPosititon, QoPekStatusSlpPosititon

    void positionItems_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("setup");
        QTest::addColumn<int>("encoder");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("upperIsNoNumber");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");

        // Limits of the first set -100..100 with unit "mm", of the second -200..200 without one.
        const struct
        {
            // The second member is the answer that selects the first set. The two classes take it
            // from different selections, which the test slot chooses by the key.
            const char* key;
            const char* first;
        } items[] = {{"SHOW_SE_AXIS_POSITION", "SE1"}, {"SHOW_SLP_POSITION", "SLP1"}};
        for (const auto& entry : items) {
            const QString key = QString::fromLatin1(entry.key);
            const QString first = QString::fromLatin1(entry.first);
            // The bare numbers in the rows become QVariants here: 5.5 a double, 0 an int. The int
            // 0 is what an item holds in its limits before it has been evaluated in full.
            auto row = [&key](const char* name, int setup, int encoder, const QString& answer, bool upperNoNumber,
                              const QVariant& value, const QVariant& low, const QVariant& high, const char* unit,
                              bool enabled, bool visible) {
                QTest::newRow(qPrintable(key + QLatin1Char(' ') + QLatin1String(name)))
                    << key << setup << encoder << answer << upperNoNumber << value << low << high
                    << QString::fromLatin1(unit) << enabled << visible;
            };
            row("first set", DriveWithAxis, 1, first, false, 5.5, -100.0, 100.0, "mm", true, true);
            // Encoder 2 takes measPos2, which is 7 on the control. The empty answer selects the
            // first set, as with SHOW_SE_X_ACTIVE.
            row("empty answer", DriveWithAxis, 2, "", false, 7.0, -100.0, 100.0, "mm", true, true);
            row("second set", DriveWithAxis, 1, "X2", false, 5.5, -200.0, 200.0, "-", true, true);
            row("lower case is the second set", DriveWithAxis, 1, first.toLower(), false, 5.5, -200.0, 200.0, "-", true,
                true);
            row("no answer is the second set", DriveWithAxis, 1, kNone, false, 5.5, -200.0, 200.0, "-", true, true);
            // -1 keeps the encoder choice off the control. The position is then 0.0, while limits
            // and unit are shown as usual.
            row("encoder unreadable", DriveWithAxis, -1, first, false, 0.0, -100.0, 100.0, "mm", true, true);
            // An upper limit that is no number is replaced by the current position, so it becomes
            // 7.0. The row uses encoder 2 to make the 7.0 traceable to the position shown and not
            // to encoder 1 with 5.5.
            row("limit that is no number", DriveWithAxis, 2, first, true, 7.0, -100.0, 7.0, "mm", true, true);
            row("no drive", NoDrive, 1, first, false, QVariant(), 0, 0, "", false, false);
            row("no test case", NoTestCase, 1, first, false, QVariant(), 0, 0, "", false, false);
        }
        // The SE limits are stored at the axis, so without one this item has nothing to show and
        // is not fulfilled.
        QTest::newRow("SHOW_SE_AXIS_POSITION no axis")
            << "SHOW_SE_AXIS_POSITION" << int(DriveWithoutAxis) << 1 << "SE1" << false << QVariant() << QVariant(0)
            << QVariant(0) << "" << false << false;
        // The SLP limits are the drive's: without an axis they are shown all the same, hidden.
        QTest::newRow("SHOW_SLP_POSITION no axis")
            << "SHOW_SLP_POSITION" << int(DriveWithoutAxis) << 1 << "SLP1" << false << QVariant(5.5) << QVariant(-100.0)
            << QVariant(100.0) << "mm" << true << false;
    }

    void positionItems()
    {
        QFETCH(QString, key);
        QFETCH(int, setup);
        QFETCH(int, encoder);
        QFETCH(QString, answer);
        QFETCH(bool, upperIsNoNumber);
        QFETCH(QVariant, value);
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        QFETCH(QString, unit);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        // These values can be set before the Rig, because its constructor adds the handle and does
        // not reset the control.
        if (encoder >= 0)
            machineData().setVar(QStringLiteral("/Nck/MachineAxis/encChoice[1]"), encoder);
        machineData().setVar(QStringLiteral("/Nck/MachineAxis/measPos1[1]"), 5.5);
        machineData().setVar(QStringLiteral("/Nck/MachineAxis/measPos2[1]"), 7);
        Rig rig(setup);
        const bool bSe = key == QLatin1String("SHOW_SE_AXIS_POSITION");
        // Axis and drive share the map that holds their configuration, so one reference serves
        // both classes and the steps below are written once.
        QoPekVariantBasedMap& config =
            bSe ? static_cast<QoPekVariantBasedMap&>(rig.axis()) : static_cast<QoPekVariantBasedMap&>(rig.drive());
        const QString upper = bSe ? QStringLiteral("$MA_SAFE_POS_LIMIT_PLUS[%1]") : QStringLiteral("9534[%1]");
        const QString lower = bSe ? QStringLiteral("$MA_SAFE_POS_LIMIT_MINUS[%1]") : QStringLiteral("9535[%1]");
        // The text "false" is a valid QVariant that cannot be converted to a number, which is what
        // the row about such a limit needs.
        config.setData(upper.arg(0), upperIsNoNumber ? QVariant(QStringLiteral("false")) : QVariant(100));
        config.setData(lower.arg(0), -100);
        config.setData(upper.arg(1), 200.0);
        // A limit given as text is accepted if it reads as a number: "-200" is expected as -200.0.
        // This separates it from the "false" above.
        config.setData(lower.arg(1), QStringLiteral("-200"));
        // The unit comes from the lower limit of the axis and from the upper limit of the drive.
        const QString unitEntry = (bSe ? lower : upper).arg(0);
        // Two attributes have "unit" in their names, in different case, with one between them that
        // has not. The item is expected to show "mm" from "unitText", not "inch" from "UNIT".
        config.setAttribute(unitEntry, QStringLiteral("UNIT"), QStringLiteral("inch"));
        config.setAttribute(unitEntry, QStringLiteral("decimalplaces"), QStringLiteral("3"));
        config.setAttribute(unitEntry, QStringLiteral("unitText"), QStringLiteral("mm"));
        // The other limit of the same set carries a unit as well. It must not be shown, so "wrong"
        // in a result means that the item asked the wrong limit.
        config.setAttribute((bSe ? upper : lower).arg(0), QStringLiteral("unit"), QStringLiteral("wrong"));
        rig.select(bSe ? QStringLiteral("SePosition") : QStringLiteral("SlpPosition"), answer);
        QoPekStatusItemBase* item = make(key);
        QVERIFY(rig.evaluate(item));
        const QoPekStatusItemInfo& info = item->getStatusItemInfo();
        QCOMPARE(info.m_vValue, value);
        QCOMPARE(info.m_Limit.vLow, low);
        QCOMPARE(info.m_Limit.vHigh, high);
        QCOMPARE(info.m_szUnit, unit);
        QCOMPARE(item->isStatusEnabled(), enabled);
        QCOMPARE(item->isVisible(), visible);
    }

    // ------------------------------------------------------------ QoPekStatusSg_X_Active, QoPekStatusActiveSg

    void sgXActive_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<int>("index"); // -100: the test case does not answer
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("textId");

        // Bundles the four signal words in the order NC 1, NC 2, drive 1, drive 2, so that a row
        // reads as four numbers.
        auto signalsOf = [](uint nc1, uint nc2, uint drive1, uint drive2) {
            return QVariantMap{{"/Nck/MachineAxis/safeOutputSig[1]", nc1},
                               {"/Nck/MachineAxis/safeOutputSig2[1]", nc2},
                               {"/Nck/MachineAxis/safeOutputSigDrive[1]", drive1},
                               {"/Nck/MachineAxis/safeOutputSigDrive2[1]", drive2}};
        };
        // Bits 3 and 4 of NC word 2 hold the level less one: 8 is bit 3, which is 1, so level 2 is
        // active and agrees with index 1. 0x18 has both bits, which is 3, so level 4.
        QTest::newRow("level 2 selected and active")
            << int(DriveWithAxis) << signalsOf(1, 8, 1, 0) << 1 << "OK" << true << "PEK_STATE_SG2_ACTIVE";
        // Bit 1 of word 2 set on the drive side means that no level is active, although the NC
        // word still names level 2.
        QTest::newRow("drive signals 2 bit 1")
            << int(DriveWithAxis) << signalsOf(1, 8, 1, 2) << 1 << "FAILED" << false << "PEK_STATE_SG2_ACTIVE";
        QTest::newRow("level 4") << int(DriveWithAxis) << signalsOf(1, 0x18, 1, 0) << 3 << "OK" << true
                                 << "PEK_STATE_SG4_ACTIVE";
        // Index 2 asks for level 3 while level 4 is active. The text names the selected level and
        // not the active one.
        QTest::newRow("other level") << int(DriveWithAxis) << signalsOf(1, 0x18, 1, 0) << 2 << "FAILED" << false
                                     << "PEK_STATE_SG3_ACTIVE";
        QTest::newRow("drive signals 1 bit 0 clear")
            << int(DriveWithAxis) << signalsOf(1, 0, 0, 0) << 0 << "FAILED" << false << "PEK_STATE_SG1_ACTIVE";
        // The upper half of the NC word is filled with ones and must not disturb bit 0. An
        // unanswered index counts as 0, which is level 1.
        QTest::newRow("no answer: level 1")
            << int(DriveWithAxis) << signalsOf(0xFFFF0001u, 0, 1, 0) << -100 << "OK" << true << "PEK_STATE_SG1_ACTIVE";
        QTest::newRow("unreadable") << int(DriveWithAxis) << none << 0 << "FAILED" << false << "PEK_STATE_SG1_ACTIVE";
        QTest::newRow("no test case") << int(NoTestCase) << none << 1 << "<invalid>" << false << "PEK_STATE_SG1_ACTIVE";
    }

    void sgXActive()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(QString, textId);
        Rig rig(setup);
        applyValues(values);
        if (index != -100)
            rig.testCase().selectIndexes.insert(QStringLiteral("SGLevel"), index);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_SG_X_ACTIVE"));
        QVERIFY(rig.evaluate(item));
        // The item is visible in each row, also without a test case, where it shows no value at
        // all.
        COMPARE_ITEM(item, value, enabled, true);
        QCOMPARE(item->getStatusItemInfo().m_szTextID, textId);
    }

    void activeSg_data()
    {
        addResultColumns();
        auto signalsOf = [](uint nc1, uint nc2, uint drive1, uint drive2) {
            return QVariantMap{{"/Nck/MachineAxis/safeOutputSig[1]", nc1},
                               {"/Nck/MachineAxis/safeOutputSig2[1]", nc2},
                               {"/Nck/MachineAxis/safeOutputSigDrive[1]", drive1},
                               {"/Nck/MachineAxis/safeOutputSigDrive2[1]", drive2}};
        };
        // The active level is decoded as in sgXActive, without a selection to compare it with:
        // 0x18 gives 3, shown as "SG4".
        QTest::newRow("SG4") << int(DriveWithAxis) << signalsOf(1, 0x18, 1, 0) << "SG4" << true << true;
        QTest::newRow("SG1") << int(DriveWithAxis) << signalsOf(1, 0, 1, 0) << "SG1" << true << true;
        // Bit 1 of word 2 rules a level out on either side: here it is 2 in the drive word, in the
        // next row 0x1A, which is 0x18 with bit 1 added, in the NC word. Both read "no SG" and are
        // not fulfilled.
        QTest::newRow("drive signals 2 bit 1")
            << int(DriveWithAxis) << signalsOf(1, 0x18, 1, 2) << "no SG" << false << true;
        QTest::newRow("NC signals 2 bit 1")
            << int(DriveWithAxis) << signalsOf(1, 0x1A, 1, 0) << "no SG" << false << true;
        QTest::newRow("unreadable") << int(DriveWithAxis) << none << "no SG" << false << true;
        // Without a test case this item is hidden, whereas SHOW_SG_X_ACTIVE stays visible.
        QTest::newRow("no test case") << int(NoTestCase) << none << "<invalid>" << false << false;
    }

    void activeSg()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        // Built ahead of the Rig for the same reason as in gearStep. The service supplies "no SG"
        // for the id PEK_NONE.
        TextService texts;
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_ACTIVE_SG"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
        QCOMPARE(item->getStatusItemInfo().m_szTextID, QStringLiteral("PEK_STATE_CURRENT_SG_LEVEL"));
    }

    // ------------------------------------------------------------ QoPekStatusSgFactor

    void sgFactor_data()
    {
        addResultColumns();
        const QString factor = QStringLiteral("/Nck/MachineAxis/activeSvOverride[1]");
        // The factor is compared as text and not as a number: the number -1 becomes "-1" and is
        // replaced by "no factor". "-1.0" and " -1" have the same numeric value but are shown as
        // read.
        QTest::newRow("-1") << int(DriveWithAxis) << QVariantMap{{factor, -1}} << "no factor" << true << true;
        QTest::newRow("-1.0 as read") << int(DriveWithAxis) << QVariantMap{{factor, "-1.0"}} << "-1.0" << true << true;
        QTest::newRow("blank before -1") << int(DriveWithAxis) << QVariantMap{{factor, " -1"}} << " -1" << true << true;
        QTest::newRow("50") << int(DriveWithAxis) << QVariantMap{{factor, 50}} << "50" << true << true;
        // An unreadable factor gives an empty text that is still a valid value. Without a test
        // case the item is not filled at all, hence "<invalid>". Both leave it enabled and
        // visible.
        QTest::newRow("unreadable") << int(DriveWithAxis) << none << "" << true << true;
        QTest::newRow("no test case") << int(NoTestCase) << none << "<invalid>" << true << true;
    }

    void sgFactor()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        TextService texts;
        Rig rig(setup);
        applyValues(values);
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_SG_FACTOR"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
    }

    // ------------------------------------------------------------ QoPekStatusActVeloLimit

    void actVeloLimit_data()
    {
        addResultColumns();
        QTest::addColumn<QStringList>("attributes"); // "name=value" on "$MA_SAFE_VELO_LIMIT[0]"
        QTest::addColumn<QString>("unit");
        const QString limit = QStringLiteral("/Nck/MachineAxis/safeActVeloLimit[1]");
        // The value is given as text to show that it is passed on unchanged: a conversion to a
        // number and back would lose the last zero of "1000.50".
        QTest::newRow("value and unit") << int(DriveWithAxis) << QVariantMap{{limit, "1000.50"}} << "1000.50" << true
                                        << true << QStringList{"unit=mm/min"} << "mm/min";
        // Two of the three attributes contain "unit" in some spelling, and the later one decides,
        // so the item shows "rev/min" and not "m/s".
        QTest::newRow("last unit attribute")
            << int(DriveWithAxis) << QVariantMap{{limit, 3}} << "3" << true << true
            << QStringList{"Unit=m/s", "decimalplaces=2", "physUNIT=rev/min"} << "rev/min";
        QTest::newRow("no unit attribute") << int(DriveWithAxis) << QVariantMap{{limit, 3}} << "3" << true << true
                                           << QStringList{"decimalplaces=2"} << "-";
        // The unit comes from the stored axis data and not from the live value, so it is there
        // even when the limit cannot be read. Without an axis neither is filled, and the unit is
        // empty rather than "-".
        QTest::newRow("unreadable") << int(DriveWithAxis) << none << "" << true << true << QStringList{"unit=mm"}
                                    << "mm";
        QTest::newRow("no axis") << int(DriveWithoutAxis) << QVariantMap{{limit, 3}} << "<invalid>" << true << true
                                 << QStringList{"unit=mm"} << "";
        QTest::newRow("no test case") << int(NoTestCase) << none << "<invalid>" << true << true
                                      << QStringList{"unit=mm"} << "";
    }

    void actVeloLimit()
    {
        QFETCH(int, setup);
        QFETCH(QVariantMap, values);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(QStringList, attributes);
        QFETCH(QString, unit);
        Rig rig(setup);
        applyValues(values);
        // The configured limit of 2000 only carries the unit. No row expects it as the value, so
        // an item that showed it instead of the live limit would fail.
        rig.axis().setData(QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), 2000);
        for (const QString& attribute : attributes)
            rig.axis().setAttribute(QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), attribute.section(QLatin1Char('='), 0, 0),
                                    attribute.section(QLatin1Char('='), 1));
        QoPekStatusItemBase* item = make(QStringLiteral("SHOW_SAFE_ACT_VELOLIMIT"));
        QVERIFY(rig.evaluate(item));
        COMPARE_ITEM(item, value, enabled, visible);
        QCOMPARE(item->getStatusItemInfo().m_szUnit, unit);
    }

    // ------------------------------------------------------------ the whole road

    void changedControlValuesReEvaluateTheItems()
    {
        // The paths are set in mixed case while SHOW_SBH_ACTIVE and SHOW_SAFE_REFERENCED name them
        // in lower case. The test therefore also depends on the control treating both spellings as
        // one variable.
        const QString sig = QStringLiteral("/Nck/MachineAxis/safeOutputSig[1]");
        const QString sig2 = QStringLiteral("/Nck/MachineAxis/safeOutputSig2[1]");
        const QString drive2 = QStringLiteral("/Nck/MachineAxis/safeOutputSigDrive2[1]");
        machineData().setVar(sig, 0);
        // 0x80 is the bit that SHOW_SAFE_REFERENCED looks for, but in word 2. Its own word 1 is 0,
        // so it must start as FAILED, although the SBH item puts word 2 on the same hotlink.
        machineData().setVar(sig2, 0x80);
        machineData().setVar(drive2, 0);
        Rig rig(DriveWithAxis);
        machineData().setParam(long(kHandle), QStringLiteral("9722"), 0);
        QoPekStatusItemBase* sbhActive = make(QStringLiteral("SHOW_SBH_ACTIVE"));
        QoPekStatusItemBase* referenced = make(QStringLiteral("SHOW_SAFE_REFERENCED"));
        QoPekStatusItemBase* level = make(QStringLiteral("SHOW_SG_LEVEL"));
        QoPekStatusItemBase* overall = make(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"));
        // The three judged items come first and evaluate() appends the probe and the overall item
        // behind them, as in overallResult.
        rig.vector().append(sbhActive);
        rig.vector().append(referenced);
        rig.vector().append(level);
        QVERIFY(rig.evaluate(overall));
        COMPARE_ITEM(sbhActive, "FAILED", false, true);
        COMPARE_ITEM(referenced, "FAILED", false, true);
        // 9722 is 0, so no level is active. This item is enabled nevertheless and does not
        // contribute to the overall FAILED; that comes from the two items above.
        COMPARE_ITEM(level, "PEK_NONE", true, true);
        COMPARE_ITEM(overall, "FAILED", false, true);

        // Written in lower case on purpose of the same variable that was set as sig2: 0x2 replaces
        // the 0x80. Together with bit 1 in the drive word it fulfils the SBH item.
        machineData().setVar(QStringLiteral("/nck/machineaxis/safeoutputsig2[1]"), 0x2);
        machineData().setVar(drive2, 0x2);
        machineData().setVar(sig, 0x80);
        // 0x410 is bit 4 with bit 10, which reads as level 3.
        machineData().setParam(long(kHandle), QStringLiteral("9722"), 0x410);
        // The four changes may arrive in more than one report, so the test polls until the level
        // and the whole vector have settled. After that the single items can be compared without
        // waiting.
        QTRY_COMPARE(shown(level), QStringLiteral("SG3"));
        QTRY_VERIFY(rig.vector().isAllItemsEnabled());
        COMPARE_ITEM(sbhActive, "OK", true, true);
        COMPARE_ITEM(referenced, "OK", true, true);
        COMPARE_ITEM(overall, "OK", true, true);

        // Taking back one of the two SBH bits is enough to fail that item and, through it, the
        // overall one. Waiting for the overall result first means that the SBH item can be
        // compared directly.
        machineData().setVar(drive2, 0);
        QTRY_COMPARE(shown(overall), QStringLiteral("FAILED"));
        COMPARE_ITEM(sbhActive, "FAILED", false, true);
    }
};

// The hotlinks need an event loop but no window, so the test runs on a QCoreApplication. The class
// with its Q_OBJECT is declared in this source file, which is why the generated moc file has to be
// included after it.
QTEST_GUILESS_MAIN(TstQoPekStatusItems)
#include "tst_qopekstatusitems.moc"
