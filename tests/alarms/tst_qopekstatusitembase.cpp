// Status item base, item vector with its hotlink, and the factory.

#include "configmodelbuilder.h"
#include "hmitree.h"
#include "qopeklogic.h"
#include "qopekmachinemodel.h"
#include "qopekstatusitembase.h"
#include "statusitemdoubles.h"

#include <qomd.h>
#include <qomdasync.h>
#include <qosimcontrol.h>
#include <qosimmd.h>
#include <qotrc.h>

#include "tracecapture.h"

#include <QtTest>

using QoSim::machineData;

namespace {

// A drive on axis `axisNumber` whose parameters the simulated control keeps under `handle`.
struct DriveOnAxis
{
    // Creates a drive and an axis with the same axis number and registers the handle with that
    // number as its unit. Handle 0x500001 on axis 1 thus gives drive link items for unit 1. init()
    // resets the control, so a test has to create this object in its own body.
    DriveOnAxis(unsigned long handle, unsigned long axisNumber)
    {
        QoPekIODrive driveRecord = ConfigModelBuilder::driveRecord(handle, axisNumber, QStringLiteral("X1"));
        QoPekIOAxis axisRecord = ConfigModelBuilder::axisRecord(axisNumber, QStringLiteral("X1"), QStringLiteral("X1"));
        drive.reset(new QoPekDrive(&driveRecord));
        axis.reset(new QoPekAxis(&axisRecord));
        machineData().setHandle(long(handle), QoSim::MD_AREA_DRIVE, long(axisNumber));
    }
    // Drive and axis are owned here, while the test cases receive plain pointers to them. The
    // tests therefore declare this object before the test case, so that it is destroyed later.
    std::unique_ptr<QoPekDrive> drive;
    std::unique_ptr<QoPekAxis> axis;
};

// The concrete items are internal to the library: tests make them through the factory.
QoPekStatusItemBase* overallItem()
{
    // Without a reference item the result carries the factory's own settings. The caller either
    // keeps the pointer in a unique_ptr or appends the item to a vector.
    return QoStatusItemFactory::getNewStatusItem(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"), nullptr);
}

QString driveItem(long unit, const QString& param)
{
    return QoSim::MachineData::linkItem(QoSim::MD_AREA_DRIVE, unit, param);
}

} // namespace

// The first tests exercise single items: parsing, display and subtype decisions, cloning. The
// later ones put items into a QoPekStatusItemVector, whose startHotlink() turns their wishes into
// link items for the drive and axis of a test case. Each report then has the items evaluated and
// an overall item told the combined result. The simulated control supplies the values, so changing
// a variable there drives the whole chain.
class TstQoPekStatusItemBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QoSim::control().reset(); }

    // "p9722.4" splits at its single point into "p9722" and bit 4. Where false is expected,
    // "untouched" and -7 are the starting values of the outputs, which must then remain unchanged.
    void paramAndBit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("param");
        QTest::addColumn<int>("bit");

        QTest::newRow("p9722.4") << QStringLiteral("p9722.4") << true << QStringLiteral("p9722") << 4;
        QTest::newRow("no point") << QStringLiteral("p9722") << false << QStringLiteral("untouched") << -7;
        // Three parts are refused just like one; the text needs exactly one point.
        QTest::newRow("two points") << QStringLiteral("a.b.c") << false << QStringLiteral("untouched") << -7;
        QTest::newRow("empty parameter") << QStringLiteral(".3") << true << QString() << 3;
        // Only the point decides about success: a bit that is not a number gives true with bit 0.
        QTest::newRow("bit not a number") << QStringLiteral("r2.x") << true << QStringLiteral("r2") << 0;
        QTest::newRow("empty") << QString() << false << QStringLiteral("untouched") << -7;
    }

    void paramAndBit()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, param);
        QFETCH(int, bit);
        FakeStatusItem item({});
        QString outParam = QStringLiteral("untouched");
        // A value that no row expects from a successful split, so an output that was not written
        // can be recognised.
        int outBit = -7;
        QCOMPARE(item.getParamAndBitFromXmlValue(text, outParam, outBit), ok);
        QCOMPARE(outParam, param);
        QCOMPARE(outBit, bit);
    }

    void displayDecision_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("showAlways");
        QTest::addColumn<bool>("detailsOnly");
        QTest::addColumn<bool>("inNormalView");
        QTest::addColumn<bool>("inDetailsView");

        // Show-always is set here too, so the row proves that an invisible item stays hidden
        // whatever its other flags say.
        QTest::newRow("invisible") << false << true << false << false << false;
        QTest::newRow("show always") << true << true << false << true << true;
        QTest::newRow("details only") << true << false << true << false << true;
        // An item with neither flag appears in the normal view only; it needs show-always to
        // appear in the details view as well.
        QTest::newRow("plain") << true << false << false << true << false;
    }

    void displayDecision()
    {
        QFETCH(bool, visible);
        QFETCH(bool, showAlways);
        QFETCH(bool, detailsOnly);
        QFETCH(bool, inNormalView);
        QFETCH(bool, inDetailsView);
        FakeStatusItem item({});
        // Set before the details flag because setDetailsOnly(true) clears show-always; the other
        // order could leave both flags set. No row asks for both.
        item.setShowAlways(showAlways);
        item.setDetailsOnly(detailsOnly);
        item.setResult(false, visible);
        QCOMPARE(item.isDisplayEnabled(false), inNormalView);
        QCOMPARE(item.isDisplayEnabled(true), inDetailsView);
    }

    void detailsOnlyClearsShowAlways()
    {
        FakeStatusItem item({});
        item.setShowAlways(true);
        // Passing false must leave show-always alone; only passing true clears it.
        item.setDetailsOnly(false);
        QVERIFY(item.getStatusItemInfo().m_bShowAlways);
        item.setDetailsOnly(true);
        QVERIFY(!item.getStatusItemInfo().m_bShowAlways);
    }

    // An extended flag of 1 accepts E_PS and refuses B_PS, while 0 does the reverse for the basic
    // subtypes. The sbc flag looks at the SBC ending and accepts it with either beginning.
    void subtypeDecision_data()
    {
        QTest::addColumn<int>("extended"); // -1 not given, else the flag
        QTest::addColumn<int>("sbc");
        QTest::addColumn<QString>("subtype"); // "<none>": the test case does not answer
        QTest::addColumn<bool>("applies");

        QTest::newRow("extended item, E_PS") << 1 << -1 << QStringLiteral("E_PS") << true;
        QTest::newRow("extended item, B_PS") << 1 << -1 << QStringLiteral("B_PS") << false;
        QTest::newRow("basic item, B_CU_SBC") << 0 << -1 << QStringLiteral("B_CU_SBC") << true;
        QTest::newRow("basic item, E_PS_SBC") << 0 << -1 << QStringLiteral("E_PS_SBC") << false;
        QTest::newRow("sbc item, B_PS_SBC") << -1 << 1 << QStringLiteral("B_PS_SBC") << true;
        QTest::newRow("sbc item, E_PS_SBC") << -1 << 1 << QStringLiteral("E_PS_SBC") << true;
        QTest::newRow("sbc item, E_PS_ENC_SBC") << -1 << 1 << QStringLiteral("E_PS_ENC_SBC") << true;
        QTest::newRow("sbc item, B_PS") << -1 << 1 << QStringLiteral("B_PS") << false;
        QTest::newRow("case matters") << -1 << 1 << QStringLiteral("b_ps_sbc") << false;
        // A missing answer is treated as an extended subtype without SBC: the extended item
        // applies, the sbc item in the next row does not.
        QTest::newRow("no answer counts as extended") << 1 << -1 << QStringLiteral("<none>") << true;
        QTest::newRow("no answer is not sbc") << -1 << 1 << QStringLiteral("<none>") << false;
        QTest::newRow("no flags") << -1 << -1 << QStringLiteral("B_PS") << true;
    }

    void subtypeDecision()
    {
        QFETCH(int, extended);
        QFETCH(int, sbc);
        QFETCH(QString, subtype);
        QFETCH(bool, applies);
        FakeTestCase testCase;
        if (subtype != QLatin1String("<none>"))
            testCase.selections.insert(QStringLiteral("SubType"), subtype);
        FakeStatusItem item({});
        // Passing false is a restriction of its own, to basic subtypes. The setter must therefore
        // not be called at all for -1, or the "no flags" row would test a basic item.
        if (extended >= 0)
            item.setIsExtended(extended == 1);
        if (sbc >= 0)
            item.setIsSBC(sbc == 1);
        QCOMPARE(item.isSubtypeEnabled(&testCase), applies);
        // Without a test case an item never applies, not even one without any flags.
        QVERIFY(!item.isSubtypeEnabled(nullptr));
    }

    void subtypeFiltersMustAllMatch()
    {
        FakeTestCase testCase;
        testCase.selections.insert(QStringLiteral("SubType"), QStringLiteral("E_PS"));
        testCase.selections.insert(QStringLiteral("Brake"), QStringLiteral("External"));
        FakeStatusItem item({});
        // The last entry of the list names the selection, the one before it the answer that is
        // required.
        item.setOnlyForSubType({QStringLiteral("E_PS"), QStringLiteral("SubType")});
        item.setOnlyForSubType({QStringLiteral("External"), QStringLiteral("Brake")});
        QVERIFY(item.isSubtypeEnabled(&testCase));
        // Only the brake answer changes while the subtype still matches, so a single filter that
        // does not match is enough to rule the item out.
        testCase.selections.insert(QStringLiteral("Brake"), QStringLiteral("Internal"));
        QVERIFY(!item.isSubtypeEnabled(&testCase));
    }

    // A clone takes over the settings of its reference, such as text and limits, but not its state
    // or its parent.
    void limitsAndClones()
    {
        std::unique_ptr<QoPekStatusItemBase> made(overallItem());
        QoPekStatusItemBase& reference = *made;
        // Setting the low limit alone marks the limits as set; the high limit then stays at 0.
        reference.setLowLimit(QVariant(QStringLiteral("-5")));
        reference.setTextID(QStringLiteral("MY_TEXT"));
        QVERIFY(reference.getStatusItemInfo().m_Limit.bSet);
        QCOMPARE(reference.getStatusItemInfo().m_Limit.vHigh, QVariant(0));
        QoPekStatusItemVector vector;
        reference.setParent(&vector);
        // Brings the reference into the enabled and visible state. Otherwise the checks on the
        // clone could not tell a fresh state from a copied one.
        reference.updateStatus(nullptr);
        QVERIFY(reference.isStatusEnabled() && reference.isVisible());

        std::unique_ptr<QoPekStatusItemBase> clone(
            QoStatusItemFactory::getNewStatusItem(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"), &reference));
        QVERIFY(clone);
        QCOMPARE(clone->getType(), QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"));
        QVERIFY(!clone->isStatusEnabled());
        QVERIFY(!clone->isVisible());
        QCOMPARE(clone->getStatusItemInfo().m_szTextID, QStringLiteral("MY_TEXT"));
        QCOMPARE(clone->getStatusItemInfo().m_Limit.vLow, QVariant(QStringLiteral("-5")));
        // The clone has no parent: it asks no vector for hotlink values.
        QString szValue = QStringLiteral("unset");
        // Starts from "unset" so that the empty result must really come from the call. The trace
        // text shows that the lookup ended at the missing parent.
        const QStringList texts = captureTraceTexts([&] { szValue = clone->getHotLinkValue(QStringLiteral("x")); });
        QCOMPARE(szValue, QString());
        QVERIFY(texts.contains(QStringLiteral("->QoPekStatusItemBase::getHotLinkValue  m_pParent=0!")));
    }

    // The keys are case-sensitive, and an unknown key gives a null pointer, which callers have to
    // expect.
    void factoryKnowsOnlyItsKeys()
    {
        QCOMPARE(QoStatusItemFactory::getNewStatusItem(QStringLiteral("SHOW_NOTHING"), nullptr),
                 static_cast<QoPekStatusItemBase*>(nullptr));
        QCOMPARE(QoStatusItemFactory::getNewStatusItem(QStringLiteral("show_active_gl_function"), nullptr),
                 static_cast<QoPekStatusItemBase*>(nullptr));
        std::unique_ptr<QoPekStatusItemBase> item(
            QoStatusItemFactory::getNewStatusItem(QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"), nullptr));
        QVERIFY(item);
        QCOMPARE(item->getType(), QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"));
        // These are the settings of an item made without a reference; a clone has those of its
        // reference instead.
        QCOMPARE(item->getStatusItemInfo().m_szTextID, QStringLiteral("PEK_STATE_REQUIRE_STATE"));
        QCOMPARE(item->getStatusItemInfo().m_eDisplayType, QOPEK_STATUS_DISPLAY_ICON);
    }

    void vectorBasics()
    {
        QoPekStatusItemVector vector;
        // A null item is ignored and not stored, so the count stays 0.
        vector.append(nullptr);
        QCOMPARE(vector.count(), 0);
        vector.updateAllItems();
        // With no items there is nothing that could fail, so an empty vector counts as enabled.
        QVERIFY(vector.isAllItemsEnabled());
        vector.append(new FakeStatusItem({}));
        vector.append(overallItem());
        // Positions outside the range give null; with two items, 0 and 1 are valid.
        QCOMPARE(vector.getItem(-1), static_cast<QoPekStatusItemBase*>(nullptr));
        QCOMPARE(vector.getItem(2), static_cast<QoPekStatusItemBase*>(nullptr));
        QVERIFY(vector.getItem(1));
        // Stopping is allowed although no hotlink was started, and it reports success.
        QCOMPARE(vector.stoppHotlink(), 0L);

        // The copy clones what the factory knows, in order, and has no hotlink.
        QoPekStatusItemVector copy(vector);
        // The fake item's type is not a factory key, so it is dropped and positions can shift:
        // item 0 of the copy belongs to item 1 of the source.
        QCOMPARE(copy.count(), 1);
        QCOMPARE(copy.getItem(0)->getType(), QStringLiteral("SHOW_ACTIVE_GL_FUNCTION"));
        QVERIFY(copy.getItem(0) != vector.getItem(1));
        // Assigning a vector to itself must not release its items before they have been cloned.
        copy = copy;
        QCOMPARE(copy.count(), 1);
    }

    void overallItemIsToldTheCombinedResult()
    {
        QoPekStatusItemVector vector;
        // Arguments are the link items, the name whose value is looked up and the value that is
        // needed. No hotlink runs here, so the lookup finds nothing and the item fails.
        auto* failing = new FakeStatusItem({QStringLiteral("/nck/x")}, QStringLiteral("/nck/x"), QStringLiteral("1"));
        auto* overall = overallItem();
        auto* second = overallItem();
        vector.append(failing);
        vector.append(overall);
        vector.append(second);
        vector.updateAllItems();
        QVERIFY(!vector.isAllItemsEnabled());
        // An overall item is enabled when evaluated alone, as the second one shows, so its failed
        // state here comes from the combined result.
        QVERIFY(!overall->isStatusEnabled());
        QCOMPARE(overall->getStatusItemInfo().m_vValue.toString(), overall->getStatusItemInfo().m_szFailedIconPath);
        // Only the first overall item is told.
        QVERIFY(second->isStatusEnabled());
        // Working out the combined result must not evaluate the items a second time.
        QCOMPARE(failing->evaluations, 1);
    }

    void linkItems_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<unsigned long>("ncType");
        QTest::addColumn<QStringList>("expected");

        const long unit = 1; // the drive's parameters are kept under axis 1's unit
        // NC type 0 gives axis block DB31 for axis 1, while 16000 in the next row gives DB3800.
        // The plus limit is bit 2 and the minus limit bit 3 in both.
        QTest::newRow("PLC limits, K7L") << QStringList{"#PLC_LIMIT_PLUS#", "#PLC_LIMIT_MINUS#"} << QStringList{}
                                         << 0ul << QStringList{"DB31.DBX12.2", "DB31.DBX12.3"};
        QTest::newRow("PLC limits, K5L") << QStringList{"#PLC_LIMIT_PLUS#", "#PLC_LIMIT_MINUS#"} << QStringList{}
                                         << 16000ul << QStringList{"DB3800.DBX12.2", "DB3800.DBX12.3"};
        QTest::newRow("axis number twice") << QStringList{"/Nck/X[#AX_NR#]/Y[#AX_NR#]"} << QStringList{} << 0ul
                                           << QStringList{"/Nck/X[1]/Y[1]"};
        // Both items ask for the same two values, but each is subscribed once. The drive parameter
        // moves ahead of the variable although it was named second.
        QTest::newRow("duplicates once") << QStringList{"/nck/a", "9722"} << QStringList{"/nck/a", "9722"} << 0ul
                                         << QStringList{driveItem(unit, "9722"), "/nck/a"};
        // Drive parameters come before the other link items, even those of an earlier item; within
        // each group the order of the items is kept.
        QTest::newRow("drive parameters first")
            << QStringList{"/nck/a", "/nck/b"} << QStringList{"9501", "9722"} << 0ul
            << QStringList{driveItem(unit, "9501"), driveItem(unit, "9722"), "/nck/a", "/nck/b"};
        QTest::newRow("axis machine data")
            << QStringList{"$MA_POS_LIMIT_PLUS"} << QStringList{} << 0ul
            << QStringList{QoSim::MachineData::linkItem(QoSim::MD_AREA_AXIS, 1, "$MA_POS_LIMIT_PLUS")};
        // Spellings that differ in case count as two link items, although the simulated control
        // takes them for the same variable.
        QTest::newRow("case-sensitive duplicates") << QStringList{"/nck/a"} << QStringList{"/NCK/A"} << 0ul
                                                   << QStringList{"/nck/a", "/NCK/A"};
    }

    void linkItems()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(unsigned long, ncType);
        QFETCH(QStringList, expected);
        // Has to be set before startHotlink(), because the PLC addresses are chosen there.
        QoSim::control().setNcType(ncType);
        DriveOnAxis target(0x500001, 1);
        FakeTestCase testCase;
        testCase.setDriveAndAxis(target.drive.get(), target.axis.get());
        QoPekStatusItemVector vector;
        vector.append(new FakeStatusItem(first));
        vector.append(new FakeStatusItem(second));
        QCOMPARE(vector.startHotlink(&testCase), 0L);
        QCOMPARE(vector.getLinkItems(), expected);
        // The vector runs a single hotlink for all its items, not one for each.
        QCOMPARE(QoSim::runningHotlinks(), 1);
        vector.stoppHotlink();
        QCOMPARE(QoSim::runningHotlinks(), 0);
    }

    void failedNcTypeQueryMeansK7L()
    {
        QoSim::control().setNcType(16000);
        // The control is set to 16000, which would give DB3800. Since the query fails, the result
        // has to be DB31 as for the K7L.
        QoSim::control().injectFault(QStringLiteral("CDcApi::Btss_N_Y_nckType"), QoSim::SIM_ERR_GENERAL, 1);
        DriveOnAxis target(0x500001, 1);
        FakeTestCase testCase;
        testCase.setDriveAndAxis(target.drive.get(), target.axis.get());
        QoPekStatusItemVector vector;
        vector.append(new FakeStatusItem({QStringLiteral("#PLC_LIMIT_PLUS#")}));
        vector.startHotlink(&testCase);
        QCOMPARE(vector.getLinkItems(), QStringList{QStringLiteral("DB31.DBX12.2")});
    }

    void machineDatumWithoutLinkItemIsSkipped()
    {
        DriveOnAxis target(0x500001, 1);
        FakeTestCase testCase;
        testCase.setDriveAndAxis(target.drive.get(), target.axis.get());
        QoPekStatusItemVector vector;
        vector.append(new FakeStatusItem({QStringLiteral("$MA_X"), QStringLiteral("/nck/a")}));
        // The link item for $MA_X cannot be obtained. It is left out, and the remaining items are
        // still subscribed.
        QoSim::control().injectFault(QStringLiteral("QoMd::GetLinkItem"), QoSim::SIM_ERR_GENERAL, 1);
        vector.startHotlink(&testCase);
        QCOMPARE(vector.getLinkItems(), QStringList{QStringLiteral("/nck/a")});
    }

    void startWithoutTestCase()
    {
        QoPekStatusItemVector vector;
        vector.append(new FakeStatusItem({QStringLiteral("/nck/a")}));
        // Without a test case there is no drive or axis to build link items for. The call still
        // returns 0, so success alone does not mean that a hotlink runs.
        QCOMPARE(vector.startHotlink(nullptr), 0L);
        QVERIFY(vector.getLinkItems().isEmpty());
        QCOMPARE(QoSim::runningHotlinks(), 0);
    }

    void valueLookup()
    {
        // Link items containing the same name: the earlier one answers; "safeOutputSig[" is not "safeOutputSig2[".
        machineData().setVar(QStringLiteral("/Nck/MachineAxis/safeOutputSig2[1]"), 7);
        machineData().setVar(QStringLiteral("/Nck/MachineAxis/safeOutputSig[1]"), 3);
        DriveOnAxis target(0x500001, 1);
        FakeTestCase testCase;
        testCase.setDriveAndAxis(target.drive.get(), target.axis.get());
        QoPekStatusItemVector vector;
        vector.append(new FakeStatusItem({QStringLiteral("/Nck/MachineAxis/safeOutputSig2[#AX_NR#]"),
                                          QStringLiteral("/Nck/MachineAxis/safeOutputSig[#AX_NR#]")}));
        vector.startHotlink(&testCase);
        // Values are there only after the first report, hence the waiting comparison; the lookups
        // below can then read at once. The bracket in the name skips the "Sig2" entry, so the
        // answer is 3. Without the bracket the name fits both entries, and the first one gives 7.
        QTRY_COMPARE(vector.getHotLinkValue(QStringLiteral("safeOutputSig[")), QStringLiteral("3"));
        QCOMPARE(vector.getHotLinkValue(QStringLiteral("safeOutputSig")), QStringLiteral("7"));
        QCOMPARE(vector.getHotLinkValue(QStringLiteral("nothing")), QString());
    }

    void shortValueList()
    {
        machineData().setVar(QStringLiteral("/nck/a"), 1);
        machineData().setVar(QStringLiteral("/nck/b"), 2);
        DriveOnAxis target(0x500001, 1);
        FakeTestCase testCase;
        testCase.setDriveAndAxis(target.drive.get(), target.axis.get());
        QoPekStatusItemVector vector;
        auto* item = new FakeStatusItem({QStringLiteral("/nck/a"), QStringLiteral("/nck/b")});
        vector.append(item);
        // Makes the report carry fewer values than there are link items.
        QoSim::control().injectFault(QStringLiteral("QoMdAsync::shortList"), 1, 1);
        vector.startHotlink(&testCase);
        // The evaluation shows that the report has arrived; a short list must not keep the items
        // from being evaluated.
        QTRY_COMPARE(item->evaluations, 1);
        QCOMPARE(vector.getHotLinkValue(QStringLiteral("/nck/a")), QStringLiteral("1"));
        // The link item without a matching value gives an empty string instead of a read past the
        // end of the list.
        QCOMPARE(vector.getHotLinkValue(QStringLiteral("/nck/b")), QString());
    }

    void changedControlValueReachesTheItems()
    {
        HmiTree tree;
        QoPekLogic logic(nullptr);
        QSignalSpy updates(&logic, &QoPekLogic::updateData);
        machineData().setVar(QStringLiteral("/Nck/MachineAxis/safeAcceptCheckPhase[2]"), 0);
        DriveOnAxis target(0x500002, 2);
        machineData().setParam(0x500002, QStringLiteral("9722"), 0);
        FakeTestCase testCase;
        testCase.setDriveAndAxis(target.drive.get(), target.axis.get());

        QoPekStatusItemVector vector;
        // Enabled once the value found under "safeAcceptCheckPhase[2]" is 1. The axis number 2 is
        // put in for the placeholder when the hotlink starts.
        auto* phase = new FakeStatusItem({QStringLiteral("/Nck/MachineAxis/safeAcceptCheckPhase[#AX_NR#]")},
                                         QStringLiteral("safeAcceptCheckPhase[2]"), QStringLiteral("1"));
        auto* param = new FakeStatusItem({QStringLiteral("9722")}, QStringLiteral("9722"), QStringLiteral("5"));
        auto* overall = overallItem();
        vector.append(phase);
        vector.append(param);
        vector.append(overall);
        vector.startHotlink(&testCase);
        // The first report carries 0 for both values, so the items wanting 1 and 5 are evaluated
        // and both fail.
        QTRY_COMPARE(phase->evaluations, 1);
        QVERIFY(!vector.isAllItemsEnabled());
        QCOMPARE(phase->lastTestBase, static_cast<QoPekTestBase*>(&testCase));

        // Written in lower case, unlike the link item, and still the same variable in the
        // simulated control.
        machineData().setVar(QStringLiteral("/nck/machineaxis/safeAcceptCheckPhase[2]"), 1);
        QTRY_COMPARE(phase->evaluations, 2);
        QVERIFY(phase->isStatusEnabled());
        QVERIFY(!param->isStatusEnabled());
        machineData().setParam(0x500002, QStringLiteral("9722"), 5);
        // Only the drive parameter changed, yet the phase item was evaluated again: each report
        // goes through all items.
        QTRY_COMPARE(phase->evaluations, 3);
        QVERIFY(vector.isAllItemsEnabled());
        QVERIFY(overall->isStatusEnabled());
        QCOMPARE(overall->getStatusItemInfo().m_vValue.toString(), overall->getStatusItemInfo().m_szOkIconPath);
        // One signal for each report: the first values, the phase change and the parameter change.
        QCOMPARE(updates.count(), 3);

        vector.stoppHotlink();
        machineData().setVar(QStringLiteral("/nck/machineaxis/safeAcceptCheckPhase[2]"), 0);
        QoSim::waitForAsyncReports();
        // Runs events that are still pending, so that an unchanged count proves that nothing
        // arrived after the stop.
        QCoreApplication::processEvents();
        QCOMPARE(phase->evaluations, 3);
    }

    // A report queued before the stop is not evaluated after it: the items'
    // test case may be gone by then.
    void reportQueuedBeforeTheStopIsIgnored()
    {
        DriveOnAxis target(0x500001, 2);
        QoPekStatusItemVector vector;
        auto* phase = new FakeStatusItem({QStringLiteral("/Nck/MachineAxis/safeAcceptCheckPhase[#AX_NR#]")});
        vector.append(phase);
        {
            FakeTestCase testCase;
            testCase.setDriveAndAxis(target.drive.get(), target.axis.get());
            vector.startHotlink(&testCase);
            QTRY_COMPARE(phase->evaluations, 1);
            machineData().setVar(QStringLiteral("/nck/machineaxis/safeAcceptCheckPhase[2]"), 1);
            QoSim::waitForAsyncReports(); // queued to this thread, not yet delivered
            // The stop comes while the report already waits in this thread's event queue, so
            // ending the subscription alone cannot hold it back.
            vector.stoppHotlink();
        }
        // Delivers the waiting report after the test case has been destroyed. Evaluating it would
        // hand the items a pointer to an object that no longer exists.
        QCoreApplication::processEvents();
        QCOMPARE(phase->evaluations, 1);

        // A restarted hotlink reports again, on the vector's thread.
        FakeTestCase testCase;
        testCase.setDriveAndAxis(target.drive.get(), target.axis.get());
        vector.startHotlink(&testCase);
        QTRY_COMPARE(phase->evaluations, 2);
        // The items must be evaluated with the new test case and not with the one from before the
        // stop.
        QCOMPARE(phase->lastTestBase, static_cast<QoPekTestBase*>(&testCase));
        // This test case is declared after the vector and so is destroyed before it. The hotlink
        // has to be stopped while the test case still exists.
        vector.stoppHotlink();
    }
};

QTEST_GUILESS_MAIN(TstQoPekStatusItemBase)
#include "tst_qopekstatusitembase.moc"
