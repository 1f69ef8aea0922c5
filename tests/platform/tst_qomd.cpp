// The machine-data stand-in over the simulated control.

#include <qomd.h>
#include <qomdasync.h>
#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmd.h>

#include <QtTest>

#include <atomic>
#include <thread>

using QoSim::machineData;

namespace {

// Records each report as one text, the error code, a colon and the values joined by commas, so
// that a whole run of reports can be compared as a single string such as "0:1,5". The hotlink
// calls ValueChanged on its own thread while the test calls taken() from the main thread, so both
// hold the mutex while they use the list.
class RecordingAsyncCallback : public QoMdAsyncCallBackBase
{
public:
    void ValueChanged(long lError, const QStringList& values) override
    {
        // The lock is held until the method returns, the sleep included, so taken() called during
        // a delayed delivery waits for its end.
        QMutexLocker lock(&mutex);
        reports.append(QString::number(lError) + QLatin1Char(':') + values.join(QLatin1Char(',')));
        // Only the pointer is compared later, to show which thread delivered the report.
        threads.append(QThread::currentThread());
        // A sleep inside the callback stretches the delivery, so that a test can delete the
        // hotlink in the middle of it.
        if (delayMs)
            QThread::msleep(delayMs);
    }
    QStringList taken()
    {
        // The list is copied while the lock is held, so a report that comes later does not change
        // what the caller compares.
        QMutexLocker lock(&mutex);
        return reports;
    }

    QMutex mutex;
    QStringList reports;
    QList<QThread*> threads;
    // Zero means no delay. It has to be set before the hotlink starts, because ValueChanged reads
    // it on the other thread.
    int delayMs = 0;
};

} // namespace

// Each test puts values into the simulated machine through machineData(), uses them through a QoMd
// or QoMdAsync object, and compares result codes, values and the write log. A result of 0 means
// success. The control is shared by the tests, so a setting that one of them changes can reach the
// next unless it is reset or put back.
class TstQoMd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // callLogIsOffByDefaultAndBounded does not rely on this and sets the switch itself, both
        // ways.
        QoSim::control().setCallLogEnabled(true);
    }
    // QtTest calls this before each test function and again before each data row, so every row
    // starts from a reset control.
    void init() { QoSim::control().reset(); }

    void variables()
    {
        // The paths are stored in other letter cases than the reads below use. The reads must
        // still find them, so a lookup that minds the case fails here.
        machineData().setVar(QStringLiteral("/Nck/MachineAxis/safeAcceptCheckPhase[1]"), 0);
        machineData().setVar(QStringLiteral("/nck/machineaxis/safeAcceptCheckPhase[2]"), 1);
        machineData().setVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[3]"), 0);
        QoMd* md = QoMd::createObject("test");
        QVERIFY(md);
        QString value;
        QCOMPARE(md->GetVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[2]"), value), 0L);
        QCOMPARE(value, QStringLiteral("1"));
        // A range reads the elements from the first index to the last into one text, with a bar
        // after each value, the last included: 0, 1 and 0 give "0|1|0|".
        QCOMPARE(md->GetVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[1, 3]"), value), 0L);
        QCOMPARE(value, QStringLiteral("0|1|0|"));
        // Element 4 was not set, so the range fails as a whole instead of returning the three
        // elements that exist.
        QCOMPARE(md->GetVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[1, 4]"), value),
                 QoSim::SIM_ERR_NO_VALUE);

        QVector<QVariant> values;
        QCOMPARE(md->GetVar(QStringList{QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[3]"),
                                        QStringLiteral("/nck/nosuch")},
                            values),
                 0L);
        // The unknown name keeps its place in the reply, so a value can be matched to its name by
        // index.
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).toString(), QStringLiteral("0"));
        QVERIFY(!values.at(1).isValid());

        // PutVar refuses names the control does not have, so the variables must exist before they
        // are written.
        machineData().setVar(QStringLiteral("/nck/a"), 0);
        machineData().setVar(QStringLiteral("/PLC/DB19.DBX0.0"), 1);
        machineData().setVar(QStringLiteral("/nck/b"), 0);
        QCOMPARE(md->PutVar(QStringList{QStringLiteral("/nck/a"), QStringLiteral("/PLC/DB19.DBX0.0")},
                            QStringList{QStringLiteral("1"), QStringLiteral("0")}),
                 0L);
        // One PutVar call logs one entry per name, in list order. The values set through setVar
        // above do not appear, so the log shows just what came in through the QoMd interface.
        QCOMPARE(machineData().writeLog(),
                 (QStringList{QStringLiteral("PutVar /nck/a=1"), QStringLiteral("PutVar /PLC/DB19.DBX0.0=0")}));
        machineData().setReadOnly(QStringLiteral("/nck/b"), true);
        QCOMPARE(md->PutVar(QStringLiteral("/nck/b"), QStringLiteral("1")), QoSim::SIM_ERR_READ_ONLY);
        QoMd::deleteObject(md);
        // deleteObject takes the pointer by reference and sets it to null.
        QCOMPARE(md, static_cast<QoMd*>(nullptr));
    }

    void machineDataAndParameters()
    {
        machineData().setMd(QOMD_ACC_AXIS, 1, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 0x1f);
        // Ties the handle to drive unit 3. The calls below translate it both ways, from handle to
        // area and unit and back.
        machineData().setHandle(0x500001, QOMD_ACC_DRIVE, 3);
        machineData().setParam(0x500001, QStringLiteral("9500"), 12.5);
        QoMd* md = QoMd::createObject("test");
        QVector<QVariant> values;
        QCOMPARE(md->GetMd(QOMD_ACC_AXIS, 1, QStringList{QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")}, values, 0), 0L);
        QCOMPARE(values.at(0).toInt(), 0x1f);
        QString text;
        // A single read returns text, so the number 12.5 comes back as "12.5", while the list read
        // above keeps a QVariant.
        QCOMPARE(md->GetMdByHdl(0x500001, QStringLiteral("9500"), text), 0L);
        QCOMPARE(text, QStringLiteral("12.5"));
        // The start values differ from the expected ones, so a call that succeeds without filling
        // its outputs is noticed.
        QomdAccEnum area = QOMD_ACC_NONE;
        long unit = 0;
        QCOMPARE(md->GetAccTypeAndUnitFromHandle(0x500001, area, unit), 0L);
        QCOMPARE(area, QOMD_ACC_DRIVE);
        QCOMPARE(unit, 3L);
        machineData().setParam(0x500001, QStringLiteral("9501"), 0);
        machineData().setParam(0x500001, QStringLiteral("9502"), 0);
        QCOMPARE(md->PutMdByHdl(0x500001, QStringList{QStringLiteral("9501"), QStringLiteral("9502")},
                                QStringList{QStringLiteral("1"), QStringLiteral("2")}),
                 0L);
        // The log shows the handle in decimal: 0x500001 is 5 * 1048576 + 1 = 5242881.
        QCOMPARE(machineData().writeLog(), (QStringList{QStringLiteral("PutMdByHdl 5242881 9501=1"),
                                                        QStringLiteral("PutMdByHdl 5242881 9502=2")}));
        QCOMPARE(md->GetDcHandle(QOMD_ACC_DRIVE, 3), 0x500001L);
        // A unit without a handle gives 0, which is no error code here but means that there is no
        // handle.
        QCOMPARE(md->GetDcHandle(QOMD_ACC_DRIVE, 4), 0L);
        QoMd::deleteObject(md);
    }

    // A list request with names the control cannot read succeeds with an
    // invalid value per such name; a single read of one fails.
    void listRequestsWithUnreadableNames_data()
    {
        QTest::addColumn<int>("request"); // 0 GetVar, 1 GetMd, 2 GetMdByHdl
        QTest::newRow("variables") << 0;
        QTest::newRow("machine data") << 1;
        QTest::newRow("parameters by handle") << 2;
    }
    void listRequestsWithUnreadableNames()
    {
        QFETCH(int, request);
        machineData().setHandle(0x500001, QOMD_ACC_DRIVE, 3);
        // The first name is readable, the second exists but is marked unreadable below, and the
        // third is not set at all. In a list reply the last two look the same.
        const QStringList names{QStringLiteral("/nck/a"), QStringLiteral("/nck/hidden"), QStringLiteral("/nck/none")};
        const QStringList params{QStringLiteral("9500"), QStringLiteral("9501"), QStringLiteral("9502")};
        machineData().setVar(names.at(0), 1);
        machineData().setVar(names.at(1), 2);
        machineData().setVarUnreadable(names.at(1));
        // These values are set by area and unit but also read by handle, and the unreadable mark
        // is set by handle but also met by the read by area and unit. Both ways must therefore
        // reach the same data of drive 3.
        machineData().setMd(QOMD_ACC_DRIVE, 3, params.at(0), 1);
        machineData().setMd(QOMD_ACC_DRIVE, 3, params.at(1), 2);
        machineData().setParamUnreadable(0x500001, params.at(1));
        QoMd* md = QoMd::createObject("test");
        QVector<QVariant> values;
        // Starts as a failure, so a branch that did not store its result could not pass for a
        // success.
        long lError = -1;
        QString single;
        long lSingle = 0;
        if (request == 0) {
            lError = md->GetVar(names, values);
            lSingle = md->GetVar(names.at(1), single);
        } else if (request == 1) {
            // This branch makes no single read, so lSingle stays 0 and its check at the end is
            // skipped.
            lError = md->GetMd(QOMD_ACC_DRIVE, 3, params, values, 0);
        } else {
            lError = md->GetMdByHdl(0x500001, params, values);
            lSingle = md->GetMdByHdl(0x500001, params.at(1), single);
        }
        // Deleted before the comparisons, because a failing QCOMPARE leaves the function at once
        // and would skip this call.
        QoMd::deleteObject(md);
        QCOMPARE(lError, 0L);
        QCOMPARE(values.size(), 3);
        QCOMPARE(values.at(0).toInt(), 1);
        QVERIFY(!values.at(1).isValid());
        QVERIFY(!values.at(2).isValid());
        if (request != 1)
            QCOMPARE(lSingle, QoSim::SIM_ERR_NO_VALUE);
    }

    void unreadableFromTheMachineDescription()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("m.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The second variable carries the attribute with the value "false", so the loader has to
        // look at the value and not just at the presence of the attribute.
        file.write("<machine><var path=\"/nck/a\" value=\"1\" unreadable=\"true\"/>"
                   "<var path=\"/nck/b\" value=\"2\" unreadable=\"false\"/></machine>");
        // Closing writes out the buffered text, which loadMachine needs because it opens the file
        // again by name.
        file.close();
        QString szError;
        QVERIFY2(QoSim::loadMachine(file.fileName(), &szError), qPrintable(szError));
        // The null pointer asks only whether a value can be read, without fetching it.
        QVERIFY(!machineData().var(QStringLiteral("/nck/a"), nullptr));
        QVERIFY(machineData().var(QStringLiteral("/nck/b"), nullptr));
    }

    // Writes go to names the control has and take effect on the values tied to them.
    void writesTakeEffect_data()
    {
        QTest::addColumn<QString>("written"); // a variable path, or "param:<name>"
        QTest::addColumn<QString>("follower");
        QTest::addColumn<long>("result");
        // The written path has two index parts, and only the second, 7, appears in the path of the
        // follower.
        QTest::newRow("test phase shows in the check phase")
            << "/nck/MachineAxis/safeAcceptTestPhase[u1, 7]" << "/nck/MachineAxis/safeAcceptCheckPhase[7]" << 0L;
        QTest::newRow("NC test mode shows in the test state")
            << "/nck/MachineAxis/safeAcceptTestMode[2]" << "/nck/MachineAxis/safeAcceptTestState[2]" << 0L;
        QTest::newRow("drive mode 9570 shows in 9571") << "param:9570" << "param:9571" << 0L;
        QTest::newRow("drive mode 9370 shows in 9371") << "param:9370" << "param:9371" << 0L;
        // In the failing rows the follower is the written name itself, so the read shows that the
        // refused write did not create it.
        QTest::newRow("unknown variable") << "/nck/nosuch" << "/nck/nosuch" << QoSim::SIM_ERR_NOT_FOUND;
        QTest::newRow("unknown parameter") << "param:9999" << "param:9999" << QoSim::SIM_ERR_NOT_FOUND;
    }
    void writesTakeEffect()
    {
        QFETCH(QString, written);
        QFETCH(QString, follower);
        QFETCH(long, result);
        machineData().setHandle(0x500001, QOMD_ACC_DRIVE, 3);
        // All four start at 0, so a 172 read from 9571 can only have come from the write to 9570.
        for (const char* name : {"9570", "9571", "9370", "9371"})
            machineData().setParam(0x500001, QString::fromLatin1(name), 0);
        // Only the written variables are set up, not their followers. A follower that reads 172
        // must have got its value from the write.
        machineData().setVar(QStringLiteral("/nck/MachineAxis/safeAcceptTestPhase[u1, 7]"), 0);
        machineData().setVar(QStringLiteral("/nck/MachineAxis/safeAcceptTestMode[2]"), 0);
        const QString prefix = QStringLiteral("param:");
        QoMd* md = QoMd::createObject("test");
        // The prefix selects the interface: "param:9570" goes to PutMdByHdl as "9570", and a path
        // goes to PutVar unchanged.
        const long lError = written.startsWith(prefix)
                                ? md->PutMdByHdl(0x500001, written.mid(prefix.size()), QStringLiteral("172"))
                                : md->PutVar(written, QStringLiteral("172"));
        QCOMPARE(lError, result);
        QString value;
        const long lRead = follower.startsWith(prefix) ? md->GetMdByHdl(0x500001, follower.mid(prefix.size()), value)
                                                       : md->GetVar(follower, value);
        QoMd::deleteObject(md);
        if (result == 0) {
            QCOMPARE(lRead, 0L);
            QCOMPARE(value, QStringLiteral("172"));
        } else {
            // Nothing was created or logged.
            QCOMPARE(lRead, QoSim::SIM_ERR_NO_VALUE);
            QVERIFY(machineData().writeLog().isEmpty());
        }
    }

    void writeOfSeveralNamesIsAllOrNothing()
    {
        machineData().setVar(QStringLiteral("/nck/a"), 0);
        QoMd* md = QoMd::createObject("test");
        // The valid name comes first on purpose. Code that wrote each value as it went would have
        // stored 1 in it before meeting the unknown one.
        QCOMPARE(md->PutVar(QStringList{QStringLiteral("/nck/a"), QStringLiteral("/nck/none")},
                            QStringList{QStringLiteral("1"), QStringLiteral("2")}),
                 QoSim::SIM_ERR_NOT_FOUND);
        QoMd::deleteObject(md);
        QVariant value;
        // Asks the machine data directly, so the check does not depend on the interface under
        // test.
        QVERIFY(machineData().var(QStringLiteral("/nck/a"), &value));
        QCOMPARE(value.toInt(), 0);
    }

    // Faults by what a call addresses hit that target in whatever order the calls come.
    void faultsByTarget_data()
    {
        QTest::addColumn<int>("kind"); // 0 path, 1 handle, 2 parameter, 3 parameter of another handle
        QTest::addColumn<QString>("call");
        // The names must stand in alphabetical order, because the test sorts the failed steps
        // before it joins and compares them.
        QTest::addColumn<QString>("failing"); // which of "a", "b", "pa", "pb", "put" fail
        // An empty call name matches any call, so both the read and the write of the path fail.
        QTest::newRow("path, any call") << 0 << QString() << "b,put";
        QTest::newRow("path, only writes") << 0 << "QoMd::PutVar" << "put";
        QTest::newRow("handle") << 1 << QString() << "pa,pb";
        QTest::newRow("parameter") << 2 << QString() << "pb";
        // The fault is tied to 0x500002 while the calls use 0x500001, so no step may fail.
        QTest::newRow("parameter of another handle") << 3 << QString() << "";
    }
    void faultsByTarget()
    {
        QFETCH(int, kind);
        QFETCH(QString, call);
        QFETCH(QString, failing);
        const long code = QoSim::code32(0x80F10202u);
        machineData().setHandle(0x500001, QOMD_ACC_DRIVE, 3);
        machineData().setParam(0x500001, QStringLiteral("9500"), 1);
        machineData().setParam(0x500001, QStringLiteral("9501"), 2);
        machineData().setVar(QStringLiteral("/nck/a"), 1);
        machineData().setVar(QStringLiteral("/nck/b"), 2);
        // The fault is given as "/NCK/b" and the calls use "/nck/b", so fault paths must ignore
        // letter case too. The count -1 keeps the fault active through both rounds.
        if (kind == 0)
            QoSim::control().injectPathFault(QStringLiteral("/NCK/b"), code, -1, call);
        else if (kind == 1)
            QoSim::control().injectHandleFault(0x500001, code, -1, call);
        else
            QoSim::control().injectParamFault(QStringLiteral("9501"), code, -1, call, kind == 2 ? 0x500001 : 0x500002);
        QoMd* md = QoMd::createObject("test");
        QString value;
        QVector<QVariant> values;
        // Read in both orders: the fault follows the target, not the call count.
        for (int round = 0; round < 2; ++round) {
            QStringList seen;
            const QStringList order = round == 0 ? QStringList{"b", "a", "pb", "pa", "put"}
                                                 : QStringList{"put", "pa", "pb", "a", "b"};
            for (const QString& step : order) {
                long lError = 0;
                // The path under test is the second of the list, so a fault must be found at any
                // position and not just at the first name. "/nck/x" is unset and by itself only
                // gives an invalid value.
                if (step == QLatin1String("a") || step == QLatin1String("b"))
                    lError = md->GetVar(QStringList{QStringLiteral("/nck/x"), QStringLiteral("/nck/") + step}, values);
                else if (step == QLatin1String("pa"))
                    lError = md->GetMdByHdl(0x500001, QStringLiteral("9500"), value);
                else if (step == QLatin1String("pb"))
                    lError = md->GetMdByHdl(0x500001, QStringList{QStringLiteral("9501")}, values);
                else
                    lError = md->PutVar(QStringLiteral("/nck/b"), QStringLiteral("3"));
                if (lError != 0) {
                    // A failure counts only with the injected code; any other error ends the test
                    // here.
                    QCOMPARE(lError, code);
                    seen.append(step);
                }
            }
            // The two rounds run the steps in different orders, and sorting makes their results
            // comparable.
            seen.sort();
            QCOMPARE(seen.join(QLatin1Char(',')), failing);
        }
        QoMd::deleteObject(md);
        QoSim::control().clearFaults();
        md = QoMd::createObject("test");
        QCOMPARE(md->GetVar(QStringLiteral("/nck/b"), value), 0L);
        QoMd::deleteObject(md);
    }

    void faultByTargetCountsDown()
    {
        machineData().setVar(QStringLiteral("/nck/a"), 1);
        // The count 2 means that the fault hits twice and then ends.
        QoSim::control().injectPathFault(QStringLiteral("/nck/a"), QoSim::SIM_ERR_GENERAL, 2);
        QoMd* md = QoMd::createObject("test");
        QString value;
        QCOMPARE(md->GetVar(QStringLiteral("/nck/a"), value), QoSim::SIM_ERR_GENERAL);
        // Fails for its own reason, as the path is not set, and must not use up a count. That is
        // why the next read of "/nck/a" still fails and only the one after it succeeds.
        QCOMPARE(md->GetVar(QStringLiteral("/nck/other"), value), QoSim::SIM_ERR_NO_VALUE);
        QCOMPARE(md->GetVar(QStringLiteral("/nck/a"), value), QoSim::SIM_ERR_GENERAL);
        QCOMPARE(md->GetVar(QStringLiteral("/nck/a"), value), 0L);
        QoMd::deleteObject(md);
    }

    // Scripted values change on later polls; the last stays, and a hotlink sees the change.
    void scriptedValues()
    {
        machineData().setHandle(0x500001, QOMD_ACC_DRIVE, 3);
        machineData().setVar(QStringLiteral("/nck/a"), 0);
        machineData().scriptVar(QStringLiteral("/NCK/A"), QVariantList{1, 2, 3});
        machineData().scriptParam(0x500001, QStringLiteral("9571"), QVariantList{QStringLiteral("0"), QStringLiteral("172")});

        RecordingAsyncCallback callback;
        QoMdAsync* async = QoMdAsync::createObject("test");
        // The callback and the items must be in place before the start command, because starting
        // already reports the current values.
        async->Init(&callback);
        async->SetLinkItem(QStringList{QStringLiteral("/nck/a")});
        async->SetCmd(QOMD_ASYNC_CMD_START);
        // Lets the start report with the value 0 arrive before the first poll changes the
        // variable.
        QoSim::waitForAsyncReports();

        QoMd* md = QoMd::createObject("test");
        QStringList polls;
        QString value;
        // The fourth poll goes past the three scripted values and must repeat the last one. The
        // first poll gives 1, so the hotlink's own reading has not used up a scripted value.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(md->GetVar(QStringLiteral("/nck/a"), value), 0L);
            polls.append(value);
            // Waiting after each poll gives each change a report of its own.
            QoSim::waitForAsyncReports();
        }
        QCOMPARE(polls, (QStringList{"1", "2", "3", "3"}));
        QStringList params;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(md->GetMdByHdl(0x500001, QStringLiteral("9571"), value), 0L);
            params.append(value);
        }
        QCOMPARE(params, (QStringList{"0", "172", "172"}));
        QoMd::deleteObject(md);
        // One report from the start and three from the changes. The fourth poll read 3 again, so
        // it adds none.
        QCOMPARE(callback.taken().join(QLatin1Char(';')), QStringLiteral("0:0;0:1;0:2;0:3"));
        QoMdAsync::deleteObject(async);
    }

    // The call log is a test aid: off unless turned on, bounded when on.
    void callLogIsOffByDefaultAndBounded()
    {
        QoSim::control().setCallLogEnabled(false);
        QoMd* md = QoMd::createObject("test");
        QString value;
        md->GetVar(QStringLiteral("/nck/a"), value);
        QVERIFY(QoSim::control().callLog().isEmpty());
        QoSim::control().setCallLogEnabled(true);
        QoSim::control().setCallLogLimit(100);
        for (int i = 0; i < 1000; ++i)
            md->GetVar(QStringLiteral("/nck/%1").arg(i), value);
        QoMd::deleteObject(md);
        const QStringList log = QoSim::control().callLog();
        // The size may lie anywhere from 75 to 100, which leaves room for dropping several old
        // entries at a time.
        QVERIFY(log.size() <= 100);
        QVERIFY(log.size() >= 75);
        // The newest entry is last, so the entries that go are the old ones.
        QCOMPARE(log.last(), QStringLiteral("QoMd::deleteObject test"));
        // Puts a large limit back, so the tests that follow do not run with the small one.
        QoSim::control().setCallLogLimit(10000);
    }

    void faultsAndLostCommunication()
    {
        // With a count of 1 only the first createObject fails, and the next one gives a usable
        // object.
        QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), QoSim::SIM_ERR_GENERAL, 1);
        QCOMPARE(QoMd::createObject("x"), static_cast<QoMd*>(nullptr));
        QoMd* md = QoMd::createObject("x");
        QVERIFY(md);
        const long code = QoSim::code32(0x80F10201u);
        QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), code, 1);
        QString value;
        // The path is not set and would give SIM_ERR_NO_VALUE. The injected code shows that a
        // fault comes before the lookup.
        QCOMPARE(md->GetVar(QStringLiteral("/nck/a"), value), code);
        QoSim::control().setCommunicationOk(false);
        // The lost connection also comes first: the unknown name would otherwise give
        // SIM_ERR_NOT_FOUND.
        QCOMPARE(md->PutVar(QStringLiteral("/nck/a"), QStringLiteral("1")), QoSim::SIM_ERR_COMM_LOST);
        QVERIFY(machineData().writeLog().isEmpty());
        QoMd::deleteObject(md);
    }

    void hotlinkReportsChangesOnItsOwnThread()
    {
        machineData().setVar(QStringLiteral("/nck/a"), 1);
        machineData().setMd(QOMD_ACC_AXIS, 2, QStringLiteral("$MA_X"), 5);
        QoMd* md = QoMd::createObject("test");
        QStringList items;
        // Turns the machine data name into a link item, which can then stand in one list with
        // variable paths.
        QCOMPARE(md->GetLinkItem(QOMD_ACC_AXIS, 2, QStringList{QStringLiteral("$MA_X")}, items, 0), 0L);
        QoMd::deleteObject(md);

        RecordingAsyncCallback callback;
        QoMdAsync* async = QoMdAsync::createObject("test");
        QVERIFY(async);
        async->Init(&callback);
        // The reports carry the values in the order of this list, "/nck/a" first, which makes the
        // first report "0:1,5".
        QCOMPARE(async->SetLinkItem(QStringList{QStringLiteral("/nck/a")} + items), 0L);
        QCOMPARE(async->SetCmd(QOMD_ASYNC_CMD_START), 0L);
        QCOMPARE(QoSim::runningHotlinks(), 1);
        QoSim::waitForAsyncReports();
        machineData().setVar(QStringLiteral("/NCK/A"), 2);
        // Without this wait the next change could come before the report of this one, and the
        // expected sequence would no longer be certain.
        QoSim::waitForAsyncReports();
        machineData().setVar(QStringLiteral("/nck/other"), 7); // not followed: no report
        machineData().setMd(QOMD_ACC_AXIS, 2, QStringLiteral("$MA_X"), 6);
        QoSim::waitForAsyncReports();
        QCOMPARE(async->SetCmd(QOMD_ASYNC_CMD_STOP), 0L);
        // Changed while the hotlink is stopped, so no report may follow, but the later single
        // reads must show the 3.
        machineData().setVar(QStringLiteral("/nck/a"), 3);
        QoSim::waitForAsyncReports();
        // The start reports 1 and 5, the variable then changes to 2 and the machine data to 6.
        QCOMPARE(callback.taken().join(QLatin1Char(';')), QStringLiteral("0:1,5;0:2,5;0:2,6"));
        for (QThread* thread : qAsConst(callback.threads))
            QVERIFY(thread != QThread::currentThread());

        // Read once reports even without a change; the first of two lacks its last value.
        QoSim::control().injectFault(QStringLiteral("QoMdAsync::shortList"), 1, 1);
        // The fault has a count of 1, so the first of the two reads gives "0:3" and the second the
        // full "0:3,6".
        QCOMPARE(async->SetCmd(QOMD_ASYNC_CMD_READ_ONCE), 0L);
        QCOMPARE(async->SetCmd(QOMD_ASYNC_CMD_READ_ONCE), 0L);
        QoSim::waitForAsyncReports();
        QCOMPARE(callback.taken().mid(3).join(QLatin1Char(';')), QStringLiteral("0:3;0:3,6"));
        // Reading once does not leave a running hotlink behind.
        QCOMPARE(QoSim::runningHotlinks(), 0);
        QoMdAsync::deleteObject(async);
    }

    void deleteWhileAReportIsDelivered()
    {
        machineData().setVar(QStringLiteral("/nck/a"), 1);
        // Created on the heap so that it can be destroyed right after the hotlink, while the test
        // goes on.
        auto* callback = new RecordingAsyncCallback;
        // A delivery takes 50 ms and the test waits only 10 ms before it deletes the hotlink, so
        // the deletion falls into the delivery.
        callback->delayMs = 50;
        QoMdAsync* async = QoMdAsync::createObject("test");
        async->Init(callback);
        async->SetLinkItem(QStringList{QStringLiteral("/nck/a")});
        async->SetCmd(QOMD_ASYNC_CMD_START);
        QTest::qWait(10); // the first report is under way
        // Must return only when no delivery is running or still to come, since the callback is
        // destroyed just below.
        QoMdAsync::deleteObject(async);
        const int reports = callback->taken().size();
        delete callback; // no report may reach it from now on
        machineData().setVar(QStringLiteral("/nck/a"), 2);
        // Gives a hotlink that had wrongly survived the time to report the change.
        QoSim::waitForAsyncReports();
        // Zero is allowed too, as the hotlink's thread may not have reached the callback within
        // the 10 ms.
        QVERIFY(reports <= 1);
        QCOMPARE(QoSim::runningHotlinks(), 0);
    }
};

QTEST_GUILESS_MAIN(TstQoMd)
#include "tst_qomd.moc"
