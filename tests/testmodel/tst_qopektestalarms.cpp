// The alarm expectations of a test case and the scan of its drive's message
// buffers for safety messages.

#include "drivemachine.h"
#include "qopekalarmitem.h"
#include "qopeklogicbasics.h"
#include "qopektest.h"
#include "tracecapture.h"

#include <qosimcontrol.h>
#include <qosimmd.h>

#include <QtTest>

namespace {

// Shared by the fixture, which registers the drive under this handle, and by
// buffersRefreshedBetweenScans, which writes machine data under it. If the two differed,
// updateGlMessages would not see the values the test sets.
const unsigned long s_handle = 0x500101;

struct Expectation
{
    long number;
    QString device;
};

// A test case bound to one drive. testCase keeps the address of test, so test has to be declared
// before it: members are built in declaration order and destroyed in reverse.
struct AlarmFixture
{
    AlarmFixture()
        : machine(QoPekConfigData::getInstance(nullptr))
        , test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN)
        , testCase(&test)
    {
        drive = machine.addDrive(s_handle, QStringLiteral("X1"), 3, 3, 2, 12, QStringLiteral("X1"));
        // The scan needs this binding. Without a drive, checkSafetyAlarmNumbers returns false at
        // once, as withoutDriveNothingIsScanned shows.
        testCase.runOn(drive);
    }
    // Entries "number:companion" at indexes 0, 1, ... of a buffer stored in the drive.
    void store(const char* numbers, const char* companions, const QStringList& entries)
    {
        // The position in the list becomes the index: with "945[%1]", the third entry "1700:0" is
        // stored as 945[2] = 1700, and its companion 0 goes to the same index of the other buffer.
        for (int i = 0; i < entries.size(); ++i) {
            const QStringList parts = entries.at(i).split(QLatin1Char(':'));
            drive->setData(QString::fromLatin1(numbers).arg(i), parts.at(0));
            // An entry without a colon leaves its companion unset, which is not the same as
            // storing 0. A row of bufferScan depends on that.
            if (parts.size() > 1)
                drive->setData(QString::fromLatin1(companions).arg(i), parts.at(1));
        }
    }
    DriveMachine machine;
    QoPekTest test;
    DriveTestCase testCase;
    QoPekDrive* drive;
};

QStringList infoTexts(const QVector<QoPekAlarmInfoItem>& items)
{
    QStringList texts;
    // Flattened to "number|channel|axis" so that a failed comparison prints readable values.
    // "27001||AX1" is an item with an empty channel.
    for (const QoPekAlarmInfoItem& item : items)
        texts.append(QStringLiteral("%1|%2|%3").arg(item.m_szNumber, item.m_szChannel, item.m_szAxis));
    return texts;
}

QList<bool> foundMarks(const DriveTestCase& testCase)
{
    // The marks keep the order in which the expectations were appended, so a position in the
    // result identifies its entry.
    QList<bool> marks;
    for (const QoPekAlarmExpectation& expectation : testCase.mustOccur())
        marks.append(expectation.bFound);
    return marks;
}

} // namespace

// Lets QList<bool> travel in the QVariant behind the data columns and QFETCH. The macro has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<bool>)

class TstQoPekTestAlarms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The check at the end of bufferScan expects an empty call log, which proves something
        // only while calls are being recorded.
        QoSim::control().setCallLogEnabled(true);
    }
    void init() { QoSim::control().reset(); }
    void cleanup()
    {
        // The fixture took its configuration from this singleton. It is a local of the test
        // function, so it is gone by now and nothing still uses the instance.
        QoPekConfigData::destroyInstance();
        g_pekLogicBasics = QoPekLogicBasics();
    }

    void alarmCounts_data()
    {
        // An entry such as "201601 " has an empty device, which stands for any device. In the type
        // column 2 is a failed alarm and 1 one that merely occurred.
        QTest::addColumn<QStringList>("cannotOccur"); // "number device"
        QTest::addColumn<QStringList>("mustOccur");
        QTest::addColumn<long>("alarm");
        QTest::addColumn<QString>("axis");
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<bool>>("marks");

        QTest::newRow("cannot occur, any device")
            << QStringList{"201601 "} << QStringList{} << 201601L << "X1" << 2 << QList<bool>{};
        QTest::newRow("cannot occur, device case differs")
            << QStringList{"201601 x1"} << QStringList{} << 201601L << "X1" << 2 << QList<bool>{};
        QTest::newRow("cannot occur, other device")
            << QStringList{"201601 Y1"} << QStringList{} << 201601L << "X1" << 1 << QList<bool>{};
        // The wildcard works in both directions: an alarm that names no axis meets the expectation
        // for Y1 as well.
        QTest::newRow("alarm without axis matches any device")
            << QStringList{"201601 Y1"} << QStringList{} << 201601L << "" << 2 << QList<bool>{};
        QTest::newRow("other number") << QStringList{"201601 "} << QStringList{} << 201602L << "X1" << 1
                                      << QList<bool>{};
        // The cannot-occur list is decided first. The alarm is in both lists, yet the must-occur
        // entry keeps its false mark.
        QTest::newRow("cannot occur wins, must stays unmarked")
            << QStringList{"27001 "} << QStringList{"27001 "} << 27001L << "X1" << 2 << QList<bool>{false};
        // Y1 does not match x1, X1 does because case is ignored, and the empty device would match
        // too but comes after the first hit. Hence false, true, false.
        QTest::newRow("must occur marks the first match only")
            << QStringList{} << QStringList{"27001 Y1", "27001 X1", "27001 "} << 27001L << "x1" << 1
            << QList<bool>{false, true, false};
        QTest::newRow("safety message only traced")
            << QStringList{} << QStringList{} << 201700L << "X1" << 1 << QList<bool>{};
    }

    void alarmCounts()
    {
        QFETCH(QStringList, cannotOccur);
        QFETCH(QStringList, mustOccur);
        QFETCH(long, alarm);
        QFETCH(QString, axis);
        QFETCH(int, type);
        QFETCH(QList<bool>, marks);

        AlarmFixture f;
        for (const QString& entry : cannotOccur)
            f.testCase.appendCannotOccurAlarms(entry.section(' ', 0, 0).toULong(), entry.section(' ', 1));
        for (const QString& entry : mustOccur)
            f.testCase.appendMustOccurAlarm(entry.section(' ', 0, 0).toULong(), entry.section(' ', 1));
        // This call sets the found marks, so it has to run before foundMarks reads them.
        QCOMPARE(int(f.testCase.isAlarmEnabled(alarm, axis, 0)), type);
        QCOMPARE(foundMarks(f.testCase), marks);
    }

    // Collected alarms carry safety messages raised by 200000: 201700 is traced as 1700. 201697
    // would be 1697, which is no safety message, and the plain 1700 lacks the offset, so neither
    // adds a trace.
    void safetyMessageOfACollectedAlarmIsTraced()
    {
        AlarmFixture f;
        const QStringList traces = captureTraceTexts([&] {
            // QCOMPARE returns from the enclosing function on failure. Inside the lambda that ends
            // only the lambda, and the trace comparison below still runs.
            QCOMPARE(int(f.testCase.isAlarmEnabled(201700, QString(), 0)), 1);
            QCOMPARE(int(f.testCase.isAlarmEnabled(201697, QString(), 0)), 1);
            QCOMPARE(int(f.testCase.isAlarmEnabled(1700, QString(), 0)), 1);
        });
        QCOMPARE(traces.filter(QStringLiteral("QoPekTestBase::isAlarmEnabled found safety alarm number:")),
                 QStringList{QStringLiteral("QoPekTestBase::isAlarmEnabled found safety alarm number: 1700")});
    }

    void expectedAlarmsNotFound()
    {
        AlarmFixture f;
        f.testCase.appendMustOccurAlarm(27001, QStringLiteral("AX1"));
        f.testCase.appendMustOccurAlarm(27001, QStringLiteral("AX1"));
        // 4000000000 lies above 2147483647, so a number squeezed through a signed 32-bit value
        // would come out wrong in the texts below.
        f.testCase.appendMustOccurAlarm(4000000000ul, QString());
        // Marks only the first of the two equal entries, which leaves the second for
        // appendNotFoundAlarms to report.
        f.testCase.isAlarmEnabled(27001, QStringLiteral("AX1"), 0);
        f.testCase.isAlarmEnabled(4000000000l, QStringLiteral("AX3"), 0);

        // The second of two equal entries is still missing; its twin is in the list by then.
        QVector<QoPekAlarmInfoItem> list;
        f.testCase.appendNotFoundAlarms(list);
        QCOMPARE(infoTexts(list), QStringList{"27001||AX1"});

        // Resets the found marks. All three expectations are missing again, but the equal pair
        // yields one item because the second finds the first already listed.
        f.testCase.updateDefaultAlarms();
        // appendNotFoundAlarms keeps what the list holds and skips duplicates of it, so a leftover
        // item would distort the result.
        list.clear();
        f.testCase.appendNotFoundAlarms(list);
        QCOMPARE(infoTexts(list), (QStringList{"27001||AX1", "4000000000||"}));

        // An entry listed already, whatever its channel, is not appended again; case counts.
        QoPekAlarmInfoItem listed;
        listed.m_szNumber = QStringLiteral("27001");
        listed.m_szChannel = QStringLiteral("2");
        listed.m_szAxis = QStringLiteral("ax1");
        list = {listed};
        f.testCase.appendNotFoundAlarms(list);
        QCOMPARE(infoTexts(list), (QStringList{"27001|2|ax1", "27001||AX1", "4000000000||"}));
        listed.m_szAxis = QStringLiteral("AX1");
        list = {listed};
        f.testCase.appendNotFoundAlarms(list);
        QCOMPARE(infoTexts(list), (QStringList{"27001|2|AX1", "4000000000||"}));
    }

    void safetyMessageNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("safety");

        // Edges and single numbers: 1600 and 35000 open ranges, 35013 and 35199 close them, while
        // 1698, 1798, 30600 and 30798 are accepted although a direct neighbour is not.
        for (const char* n : {"1600", "1601", "1698", "1798", "30600", "30798", "35000", "35013", "35199"})
            QTest::newRow(n) << QString::fromLatin1(n) << true;
        // Neighbours just outside the accepted numbers, then values that are no message at all.
        // 201601 is refused here because the drive buffers hold numbers without the 200000 offset.
        for (const char* n : {"1599", "1697", "1699", "1797", "1799", "30599", "30797", "30799", "34999", "35014",
                              "35200", "0", "-1", "201601", "abc"})
            QTest::newRow(n) << QString::fromLatin1(n) << false;
    }

    void safetyMessageNumbers()
    {
        QFETCH(QString, number);
        QFETCH(bool, safety);

        AlarmFixture f;
        f.store("945[%1]", "2109[%1]", {number + QStringLiteral(":0")});
        QVector<long> found;
        // The scan returns true when it finds nothing, hence the negation.
        QCOMPARE(f.testCase.checkSafetyAlarmNumbers(true, false, false, found), !safety);
        QCOMPARE(found, safety ? QVector<long>{number.toLong()} : QVector<long>{});
    }

    void bufferScan_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QStringList>("alarms");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<bool>>("requested");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QVector<long>>("found");

        // The flags follow the order of the buffers: faults, alarms, safety messages.
        const QList<bool> all{true, true, true};
        // The scan stops after the first buffer with a hit but reads that buffer to its end: 1601
        // and 1700 are both reported, 30600 is not.
        QTest::newRow("two faults; alarms not scanned")
            << QStringList{"1601:0", "27000:0", "1700:0"} << QStringList{"30600:0"} << QStringList{} << all << false
            << QVector<long>{1601, 1700};
        // A companion other than 0 means the message has gone. The faults therefore give no hit,
        // and 30600 from the alarms ends the scan before 35000 is reached.
        QTest::newRow("gone fault; the next buffer is scanned")
            << QStringList{"1601:3500"} << QStringList{"5:0", "30600:0"} << QStringList{"35000:0"} << all << false
            << QVector<long>{30600};
        QTest::newRow("companion not a number counts as present")
            << QStringList{"1601:abc"} << QStringList{} << QStringList{} << all << false << QVector<long>{1601};
        QTest::newRow("number without companion counts as present")
            << QStringList{"1601"} << QStringList{} << QStringList{} << all << false << QVector<long>{1601};
        QTest::newRow("safety messages only")
            << QStringList{"1601:0"} << QStringList{"30600:0"} << QStringList{"0:0", "35199:0"}
            << QList<bool>{false, false, true} << false << QVector<long>{35199};
        QTest::newRow("nothing requested") << QStringList{"1601:0"} << QStringList{} << QStringList{}
                                           << QList<bool>{false, false, false} << true << QVector<long>{};
        QTest::newRow("nothing present") << QStringList{"1601:1"} << QStringList{"2:0"} << QStringList{"35014:0"} << all
                                         << true << QVector<long>{};
        // Eight indexes are scanned, 0 to 7. 1798 sits at index 7 and is found; 1600 at index 8 is
        // not.
        QTest::newRow("last index scanned")
            << QStringList{"0:0", "0:0", "0:0", "0:0", "0:0", "0:0", "0:0", "1798:0", "1600:0"} << QStringList{}
            << QStringList{} << all << false << QVector<long>{1798};
    }

    void bufferScan()
    {
        QFETCH(QStringList, faults);
        QFETCH(QStringList, alarms);
        QFETCH(QStringList, messages);
        QFETCH(QList<bool>, requested);
        QFETCH(bool, result);
        QFETCH(QVector<long>, found);

        AlarmFixture f;
        f.store("945[%1]", "2109[%1]", faults);
        f.store("2122[%1]", "2125[%1]", alarms);
        f.store("9747[%1]", "9755[%1]", messages);
        // The stale 42 must vanish in each row, even when no buffer is requested: the scan empties
        // the list before it fills it.
        QVector<long> numbers{42};
        QCOMPARE(f.testCase.checkSafetyAlarmNumbers(requested.at(0), requested.at(1), requested.at(2), numbers),
                 result);
        QCOMPARE(numbers, found);
        // The buffers are read as stored: nothing is asked of the control.
        QVERIFY(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl")).isEmpty());
    }

    void withoutDriveNothingIsScanned()
    {
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        QVector<long> numbers{42};
        // Starts as true so that the false checked below can only come from the call.
        bool bResult = true;
        const QStringList traces =
            captureTraceTexts([&] { bResult = testCase.checkSafetyAlarmNumbers(true, true, true, numbers); });
        QVERIFY(!bResult);
        // With no drive the call gives up before it empties the list, unlike a scan that runs.
        QCOMPARE(numbers, QVector<long>{42});
        QVERIFY(traces.contains(QStringLiteral("QoPekTestBase::checkSafetyAlarmNumbers ERROR: invalid drive pointer")));
    }

    // As the live alarm item does it: refresh the buffers from the control, then scan.
    void buffersRefreshedBetweenScans()
    {
        AlarmFixture f;
        // Writes to the simulated control and not to the drive, so a change reaches the scan only
        // after updateGlMessages.
        auto setMessage = [](int index, int number, int companion) {
            QoSim::machineData().setParam(long(s_handle), QStringLiteral("9747[%1]").arg(index), number);
            QoSim::machineData().setParam(long(s_handle), QStringLiteral("9755[%1]").arg(index), companion);
        };
        // Gives each of the eight scanned indexes a defined number and companion before the first
        // refresh.
        for (int i = 0; i < 8; ++i)
            setMessage(i, 0, 0);
        setMessage(2, 35001, 0);
        f.drive->updateGlMessages();
        QVector<long> numbers;
        QVERIFY(!f.testCase.checkSafetyAlarmNumbers(false, false, true, numbers));
        QCOMPARE(numbers, QVector<long>{35001});

        // The message goes: the next refresh shows it gone.
        setMessage(2, 35001, 1200);
        f.drive->updateGlMessages();
        QVERIFY(f.testCase.checkSafetyAlarmNumbers(false, false, true, numbers));
        QVERIFY(numbers.isEmpty());

        // A new one comes, but the refresh fails: the scan sees what was stored before.
        setMessage(5, 1650, 0);
        // One failure only: the next refresh loses the connection, the one after it succeeds and
        // brings 1650 in.
        QoSim::control().injectFault(QStringLiteral("QoMd::GetMdByHdl"), QoSim::SIM_ERR_COMM_LOST, 1);
        f.drive->updateGlMessages();
        QVERIFY(f.testCase.checkSafetyAlarmNumbers(false, false, true, numbers));
        f.drive->updateGlMessages();
        QVERIFY(!f.testCase.checkSafetyAlarmNumbers(false, false, true, numbers));
        QCOMPARE(numbers, QVector<long>{1650});
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// the class.
QTEST_GUILESS_MAIN(TstQoPekTestAlarms)
#include "tst_qopektestalarms.moc"
