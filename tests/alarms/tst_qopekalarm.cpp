// The alarm collector on the simulated control's alarm service: alarms raised
// on the service's thread are collected once and kept, their axis attribute
// and device worked out, texts with parameters, the preparation of the
// service's list, the debug alarms, and a list change that arrives while a
// configuration read holds the configuration lock.

#include "../testmodel/drivemachine.h"
#include "alarms/qopekalarm_p.h"
#include "config/qopekconfdata_p.h"
#include "configmodelbuilder.h"
#include "hmitree.h"
#include "qopekalarm.h"
#include "qopekalarmitem.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopektest.h"
#include "shippedtestcases.h"
#include "tracecapture.h"

#include <qoaesvcadapter.h>
#include <qosimalarms.h>
#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qosimmd.h>

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// Handle and axis number tie the two sides together: the configuration records and the simulated
// control's objects both use them, so the collector's lookups meet the same drive.
const unsigned long s_handle = 0x500102;
const unsigned long s_axisNumber = 12;

// The service's reports delivered and their queued slot calls run.
void settle()
{
    // The order matters: first the service's thread must have posted its slot calls, then this
    // thread runs them. The other way round, reports could stay in the queue and the checks would
    // see an old list.
    QoSim::alarms().waitForReports();
    QCoreApplication::sendPostedEvents();
}

// "number|device|axis|text" of every collected alarm, in list order.
QStringList collected(QoPekAlarm& collector)
{
    // Flattens the alarms to strings so that a failed comparison shows number, device, axis and
    // text at once.
    QVector<QoPekAlarmItem> alarms;
    collector.getAlarmList(alarms);
    QStringList texts;
    for (const QoPekAlarmItem& item : alarms)
        texts.append(QStringLiteral("%1|%2|%3|%4")
                         .arg(item.m_lAlarmNumber)
                         .arg(item.m_szDevice, item.m_szAxis, item.m_szAlarmText));
    return texts;
}

// A registered logic (for the configuration and the ini file), the axis X1
// on the drive 3.3:2 in the configuration and in the simulated control.
struct CollectorFixture
{
    // The ini file is written before the logic is constructed, so that its settings are there when
    // the logic reads them. With bAssignAxis false the drive exists but no axis leads to it until
    // assignAxis() is called.
    explicit CollectorFixture(const QByteArray& ini = QByteArray(), bool bAssignAxis = true)
        : iniWritten(tree.writeIni(QStringLiteral("user"), ini)), logic(nullptr), builder(logic.getConfigData())
    {
        // Both kinds of safety on X1 and its drive, so that the shipped test
        // types of either kind run on it.
        QoPekIODrive record = ConfigModelBuilder::driveRecord(s_handle, s_axisNumber, QStringLiteral("X1 Motor"));
        record.setSafetyDrive();
        record.setData(QStringLiteral("9601"), 5); // terminals and motion monitoring
        record.setData(QStringLiteral("9501"), 1); // safely limited speed
        record.setData(QStringLiteral("9531[0]"), 100.0);
        drive = builder.addDrive(record);
        // Bus 3, address 3 and object 2 make up the device name 3.3:2 that the tests expect. The
        // simulated drive object below carries the same three numbers.
        drive->setBusNo(3);
        drive->setBusAddr(3);
        drive->setDoId(2);
        if (bAssignAxis)
            assignAxis();

        QoSim::DriveObject object;
        object.handle = s_handle;
        object.typeId = 11;
        object.name = QStringLiteral("SERVO_3.3:2");
        object.doId = 2;
        object.cuBusNr = 3;
        object.cuBusAddr = 3;
        object.axisNumber = s_axisNumber;
        QoSim::drives().addObject(QoSim::Drives::DriveObjectList, object);
        QoSim::Axis axis;
        axis.number = s_axisNumber;
        axis.name = QStringLiteral("X1");
        QoSim::drives().addAxis(axis);
        QoSim::machineData().setHandle(long(s_handle), QoSim::MD_AREA_DRIVE, 2);
        // The markers count parameters from 0, so %1 is the second one. That is why the tests put
        // the axis name in second place when they raise 27001.
        QoSim::alarms().setAlarmText(27001, QStringLiteral("Axis %1: channel error %2"));
        QoSim::alarms().setAlarmText(27102, QStringLiteral("Axis %1: stop B triggered"));
        QoSim::alarms().setAlarmText(201601, QStringLiteral("%0: safe standstill left"));
    }
    // Kept apart from the constructor so that a test can complete the model later, as
    // listChangeDuringConfigurationRead() does under the configuration lock.
    void assignAxis()
    {
        QoPekIOAxis axisRecord =
            ConfigModelBuilder::axisRecord(s_axisNumber, QStringLiteral("X1"), QStringLiteral("X1"), true);
        axisRecord.setData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 1);
        builder.addAxis(axisRecord);
        builder.assignAxes();
        // The drive is entered in this list by hand, through the builder's access to the private
        // data.
        builder.priv()->m_ncGlSafetyDrives.append(drive);
    }
    QoAeQAlarmPtrList* serviceList(QoPekAlarm& collector) const
    {
        // Reads the collector's private pointer; call it after initAlarmServer(), which prepares
        // the list.
        return QoPekAlarmPriv::get(&collector)->m_pAlarmList;
    }

    // The declaration order is the construction order and must stay: tree, ini file, logic, then
    // the builder on the logic's configuration data. Destruction runs backwards, so the logic is
    // gone before its directory tree.
    HmiTree tree;
    bool iniWritten;
    QoPekLogic logic;
    ConfigModelBuilder builder;
    // The pointer addDrive() returned; tests compare it with the drive a test case has selected.
    QoPekDrive* drive;
};

} // namespace

// Each test builds its own CollectorFixture on the stack, so it is destroyed before cleanup()
// runs. The simulated control, the configuration instance and the logic basics are global, which
// is why they are reset around every test; the shipped test cases are loaded once for the whole
// run.
class TstQoPekAlarm : public QObject
{
    Q_OBJECT

    ShippedTestCases m_shipped;

private Q_SLOTS:
    void initTestCase()
    {
        // Several tests read the call log after init() has reset the control, so this setting has
        // to outlast a reset.
        QoSim::control().setCallLogEnabled(true);
        QString szError;
        QVERIFY2(m_shipped.load(&szError), qPrintable(szError));
    }
    void cleanupTestCase() { m_shipped.release(); }
    void init() { QoSim::control().reset(); }
    void cleanup()
    {
        // Waits for the service's outstanding reports before the global state they may touch is
        // taken down and the control is reset.
        QoSim::alarms().waitForReports();
        QoPekConfigData::destroyInstance();
        g_pekLogicBasics = QoPekLogicBasics();
        QoSim::control().reset();
    }

    void raisedAlarmsAreCollectedOnceAndStay()
    {
        CollectorFixture f;
        QoPekAlarm collector;
        QSignalSpy changes(&collector, SIGNAL(AlarmListChanged()));
        // The list exists once prepared; watch its signal before any report can come.
        QCOMPARE(collector.initAlarmServer(), 0L);
        // Atomic because the direct connection runs the lambda on whichever thread emits
        // listChanged, which is expected to be the service's own.
        std::atomic<bool> bOnCallerThread{false};
        connect(
            f.serviceList(collector), &QoAeQAlarmPtrList::listChanged, this,
            [&] {
                if (QThread::currentThread() == thread())
                    bOnCallerThread = true;
            },
            Qt::DirectConnection);
        QCOMPARE(collector.startCollection(), 0L);
        settle();
        QCOMPARE(changes.count(), 1); // the first report after activate, of an empty list

        // The key identifies this one raised alarm, so that it can be cleared below while 16020
        // stays active.
        const quint64 key =
            QoSim::alarms().raise(27001, {QStringLiteral("-"), QStringLiteral("X1"), QStringLiteral("7")});
        settle();
        QoSim::alarms().raise(16020, {QStringLiteral("p0")});
        settle();
        // Clearing takes the alarm from the service's list, not from the collector's: 27001 is
        // still expected among the collected alarms.
        QVERIFY(QoSim::alarms().clear(key));
        settle();
        // One report from the start, two from the raises and one from the clear make 4.
        QCOMPARE(changes.count(), 4);
        QVERIFY(!bOnCallerThread);
        // 16020 has neither a text nor an ini entry here, so its device, axis and text are empty.
        // It was raised second but stands first; the list does not follow the order of raising.
        QCOMPARE(collected(collector), (QStringList{"16020|||", "27001|3.3:2|X1|Axis X1: channel error 7"}));

        QVector<QoPekAlarmItem> alarms;
        QCOMPARE(collector.getAlarmList(alarms), 2L);
        // The parameters are padded to ten entries: the three that were raised and seven empty
        // ones.
        QCOMPARE(alarms.at(1).m_szParams, (QStringList{"-", "X1", "7", QString(), QString(), QString(), QString(),
                                                       QString(), QString(), QString()}));

        // Stopped: nothing more is collected, the collected alarms stay until the next start.
        QCOMPARE(collector.stopCollection(), 0L);
        // Raised while stopped, this alarm stays active in the service and is picked up by the
        // next start.
        QoSim::alarms().raise(27001, {QStringLiteral("-"), QStringLiteral("X1"), QStringLiteral("8")});
        settle();
        QCOMPARE(collected(collector).size(), 2);
        collector.startCollection();
        settle();
        // The start dropped the old collection and took over what is active now: 16020, and 27001
        // with parameter 8. The first 27001, with parameter 7, was cleared in the service and does
        // not return.
        QCOMPARE(collected(collector), (QStringList{"16020|||", "27001|3.3:2|X1|Axis X1: channel error 8"}));
        collector.clearAlarmList();
        QVERIFY(collected(collector).isEmpty());
    }

    // A safety message of a drive and a stop reaction of an axis reach the
    // collector as alarms of the control's state.
    void controlStateRaisesAlarms()
    {
        CollectorFixture f;
        QoPekAlarm collector;
        collector.startCollection();
        // The companion value is set to 0 before the message code is written, so the message
        // counts as not acknowledged when the code arrives. Code 1601 then appears as alarm
        // 201601, that is 200000 + 1601.
        QoSim::machineData().setParam(long(s_handle), QStringLiteral("9755[2]"), 0);
        QoSim::machineData().setParam(long(s_handle), QStringLiteral("9747[2]"), 1601);
        QoSim::alarms().setStopReaction(s_axisNumber, QLatin1Char('B'));
        settle();
        // An acknowledged message (companion not 0) and the end of the stop raise nothing new.
        QoSim::machineData().setParam(long(s_handle), QStringLiteral("9755[2]"), 3500);
        // A null character ends the stop reaction.
        QoSim::alarms().setStopReaction(s_axisNumber, QChar());
        settle();
        // The service has no active alarm left, yet the collector below still holds both: what was
        // collected outlives its cause.
        QVERIFY(QoSim::alarms().active().isEmpty());
        // The drive alarm carries a device word in the axis field instead of an axis name:
        // 03030002H reads as bus 03, address 03, object 0002, hence 3.3:2. Its text takes the
        // object name from parameter 0.
        QCOMPARE(collected(collector), (QStringList{"27102|3.3:2|X1|Axis X1: stop B triggered",
                                                    "201601|3.3:2|03030002H|SERVO_3.3:2: safe standstill left"}));
    }

    // The rows probe the edges of three number ranges in which the axis is the second parameter,
    // p1. For other numbers the [alarm] section of the ini file can name the parameter's index;
    // without a usable entry the axis stays empty.
    void axisAttribute_data()
    {
        QTest::addColumn<qulonglong>("number");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("axis");

        QTest::newRow("27000 first of its range") << 27000ULL << QByteArray() << "p1";
        QTest::newRow("27901 last of its range") << 27901ULL << QByteArray() << "p1";
        QTest::newRow("26999 below") << 26999ULL << QByteArray() << "";
        QTest::newRow("27902 above") << 27902ULL << QByteArray() << "";
        QTest::newRow("201600 first") << 201600ULL << QByteArray() << "p1";
        QTest::newRow("201799 last") << 201799ULL << QByteArray() << "p1";
        QTest::newRow("201800 above") << 201800ULL << QByteArray() << "";
        QTest::newRow("230600 first") << 230600ULL << QByteArray() << "p1";
        QTest::newRow("230799 last") << 230799ULL << QByteArray() << "p1";
        QTest::newRow("230599 below") << 230599ULL << QByteArray() << "";
        QTest::newRow("ini index 2") << 16020ULL << QByteArray("[alarm]\n16020=2\n") << "p2";
        // What follows the semicolon is ignored, so the index is 3.
        QTest::newRow("ini index with comment") << 16020ULL << QByteArray("[alarm]\n16020=3;axis\n") << "p3";
        // Index 0 counts as no axis although a parameter p0 exists.
        QTest::newRow("ini index 0") << 16020ULL << QByteArray("[alarm]\n16020=0\n") << "";
        QTest::newRow("ini index negative") << 16020ULL << QByteArray("[alarm]\n16020=-2\n") << "";
        QTest::newRow("ini not a number") << 16020ULL << QByteArray("[alarm]\n16020=two\n") << "";
        // The parameters have the indexes 0 to 9, so 12 points past them and must give an empty
        // axis rather than a read out of range.
        QTest::newRow("ini index past the parameters") << 16020ULL << QByteArray("[alarm]\n16020=12\n") << "";
        QTest::newRow("ini of another number") << 16020ULL << QByteArray("[alarm]\n16021=2\n") << "";
        // Within a range the fixed index wins over the ini file: p1 is expected, not p4.
        QTest::newRow("ini does not move a range") << 27001ULL << QByteArray("[alarm]\n27001=4\n") << "p1";
    }

    void axisAttribute()
    {
        QFETCH(qulonglong, number);
        QFETCH(QByteArray, ini);
        QFETCH(QString, axis);

        CollectorFixture f(ini);
        QVERIFY(f.iniWritten);
        QoPekAlarm collector;
        collector.startCollection();
        QStringList params;
        // Each parameter is named after its index, so the axis found shows directly which one was
        // taken.
        for (int i = 0; i < 10; ++i)
            params.append(QStringLiteral("p%1").arg(i));
        QoSim::alarms().raise(static_cast<unsigned long>(number), params);
        settle();
        QVector<QoPekAlarmItem> alarms;
        QCOMPARE(collector.getAlarmList(alarms), 1L);
        QCOMPARE(alarms.at(0).m_szAxis, axis);
        QCOMPARE(alarms.at(0).m_szDevice, axis); // no axis of these names
    }

    // A device word is eight hexadecimal digits and a capital H: two digits for the bus, two for
    // the address, four for the object. Any other name is looked up as an axis of the
    // configuration, and comes back unchanged if none is found.
    void convertDeviceName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("logic");
        QTest::addColumn<QString>("device");

        // 03 is bus 3, 04 is address 4 and 000A is object 10, which gives 3.4:10.
        QTest::newRow("drive device") << "0304000AH" << true << "3.4:10";
        QTest::newRow("lower-case digits") << "0304000aH" << true << "3.4:10";
        // The largest value of each field: FF is 255 and FFFF is 65535.
        QTest::newRow("largest") << "FFFFFFFFH" << true << "255.255:65535";
        QTest::newRow("lower-case h") << "0304000Ah" << true << "0304000Ah";
        QTest::newRow("nine digits") << "03040000AH" << true << "03040000AH";
        QTest::newRow("seven digits") << "304000AH" << true << "304000AH";
        QTest::newRow("not hexadecimal") << "0304000GH" << true << "0304000GH";
        QTest::newRow("axis with drive") << "X1" << true << "3.3:2";
        // The axis lookup is case-sensitive, so x1 does not find X1.
        QTest::newRow("axis name in other case") << "x1" << true << "x1";
        QTest::newRow("unknown axis") << "Y9" << true << "Y9";
        QTest::newRow("empty") << "" << true << "";
        // Without a logic there is no configuration to search, so the axis name stays. A device
        // word, in the next row, carries its own numbers and is still converted.
        QTest::newRow("without configuration") << "X1" << false << "X1";
        QTest::newRow("device without configuration") << "0304000AH" << false << "3.4:10";
    }

    void convertDeviceName()
    {
        QFETCH(QString, name);
        QFETCH(bool, logic);
        QFETCH(QString, device);

        CollectorFixture f;
        // Hides the logic from the collector while the fixture goes on owning it.
        if (!logic)
            g_pekLogicBasics.setLogicPtr(nullptr);
        QoPekAlarm collector;
        QCOMPARE(collector.convertDeviceName(name), device);
    }

    void parseDeviceName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("numbers");

        QTest::newRow("device") << "0304000AH" << 0 << "3 4 10";
        QTest::newRow("lower-case h") << "0304000Ah" << -1 << "0 0 0";
        QTest::newRow("ten characters") << "03040000AH" << -1 << "0 0 0";
        QTest::newRow("axis name") << "X1" << -1 << "0 0 0";
    }

    void parseDeviceName()
    {
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(QString, numbers);

        // The preset 7 differs from every expected result, so a failing parse is proved to set all
        // three numbers to 0 rather than leave them alone.
        int a = 7, b = 7, c = 7;
        QCOMPARE(QoPekAlarmPriv::parseDeviceName(name, a, b, c), result);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(a).arg(b).arg(c), numbers);
    }

    // The column fault names a call of the service that is made to fail, and call is the request
    // expected at the event sink, without its class prefix. An empty call means that no sink came
    // into being.
    void getAlarmText_data()
    {
        QTest::addColumn<qulonglong>("number");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<long>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("call");

        // On a failure the caller's text must keep what it held before, which this word makes
        // visible.
        const QString unchanged = QStringLiteral("unchanged");
        // The result starts with the alarm number. P1 replaces %1, while %2 has no parameter and
        // stays as it is.
        QTest::newRow("markers") << 27001ULL << QStringList{"P0", "P1"} << QString() << 0L
                                 << "27001 Axis P1: channel error %2"
                                 << "getRawAlarmText 5 27001";
        QTest::newRow("marker repeated") << 27002ULL << QStringList{"P0"} << QString() << 0L << "27002 P0 and P0"
                                         << "getRawAlarmText 5 27002";
        QTest::newRow("no parameters") << 27001ULL << QStringList() << QString() << 0L
                                       << "27001 Axis %1: channel error %2"
                                       << "getRawAlarmText 5 27001";
        QTest::newRow("unknown alarm") << 27999ULL << QStringList{"P0"} << QString() << QoSim::SIM_ERR_NOT_FOUND
                                       << unchanged << "getRawAlarmText 5 27999";
        // Numbers of the drive range are asked for in another way: the device comes from the
        // second parameter and the message number is the alarm number less 200000, here 1601.
        QTest::newRow("drive alarm") << 201601ULL << QStringList{"SERVO", "03030002H"} << QString() << 0L
                                     << "201601 SERVO_3.3:2: safe standstill left"
                                     << "getDreviaTextWithParams 3.3:2 1601 ";
        // A device word that cannot be parsed yields 0.0:0. The sink is asked all the same and
        // finds nothing.
        QTest::newRow("drive alarm, device in lower case h")
            << 201601ULL << QStringList{"SERVO", "03030002h"} << QString() << QoSim::SIM_ERR_NOT_FOUND << unchanged
            << "getDreviaTextWithParams 0.0:0 1601 ";
        QTest::newRow("drive alarm, one parameter")
            << 201601ULL << QStringList{"03030002H"} << QString() << QoSim::SIM_ERR_NOT_FOUND << unchanged
            << "getDreviaTextWithParams 0.0:0 1601 ";
        // 299999 still belongs to the drive range and is asked for as 99999; 300000, in the row
        // after it, goes back to the raw alarm text.
        QTest::newRow("last drive alarm")
            << 299999ULL << QStringList{"", "03030002H"} << QString() << 0L << "299999 last"
            << "getDreviaTextWithParams 3.3:2 99999 ";
        QTest::newRow("above the drive alarms") << 300000ULL << QStringList{"", "03030002H"} << QString()
                                                << QoSim::SIM_ERR_NOT_FOUND << unchanged << "getRawAlarmText 5 300000";
        QTest::newRow("service fails") << 27001ULL << QStringList{"P0"} << "QoAeQEventSink::getRawAlarmText"
                                       << QoSim::SIM_ERR_IO << unchanged << "getRawAlarmText 5 27001";
        // If the sink cannot be created the result is -1, not the error code that was injected.
        QTest::newRow("no sink") << 27001ULL << QStringList{"P0"} << "QoAeQEventSink::create" << -1L << unchanged
                                 << QString();
    }

    void getAlarmText()
    {
        QFETCH(qulonglong, number);
        QFETCH(QStringList, params);
        QFETCH(QString, fault);
        QFETCH(long, code);
        QFETCH(QString, text);
        QFETCH(QString, call);

        CollectorFixture f;
        QoSim::alarms().setAlarmText(27002, QStringLiteral("%0 and %0"));
        QoSim::alarms().setAlarmText(299999, QStringLiteral("last"));
        // The fault is injected for a single call, after the fixture has been set up.
        if (!fault.isEmpty())
            QoSim::control().injectFault(fault, QoSim::SIM_ERR_IO, 1);
        QoPekAlarm collector;
        QString szText = QStringLiteral("unchanged");
        QCOMPARE(collector.getAlarmText(QStringLiteral("PekSink"), number, 5, params, szText), code);
        QCOMPARE(szText, text);
        const QStringList sinkCalls = QoSim::control().callLog(QStringLiteral("QoAeQEventSink::"));
        if (call.isEmpty()) {
            QCOMPARE(sinkCalls, QStringList{"QoAeQEventSink::create"});
        } else {
            // A sink that was created and initialised is also closed again, even when the text
            // request in between fails.
            QCOMPARE(sinkCalls, (QStringList{"QoAeQEventSink::create", "QoAeQEventSink::init PekSink",
                                             "QoAeQEventSink::" + call, "QoAeQEventSink::fini PekSink"}));
        }
    }

    // Each row lets one step of the preparation fail and lists in secondCalls what the next
    // initAlarmServer() must ask of the service. After a real failure that is the whole sequence
    // from init on, not just the rest of it; after a success it is nothing.
    void initAlarmServer_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<QStringList>("secondCalls");

        // The last three entries belong to the categories 1, 2 and 3 that the test sets up, one
        // call for each.
        const QStringList all{"init",
                              "setSorting 1,1",
                              "queryCategories",
                              "setReturnAttributes 1 -1",
                              "setReturnAttributes 2 -1",
                              "setReturnAttributes 3 -1"};
        QTest::newRow("no fault") << QString() << 0 << false << QStringList();
        QTest::newRow("init fails once") << "init" << 1 << true << all;
        QTest::newRow("sorting fails once") << "setSorting" << 1 << true << all;
        QTest::newRow("categories fail once") << "queryCategories" << 1 << true << all;
        // A category the service refuses is traced; the list counts as prepared.
        QTest::newRow("last category refused") << "setReturnAttributes" << 1 << false << QStringList();
    }

    void initAlarmServer()
    {
        QFETCH(QString, fault);
        QFETCH(int, count);
        QFETCH(bool, firstFails);
        QFETCH(QStringList, secondCalls);

        CollectorFixture f;
        QoSim::alarms().setCategories({1, 2, 3});
        if (fault == QLatin1String("setReturnAttributes"))
            QoSim::control().injectFault(QStringLiteral("QoAeQAlarmPtrList::setReturnAttributes"), QoSim::SIM_ERR_IO,
                                         -1);
        else if (!fault.isEmpty())
            QoSim::control().injectFault(QStringLiteral("QoAeQAlarmPtrList::") + fault, QoSim::SIM_ERR_IO, count);
        QoPekAlarm collector;
        const long lFirst = collector.initAlarmServer();
        // A refused category makes the result differ from 0 although the list counts as prepared.
        // For that row the return value alone does not tell whether the preparation will be
        // repeated; the empty secondCalls does.
        QCOMPARE(lFirst != 0, firstFails || fault == QLatin1String("setReturnAttributes"));
        QoAeQAlarmPtrList* pList = f.serviceList(collector);
        QVERIFY(pList);
        // As a child of the collector, the list is deleted together with it.
        QCOMPARE(pList->parent(), &collector);
        // Faults and log are cleared so that the second call can succeed and the log holds its
        // calls alone.
        QoSim::control().clearFaults();
        QoSim::control().clearCallLog();

        QCOMPARE(collector.initAlarmServer(), 0L);
        QCOMPARE(f.serviceList(collector), pList); // the one list is kept
        QStringList calls = QoSim::control().callLog(QStringLiteral("QoAeQAlarmPtrList::"));
        calls.replaceInStrings(QStringLiteral("QoAeQAlarmPtrList::"), QString());
        QCOMPARE(calls, secondCalls);

        QoSim::control().clearCallLog();
        // Once prepared, a further call succeeds without any request to the service, in each of
        // the rows.
        QCOMPARE(collector.initAlarmServer(), 0L);
        QVERIFY(QoSim::control().callLog(QStringLiteral("QoAeQAlarmPtrList::")).isEmpty());
    }

    // The collection goes on after a failed preparation, and collects once a
    // later start prepared the list.
    void startCollectionAfterFailedPreparation()
    {
        CollectorFixture f;
        QoSim::control().injectFault(QStringLiteral("QoAeQAlarmPtrList::init"), QoSim::SIM_ERR_COMM_LOST, 1);
        QoPekAlarm collector;
        QSignalSpy changes(&collector, SIGNAL(AlarmListChanged()));
        // The start reports success even though the preparation failed, so a caller cannot see the
        // failure in this result.
        QCOMPARE(collector.startCollection(), 0L);
        QoSim::alarms().raise(27001, {QString(), QStringLiteral("X1")});
        settle();
        QCOMPARE(changes.count(), 0); // an unprepared list does not report
        // Started again without a stop in between. The list is prepared this time, and the alarm
        // raised meanwhile is still active, so the first report brings it.
        QCOMPARE(collector.startCollection(), 0L);
        settle();
        QCOMPARE(changes.count(), 1);
        QCOMPARE(collected(collector).size(), 1);
    }

    void debugAlarms_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("debug");

        QTest::newRow("debug settings on") << QByteArray("[debug]\nuseDebugSettings=1\n") << true;
        QTest::newRow("debug settings off") << QByteArray("[debug]\nuseDebugSettings=0\n") << false;
        QTest::newRow("no debug settings") << QByteArray() << false;
    }

    void debugAlarms()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, debug);

        CollectorFixture f(ini);
        QCOMPARE(g_pekLogicBasics.isUseDebugEnabled(), debug);
        // Raised before the collector exists: the start must also take over alarms that are
        // already active.
        QoSim::alarms().raise(27001, {QString(), QStringLiteral("X1"), QStringLiteral("7")});
        QoPekAlarm collector;
        collector.startCollection();
        settle();
        QVector<QoPekAlarmItem> alarms;
        // One real alarm, plus 50 made-up ones when the debug settings are on.
        QCOMPARE(collector.getAlarmList(alarms), debug ? 51L : 1L);
        QCOMPARE(alarms.first().m_lAlarmNumber, 27001L); // the real alarm in front
        if (debug) {
            for (int i = 1; i <= 50; ++i) {
                const QoPekAlarmItem& item = alarms.at(i);
                // The numbers fall from 4760 at i = 1 to 4711 at i = 50, and the texts count down
                // with them from "TestAlarm 49" to "TestAlarm 0".
                QCOMPARE(item.m_lAlarmNumber, 4761L - i);
                QCOMPARE(item.m_szAlarmText, QStringLiteral("TestAlarm %1").arg(50 - i));
                QCOMPARE(item.m_szDevice, QStringLiteral("X1"));
                QVERIFY(item.m_szAxis.isEmpty() && item.m_szParams.isEmpty());
                QCOMPARE(item.m_iAlarmType, int(QOPEKALARMTYP_OCCURRED));
            }
        }
        g_pekLogicBasics = QoPekLogicBasics();
    }

    // A null list or null entries from the service are skipped, with a trace line.
    void serviceGivesNoList()
    {
        CollectorFixture f;
        QoPekAlarm collector;
        QSignalSpy changes(&collector, SIGNAL(AlarmListChanged()));
        collector.startCollection();
        QoSim::alarms().raise(27001, {QString(), QStringLiteral("X1")});
        // Waits for the reports without running their slot calls. The start and the raise thus
        // leave two calls in the queue, which both meet the fault injected next.
        QoSim::alarms().waitForReports();
        QoSim::control().injectFault(QStringLiteral("QoAeQAlarmPtrList::getList"), QoSim::SIM_ERR_GENERAL, 2);
        const QStringList trace = captureTraceTexts([] { QCoreApplication::sendPostedEvents(); });
        // The change signal is sent even when the service gave no list, so a receiver cannot
        // conclude from it that there is something new.
        QCOMPARE(changes.count(), 2);
        QVERIFY(collected(collector).isEmpty());
        QCOMPARE(trace.filter(QStringLiteral("getList returned no list")).size(), 2);

        // This time the list itself arrives but contains a null entry. Skipping it must not cost a
        // real alarm: 27001 and 16020 are both collected.
        QoSim::control().injectFault(QStringLiteral("QoAeQAlarmPtrList::nullEntry"), 1, 1);
        QoSim::alarms().raise(16020, {});
        settle();
        QCOMPARE(collected(collector).size(), 2);
    }

    void traceLinePerEvent()
    {
        CollectorFixture f;
        QoPekAlarm collector;
        collector.startCollection();
        // Runs the report of the start first, so that the captured trace covers the one raised
        // alarm alone.
        settle();
        QoSim::AlarmEvent event;
        event.alarmId = 27001;
        event.attributes = QStringList{QString(), QStringLiteral("X1"), QStringLiteral("7")};
        // A fixed time lets the test compare the trace line character for character.
        event.timestamp = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
        QoSim::alarms().raise(event);
        QoSim::alarms().waitForReports();
        const QStringList trace = captureTraceTexts([] { QCoreApplication::sendPostedEvents(); });
        // The filter keeps unrelated trace lines out; exactly one line for the event must remain.
        QCOMPARE(trace.filter(QStringLiteral("szAlarm=")),
                 QStringList{"szAlarm=27001#?#Axis X1: channel error 7#04.03.2026  05:06:07#?#?#?#?#?#X1#27001#"});
    }

    // The configuration read holds its lock while it builds the model; a list
    // change arriving then waits for it and sees the finished model.
    void listChangeDuringConfigurationRead()
    {
        // No axis is assigned yet, so X1 cannot be resolved until the reader thread has finished
        // the model.
        CollectorFixture f(QByteArray(), false);
        QoPekAlarm collector;
        collector.startCollection();
        settle();
        // Taken after the start's report has been handled; a higher count later on means that the
        // raised alarm is being processed.
        const int iListCalls = QoSim::control().callLog(QStringLiteral("QoAeQAlarmPtrList::getList")).size();

        QSemaphore locked;
        std::atomic<bool> bSawChange{false};
        // The thread uses the fixture and the local variables by reference, so it has to be joined
        // before this function returns.
        std::thread reader([&] {
            QMutexLocker lock(&qopekConfigDataLock());
            locked.release();
            // Let go only once the change is being processed under the alarm-list lock.
            QDeadlineTimer guard(60000);
            while (!guard.hasExpired()) {
                if (QoSim::control().callLog(QStringLiteral("QoAeQAlarmPtrList::getList")).size() > iListCalls) {
                    bSawChange = true;
                    break;
                }
                QThread::yieldCurrentThread();
            }
            // The collector must wait however long the read takes; the pause
            // only gives a collector that does not wait the time to run ahead.
            QThread::msleep(20);
            // Still under the lock. A collector that looked up X1 before this point would find no
            // axis and report the device as X1 instead of 3.3:2.
            f.assignAxis();
        });
        // Without this wait the alarm could be handled before the reader holds the lock, and
        // nothing would be tested.
        locked.acquire();
        QoSim::alarms().raise(27001, {QString(), QStringLiteral("X1"), QStringLiteral("7")});
        settle();
        // Joined before the checks, because a failing QVERIFY returns at once and destroying a
        // joinable std::thread ends the program.
        reader.join();
        QVERIFY(bSawChange);
        QCOMPARE(collected(collector), QStringList{"27001|3.3:2|X1|Axis X1: channel error 7"});
    }

    // The test model's must-occur and cannot-occur checks judge the alarms
    // that the logic's collector took from the simulated control.
    void expectationsJudgeRaisedAlarms()
    {
        CollectorFixture f;
        QoPekTest root(QStringLiteral("SBH"), true, QOPEKTEST_ROOT_ELEMENT);
        QoPekTest test(&root);
        auto* pCase = new DriveTestCase(&test);
        test.setTestBasePtr(pCase);
        // The expectations cover four cases: an alarm that comes as required, a required one that
        // stays away, a forbidden one that comes, and one that is forbidden only on another
        // device.
        pCase->appendMustOccurAlarm(201601, QStringLiteral("3.3:2"));
        pCase->appendMustOccurAlarm(27101, QString());
        pCase->appendCannotOccurAlarms(27102, QStringLiteral("3.3:2"));
        pCase->appendCannotOccurAlarms(27001, QStringLiteral("Y1"));

        // The collector owned by the logic is used here, not one made by the test.
        QoPekAlarm* pCollector = f.logic.getAlarmIfc();
        pCollector->startCollection();
        QoSim::machineData().setParam(long(s_handle), QStringLiteral("9747[0]"), 1601);
        QoSim::alarms().setStopReaction(s_axisNumber, QLatin1Char('B'));
        QoSim::alarms().raise(27001, {QString(), QStringLiteral("X1"), QStringLiteral("7")});
        settle();
        pCollector->stopCollection();
        QVector<QoPekAlarmItem> alarms;
        pCollector->getAlarmList(alarms);
        // The judging works on the test's own copy of the alarms, so the collected list has to be
        // handed over before createResultAlarmList().
        test.getAlarmResultData()->setAlarmList(alarms);
        test.createResultAlarmList(false);

        test.getAlarmResultData()->getAlarmList(alarms);
        QStringList judged;
        for (const QoPekAlarmItem& item : qAsConst(alarms))
            judged.append(
                QStringLiteral("%1|%2|%3").arg(item.m_lAlarmNumber).arg(item.m_iAlarmType).arg(item.m_szDevice));
        // 27001 keeps type 1 because it is forbidden on Y1 and came from 3.3:2. 27102 becomes type
        // 2, forbidden but raised. 27101 never came, so it is added at the end with type 3 and the
        // empty device of its expectation.
        QCOMPARE(judged, (QStringList{"27001|1|3.3:2", "27102|2|3.3:2", "201601|1|3.3:2", "27101|3|"}));
    }

    // The alarms a shipped test type expects are found among those the
    // simulated control raised for the violation, or reported missing.
    void shippedTestCasesJudgeRaisedAlarms_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("violation");
        QTest::addColumn<QStringList>("judged");

        // Type 1 marks the expected alarm as raised, type 3 as missing. 201714 stems from the
        // drive message 1714, again offset by 200000.
        QTest::newRow("SLS, drive message raised") << "SLS" << true << QStringList{"201714|1|3.3:2"};
        QTest::newRow("SLS, nothing raised") << "SLS" << false << QStringList{"201714|3|3.3:2"};
        // A violated standstill stops the axis with STOP B.
        QTest::newRow("SBH, stop reaction raised") << "SBH" << true << QStringList{"27102|1|3.3:2"};
        QTest::newRow("SBH, nothing raised") << "SBH" << false << QStringList{"27102|3|3.3:2"};
    }

    void shippedTestCasesJudgeRaisedAlarms()
    {
        QFETCH(QString, type);
        QFETCH(bool, violation);
        QFETCH(QStringList, judged);

        CollectorFixture f;
        const std::unique_ptr<QoPekTest> test = m_shipped.newInstance(type);
        QVERIFY(test && test->getTestBasePtr());
        // The axis is selected before the judging, because the expected alarm is tied to the
        // selected drive: even a missing alarm is reported with 3.3:2.
        test->getTestBasePtr()->setSelection(QStringLiteral("AxList"), f.drive->getIdString());
        QCOMPARE(test->getTestBasePtr()->getCurrentDrive(), f.drive);

        QoPekAlarm* pCollector = f.logic.getAlarmIfc();
        pCollector->startCollection();
        // The two types are violated in different ways: SLS through a message code of the drive,
        // SBH through a stop reaction of the axis.
        if (violation && type == QLatin1String("SLS"))
            QoSim::machineData().setParam(long(s_handle), QStringLiteral("9747[3]"), 1714);
        else if (violation)
            QoSim::alarms().setStopReaction(s_axisNumber, QLatin1Char('B'));
        settle();
        pCollector->stopCollection();
        QVector<QoPekAlarmItem> alarms;
        pCollector->getAlarmList(alarms);
        test->getAlarmResultData()->setAlarmList(alarms);
        test->createResultAlarmList(false);

        // The vector is reused: it held the collected alarms and now receives the judged ones.
        test->getAlarmResultData()->getAlarmList(alarms);
        QStringList result;
        for (const QoPekAlarmItem& item : qAsConst(alarms))
            result.append(
                QStringLiteral("%1|%2|%3").arg(item.m_lAlarmNumber).arg(item.m_iAlarmType).arg(item.m_szDevice));
        QCOMPARE(result, judged);
    }
};

// Runs the tests with a QCoreApplication, which is enough for the queued slot calls and needs no
// display.
QTEST_GUILESS_MAIN(TstQoPekAlarm)

#include "tst_qopekalarm.moc"
