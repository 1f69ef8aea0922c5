// The drive and axis selection of a test case: the select list, selecting by
// index and by id, the session and template forms with their texts, labels,
// the queries over the other instances and the test key.

#include "drivemachine.h"
#include "hmitree.h"
#include "logicpeer.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekpageresultdata.h"
#include "qopektest.h"
#include "tracecapture.h"

#include <qosimcontrol.h>

#include <QRegularExpression>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// The labels do double duty here: they name the drives of the machine and, in acceptedDrives, say
// which of them a test case offers. The id tests select by, such as 3.3:2, is repeated in three of
// the texts, so a changed id has to be changed in the label, in the addDrive() call and in the
// data rows alike.
const QString s_axList = QStringLiteral("AxList");
const QString s_x1 = QStringLiteral("AX12:X1 3.3:2 Motor");
const QString s_y1 = QStringLiteral("AX2:Y1 3.3:3 Motor");
const QString s_spindle = QStringLiteral("3.4:5 Spindle");
// The label carries the texts AX0:X and AX7:Z although the drive is added without an axis.
// templateSelection() relies on that to have axis texts that occur in an offered label but lead to
// no drive.
const QString s_aux = QStringLiteral("AX0:X/AX7:Z Aux");

// X1 (axis 12, NC-based safety, stop group "SG 1"), Y1 (axis 2), a spindle
// and an auxiliary drive without axis.
struct Machine
{
    // The drives are added to the configuration singleton, and x1 to aux are plain pointers into
    // it. They dangle once the configuration is cleaned up or destroyed.
    Machine() : machine(QoPekConfigData::getInstance(nullptr))
    {
        // The three numbers after the label form the drive id: 3, 3, 2 gives "3.3:2". Next come
        // the axis number and axis name, then the flag for NC-based safety, which is set for this
        // drive alone.
        x1 = machine.addDrive(0x500101, s_x1, 3, 3, 2, 12, QStringLiteral("X1"), true);
        y1 = machine.addDrive(0x500102, s_y1, 3, 3, 3, 2, QStringLiteral("Y1"));
        spindle = machine.addDrive(0x500103, s_spindle, 3, 4, 5);
        aux = machine.addDrive(0x500104, s_aux, 9, 1, 1);
        // X1 is the one drive with a stop group, so rows that ask for stop-group labels see "SG 1"
        // for it and can check what happens to a drive that has none.
        x1->getAxis()->setAxStopGroup(QStringLiteral("SG 1"), {QStringLiteral("SG 1")});
    }
    QoPekDrive* byLabel(const QString& label) const
    {
        for (QoPekDrive* pDrive : {x1, y1, spindle, aux})
            if (pDrive->getLabel() == label)
                return pDrive;
        return nullptr;
    }
    DriveMachine machine;
    QoPekDrive* x1;
    QoPekDrive* y1;
    QoPekDrive* spindle;
    QoPekDrive* aux;
};

// Turns "no drive" into an empty string, so data rows can write "" for it and a failed comparison
// prints a label instead of a pointer.
QString driveLabel(const QoPekTestBase& testCase)
{
    return testCase.getSelectedDrive() ? testCase.getSelectedDrive()->getLabel() : QString();
}

QSet<QString> allDrives()
{
    return {s_x1, s_y1, s_spindle, s_aux};
}

} // namespace

// Each slot builds its own configuration and a DriveTestCase on it, sets acceptedDrives to say
// what is offered, and then drives the selection through lists, ids or stored texts. Throughout,
// two ids are told apart: the desired one, which was asked for, and the current one, which is in
// effect; the selected drive is checked separately because it can differ from both. Slots ending
// in _data supply the rows of the slot with the same name.
class TstQoPekTestSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QoSim::control().reset(); }
    // QtTest calls this after each data row, when the row's local objects are already gone.
    // Destroying the singleton keeps drives from piling up across rows, and the fresh
    // QoPekLogicBasics drops global settings that a row may have changed.
    void cleanup()
    {
        QoPekConfigData::destroyInstance();
        g_pekLogicBasics = QoPekLogicBasics();
    }

    void selectList_data()
    {
        QTest::addColumn<bool>("noAxisEntry");
        QTest::addColumn<bool>("stopGroupLabel");
        QTest::addColumn<bool>("ncGl");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<QString>("currentId");
        QTest::addColumn<QStringList>("expected");
        // Counted from the first entry the call appends, so "kept" is not included. The value 7 is
        // what the test puts into the index beforehand and means that the call left it alone.
        QTest::addColumn<int>("expectedIdx");

        const QString noAxis = QStringLiteral("PEK_NO_AXIS");
        // The spindle is accepted first but listed last: the order comes from the configuration,
        // not from the accepted set. The empty current id matches no entry, so the index stays 7.
        QTest::newRow("drives in configuration order")
            << false << false << false << false << QStringList{s_spindle, s_x1} << ""
            << QStringList{"kept", s_x1, s_spindle} << 7;
        QTest::newRow("no axis first and current")
            << true << false << false << false << QStringList{s_x1} << noAxis << QStringList{"kept", noAxis, s_x1} << 0;
        // The no-axis entry takes index 0 and X1 index 1, so Y1 with id 3.3:3 is found at 2.
        QTest::newRow("current drive") << true << false << false << false << QStringList{s_x1, s_y1} << "3.3:3"
                                       << QStringList{"kept", noAxis, s_x1, s_y1} << 2;
        // The current id belongs to an existing drive that is not offered, so the index is not
        // touched, and the no-axis entry is not used as a substitute.
        QTest::newRow("base accepts no drive")
            << true << false << false << false << QStringList{} << "3.3:2" << QStringList{"kept", noAxis} << 7;
        // X1 appears under its stop group, while the spindle, having none, falls back to its drive
        // label. The index is still found by the drive id 3.4:5, not by the text shown.
        QTest::newRow("stop-group label where there is one")
            << false << true << false << false << QStringList{s_x1, s_spindle} << "3.4:5"
            << QStringList{"kept", "SG 1", s_spindle} << 1;
        // Although all four drives are accepted, X1 alone remains, being the one added with
        // NC-based safety. The order of values() is not defined, which does no harm because the
        // test turns the list back into a set.
        QTest::newRow("NC-GL test: NC-safety drives only")
            << false << false << true << false << QStringList(allDrives().values()) << "" << QStringList{"kept", s_x1}
            << 7;
        // Y1 has no NC-based safety and is listed all the same. The spindle and the auxiliary
        // drive are missing because the row does not accept them: debug mode lifts the NC-safety
        // filter, not the acceptance check.
        QTest::newRow("NC-GL test in debug mode: all drives")
            << false << false << true << true << QStringList{s_y1, s_x1} << "3.3:2" << QStringList{"kept", s_x1, s_y1}
            << 0;
    }

    void selectList()
    {
        QFETCH(bool, noAxisEntry);
        QFETCH(bool, stopGroupLabel);
        QFETCH(bool, ncGl);
        QFETCH(bool, debug);
        QFETCH(QStringList, accepted);
        QFETCH(QString, currentId);
        QFETCH(QStringList, expected);
        QFETCH(int, expectedIdx);

        HmiTree tree;
        std::unique_ptr<QoPekLogic> pLogic;
        if (debug) {
            // The ini file is written before the logic is constructed, because constructing it is
            // the one step made for the debug case; pLogic is not passed to the test case
            // afterwards.
            QVERIFY(tree.writeIni(QStringLiteral("user"), "[debug]\nuseDebugSettings=1\n"));
            pLogic.reset(new QoPekLogic(nullptr));
        }
        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.setIsNcGlTest(ncGl);
        DriveTestCase testCase(&test);
        testCase.acceptedDrives = QSet<QString>(accepted.begin(), accepted.end());
        testCase.setNoAxisEntry(noAxisEntry);
        testCase.setShowStopGroupLabel(stopGroupLabel);
        // The id is set directly because setSelection() by id would itself build the list, as
        // selectById() counts, and the call checked below would no longer be the first.
        testCase.setIds(currentId, QString());

        // An entry already in the list shows that getSelectList() appends to what the caller
        // passes and does not clear it.
        QStringList list{QStringLiteral("kept")};
        // A value beyond the end of each expected list, so an index the call did not write cannot
        // be mistaken for a real position.
        int iCurIdx = 7;
        QCOMPARE(testCase.getSelectList(s_axList, list, &iCurIdx), 0L);
        QCOMPARE(list, expected);
        QCOMPARE(iCurIdx, expectedIdx);
        // Without an index pointer the list is the same.
        QStringList again;
        // The list starts empty this time, so the expected value is taken without its first entry,
        // "kept".
        testCase.getSelectList(s_axList, again, nullptr);
        QCOMPARE(again, expected.mid(1));
    }

    void otherStepTypesLeaveTheListInPlace()
    {
        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        testCase.acceptedDrives = {s_x1, s_y1};
        QStringList list;
        // This list of X1 and Y1 is the one that index 1 must still refer to further down, after
        // calls with another step type.
        testCase.getSelectList(s_axList, list, nullptr);

        QStringList other{QStringLiteral("kept")};
        int iCurIdx = 3;
        // For an unknown step type the list gets an error text as an entry and a trace is written,
        // but the index stays at 3.
        const QStringList traces =
            captureTraceTexts([&] { testCase.getSelectList(QStringLiteral("GearList"), other, &iCurIdx); });
        QCOMPARE(other, (QStringList{"kept", "unknown StepTyp"}));
        QCOMPARE(iCurIdx, 3);
        QVERIFY(traces.contains(QStringLiteral("QoPekTestBase::getSelectList: Error: unknown StepTyp")));

        // Other step types change nothing; the earlier list still serves the index.
        testCase.setSelection(QStringLiteral("GearList"), 0);
        testCase.setSelection(QStringLiteral("GearList"), QStringLiteral("3.3:2"));
        QCOMPARE(testCase.currentId(), QString());
        // Index 1 gives Y1, from the list built at the start. Had the GearList call replaced the
        // remembered list, this index would no longer lead to a drive.
        testCase.setSelection(s_axList, 1);
        QCOMPARE(testCase.currentId(), QStringLiteral("3.3:3"));
        QCOMPARE(testCase.desiredId(), QStringLiteral("3.3:3"));
        QCOMPARE(driveLabel(testCase), s_y1);
        QCOMPARE(testCase.getAxisNumber(), 2);
        QCOMPARE(testCase.getDriveHandle(), 0x500102L);
        // Filled beforehand to show that getSelection() empties the text even when it returns
        // false.
        QString szItem = QStringLiteral("x");
        QVERIFY(!testCase.getSelection(QStringLiteral("GearList"), szItem, true));
        QCOMPARE(szItem, QString());
    }

    // The list in these rows is the no-axis entry, X1 and the spindle, so 0 to 2 are valid. Index
    // 3 is the first one outside, and -1 checks the lower end.
    void selectByIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("drive");

        QTest::newRow("no axis entry") << 0 << "PEK_NO_AXIS"
                                       << "";
        QTest::newRow("a drive") << 2 << "3.4:5" << s_spindle;
        QTest::newRow("past the end") << 3 << ""
                                      << "";
        QTest::newRow("far past the end") << 5 << ""
                                          << "";
        QTest::newRow("negative") << -1 << ""
                                  << "";
    }

    void selectByIndex()
    {
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(QString, drive);

        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        testCase.acceptedDrives = {s_x1, s_spindle};
        testCase.setNoAxisEntry(true);
        QStringList list;
        testCase.getSelectList(s_axList, list, nullptr);
        // With X1 selected beforehand, the rows with an invalid index prove that the old selection
        // is cleared and not merely left empty.
        testCase.setSelection(s_axList, 1); // something selected before
        // Reset here because building the list above has already been counted.
        testCase.selectListCalls = 0;

        testCase.setSelection(s_axList, index);
        QCOMPARE(testCase.currentId(), id);
        QCOMPARE(testCase.desiredId(), id);
        QCOMPARE(driveLabel(testCase), drive);
        QCOMPARE(testCase.selectListCalls, 0); // the shown list is used as it is
    }

    // A re-read deletes the drives: the selection and the shown list find the
    // drive again by its id, or no drive when it is gone.
    void selectionAfterAConfigurationReRead_data()
    {
        QTest::addColumn<bool>("driveKept");

        QTest::newRow("drive still there") << true;
        QTest::newRow("drive gone") << false;
    }

    void selectionAfterAConfigurationReRead()
    {
        QFETCH(bool, driveKept);

        // Held by pointer so that the test can drop it halfway, once its drives have been deleted.
        std::unique_ptr<Machine> pMachine(new Machine);
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        testCase.acceptedDrives = {s_x1, s_spindle};
        QStringList list;
        testCase.getSelectList(s_axList, list, nullptr);
        QCOMPARE(list, (QStringList{s_x1, s_spindle}));
        testCase.setSelection(s_axList, 1);
        QCOMPARE(testCase.getSelectedDrive(), pMachine->spindle);

        // From here on the pointers in pMachine are invalid. The later checks therefore compare
        // with pX1 and pSpindle from the rebuilt configuration.
        QoPekConfigData::getInstance(nullptr)->cleanUpConfigData();
        pMachine.reset();
        DriveMachine rebuilt(QoPekConfigData::getInstance(nullptr));
        // Handle, label and id are the same as before, but the object is new; the drive can be
        // found again by its id, not by its old address.
        QoPekDrive* pX1 = rebuilt.addDrive(0x500101, s_x1, 3, 3, 2, 12, QStringLiteral("X1"), true);
        // The null pointer in the "drive gone" row is also the expected result of the comparisons
        // below.
        QoPekDrive* pSpindle = driveKept ? rebuilt.addDrive(0x500103, s_spindle, 3, 4, 5) : nullptr;

        QCOMPARE(testCase.getSelectedDrive(), pSpindle);
        QCOMPARE(testCase.getCurrentDrive(), pSpindle);
        QCOMPARE(testCase.getDriveHandle(), driveKept ? 0x500103L : 0L);
        QCOMPARE(testCase.currentId(), QStringLiteral("3.4:5")); // the selection's id stays
        testCase.setSelection(s_axList, 0);                      // by index in the list shown before
        QCOMPARE(testCase.getSelectedDrive(), pX1);
        QCOMPARE(testCase.getAxisNumber(), 12);
        // In the row where the spindle is gone, index 1 is still a valid position of the old list,
        // yet it yields no drive.
        testCase.setSelection(s_axList, 1);
        QCOMPARE(testCase.getSelectedDrive(), pSpindle);
    }

    // The column "current" is the id in effect afterwards. An id that is not offered leaves it
    // empty, whether the drive exists, as 3.3:3 does, or not, as with 7.7:7; the earlier spindle
    // is not kept.
    void selectById_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("drive");

        QTest::newRow("offered drive") << "3.3:2"
                                       << "3.3:2" << s_x1;
        QTest::newRow("no axis") << "PEK_NO_AXIS"
                                 << "PEK_NO_AXIS"
                                 << "";
        QTest::newRow("drive not accepted") << "3.3:3"
                                            << ""
                                            << "";
        QTest::newRow("unknown id") << "7.7:7"
                                    << ""
                                    << "";
        QTest::newRow("empty id") << ""
                                  << ""
                                  << "";
    }

    void selectById()
    {
        QFETCH(QString, id);
        QFETCH(QString, current);
        QFETCH(QString, drive);

        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        testCase.acceptedDrives = {s_x1, s_spindle};
        testCase.setNoAxisEntry(true);
        testCase.setSelection(s_axList, QStringLiteral("3.4:5"));
        QCOMPARE(driveLabel(testCase), s_spindle);

        testCase.selectListCalls = 0;
        testCase.setSelection(s_axList, id);
        // Selecting by id builds the list once to see what is offered, whereas selecting by index
        // uses the list shown before and does not build one.
        QCOMPARE(testCase.selectListCalls, 1);
        QString szItem;
        // With true as the last argument getSelection() gives the desired id, which keeps even an
        // id that is not offered. With false it gives the current id, which is empty in that case.
        QVERIFY(testCase.getSelection(s_axList, szItem, true));
        QCOMPARE(szItem, id);
        QVERIFY(testCase.getSelection(s_axList, szItem, false));
        QCOMPARE(szItem, current);
        QCOMPARE(driveLabel(testCase), drive);

        // Clearing empties both ids and drops the drive, and the axis number then reads 0.
        testCase.clearSelection(s_axList);
        QCOMPARE(testCase.currentId(), QString());
        QCOMPARE(testCase.desiredId(), QString());
        QCOMPARE(testCase.getSelectedDrive(), static_cast<QoPekDrive*>(nullptr));
        QCOMPARE(testCase.getAxisNumber(), 0);
    }

    // The target never selects anything itself, so what it holds after the first copy, ids and
    // drive, can only come from the source.
    void copySelections()
    {
        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase source(&test);
        DriveTestCase target(&test);
        source.acceptedDrives = target.acceptedDrives = {s_x1, s_y1};
        source.setSelection(s_axList, QStringLiteral("3.3:3"));
        target.copySelections(&source);
        QCOMPARE(target.currentId(), QStringLiteral("3.3:3"));
        QCOMPARE(driveLabel(target), s_y1);

        // A source without a selection clears the target's.
        source.clearSelection(s_axList);
        target.copySelections(&source);
        QCOMPARE(target.currentId(), QString());
        QCOMPARE(target.desiredId(), QString());
        QCOMPARE(target.getSelectedDrive(), static_cast<QoPekDrive*>(nullptr));
    }

    void sessionSelectionWritten()
    {
        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        // Filled beforehand so that the empty id below is known to be written by the call.
        QString szId = QStringLiteral("x");
        QString szAxis;
        QString szDrive;
        // A failing QCOMPARE inside the lambda returns from the lambda only, so the checks after
        // it still run.
        const QStringList traces =
            captureTraceTexts([&] { QCOMPARE(testCase.getSessionSelection(szId, szAxis, szDrive), 0L); });
        QCOMPARE(szId, QString());
        // Without a drive the call still returns 0: the id is empty, and axis and drive are
        // written as dashes, which setSessionSelection() reads back as empty.
        QCOMPARE(szAxis, QStringLiteral("---"));
        QCOMPARE(szDrive, QStringLiteral("---"));
        QVERIFY(traces.contains(QStringLiteral("getSessionSelection ERROR: no current drive pointer")));

        // runOn() gives the case its drive directly, so no list or accepted set is needed here.
        testCase.runOn(machine.x1);
        QCOMPARE(testCase.getSessionSelection(szId, szAxis, szDrive), 0L);
        QCOMPARE(szId, QStringLiteral("3.3:2"));
        QCOMPARE(szAxis, QStringLiteral("AX12:X1"));
        QCOMPARE(szDrive, QStringLiteral("ID_") + s_x1);

        testCase.runOn(machine.spindle);
        testCase.getSessionSelection(szId, szAxis, szDrive);
        QCOMPARE(szId, QStringLiteral("3.4:5"));
        // A drive without an axis gets the dashes for the axis alone; its id is written as usual.
        QCOMPARE(szAxis, QStringLiteral("---"));
    }

    // The spindle, 3.4:5, is selected before the texts are read, so this id in "desired" or
    // "current" means that nothing changed. "loaded" holds the texts as stored, whether or not the
    // selection followed them.
    void sessionSelectionRead_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<bool>("changeSel");
        QTest::addColumn<bool>("noAxisEntry");
        QTest::addColumn<QStringList>("loaded"); // id, axis, drive
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("desired");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("currentDrive");

        QTest::newRow("placeholders read back empty") << ""
                                                      << "---"
                                                      << "---" << true << false << QStringList{"", "", ""} << ""
                                                      << "3.4:5"
                                                      << "3.4:5" << s_spindle;
        // The texts are stored and joined to the label "AX12:X1/D1", but with bChangeSel false
        // both ids and the drive stay, even though 3.3:2 is offered.
        QTest::newRow("kept only without bChangeSel")
            << "3.3:2"
            << "AX12:X1"
            << "D1" << false << false << QStringList{"3.3:2", "AX12:X1", "D1"} << "AX12:X1/D1"
            << "3.4:5"
            << "3.4:5" << s_spindle;
        QTest::newRow("empty id changes nothing")
            << ""
            << "AX1:X1"
            << "D1" << true << false << QStringList{"", "AX1:X1", "D1"} << "AX1:X1/D1"
            << "3.4:5"
            << "3.4:5" << s_spindle;
        QTest::newRow("offered drive selected")
            << "3.3:2"
            << "AX12:X1"
            << "D1" << true << false << QStringList{"3.3:2", "AX12:X1", "D1"} << "AX12:X1/D1"
            << "3.3:2"
            << "3.3:2" << s_x1;
        // The desired id moves to 9.9:9 while the current id and the drive stay on the spindle.
        // With an empty axis the label is the drive text alone, without a slash.
        QTest::newRow("drive not offered: asked for only")
            << "9.9:9"
            << ""
            << "D9" << true << false << QStringList{"9.9:9", "", "D9"} << "D9"
            << "9.9:9"
            << "3.4:5" << s_spindle;
        // Both ids become PEK_NO_AXIS, yet the spindle stays the selected drive. This differs from
        // setSelection() with the same id, which leaves no drive, as selectById() shows.
        QTest::newRow("no axis offered: drive stays")
            << "PEK_NO_AXIS"
            << ""
            << "PEK_NO_AXIS" << true << true << QStringList{"PEK_NO_AXIS", "", "PEK_NO_AXIS"} << "PEK_NO_AXIS"
            << "PEK_NO_AXIS"
            << "PEK_NO_AXIS" << s_spindle;
        // Without the no-axis entry in the list only the desired id changes. The label is
        // PEK_NO_AXIS alone, although an axis text was loaded.
        QTest::newRow("no axis not offered")
            << "PEK_NO_AXIS"
            << "AX1:X1"
            << "PEK_NO_AXIS" << true << false << QStringList{"PEK_NO_AXIS", "AX1:X1", "PEK_NO_AXIS"} << "PEK_NO_AXIS"
            << "PEK_NO_AXIS"
            << "3.4:5" << s_spindle;
        // Two and five dashes count as empty just like the three that are written, so the reader
        // must not compare with one fixed text.
        QTest::newRow("dashes of any length") << "3.3:2"
                                              << "--"
                                              << "-----" << false << false << QStringList{"3.3:2", "", ""} << ""
                                              << "3.4:5"
                                              << "3.4:5" << s_spindle;
    }

    void sessionSelectionRead()
    {
        QFETCH(QString, id);
        QFETCH(QString, axis);
        QFETCH(QString, drive);
        QFETCH(bool, changeSel);
        QFETCH(bool, noAxisEntry);
        QFETCH(QStringList, loaded);
        QFETCH(QString, label);
        QFETCH(QString, desired);
        QFETCH(QString, current);
        QFETCH(QString, currentDrive);

        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        testCase.acceptedDrives = {s_x1, s_spindle};
        testCase.setNoAxisEntry(noAxisEntry);
        testCase.setSelection(s_axList, QStringLiteral("3.4:5"));

        testCase.setSessionSelection(id, axis, drive, changeSel);
        const QoPekLoadedSelection sel = testCase.loadedSelection();
        QCOMPARE((QStringList{sel.szId, sel.szAxis, sel.szDrive}), loaded);
        QCOMPARE(testCase.getLoadedSessionLabel(), label);
        QCOMPARE(testCase.desiredId(), desired);
        QCOMPARE(testCase.currentId(), current);
        QCOMPARE(driveLabel(testCase), currentDrive);
    }

    // The desired id is what the text asks for, resolved to a drive id where possible. When
    // nothing offered is selected by it, the current id depends on whether the text occurs in an
    // offered label, and the drive stays the spindle.
    void templateSelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("noAxisEntry");
        QTest::addColumn<QString>("desired");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("drive");

        // Before each row the spindle (3.4:5) is selected.
        QTest::newRow("axis text selects the axis's drive") << "AX12:X1" << false << "3.3:2"
                                                            << "3.3:2" << s_x1;
        // AX0:X is part of the auxiliary drive's label, so the current id stays 3.4:5. The desired
        // id keeps just the part before the colon, AX0.
        QTest::newRow("axis 0 is asked for only") << "AX0:X" << false << "AX0"
                                                  << "3.4:5" << s_spindle;
        QTest::newRow("axis without offered drive") << "AX7" << false << "AX7"
                                                    << "3.4:5" << s_spindle;
        // No offered label contains AX99:Q, so the current id is emptied, while the desired id
        // keeps the whole text and the drive is not dropped.
        QTest::newRow("text in no label") << "AX99:Q" << false << "AX99:Q"
                                          << "" << s_spindle;
        // The part after the blank is cut off, leaving 3.3:2 as the id to select.
        QTest::newRow("drive id with its name") << "3.3:2 Motor" << false << "3.3:2"
                                                << "3.3:2" << s_x1;
        QTest::newRow("drive id alone") << "3.4:5" << false << "3.4:5"
                                        << "3.4:5" << s_spindle;
        QTest::newRow("label text without id") << "Spindle" << false << "Spindle"
                                               << "3.4:5" << s_spindle;
        // The label says "Spindle", so the lower-case text occurs in none of them and is treated
        // like AX99:Q above.
        QTest::newRow("case matters") << "spindle" << false << "spindle"
                                      << "" << s_spindle;
        // The word "none" is turned into the no-axis id. As when a session is read, the spindle
        // remains the selected drive.
        QTest::newRow("none with no-axis entry") << "none" << true << "PEK_NO_AXIS"
                                                 << "PEK_NO_AXIS" << s_spindle;
        QTest::newRow("no axis without the entry") << "PEK_NO_AXIS" << false << "PEK_NO_AXIS"
                                                   << "3.4:5" << s_spindle;
    }

    void templateSelection()
    {
        QFETCH(QString, text);
        QFETCH(bool, noAxisEntry);
        QFETCH(QString, desired);
        QFETCH(QString, current);
        QFETCH(QString, drive);

        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        // The auxiliary drive is accepted for its label, which contains the axis texts of the AX0
        // and AX7 rows.
        testCase.acceptedDrives = {s_x1, s_spindle, s_aux};
        testCase.setNoAxisEntry(noAxisEntry);
        testCase.setSelection(s_axList, QStringLiteral("3.4:5"));

        testCase.setTemplateSelection(text);
        QCOMPARE(testCase.desiredId(), desired);
        QCOMPARE(testCase.currentId(), current);
        QCOMPARE(driveLabel(testCase), drive);
    }

    void labels()
    {
        Machine machine;
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        testCase.acceptedDrives = {s_x1, s_spindle};
        testCase.setNoAxisEntry(true);
        QCOMPARE(testCase.getCurrentSelectionLabel(true), QString());
        QCOMPARE(testCase.getCurrentAxisSelectionLabel(), QString());

        testCase.setSelection(s_axList, QStringLiteral("3.3:2"));
        QCOMPARE(testCase.getCurrentSelectionLabel(true), s_x1); // the result page does not ask for stop groups
        // The flag of the result page takes effect only when the label is requested with true; the
        // call with false below still gives the drive label.
        test.getPageResultDataPtr().m_bUseStopGroupLabel = true;
        QCOMPARE(testCase.getCurrentSelectionLabel(true), QStringLiteral("SG 1"));
        QCOMPARE(testCase.getCurrentSelectionLabel(false), s_x1);
        QCOMPARE(testCase.getCurrentAxisSelectionLabel(), QStringLiteral("AX12:X1"));

        testCase.setSelection(s_axList, QStringLiteral("3.4:5"));
        // Here a missing stop group gives an empty text, unlike the select list, which falls back
        // to the drive label.
        QCOMPARE(testCase.getCurrentSelectionLabel(true), QString()); // no axis, no stop group
        QCOMPARE(testCase.getCurrentAxisSelectionLabel(), QString());

        // Index 0 is the no-axis entry of the list that the selections by id have built.
        testCase.setSelection(s_axList, 0);
        QCOMPARE(testCase.getCurrentSelectionLabel(false), QStringLiteral("PEK_NO_AXIS"));
    }

    // The queries walk the tests held by the logic and match on the type key. Before a logic
    // exists they answer with an empty list and false.
    void otherInstancesOfTheType()
    {
        Machine machine;
        QoPekTest probe(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase probeCase(&probe);
        QVERIFY(probeCase.getAllAlreadyTestedAxisList(QStringLiteral("SBH")).isEmpty()); // no logic
        QVERIFY(!probeCase.getIsTestedIn(QStringLiteral("SBH"), machine.x1));

        HmiTree tree;
        QoPekLogic logic(nullptr);
        const Machine& own = machine;
        // The tests are put straight into the logic's private list through the peer, so no test
        // has to be run to get its result.
        QVector<QoPekTest*>& tests = QoPekLogicTestPeer::priv(logic)->m_Tests;
        // Adds one test with its case and returns the case. The axis groups are one text with the
        // entries closed by bars, such as "AX3|AX1|". The test goes to the logic's list and the
        // case to its test; neither is deleted here.
        auto addTest = [&](const QString& typKey, bool bRoot, const QString& axisGroups, QoPekDrive* pDrive) {
            auto* pTest = new QoPekTest(typKey, bRoot, bRoot ? QOPEKTEST_ROOT_ELEMENT : QOPEKTEST_RESULT_OK);
            pTest->setTypKey(typKey);
            pTest->setAxisGroup(QStringLiteral("label"), axisGroups);
            auto* pCase = new DriveTestCase(pTest);
            pCase->runOn(pDrive);
            pTest->setTestBasePtr(pCase);
            tests.append(pTest);
            return pCase;
        };
        // The root has the same type key but must not count: AX9 is missing from the list below,
        // and Y1 is reported as not tested.
        addTest(QStringLiteral("SBH"), true, QStringLiteral("AX9|"), own.y1);
        DriveTestCase* pFirst = addTest(QStringLiteral("SBH"), false, QStringLiteral("AX3|AX1|"), own.x1);
        addTest(QStringLiteral("SG"), false, QStringLiteral("AX5|"), own.spindle);
        addTest(QStringLiteral("SBH"), false, QStringLiteral("AX2"), nullptr); // no closing bar
        addTest(QStringLiteral("SBH"), false, QStringLiteral("AX4|"), nullptr);

        // The groups of the three SBH tests that are not roots are merged and sorted, so AX3 given
        // before AX1 comes out after it. AX5 is missing because it belongs to SG.
        QCOMPARE(pFirst->getAllAlreadyTestedAxisList(QStringLiteral("SBH")), (QStringList{"AX1", "AX2", "AX3", "AX4"}));
        QCOMPARE(pFirst->getAllAlreadyTestedAxisList(QStringLiteral("sbh")), QStringList());
        QVERIFY(pFirst->getIsTestedIn(QStringLiteral("SBH"), own.x1));  // the caller itself counts
        QVERIFY(!pFirst->getIsTestedIn(QStringLiteral("SBH"), own.y1)); // only the root runs on it
        QVERIFY(!pFirst->getIsTestedIn(QStringLiteral("SBH"), own.spindle));
        QVERIFY(pFirst->getIsTestedIn(QStringLiteral("SG"), own.spindle));
        // Two SBH tests have no drive, so a plain pointer comparison would match here; a null
        // drive must be answered with false.
        QVERIFY(!pFirst->getIsTestedIn(QStringLiteral("SBH"), nullptr));
    }

    // A key has the form T, type number, counter, type key, date and time, joined by underscores.
    // The counter is passed by reference and raised before it is used, so 0 gives "T7_1_SBH_".
    void testKey()
    {
        // A root element gets no key, and the caller's counter is not used up.
        QoPekTest root(QStringLiteral("SBH"), true, QOPEKTEST_ROOT_ELEMENT);
        DriveTestCase rootCase(&root);
        int iCounter = 4;
        rootCase.createTestKey(iCounter);
        QCOMPARE(iCounter, 4);
        QCOMPARE(root.getKey(), QString());

        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        test.setTypKey(QStringLiteral("SBH"));
        test.setTypKeyNum(QStringLiteral("7"));
        auto* pCase = new DriveTestCase(&test);
        test.setTestBasePtr(pCase);
        iCounter = 0;
        const QDateTime createdFrom = QDateTime::currentDateTime();
        // The date is taken before and after the call, since midnight may pass in between; the key
        // may carry either day.
        const QDate before = QDate::currentDate();
        pCase->createTestKey(iCounter);
        const QDate after = QDate::currentDate();
        const QDateTime createdTo = QDateTime::currentDateTime();
        QCOMPARE(iCounter, 1);
        const QRegularExpression pattern(
            QStringLiteral("\\AT7_1_SBH_(\\d{4}\\.\\d{2}\\.\\d{2})_\\d{2}:\\d{2}:\\d{2}:\\d{3}\\z"));
        const QRegularExpressionMatch match = pattern.match(test.getKey());
        QVERIFY2(match.hasMatch(), qPrintable(test.getKey()));
        const QString date = match.captured(1);
        QVERIFY(date == before.toString(QStringLiteral("yyyy.MM.dd")) ||
                date == after.toString(QStringLiteral("yyyy.MM.dd")));
        // Creating the key also stores the counter in the test, where it replaces %4 in the name
        // text.
        QCOMPARE(test.getReplacedTestNameText(QStringLiteral("SBH %4")), QStringLiteral("SBH 1"));

        // The key holds the local time it was made at, to the millisecond.
        const auto timeOf = [](const QString& szKey) {
            // Section 3 is the date, and without an end the rest follows, including the underscore
            // before the time. This works as long as the type key itself contains no underscore.
            return QDateTime::fromString(szKey.section(QLatin1Char('_'), 3), QStringLiteral("yyyy.MM.dd_HH:mm:ss:zzz"));
        };
        QVERIFY2(createdFrom <= timeOf(test.getKey()) && timeOf(test.getKey()) <= createdTo, qPrintable(test.getKey()));

        // Also in the next second.
        QThread::msleep(1001 - QTime::currentTime().msec());
        const QDateTime secondFrom = QDateTime::currentDateTime();
        pCase->createTestKey(iCounter);
        const QDateTime secondTo = QDateTime::currentDateTime();
        QCOMPARE(iCounter, 2);
        QVERIFY(test.getKey().startsWith(QLatin1String("T7_2_SBH_")));
        QVERIFY2(secondFrom <= timeOf(test.getKey()) && timeOf(test.getKey()) <= secondTo, qPrintable(test.getKey()));

        // A counter of several digits, most significant first.
        iCounter = 1203;
        pCase->createTestKey(iCounter);
        QVERIFY2(test.getKey().startsWith(QLatin1String("T7_1204_SBH_")), qPrintable(test.getKey()));
        // The length check rules out padding or extra characters around the four-digit counter and
        // in the time, which startsWith() alone would not notice.
        QCOMPARE(test.getKey().size(), QStringLiteral("T7_1204_SBH_yyyy.MM.dd_HH:mm:ss:zzz").size());
    }
};

// Runs on a QCoreApplication, so no display is needed. The .moc include that follows is required
// because the Q_OBJECT class is defined in this .cpp; without it the class's meta-object code
// would be missing.
QTEST_GUILESS_MAIN(TstQoPekTestSelection)
#include "tst_qopektestselection.moc"
