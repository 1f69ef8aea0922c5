// A drive of the machine model against the simulated control: switching the
// acceptance-test mode (NC-based and drive-based), reading parameters,
// refreshing the diagnostic buffers, alarm ids and link items.

#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekreaderrecords.h"

#include <qomd.h>
#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qosimmd.h>
#include <qotrc.h>

#include <QtTest>

#include <memory>

using QoSim::machineData;

namespace {

// The control unit, drive, unit and axis all have different numbers, so a call that mixes two of
// them up shows in the logs.
constexpr unsigned long s_ulCu = 0x10;
constexpr unsigned long s_ulHandle = 0x100; // 256 in the write log
constexpr long s_lUnit = 3;
constexpr unsigned long s_ulAxis = 4;
// The code used for injected faults. Where a test expects it back, the drive must pass on the
// control's own answer; where a test expects -1, the drive ended the call itself.
const long s_lCode = QoSim::code32(0x8C40F00Du);
// The tests use the marker both as text in the write log and as a number through toInt(), so it
// has to stay plain decimal text.
const QString s_szMarker = QString::fromLatin1(szPEK_ACCEPTANCE_TEST_MARKER);

// The kinds of safety of the drive and its axis.
struct Safety
{
    // The tests fill this struct by position, as in Safety{true, true, true, 0}, so new fields
    // belong at the end.
    bool ncBased = false;    // the axis's $MA_SAFE_FUNCTION_ENABLE
    bool driveBased = false; // the drive's 9601
    // With false, Machine still builds the axis but links neither object to the other.
    bool withAxis = true;
    // The number goes into both the drive record and the axis record. With 0 the NC-based path is
    // not taken, even if the axis has its safety function enabled.
    unsigned long axisNumber = s_ulAxis;
};

// A drive with its control unit in the simulated control.
void setUpControl(unsigned long ulFirmware)
{
    // init() calls this for each test, and driveBasedSwitching() calls it once more to put another
    // firmware version in place of the first.
    QoSim::DriveObject unit;
    unit.handle = s_ulCu;
    unit.name = QStringLiteral("CU_3.3:1");
    unit.fwVersion = ulFirmware;
    QoSim::drives().setObjects(QoSim::Drives::ControlUnitList, {unit});
    QoSim::DriveObject drive;
    drive.handle = s_ulHandle;
    drive.typeId = 11;
    // Ties the drive to the unit above, whose firmware version decides whether 9575 takes part in
    // the drive-based switching.
    drive.cuHandle = s_ulCu;
    QoSim::drives().setObjects(QoSim::Drives::DriveObjectList, {drive});
    // Gives the handle its access type and unit. The expected link items are built from the same
    // pair, so the two places must agree.
    machineData().setHandle(static_cast<long>(s_ulHandle), QOMD_ACC_DRIVE, s_lUnit);
    // All start at 0, so a test that needs another value, such as a set 9575, has to write it
    // after this.
    for (const char* name : {"9570", "9370", "9575", "9571", "9371"})
        machineData().setParam(static_cast<long>(s_ulHandle), QString::fromLatin1(name), 0);
    // The NC variables exist for axis 4 only, the number that Safety has by default.
    for (const char* variable : {"safeAcceptTestSE", "safeAcceptTestMode", "safeAcceptTestState"})
        machineData().setVar(QStringLiteral("/nck/MachineAxis/%1[%2]").arg(QLatin1String(variable)).arg(s_ulAxis), 0);
}

// Builds the line that the write log holds for one parameter: putParam("9570", "0") gives
// "PutMdByHdl 256 9570=0". The 256 is fixed text and must follow s_ulHandle if that changes.
QString putParam(const char* name, const QString& value)
{
    return QStringLiteral("PutMdByHdl 256 %1=%2").arg(QLatin1String(name), value);
}

// The same for an NC variable of the test axis: putVar("safeAcceptTestSE", "0") gives "PutVar
// /nck/MachineAxis/safeAcceptTestSE[4]=0".
QString putVar(const char* variable, const QString& value)
{
    return QStringLiteral("PutVar /nck/MachineAxis/%1[%2]=%3").arg(QLatin1String(variable)).arg(s_ulAxis).arg(value);
}

// Builds a drive and an axis from reader records and owns both. The links between them are plain
// pointers, so neither object may be used beyond the life of the Machine.
class Machine
{
public:
    explicit Machine(const Safety& safety)
    {
        // Both records are locals of this constructor, so drive and axis can rely on them only
        // while they are being built.
        QoPekIODrive driveRecord;
        driveRecord.setHandle(s_ulHandle);
        driveRecord.setAxisNumber(safety.axisNumber);
        driveRecord.setLabel(QStringLiteral("Y1"));
        driveRecord.setData(QStringLiteral("9601"), safety.driveBased ? 1 : 0);
        drive.reset(new QoPekDrive(&driveRecord));
        QoPekIOAxis axisRecord;
        axisRecord.setAxisNumber(safety.axisNumber);
        axisRecord.setName(QStringLiteral("Y1"));
        axisRecord.setData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), safety.ncBased ? 0x41 : 0);
        axis.reset(new QoPekAxis(&axisRecord));
        // The link is set in both directions or not at all; the rows without an axis in
        // pathChoice_data() depend on that.
        if (safety.withAxis) {
            drive->setAxis(axis.get());
            axis->setAssignedDrive(drive.get());
        }
    }

    std::unique_ptr<QoPekDrive> drive;
    std::unique_ptr<QoPekAxis> axis;
};

// What one call of setPekTestMode() gave back: its return code and its two output parameters.
struct Switched
{
    long lError = 0;
    int iNewValue = 0;
    QString szItem;
};

// Runs one switch with empty logs, so that the logs hold this call alone. Faults injected
// beforehand stay armed, which is why the tests inject first and then call this.
Switched switchMode(QoPekDrive& drive, int iTestMode, bool bOn)
{
    QoSim::control().clearCallLog();
    machineData().clearWriteLog();
    Switched result;
    // The outputs start with values that no test expects. A result of -1 or an empty item
    // therefore proves that setPekTestMode() set them itself, also when it failed.
    result.iNewValue = 12345;
    result.szItem = QStringLiteral("stale");
    result.lError = drive.setPekTestMode(iTestMode, result.iNewValue, result.szItem, bOn);
    return result;
}

// Lists the sixteen keys of a buffer pair, all of the first parameter before the second: "945" and
// "2109" give 945[0] to 945[7] at positions 0 to 7 and 2109[0] to 2109[7] at 8 to 15.
QStringList bufferKeys(const QString& szFirst, const QString& szSecond)
{
    QStringList keys;
    for (const QString& szParameter : {szFirst, szSecond})
        for (int i = 0; i < 8; ++i)
            keys.append(QStringLiteral("%1[%2]").arg(szParameter).arg(i));
    return keys;
}

} // namespace

// Lets Safety be a column type in pathChoice_data(). The macro has to stand outside any namespace
// and ahead of the first use with QVariant.
Q_DECLARE_METATYPE(Safety)

class tst_QoPekDrive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // parameters, faults or traces of the one before.
    void init();

    void ncBasedSwitching_data();
    void ncBasedSwitching();
    void ncBasedWinsOverDriveBased();
    void ncBasedFailures();
    void driveBasedSwitching_data();
    void driveBasedSwitching();
    void driveBasedFailures_data();
    void driveBasedFailures();
    void pathChoice_data();
    void pathChoice();
    void nothingToSwitchWith();

    void readDrvData();
    void readDrvDataFailures();
    void bufferRefresh_data();
    void bufferRefresh();
    void bufferRefreshStoresNothing_data();
    void bufferRefreshStoresNothing();

    void driveIds_data();
    void driveIds();
    void cuAlarmId_data();
    void cuAlarmId();
    void linkItems();
};

// Turns on the call log and the trace capture once for the whole run; the tests rely on both still
// being on after the reset in init().
void tst_QoPekDrive::initTestCase()
{
    QoSim::control().setCallLogEnabled(true);
    QoTrc::setCaptureEnabled(true);
    // Ends the run here if there is no trace object, as the next line uses the pointer.
    QVERIFY(pekTrcObj());
    pekTrcObj()->setBits(0x3FFFFFFFu);
}

void tst_QoPekDrive::init()
{
    QoSim::control().reset();
    QoTrc::clearCapture();
    // 4600000 is the lowest version that the drive-based rows treat as new firmware; 4599999
    // already counts as old. Tests that don't choose a version thus run with 9575 in use.
    setUpControl(4600000);
}

// Mode 2 writes the SE variable alone and monitors that same variable. The ordinary mode writes
// 9570 first, then the mode variable, and monitors the separate state variable. The lists are
// compared in order, so they fix the sequence as well.
void tst_QoPekDrive::ncBasedSwitching_data()
{
    QTest::addColumn<int>("testMode");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("item");
    const QString se = QStringLiteral("/nck/MachineAxis/safeAcceptTestSE[4]");
    const QString state = QStringLiteral("/nck/MachineAxis/safeAcceptTestState[4]");
    QTest::newRow("SE on") << 2 << true << QStringList{putVar("safeAcceptTestSE", s_szMarker)} << se;
    QTest::newRow("SE off") << 2 << false << QStringList{putVar("safeAcceptTestSE", QStringLiteral("0"))} << se;
    QTest::newRow("mode on") << 1 << true
                             << QStringList{putParam("9570", s_szMarker), putVar("safeAcceptTestMode", s_szMarker)}
                             << state;
    // Switching off is asked for with test mode 0 here, while the drive-based rows use 1 and 2
    // with the flag off.
    QTest::newRow("mode off") << 0 << false
                              << QStringList{putParam("9570", QStringLiteral("0")),
                                             putVar("safeAcceptTestMode", QStringLiteral("0"))}
                              << state;
}

// Runs each row on a machine whose axis alone has safety enabled, and checks the writes, the value
// read back and the monitoring item.
void tst_QoPekDrive::ncBasedSwitching()
{
    QFETCH(int, testMode);
    QFETCH(bool, on);
    QFETCH(QStringList, writes);
    QFETCH(QString, item);
    Machine machine(Safety{true, false});
    const Switched result = switchMode(*machine.drive, testMode, on);
    QCOMPARE(result.lError, 0L);
    QCOMPARE(machineData().writeLog(), writes);
    QCOMPARE(result.szItem, item);
    // The mode as the control reads it back, and the state that follows it.
    QCOMPARE(result.iNewValue, on ? s_szMarker.toInt() : 0);
    QVariant state;
    QVERIFY(machineData().var(item, &state));
    QCOMPARE(state.toInt(), on ? s_szMarker.toInt() : 0);
    // The object is created under the caller's name. One creation and one deletion for the call
    // show that it is given back.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::createObject")),
             QStringList{QStringLiteral("QoMd::createObject QoPekDrive::setPekTestMode")});
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::deleteObject")).size(), 1);
}

// With both kinds enabled the axis decides: the second write is the NC variable and not 9370, and
// the control unit's firmware version is never asked for.
void tst_QoPekDrive::ncBasedWinsOverDriveBased()
{
    Machine machine(Safety{true, true});
    const Switched result = switchMode(*machine.drive, 1, true);
    QCOMPARE(result.lError, 0L);
    QCOMPARE(machineData().writeLog(),
             (QStringList{putParam("9570", s_szMarker), putVar("safeAcceptTestMode", s_szMarker)}));
    QVERIFY(QoSim::control().callLog(QStringLiteral("CDcApi::CfgCuFwVersionObj")).isEmpty());
}

// Lets the NC-based path fail at one step after another. Each fault is armed for a single call, so
// the next block starts with a working control again.
void tst_QoPekDrive::ncBasedFailures()
{
    Machine machine(Safety{true, false});
    // A failing 9570 ends before the NC variable and before the monitoring item.
    QoSim::control().injectFault(QStringLiteral("QoMd::PutMdByHdl"), s_lCode, 1);
    Switched result = switchMode(*machine.drive, 1, true);
    QCOMPARE(result.lError, s_lCode);
    QCOMPARE(result.iNewValue, -1);
    QCOMPARE(result.szItem, QString());
    QVERIFY(machineData().writeLog().isEmpty());
    // The cast to quint32 keeps the expected text at eight hex digits, also where long has 64
    // bits.
    QVERIFY(QoTrc::capturedTexts().contains(
        QStringLiteral("QoPekDrive::setPekTestMode, Fehler: lError=0x%1").arg(static_cast<quint32>(s_lCode), 0, 16)));

    // The SE variable is the monitoring item before it is written.
    QoSim::control().injectFault(QStringLiteral("QoMd::PutVar"), s_lCode, 1);
    result = switchMode(*machine.drive, 2, true);
    QCOMPARE(result.lError, s_lCode);
    QCOMPARE(result.iNewValue, -1);
    QCOMPARE(result.szItem, QStringLiteral("/nck/MachineAxis/safeAcceptTestSE[4]"));

    // In the ordinary mode the state variable is the monitoring item before the mode variable is written.
    QoSim::control().injectFault(QStringLiteral("QoMd::PutVar"), s_lCode, 1);
    result = switchMode(*machine.drive, 1, true);
    QCOMPARE(result.lError, s_lCode);
    QCOMPARE(result.iNewValue, -1);
    QCOMPARE(result.szItem, QStringLiteral("/nck/MachineAxis/safeAcceptTestState[4]"));
    machineData().clearWriteLog();

    // Written, but not read back.
    QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), s_lCode, 1);
    result = switchMode(*machine.drive, 1, true);
    // Both writes were made before the read failed, so the caller gets 0 here, whereas a failed
    // write leaves -1. The error code alone does not tell whether the control was already
    // switched.
    QCOMPARE(result.lError, s_lCode);
    QCOMPARE(result.iNewValue, 0);
    QCOMPARE(machineData().writeLog().size(), 2);
}

// The rows cover direction, test mode and firmware. When switching off, 9575 is cleared before
// 9570 and 9370; when switching the SE mode on, it is set after them. With old firmware it is
// neither read nor written.
void tst_QoPekDrive::driveBasedSwitching_data()
{
    QTest::addColumn<unsigned long>("firmware");
    QTest::addColumn<int>("testMode");
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("p9575");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<bool>("reads9575");
    const QString m = s_szMarker;
    const QString o = QStringLiteral("0");
    QTest::newRow("off, new firmware, 9575 set")
        << 4600000ul << 1 << false << 1 << QStringList{putParam("9575", o), putParam("9570", o), putParam("9370", o)}
        << true;
    // 9575 is read but found to be 0, so it is not written. The test mode is 2 here, which makes
    // no difference when switching off.
    QTest::newRow("off, new firmware, 9575 clear")
        << 4700000ul << 2 << false << 0 << QStringList{putParam("9570", o), putParam("9370", o)} << true;
    QTest::newRow("off, old firmware, 9575 set")
        << 4599999ul << 1 << false << 1 << QStringList{putParam("9570", o), putParam("9370", o)} << false;
    QTest::newRow("SE on, new firmware") << 4600000ul << 2 << true << 0
                                         << QStringList{putParam("9570", m), putParam("9370", m), putParam("9575", m)}
                                         << false;
    QTest::newRow("SE on, old firmware") << 4599999ul << 2 << true << 0
                                         << QStringList{putParam("9570", m), putParam("9370", m)} << false;
    // Only the SE mode sets 9575, so the ordinary mode leaves it alone even with new firmware.
    QTest::newRow("mode on, new firmware")
        << 4600000ul << 1 << true << 0 << QStringList{putParam("9570", m), putParam("9370", m)} << false;
}

void tst_QoPekDrive::driveBasedSwitching()
{
    QFETCH(unsigned long, firmware);
    QFETCH(int, testMode);
    QFETCH(bool, on);
    QFETCH(int, p9575);
    QFETCH(QStringList, writes);
    QFETCH(bool, reads9575);
    // Replaces the control unit from init() with one that has the row's firmware. It also puts the
    // parameters back to 0, so it has to come before the two lines that set them.
    setUpControl(firmware);
    machineData().setParam(static_cast<long>(s_ulHandle), QStringLiteral("9575"), p9575);
    // A status left over from before the switch would turn up as 12 in iNewValue.
    machineData().setParam(static_cast<long>(s_ulHandle), QStringLiteral("9571"), QStringLiteral("12"));
    Machine machine(Safety{false, true});
    const Switched result = switchMode(*machine.drive, testMode, on);
    QCOMPARE(result.lError, 0L);
    // The write log has one line for each parameter, even if several were sent together; the call
    // log below has one line for each request.
    QCOMPARE(machineData().writeLog(), writes);
    // 9570 and 9370 go in one request.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::PutMdByHdl 256 9570")),
             QStringList{QStringLiteral("QoMd::PutMdByHdl 256 9570=%1,9370=%1").arg(on ? s_szMarker : QStringLiteral("0"))});
    // Reading 9575 belongs to switching off with new firmware. Switching on must not ask for it,
    // whatever the test mode.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl 256 9575")).size(), reads9575 ? 1 : 0);
    if (on) {
        // The drive's status follows the mode written.
        QCOMPARE(result.iNewValue, s_szMarker.toInt());
        QCOMPARE(result.szItem, QoSim::MachineData::linkItem(QOMD_ACC_DRIVE, s_lUnit, QStringLiteral("9371")));
    } else {
        // Switching off gives neither a status nor a monitoring item, so -1 and an empty item come
        // with a return code of 0 here and do not mean failure.
        QCOMPARE(result.iNewValue, -1);
        QCOMPARE(result.szItem, QString());
    }
}

// Each row names the step that fails, how many parameters were written by then, and what the
// outputs hold afterwards.
void tst_QoPekDrive::driveBasedFailures_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("writes");
    QTest::addColumn<int>("newValue");
    QTest::addColumn<bool>("item");
    QTest::addColumn<int>("testMode");
    // The firmware is asked for before anything is written, even in mode 1, where 9575 would not
    // be set. A failed query therefore leaves the drive untouched in both directions.
    QTest::newRow("firmware query, on") << true << "CDcApi::CfgCuFwVersionObj" << 0 << -1 << false << 1;
    QTest::newRow("firmware query, off") << false << "CDcApi::CfgCuFwVersionObj" << 0 << -1 << false << 1;
    QTest::newRow("9575 read, off") << false << "QoMd::GetMdByHdl" << 0 << -1 << false << 1;
    QTest::newRow("9570 and 9370, on") << true << "QoMd::PutMdByHdl" << 0 << -1 << false << 1;
    // A status that cannot be read still gives the monitoring item.
    QTest::newRow("9571 read, on") << true << "QoMd::GetMdByHdl" << 2 << 0 << true << 1;
    // The 9575 write fails in either direction: before 9570/9370 when switching off, after them
    // when switching the SE mode on (a fault on that parameter alone, whatever the call order).
    QTest::newRow("9575 write, off") << false << "param:9575" << 0 << -1 << false << 1;
    // 9570 and 9370 are already written when 9575 fails and they stay written. The status is no
    // longer read, so iNewValue keeps -1 and there is no item.
    QTest::newRow("9575 write, SE on") << true << "param:9575" << 2 << -1 << false << 2;
}

void tst_QoPekDrive::driveBasedFailures()
{
    QFETCH(bool, on);
    QFETCH(QString, fault);
    QFETCH(int, writes);
    QFETCH(int, newValue);
    QFETCH(bool, item);
    QFETCH(int, testMode);
    // 9575 must be set, or switching off would skip its write and the row with that fault would
    // find nothing to fail.
    machineData().setParam(static_cast<long>(s_ulHandle), QStringLiteral("9575"), 1);
    Machine machine(Safety{false, true});
    QoSim::control().clearCallLog();
    machineData().clearWriteLog();
    // "param:9575" arms a fault for 9575 alone, and only for writing, so the read that precedes it
    // when switching off still succeeds. A fault on PutMdByHdl as a whole would hit the first
    // write instead.
    if (fault.startsWith(QLatin1String("param:")))
        QoSim::control().injectParamFault(fault.mid(6), s_lCode, 1, QStringLiteral("QoMd::PutMdByHdl"));
    else
        QoSim::control().injectFault(fault, s_lCode, 1);
    int iNewValue = 99;
    QString szItem;
    const long lError = machine.drive->setPekTestMode(testMode, iNewValue, szItem, on);
    QCOMPARE(lError, s_lCode);
    QCOMPARE(machineData().writeLog().size(), writes);
    QCOMPARE(iNewValue, newValue);
    QCOMPARE(!szItem.isEmpty(), item);
}

// Shows when the drive falls back from the axis to its own 9601. Without an axis, or with axis
// number 0, 9601 decides alone; if that is not set either, the call gives -1.
void tst_QoPekDrive::pathChoice_data()
{
    QTest::addColumn<Safety>("safety");
    QTest::addColumn<long>("error");
    QTest::addColumn<QString>("firstWrite");
    // 9570 is the first write on both paths, so this column only separates success from failure.
    // The test tells the paths apart by the second write.
    QTest::newRow("NC-based") << Safety{true, false} << 0L << putParam("9570", s_szMarker);
    QTest::newRow("NC-based on axis 0 with 9601") << Safety{true, true, true, 0} << 0L << putParam("9570", s_szMarker);
    QTest::newRow("NC-based on axis 0 without 9601") << Safety{true, false, true, 0} << -1L << QString();
    QTest::newRow("no axis, 9601") << Safety{true, true, false} << 0L << putParam("9570", s_szMarker);
    QTest::newRow("no axis, no 9601") << Safety{true, false, false} << -1L << QString();
    QTest::newRow("no safety at all") << Safety{false, false} << -1L << QString();
}

void tst_QoPekDrive::pathChoice()
{
    QFETCH(Safety, safety);
    QFETCH(long, error);
    QFETCH(QString, firstWrite);
    Machine machine(safety);
    const Switched result = switchMode(*machine.drive, 1, true);
    QCOMPARE(result.lError, error);
    // value() gives an empty string for a missing entry, which matches the empty firstWrite of the
    // failing rows.
    QCOMPARE(machineData().writeLog().value(0), firstWrite);
    // Drive-based switching writes no NC variable.
    const bool bNcBased = safety.ncBased && safety.withAxis && safety.axisNumber != 0;
    // Both paths make two writes here, since the ordinary mode is switched on and 9575 stays out
    // of it.
    QCOMPARE(machineData().writeLog().size(), error ? 0 : 2);
    QCOMPARE(machineData().writeLog().value(1).startsWith(QLatin1String("PutVar")), error == 0 && bNcBased);
    if (error) {
        QVERIFY(QoTrc::capturedTexts().contains(QStringLiteral("Fehler: keine Safety Achse!")));
        QCOMPARE(result.iNewValue, -1);
        QCOMPARE(result.szItem, QString());
    }
}

// Covers the two cases that end before any path is chosen.
void tst_QoPekDrive::nothingToSwitchWith()
{
    // No handle: not even a machine-data object is asked for.
    QoPekDrive drive;
    Switched result = switchMode(drive, 1, true);
    QCOMPARE(result.lError, -1L);
    QCOMPARE(result.iNewValue, -1);
    QCOMPARE(result.szItem, QString());
    QVERIFY(QoSim::control().callLog().isEmpty());

    // Here the drive has all it needs, but the machine-data object is refused. The result is -1
    // and not the injected code.
    Machine machine(Safety{true, true});
    QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), s_lCode, 1);
    result = switchMode(*machine.drive, 2, true);
    QCOMPARE(result.lError, -1L);
    QVERIFY(machineData().writeLog().isEmpty());
}

// Covers both forms of the call: one name gives the value as text, a list gives the values as
// variants in the order asked for.
void tst_QoPekDrive::readDrvData()
{
    machineData().setParam(static_cast<long>(s_ulHandle), QStringLiteral("945[3]"), 7011);
    machineData().setParam(static_cast<long>(s_ulHandle), QStringLiteral("9501"), 0.25);
    Machine machine(Safety{});
    QString szValue;
    QCOMPARE(machine.drive->readDrvData(QStringLiteral("945[3]"), szValue), 0L);
    QCOMPARE(szValue, QStringLiteral("7011"));
    QVector<QVariant> values;
    QCOMPARE(machine.drive->readDrvData({QStringLiteral("9501"), QStringLiteral("945[3]")}, values), 0L);
    QCOMPARE(values, (QVector<QVariant>{0.25, 7011}));
    // Each name and each value is followed by " | ", the last one too, so the trace text ends with
    // a blank.
    QVERIFY(QoTrc::capturedTexts().contains(QStringLiteral("OK: mdNames=9501 | 945[3] | , rValues=0.25 | 7011 | ")));
    // Each call creates its own object, and both forms do so under the same name.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::createObject")),
             (QStringList{QStringLiteral("QoMd::createObject QoPekDrive::readDrvData"),
                          QStringLiteral("QoMd::createObject QoPekDrive::readDrvData")}));
}

// Unlike setPekTestMode(), reading does not check the handle first: the request goes out with
// handle 0 and the error comes from the control.
void tst_QoPekDrive::readDrvDataFailures()
{
    // A drive without handle still asks, and gets the control's answer.
    QoPekDrive drive;
    QString szValue;
    QCOMPARE(drive.readDrvData(QStringLiteral("945[0]"), szValue), QoSim::SIM_ERR_NO_VALUE);
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl")),
             QStringList{QStringLiteral("QoMd::GetMdByHdl 0 945[0]")});
    QVERIFY(QoTrc::capturedTexts().contains(QStringLiteral("Fehler beim Lesen von 945[0]: lDriveHdl=0x0")));

    Machine machine(Safety{});
    QoSim::control().injectFault(QStringLiteral("QoMd::GetMdByHdl"), s_lCode, 1);
    QVector<QVariant> values;
    QCOMPARE(machine.drive->readDrvData({QStringLiteral("9570")}, values), s_lCode);
    // Armed for two calls, one for the list form and one for the single form below. Both give -1
    // here, while a failed read above passes on the control's code.
    QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), s_lCode, 2);
    QCOMPARE(machine.drive->readDrvData({QStringLiteral("9570")}, values), -1L);
    QCOMPARE(machine.drive->readDrvData(QStringLiteral("9570"), szValue), -1L);
}

// Each of the three refresh methods has a row in which all is read and a row in which one key has
// no usable value. Between them the bad keys lie in the first and the second parameter.
void tst_QoPekDrive::bufferRefresh_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("unread"); // a key the control answers "#" or invalid for
    QTest::addColumn<QVariant>("unreadAs");
    QTest::newRow("faults") << "updateFaults"
                            << "945"
                            << "2109"
                            << "" << QVariant();
    QTest::newRow("faults, 945[2] is #") << "updateFaults"
                                         << "945"
                                         << "2109"
                                         << "945[2]" << QVariant("#");
    QTest::newRow("warnings") << "updateWarnings"
                              << "2122"
                              << "2125"
                              << "" << QVariant();
    QTest::newRow("warnings, 2125[7] invalid") << "updateWarnings"
                                               << "2122"
                                               << "2125"
                                               << "2125[7]" << QVariant();
    QTest::newRow("safety messages") << "updateGlMessages"
                                     << "9747"
                                     << "9755"
                                     << "" << QVariant();
    QTest::newRow("safety messages, 9747[3] invalid") << "updateGlMessages"
                                                      << "9747"
                                                      << "9755"
                                                      << "9747[3]" << QVariant();
}

// Checks that a refresh replaces what could be read, keeps the old value where the control had
// none, and leaves other data of the drive alone.
void tst_QoPekDrive::bufferRefresh()
{
    QFETCH(QString, operation);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, unread);
    QFETCH(QVariant, unreadAs);
    const QStringList keys = bufferKeys(first, second);
    // The value gives away the position: for the faults 945[0] is 1000, 2109[0] is 1008 and
    // 2109[7] is 1015. A shift between keys and values would show at once.
    for (int i = 0; i < keys.size(); ++i)
        machineData().setParam(static_cast<long>(s_ulHandle), keys.at(i), 1000 + i);
    if (!unread.isEmpty())
        machineData().setParam(static_cast<long>(s_ulHandle), unread, unreadAs);
    Machine machine(Safety{});
    QoPekDrive& drive = *machine.drive;
    // Must be overwritten by the refresh. None of the rows has its unread key in first place, so
    // this preset does not clash with the next one.
    drive.setData(keys.first(), QStringLiteral("old first"));
    if (!unread.isEmpty())
        drive.setData(unread, QStringLiteral("old"));
    // Not one of the buffer keys, so it has to survive the refresh.
    drive.setData(QStringLiteral("9601"), 1);

    if (operation == QLatin1String("updateFaults"))
        drive.updateFaults();
    else if (operation == QLatin1String("updateWarnings"))
        drive.updateWarnings();
    else
        drive.updateGlMessages();

    // One request for all sixteen keys, in table order.
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl")),
             QStringList{QStringLiteral("QoMd::GetMdByHdl 256 ") + keys.join(QLatin1Char(','))});
    for (int i = 0; i < keys.size(); ++i) {
        const QVariant expected = keys.at(i) == unread ? QVariant(QStringLiteral("old")) : QVariant(1000 + i);
        QCOMPARE(drive.getData(keys.at(i)), expected);
    }
    QCOMPARE(drive.getData(QStringLiteral("9601")), QVariant(1));
    // The trace names the method and the key that was left out, as in "QoPekDrive::updateFaults
    // Update failed for param: 945[2]".
    if (!unread.isEmpty())
        QVERIFY(QoTrc::capturedTexts().contains(
            QStringLiteral("QoPekDrive::%1  Update failed for param: %2").arg(operation, unread)));
}

// A replyLimit of -1 means no limit; 0 is a real limit and gives an empty reply.
void tst_QoPekDrive::bufferRefreshStoresNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("replyLimit");
    QTest::newRow("fifteen values for sixteen keys") << "" << 15;
    QTest::newRow("no values") << "" << 0;
    QTest::newRow("failed read") << "QoMd::GetMdByHdl" << -1;
    QTest::newRow("no machine-data object") << "QoMd::createObject" << -1;
}

// A refresh that gets too few values stores none, not even the fifteen that did arrive, as they
// could no longer be matched to their keys with certainty.
void tst_QoPekDrive::bufferRefreshStoresNothing()
{
    QFETCH(QString, fault);
    QFETCH(int, replyLimit);
    const QStringList keys = bufferKeys(QStringLiteral("9747"), QStringLiteral("9755"));
    // The control holds 5 while the drive holds 1 for 9747[0], so even a partial store would
    // change the map compared below.
    for (const QString& szKey : keys)
        machineData().setParam(static_cast<long>(s_ulHandle), szKey, 5);
    Machine machine(Safety{});
    machine.drive->setData(QStringLiteral("9747[0]"), 1);
    const QMap<QString, QVariant> before = machine.drive->getData();
    if (!fault.isEmpty())
        QoSim::control().injectFault(fault, s_lCode, 1);
    if (replyLimit >= 0)
        machineData().limitNextReplies(replyLimit);
    machine.drive->updateGlMessages();
    QCOMPARE(machine.drive->getData(), before);
    // One message for the whole refresh, not one for each of the sixteen keys.
    QVERIFY(QoTrc::capturedTexts().filter(QStringLiteral("QoPekDrive::updateGlMessages  Update")).size() == 1);

    // The first call used up the fault, so it is armed again for updateFaults(). The data must
    // still equal the copy taken before both calls.
    if (!fault.isEmpty())
        QoSim::control().injectFault(fault, s_lCode, 1);
    if (replyLimit >= 0)
        machineData().limitNextReplies(replyLimit);
    machine.drive->updateFaults();
    QVERIFY(QoTrc::capturedTexts().contains(QStringLiteral("QoPekDrive::updateFaults  Update faults failed!")));
    QCOMPARE(machine.drive->getData(), before);
}

void tst_QoPekDrive::driveIds_data()
{
    QTest::addColumn<unsigned long>("busNo");
    QTest::addColumn<unsigned long>("busAddr");
    QTest::addColumn<unsigned long>("doId");
    QTest::addColumn<QString>("id");
    QTest::newRow("3.3:2") << 3ul << 3ul << 2ul << "3.3:2";
    QTest::newRow("all 0") << 0ul << 0ul << 0ul << "0.0:0";
    // 4294967295 is the largest 32-bit unsigned value; going through a signed 32-bit number would
    // turn it into -1.
    QTest::newRow("large") << 12ul << 125ul << 4294967295ul << "12.125:4294967295";
}

void tst_QoPekDrive::driveIds()
{
    QFETCH(unsigned long, busNo);
    QFETCH(unsigned long, busAddr);
    QFETCH(unsigned long, doId);
    QFETCH(QString, id);
    QoPekDrive drive;
    drive.setBusNo(busNo);
    drive.setBusAddr(busAddr);
    drive.setDoId(doId);
    QCOMPARE(drive.getIdString(), id);
    // For a drive the alarm id is the same as the id string. A control unit gets its alarm id from
    // its name instead, as cuAlarmId() shows.
    QCOMPARE(drive.getAlarmUsedID(), id);
}

// The name is split at "_", "." and ":", and the last three parts are turned into numbers.
// CU_03.015:001 gives 03, 015 and 001, hence 3.15:1.
void tst_QoPekDrive::cuAlarmId_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::newRow("CU_3.3:1") << "CU_3.3:1"
                              << "3.3:1";
    QTest::newRow("leading zeros") << "CU_03.015:001"
                                   << "3.15:1";
    QTest::newRow("four parts keep the last three") << "NX_9_3.15:1"
                                                    << "3.15:1";
    // Parts that are not numbers count as 0 and do not make the name invalid.
    QTest::newRow("last three are words") << "cu_a.b:c"
                                          << "0.0:0";
    // The empty part between the two colons is kept and counts as 0. If it were dropped, the last
    // three parts would be CU, 3 and 1.
    QTest::newRow("empty part") << "CU.3::1"
                                << "3.0:1";
    // With fewer than three parts there is nothing to build an id from, and the name itself is
    // used in capitals.
    QTest::newRow("no separator") << "ControlUnit"
                                  << "CONTROLUNIT";
    QTest::newRow("two parts") << "left.x"
                               << "LEFT.X";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_QoPekDrive::cuAlarmId()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QoPekCU unit;
    unit.setName(name);
    QCOMPARE(unit.getAlarmUsedID(), id);
}

// Link items come back in the order of the parameters, and a single object serves the whole list.
void tst_QoPekDrive::linkItems()
{
    Machine machine(Safety{});
    const QStringList parameters{QStringLiteral("9371"), QStringLiteral("945[0]")};
    QCOMPARE(machine.drive->getLinkItems(parameters),
             (QStringList{QoSim::MachineData::linkItem(QOMD_ACC_DRIVE, s_lUnit, QStringLiteral("9371")),
                          QoSim::MachineData::linkItem(QOMD_ACC_DRIVE, s_lUnit, QStringLiteral("945[0]"))}));
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::createObject")),
             QStringList{QStringLiteral("QoMd::createObject QoPekDrive::getLinkItems")});
    QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::deleteObject")).size(), 1);

    // Each failing step gives an empty list. With the fault on GetLinkItem only one call fails,
    // yet the caller gets no partial list that would no longer line up with its parameters.
    QoSim::control().injectFault(QStringLiteral("QoMd::GetAccTypeAndUnitFromHandle"), s_lCode, 1);
    QVERIFY(machine.drive->getLinkItems(parameters).isEmpty());
    QoSim::control().injectFault(QStringLiteral("QoMd::GetLinkItem"), s_lCode, 1);
    QVERIFY(machine.drive->getLinkItems(parameters).isEmpty());
    QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), s_lCode, 1);
    QVERIFY(machine.drive->getLinkItems(parameters).isEmpty());
    QoPekDrive unknown;
    // setUpControl() gave no access type and unit to this handle, so no link item can be formed.
    unknown.setHandle(0x999);
    QVERIFY(unknown.getLinkItems(parameters).isEmpty());
}

// The tests need an event-loop application but no GUI. The moc file is included after it because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_QoPekDrive)
#include "tst_qopekdrive.moc"
