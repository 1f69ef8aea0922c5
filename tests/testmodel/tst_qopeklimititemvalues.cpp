// Limit items filling themselves from their test: drive parameters, axis
// machine data, selections, brake selections and live status items, and the
// narrowing after a session was loaded.

#include "drivemachine.h"
#include "hmitree.h"
#include "logicpeer.h"
#include "qopeklimititems.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "statusitemdoubles.h"
#include "tracecapture.h"

#include <qosimcontrol.h>
#include <qosimmd.h>

#include <QtTest>

#include <memory>

// Checks how each kind of limit item gets its value, unit and visibility from a test that is being
// run or was loaded from a session. A typical case builds an ItemFixture with one drive selected,
// prepares an item, calls updateValuesFromTest() or updateAfterSessionLoad(), and reads the
// outcome back through valueOf() and unitOf(). Items start with an old value in several cases, so
// that a value left standing can be told from one that was refreshed or cleared. The simulated
// control, the configuration instance and the global logic basics are shared by all cases and are
// put back between them.
Q_DECLARE_METATYPE(QoPekLimitItem::QoPekLimitCompare)

namespace {

// Used both to create the drive and to store the simulated parameter, so a read through the
// drive's handle finds the value the test put there.
const unsigned long s_handle = 0x500101;
// Built from the code point, so the expected percent texts do not depend on the encoding of the
// source file.
const QString s_deltaEqual = QString(QChar(0x225C));

// A status item with the value, type and limits a test sets.
class StatusValueItem : public FakeStatusItem
{
public:
    // The limits matter for the percent rows, which pass their own; the text and long items built
    // with the short form fall back to 0 and 0.
    StatusValueItem(const QString& textId, QoPekStatusDisplayType eType, const QVariant& value, const QString& unit,
                    const QVariant& low = QVariant(0), const QVariant& high = QVariant(0))
        : FakeStatusItem(QStringList())
    {
        m_StatusItemInfo.m_szTextID = textId;
        m_StatusItemInfo.m_eDisplayType = eType;
        m_StatusItemInfo.m_vValue = value;
        m_StatusItemInfo.m_szUnit = unit;
        m_StatusItemInfo.m_Limit.vLow = low;
        m_StatusItemInfo.m_Limit.vHigh = high;
        // Without a visible result a limit item that follows this status item would be hidden;
        // statusItemMissingOrHidden() changes the second argument to show that.
        setResult(true, true);
    }
};

// A test on drive X1 (3.3:2, axis 12) with a test case; the test owns it.
struct ItemFixture
{
    // The machine is declared before the test, so it is built first and destroyed last, and the
    // drive outlives the test that refers to it.
    ItemFixture()
        : machine(QoPekConfigData::getInstance(nullptr)), test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN)
    {
        drive = machine.addDrive(s_handle, QStringLiteral("X1 Motor"), 3, 3, 2, 12, QStringLiteral("X1"));
        testCase = new DriveTestCase(&test);
        testCase->acceptedDrives = {QStringLiteral("X1 Motor")};
        test.setTestBasePtr(testCase);
        // This is the selection the filters are compared with: it names the drive created above by
        // its numbers 3, 3 and 2. A filter on "3.3:2" holds and one on "3.3:3" fails.
        testCase->setSelection(QStringLiteral("AxList"), QStringLiteral("3.3:2"));
    }
    DriveMachine machine;
    QoPekTest test;
    DriveTestCase* testCase;
    QoPekDrive* drive;
};

// getData() fills only the outputs it is given; null pointers skip the others. A value that is not
// set comes back as an empty string, which the cases compare with directly.
QString valueOf(const QoPekLimitItem& item)
{
    QString szValue;
    item.getData(nullptr, &szValue, nullptr, nullptr);
    return szValue;
}

QString unitOf(const QoPekLimitItem& item)
{
    QString szUnit;
    item.getData(nullptr, nullptr, &szUnit, nullptr);
    return szUnit;
}

// Describes a condition on one selection of the test: the item stays visible only while the
// selection of this type has this value.
QoPekLimitSelFilter filter(const QString& type, const QString& value)
{
    QoPekLimitSelFilter f;
    f.szSelectionType = type;
    f.szSelectionValue = value;
    return f;
}

} // namespace

class TstQoPekLimitItemValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first init(). The read counts in driveParameter() need the call log to
    // stay switched on through the reset() before each case.
    void initTestCase()
    {
        QoSim::control().setCallLogEnabled(true);
    }
    // Runs before each data row as well, so a fault injected for one row, such as the lost
    // connection in driveParameter(), does not reach the next.
    void init() { QoSim::control().reset(); }
    // Runs after the test function has returned, so the fixture and its machine, which was built
    // on the configuration instance, are already gone when that instance is destroyed. The next
    // fixture then gets a new one.
    void cleanup()
    {
        QoPekConfigData::destroyInstance();
        g_pekLogicBasics = QoPekLogicBasics();
    }

    void plainItemKeepsItsValue()
    {
        ItemFixture f;
        QoPekLimitItem item;
        // With the second argument true the text is split into value and unit: "12.5 mm" becomes
        // "12.5" and "mm". The update must leave both alone, since a plain item has no source to
        // read from.
        item.setValue(QStringLiteral("12.5 mm"), true);
        item.updateValuesFromTest(&f.test);
        QCOMPARE(valueOf(item), QStringLiteral("12.5"));
        QCOMPARE(unitOf(item), QStringLiteral("mm"));

        QoPekLimitItem empty;
        empty.setDashOutEmpty(true);
        empty.updateValuesFromTest(&f.test);
        QCOMPARE(valueOf(empty), QoPekLimitItem::STR_DASHED_OUT);

        // A filter that does not hold hides the item.
        empty.appendSelFilter(filter(QStringLiteral("AxList"), QStringLiteral("3.3:3")));
        empty.updateValuesFromTest(&f.test);
        QVERIFY(!empty.isItemVisible());
    }

    void driveParameter_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("dashOut");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");
        // The enum can be a column type only because it is declared as a metatype at the top;
        // QFETCH needs that declaration as well.
        QTest::addColumn<QoPekLimitItem::QoPekLimitCompare>("compare");
        // The expected number of machine data reads. It separates a failed read, which still
        // counts as 1, from the cases that must not reach the control at all.
        QTest::addColumn<int>("reads");

        QTest::newRow("value and unit") << "unit" << false << "1500"
                                        << "mm/min" << QoPekLimitItem::QOPEKLIMITCMP_BELOW_LIMIT << 1;
        QTest::newRow("no unit stored") << "" << false << "1500"
                                        << "" << QoPekLimitItem::QOPEKLIMITCMP_BELOW_LIMIT << 1;
        QTest::newRow("read fails") << "fault" << false << ""
                                    << "" << QoPekLimitItem::QOPEKLIMITCMP_NO_VALUE << 1;
        QTest::newRow("read fails, dashed out")
            << "fault" << true << QoPekLimitItem::STR_DASHED_OUT << "" << QoPekLimitItem::QOPEKLIMITCMP_DASHED_OUT << 1;
        QTest::newRow("no selected drive") << "no drive" << false << ""
                                           << "" << QoPekLimitItem::QOPEKLIMITCMP_NO_VALUE << 0;
        // The filter is decided before the control is asked, so a hidden item costs no read. Its
        // old value and unit are cleared all the same.
        QTest::newRow("filtered out: nothing read") << "filtered" << false << ""
                                                    << "" << QoPekLimitItem::QOPEKLIMITCMP_NO_VALUE << 0;
    }

    void driveParameter()
    {
        QFETCH(QString, setup);
        QFETCH(bool, dashOut);
        QFETCH(QString, value);
        QFETCH(QString, unit);
        QFETCH(QoPekLimitItem::QoPekLimitCompare, compare);
        QFETCH(int, reads);

        ItemFixture f;
        QoSim::machineData().setParam(long(s_handle), QStringLiteral("9601"), 1500);
        if (setup == QLatin1String("unit")) {
            // The stored value differs from the 1500 on the control on purpose: the row expects
            // 1500, so the value must come from the live read and only the unit from the stored
            // attribute.
            f.drive->setData(QStringLiteral("9601"), 1000);
            f.drive->setAttribute(QStringLiteral("9601"), QStringLiteral("unit"), QStringLiteral("mm/min"));
        } else if (setup == QLatin1String("fault")) {
            QoSim::control().injectFault(QStringLiteral("QoMd::GetMdByHdl"), QoSim::SIM_ERR_COMM_LOST);
        } else if (setup == QLatin1String("no drive")) {
            f.testCase->clearSelection(QStringLiteral("AxList"));
        }
        QoPekLimitItemParam item;
        item.setValueSource(QStringLiteral("9601"));
        item.setDashOutEmpty(dashOut);
        // Gives compareValueLimit() something to compare with: 1500 is below 2000. When no value
        // was read, the result must be "no value" or "dashed out" instead of a comparison with an
        // empty text.
        item.setLimit(QVariant(2000));
        item.setValue(QVariant(QStringLiteral("old")), QStringLiteral("old unit"));
        if (setup == QLatin1String("filtered"))
            item.appendSelFilter(filter(QStringLiteral("AxList"), QStringLiteral("3.3:3")));
        // Drops whatever the setup logged, so that the count below covers updateValuesFromTest()
        // alone.
        QoSim::control().clearCallLog();

        item.updateValuesFromTest(&f.test);
        QCOMPARE(valueOf(item), value);
        QCOMPARE(unitOf(item), unit);
        QCOMPARE(item.compareValueLimit(), compare);
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl")).size(), reads);
        QCOMPARE(item.isItemVisible(), setup != QLatin1String("filtered"));
    }

    void axisDatum_data()
    {
        QTest::addColumn<QVariant>("datum");
        QTest::addColumn<QStringList>("attributes"); // name=value
        QTest::addColumn<bool>("hasAxis");
        QTest::addColumn<bool>("dashOut");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");

        QTest::newRow("double, three decimals") << QVariant(1.5) << QStringList{"unit=mm"} << true << false << "1.500"
                                                << "mm";
        QTest::newRow("integer as it is") << QVariant(7) << QStringList{} << true << false << "7"
                                          << "";
        // Only a value held as a double gets three decimals. The text "1.25" is not converted,
        // otherwise it would read "1.250".
        QTest::newRow("text as it is") << QVariant(QStringLiteral("1.25")) << QStringList{} << true << false << "1.25"
                                       << "";
        // Both "unit" and "DisplayUnit" supply a unit, and "inch" replaces "mm". The
        // "decimalplaces" attribute has no effect: 2.0 is still shown as "2.000", not "2.00".
        QTest::newRow("last unit attribute wins")
            << QVariant(2.0) << QStringList{"unit=mm", "decimalplaces=2", "DisplayUnit=inch"} << true << false
            << "2.000"
            << "inch";
        QTest::newRow("datum missing") << QVariant() << QStringList{} << true << false << ""
                                       << "";
        // Without an axis the unit becomes "-" while the value is empty. With dash-out, in the
        // next row, the dashes go into the value and the unit is empty.
        QTest::newRow("no axis") << QVariant(1.5) << QStringList{"unit=mm"} << false << false << ""
                                 << "-";
        QTest::newRow("no axis, dashed out")
            << QVariant(1.5) << QStringList{"unit=mm"} << false << true << QoPekLimitItem::STR_DASHED_OUT << "";
    }

    void axisDatum()
    {
        QFETCH(QVariant, datum);
        QFETCH(QStringList, attributes);
        QFETCH(bool, hasAxis);
        QFETCH(bool, dashOut);
        QFETCH(QString, value);
        QFETCH(QString, unit);

        ItemFixture f;
        QoPekAxis* pAxis = f.drive->getAxis();
        const QString name = QStringLiteral("$MA_SAFE_STANDSTILL_TOL");
        if (datum.isValid())
            pAxis->setData(name, datum);
        // Splits at the first "=": "unit=mm" gives the name "unit" and the value "mm". Everything
        // after the first "=" belongs to the value.
        for (const QString& attribute : attributes)
            pAxis->setAttribute(name, attribute.section('=', 0, 0), attribute.section('=', 1));
        if (!hasAxis)
            f.drive->setAxis(nullptr);
        QoPekLimitItemAxisMdValue item;
        item.setValueSource(name);
        item.setDashOutEmpty(dashOut);
        item.updateValuesFromTest(&f.test);
        QCOMPARE(valueOf(item), value);
        QCOMPARE(unitOf(item), unit);
    }

    void selection_data()
    {
        QTest::addColumn<QString>("stepType");
        QTest::addColumn<QString>("logic"); // none, online, read-only
        QTest::addColumn<QString>("value");

        QTest::newRow("drive while results can be written") << "AxList"
                                                            << "online"
                                                            << "X1 Motor";
        // The label joins the two session texts with a slash, "AX4:Z1" and "Z1 drive". It is
        // expected whenever results cannot be written, be it in read-only mode or because there is
        // no logic object, as in the next row.
        QTest::newRow("loaded label in read-only mode") << "AxList"
                                                        << "read-only"
                                                        << "AX4:Z1/Z1 drive";
        QTest::newRow("loaded label without logic") << "AxList"
                                                    << "none"
                                                    << "AX4:Z1/Z1 drive";
        QTest::newRow("other selection, desired entry") << "SubType"
                                                        << "online"
                                                        << "SLS 2";
        QTest::newRow("unknown selection") << "GearList"
                                           << "online"
                                           << "";
    }

    void selection()
    {
        QFETCH(QString, stepType);
        QFETCH(QString, logic);
        QFETCH(QString, value);

        HmiTree tree;
        // Declared before the fixture, so the logic object is still there when the fixture is
        // destroyed. Left null for "none", which is a case of its own.
        std::unique_ptr<QoPekLogic> pLogic;
        if (logic != QLatin1String("none")) {
            pLogic.reset(new QoPekLogic(nullptr));
            // The flag of a loaded foreign session is what puts the logic into read-only mode
            // here; it is set through the test peer so that no session has to be loaded.
            QoPekLogicTestPeer::priv(*pLogic)->m_bForeignSessionLoaded = logic == QLatin1String("read-only");
        }
        ItemFixture f;
        f.testCase->otherSelections.insert(QStringLiteral("SubType"), QStringLiteral("SLS 2"));
        // Set in every row, also in the online one, which proves that the live drive name "X1
        // Motor" is preferred there even though a session label exists.
        f.testCase->setSessionSelection(QStringLiteral("4.4:4"), QStringLiteral("AX4:Z1"), QStringLiteral("Z1 drive"),
                                        false);
        QoPekLimitItemSelection item;
        item.setTestSelection(stepType);
        item.setDashOutEmpty(true);
        item.setValue(QVariant(QStringLiteral("old")), QStringLiteral("old unit"));
        item.updateValuesFromTest(&f.test);
        QCOMPARE(valueOf(item), value.isEmpty() ? QoPekLimitItem::STR_DASHED_OUT : value);
        QCOMPARE(unitOf(item), QString());

        // After a session load the selection is read again, without dash-out.
        item.setValue(QVariant(QStringLiteral("from file")), QStringLiteral("x"));
        // Dash-out is still switched on, yet an unknown selection must now give an empty text and
        // not dashes. "from file" must be gone in either case, because this item reads its
        // selection again.
        item.updateAfterSessionLoad(&f.test);
        QCOMPARE(valueOf(item), value);
        QCOMPARE(unitOf(item), QString());
    }

    void selectionOfAHiddenItemOrWithoutTestCase()
    {
        ItemFixture f;
        QoPekLimitItemSelection item;
        item.setTestSelection(QStringLiteral("AxList"));
        item.setVisible(false);
        item.setValue(QVariant(QStringLiteral("from file")), QString());
        item.updateAfterSessionLoad(&f.test);
        QVERIFY(!item.isItemVisible()); // never made visible again
        // Hidden items lose the value from the file too; the selection "3.3:2" is there but is not
        // read for them.
        QCOMPARE(valueOf(item), QString());

        QoPekTest bare(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        QoPekLimitItemSelection other;
        other.setTestSelection(QStringLiteral("AxList"));
        other.setValue(QVariant(QStringLiteral("v")), QString());
        // A test without a test case has no selections to offer, so the old value "v" is cleared.
        other.updateValuesFromTest(&bare);
        QCOMPARE(valueOf(other), QString());
        // A null test must be tolerated; the check covers only that the item stays visible.
        other.updateValuesFromTest(nullptr);
        QVERIFY(other.isItemVisible());
    }

    void brakeTestSelection()
    {
        ItemFixture f;
        f.testCase->otherSelections.insert(QStringLiteral("SbtList"), QStringLiteral("Brake 1"));
        QoPekLimitSbtSelect item;
        item.setTestSelection(QStringLiteral("SbtList"));
        item.updateValuesFromTest(&f.test);
        QCOMPARE(valueOf(item), QStringLiteral("Brake 1"));
        // The selection was found, but an item the trace evaluation has not processed reports an
        // error, and the comparison gives the error result although a value is present.
        QVERIFY(item.getErrorFlag()); // not confirmed by the trace evaluation
        QCOMPARE(item.compareValueLimit(), QoPekLimitItem::QOPEKLIMITCMP_ERROR);

        QoPekLimitSbtSelect confirmed;
        confirmed.setTestSelection(QStringLiteral("SbtList"));
        confirmed.setProcessedByTrace(true);
        confirmed.updateValuesFromTest(&f.test);
        QVERIFY(!confirmed.getErrorFlag());

        // A session load only narrows: the value from the file stays.
        confirmed.setValue(QVariant(QStringLiteral("from file")), QString());
        confirmed.updateAfterSessionLoad(&f.test);
        QCOMPARE(valueOf(confirmed), QStringLiteral("from file"));
    }

    void brake_data()
    {
        QTest::addColumn<bool>("processed");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("errorAfter");

        QTest::newRow("confirmed without error: kept") << true << false << true << "by trace" << false;
        // Only processed and free of errors together protect the value. An error from the trace
        // lets the selection overwrite "by trace", and the error flag stays set.
        QTest::newRow("confirmed with error: refreshed") << true << true << true << "Brake 2" << true;
        QTest::newRow("not confirmed: error, refreshed") << false << false << true << "Brake 2" << true;
        QTest::newRow("no selection") << false << false << false << "" << true;
    }

    void brake()
    {
        QFETCH(bool, processed);
        QFETCH(bool, error);
        QFETCH(bool, hasSelection);
        QFETCH(QString, value);
        QFETCH(bool, errorAfter);

        ItemFixture f;
        if (hasSelection)
            f.testCase->otherSelections.insert(QStringLiteral("BrakeList"), QStringLiteral("Brake 2"));
        QoPekLimitSbtBrake item;
        item.setTestSelection(QStringLiteral("SbtList"));
        item.setProcessedByTrace(processed);
        item.setErrorFlag(error);
        item.setValue(QVariant(QStringLiteral("by trace")), QStringLiteral("Nm"));
        // Repeated updates must settle: the first one may raise the error flag, and the following
        // ones start from that state and must still give the same value and flag.
        for (int i = 0; i < 3; ++i)
            item.updateValuesFromTest(&f.test);
        QCOMPARE(valueOf(item), value);
        QCOMPARE(item.getErrorFlag(), errorAfter);
        // The item was configured with "SbtList" but works on "BrakeList", so the configured
        // selection type does not decide where the brake comes from.
        QCOMPARE(item.getTestSelection(), QStringLiteral("BrakeList"));

        item.setValue(QVariant(QStringLiteral("from file")), QString());
        item.updateAfterSessionLoad(&f.test);
        QCOMPARE(valueOf(item), QStringLiteral("from file"));
    }

    void statusValue_data()
    {
        // The numbers are cast to QoPekStatusDisplayType in statusValue(), so the rows depend on
        // the order of that enum: 0 text, 1 icon, 2 long, 3 double, 4 percent, 5 position.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("status");
        QTest::addColumn<QVariant>("low");
        QTest::addColumn<QVariant>("high");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("unit");

        QTest::newRow("text") << 0 << QVariant(QStringLiteral("ON")) << QVariant() << QVariant() << "ON"
                              << "rpm";
        QTest::newRow("long") << 2 << QVariant(42) << QVariant() << QVariant() << "42"
                              << "rpm";
        // The type of the stored value decides the format, not the display type: a double in a
        // long item still gets three decimals.
        QTest::newRow("long holding a double") << 2 << QVariant(2.5) << QVariant() << QVariant() << "2.500"
                                               << "rpm";
        QTest::newRow("double") << 3 << QVariant(1.23456) << QVariant() << QVariant() << "1.235"
                                << "rpm";
        QTest::newRow("double from text") << 3 << QVariant(QStringLiteral("2")) << QVariant() << QVariant() << "2.000"
                                          << "rpm";
        // The share is the position of the value between the limits: (50 - 0) / (200 - 0) gives
        // 25%. The percent text replaces the unit, so "rpm" is not passed on.
        QTest::newRow("percent") << 4 << QVariant(50) << QVariant(0) << QVariant(200)
                                 << QStringLiteral("50 %1 25%").arg(s_deltaEqual) << "";
        QTest::newRow("percent of the worked example") << 4 << QVariant(1500) << QVariant(0) << QVariant(2000)
                                                       << QStringLiteral("1500 %1 75%").arg(s_deltaEqual) << "";
        // The range 10 - 10 is zero and cannot be divided by, so the plain difference 12 - 10 = 2
        // is shown as the percentage.
        QTest::newRow("percent, equal limits: the difference")
            << 4 << QVariant(12) << QVariant(10) << QVariant(10) << QStringLiteral("12 %1 2%").arg(s_deltaEqual) << "";
        // 1 of 8 is 12.5%; adding 0.5 gives 13.0, which is cut to 13.
        QTest::newRow("percent rounds by adding a half")
            << 4 << QVariant(1.0) << QVariant(0) << QVariant(8) << QStringLiteral("1 %1 13%").arg(s_deltaEqual) << "";
        // Adding 0.5 to -30.2 gives -29.7, and cutting toward zero leaves -29, where rounding to
        // the nearest number would give -30.
        QTest::newRow("percent below the range cuts toward zero")
            << 4 << QVariant(-30.2) << QVariant(0) << QVariant(100) << QStringLiteral("-30.2 %1 -29%").arg(s_deltaEqual)
            << "";
        QTest::newRow("percent with text limits")
            << 4 << QVariant(QStringLiteral("5")) << QVariant(QStringLiteral("0")) << QVariant(QStringLiteral("10"))
            << QStringLiteral("5 %1 50%").arg(s_deltaEqual) << "";
        // The value text goes into a pattern that has place markers itself. The "%2" must come out
        // unchanged and not be filled with the percentage; as a number it counts as 0, hence 0%.
        QTest::newRow("percent of a value text holding %2")
            << 4 << QVariant(QStringLiteral("%2")) << QVariant(0) << QVariant(10)
            << QStringLiteral("%2 %1 0%").arg(s_deltaEqual) << "";
        QTest::newRow("icon cannot be shown") << 1 << QVariant(1) << QVariant() << QVariant() << ""
                                              << "";
        QTest::newRow("position cannot be shown") << 5 << QVariant(1) << QVariant() << QVariant() << ""
                                                  << "";
    }

    void statusValue()
    {
        QFETCH(int, type);
        QFETCH(QVariant, status);
        QFETCH(QVariant, low);
        QFETCH(QVariant, high);
        QFETCH(QString, value);
        QFETCH(QString, unit);

        ItemFixture f;
        QoPekStatusItemVector& items = f.test.getPageCmdDataPtr().m_StatusItems;
        items.append(new StatusValueItem(QStringLiteral("OTHER"), QOPEK_STATUS_DISPLAY_TEXT, 1, QString()));
        items.append(new StatusValueItem(QStringLiteral("SPEED"), QoPekStatusDisplayType(type), status,
                                         QStringLiteral("rpm"), low, high));
        // A second item with the same ID: the first match must win, so 99 may not show up in any
        // row.
        items.append(new StatusValueItem(QStringLiteral("SPEED"), QOPEK_STATUS_DISPLAY_TEXT, 99, QString()));
        QoPekLimitItemStatus item;
        item.setStatusItemId(QStringLiteral("SPEED"));
        item.updateValuesFromTest(&f.test);
        // Also holds for the icon and position rows: a type that cannot be shown leaves the item
        // visible with an empty value and unit.
        QVERIFY(item.isItemVisible());
        QCOMPARE(valueOf(item), value);
        QCOMPARE(unitOf(item), unit);
    }

    void statusItemMissingOrHidden()
    {
        ItemFixture f;
        auto* pHidden = new StatusValueItem(QStringLiteral("SPEED"), QOPEK_STATUS_DISPLAY_LONG, 5, QString());
        pHidden->setResult(true, false);
        QoPekLimitItemStatus item;
        item.setStatusItemId(QStringLiteral("SPEED"));
        item.setDashOutEmpty(true);
        // The status item exists but is not yet in the test's list, so this first update covers
        // the missing case. The trace text is compared word for word and has to be changed
        // together with the message.
        const QStringList traces = captureTraceTexts([&] { item.updateValuesFromTest(&f.test); });
        QVERIFY(item.isItemVisible()); // nothing to follow: stays as the filters say
        QCOMPARE(valueOf(item), QoPekLimitItem::STR_DASHED_OUT);
        QVERIFY(traces.contains(QStringLiteral(
            "QoPekLimitItemStatus::updateValuesFromTest ERROR: status item not found or is not visible ID=SPEED")));

        f.test.getPageCmdDataPtr().m_StatusItems.append(pHidden);
        item.updateValuesFromTest(&f.test);
        QVERIFY(!item.isItemVisible()); // follows its status item
        // The same limit item is updated again, which shows that being hidden is not final: it
        // returns with its value once the status item is visible.
        pHidden->setResult(true, true);
        item.updateValuesFromTest(&f.test);
        QVERIFY(item.isItemVisible());
        QCOMPARE(valueOf(item), QStringLiteral("5"));
    }

    void sessionLoadOnlyNarrows_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("filterValue");
        QTest::addColumn<bool>("expected");

        QTest::newRow("visible, filter holds") << true << "3.3:2" << true;
        QTest::newRow("visible, filter fails") << true << "3.3:3" << false;
        QTest::newRow("invisible, filter holds") << false << "3.3:2" << false;
    }

    void sessionLoadOnlyNarrows()
    {
        QFETCH(bool, visible);
        QFETCH(QString, filterValue);
        QFETCH(bool, expected);

        ItemFixture f;
        std::vector<std::unique_ptr<QoPekLimitItem>> items;
        // The plain selection item is left out because it reads its selection again after a load;
        // see selection(). For the types listed here the value from the file has to survive.
        for (const char* type : {"Value", "ParamValue", "AxisMdValue", "StatusItem", "SbtSelection", "SbtBrake"})
            items.emplace_back(QoPekLimitItemFactory::getNewLimitItem(QLatin1String(type)));
        for (const auto& pItem : items) {
            pItem->setVisible(visible);
            pItem->appendSelFilter(filter(QStringLiteral("AxList"), filterValue));
            pItem->setValue(QStringLiteral("4.5 mm"), true);
            // Loading can hide an item but not show it: the result is the old visibility combined
            // with the filter, so an invisible item stays hidden even when its filter holds.
            pItem->updateAfterSessionLoad(&f.test);
            QCOMPARE(pItem->isItemVisible(), expected);
            QCOMPARE(valueOf(*pItem), QStringLiteral("4.5")); // values and units are the file's
            QCOMPARE(unitOf(*pItem), QStringLiteral("mm"));
        }
        // The parameter item is among the types above, so an empty log shows that a session load
        // does not ask the control for values.
        QVERIFY(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl")).isEmpty());
    }
};

// Runs the cases without a GUI application. The moc file has to be included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstQoPekLimitItemValues)
#include "tst_qopeklimititemvalues.moc"
