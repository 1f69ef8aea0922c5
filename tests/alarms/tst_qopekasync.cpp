// Hotlinks and one-shot reads through the wrapper, on the simulated control.

#include "qopekasync.h"

#include <qomdasync.h>
#include <qosimcontrol.h>
#include <qosimmd.h>

#include <QtTest>

using QoSim::machineData;

namespace {

// Receives the wrapper's signal the way the library's receivers do.
class Receiver : public QObject
{
    Q_OBJECT
public:
    // One entry for each signal, made of the error code, a colon and the values joined by bars.
    // Comparing strings thus checks the code, the values and their order together.
    QStringList reports;
    // The thread in which each report was handled, at the same index as its entry in reports.
    QList<QThread*> threads;
public Q_SLOTS:
    void onValues(long lError, QStringList values)
    {
        // Error 0 with the values 0 and 1 becomes "0:0|1"; an empty value leaves nothing between
        // or after the bars.
        reports.append(QString::number(lError) + QLatin1Char(':') + values.join(QLatin1Char('|')));
        threads.append(QThread::currentThread());
    }
};

} // namespace

// Each test puts variables into the simulated control, lets a QoPekAsync subscribe to or read
// them, and looks at what a Receiver gets. Reports arrive through the event loop, so the tests
// wait with QTRY_COMPARE where a report is due and empty the queue where none may come.
class TstQoPekAsync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Switched on once for the whole run; destructionStopsTheHotlinkFirst() reads the call log,
    // although init() resets the control before each test.
    void initTestCase()
    {
        QoSim::control().setCallLogEnabled(true);
    }
    void init() { QoSim::control().reset(); }

    void hotlinkReachesTheReceiversThread()
    {
        machineData().setVar(QStringLiteral("/nck/configuration/basiclengthunit"), 0);
        machineData().setVar(QStringLiteral("/nck/State/anQoTrace"), 1);
        QoPekAsync async(QStringLiteral("test"));
        Receiver receiver;
        // SIGNAL and SLOT are matched as text at run time. A wrong signature still compiles and
        // shows only as a failed connection, hence the check.
        QVERIFY(connect(&async, SIGNAL(ValueChangedSignal(long, QStringList)), &receiver,
                        SLOT(onValues(long, QStringList))));
        QCOMPARE(async.setLinkItems({QStringLiteral("/nck/configuration/basiclengthunit"),
                                     QStringLiteral("/nck/State/anQoTrace")}),
                 0L);
        QCOMPARE(async.startHotlink(), 0L);
        // Starting the hotlink already brings a report with the current values. Waiting for it
        // before the next change keeps the two reports apart.
        QTRY_COMPARE(receiver.reports.size(), 1);
        machineData().setVar(QStringLiteral("/nck/configuration/basiclengthunit"), 1);
        QTRY_COMPARE(receiver.reports.size(), 2);
        QCOMPARE(receiver.reports, (QStringList{QStringLiteral("0:0|1"), QStringLiteral("0:1|1")}));
        // Both reports must be handled in the receiver's own thread, which is the test's thread.
        QCOMPARE(receiver.threads, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));

        QCOMPARE(async.stoppHotlink(), 0L);
        machineData().setVar(QStringLiteral("/nck/configuration/basiclengthunit"), 0);
        // Waits until outstanding reports are queued and then delivers them. Without these two
        // steps, a count that is still 2 could merely mean that the third report was late.
        QoSim::waitForAsyncReports();
        QCoreApplication::processEvents();
        QCOMPARE(receiver.reports.size(), 2);

        // A one-shot read works after the hotlink was stopped and answers through the same signal.
        // It brings the 0 that was set in the meantime.
        QCOMPARE(async.readSync(), 0L);
        QTRY_COMPARE(receiver.reports.size(), 3);
        QCOMPARE(receiver.reports.last(), QStringLiteral("0:0|1"));
    }

    void errorReportsArePassedOn()
    {
        machineData().setVar(QStringLiteral("/nck/a"), 1);
        QoPekAsync async(QStringLiteral("test"));
        Receiver receiver;
        connect(&async, SIGNAL(ValueChangedSignal(long, QStringList)), &receiver, SLOT(onValues(long, QStringList)));
        async.setLinkItems({QStringLiteral("/nck/a"), QStringLiteral("/nck/missing")});
        const long code = QoSim::code32(0x80DD0001u);
        QoSim::control().injectFault(QStringLiteral("QoMdAsync::report"), code, 1);
        async.readSync();
        QTRY_COMPARE(receiver.reports.size(), 1);
        // The values come along in spite of the error code: 1 for the known variable and an empty
        // string for the one that was never set, hence nothing after the bar.
        QCOMPARE(receiver.reports.first(), QString::number(code) + QStringLiteral(":1|"));
    }

    void destructionStopsTheHotlinkFirst()
    {
        machineData().setVar(QStringLiteral("/nck/a"), 1);
        {
            QoPekAsync async(QStringLiteral("test"));
            async.setLinkItems({QStringLiteral("/nck/a")});
            async.startHotlink();
            QCOMPARE(QoSim::runningHotlinks(), 1);
            // Cleared just before the scope ends, so the log examined below starts with what the
            // destructor does.
            QoSim::control().clearCallLog();
        }
        QCOMPARE(QoSim::runningHotlinks(), 0);
        const QStringList log = QoSim::control().callLog();
        const int stop = log.indexOf(QStringLiteral("QoMdAsync::SetCmd 0"));
        const int release = log.indexOf(QStringLiteral("QoMdAsync::deleteObject QoPekAsyncPriv"));
        QVERIFY2(stop >= 0 && release > stop, qPrintable(log.join(QLatin1Char('\n'))));
        // The full order is stop, then release of the async object, then release of the
        // machine-data object. indexOf() gives -1 for an entry that is not there, so a missing
        // release fails the test as well.
        QVERIFY(log.indexOf(QStringLiteral("QoMd::deleteObject QoPekAsyncPriv")) > release);
    }

    void withoutServiceObjects_data()
    {
        QTest::addColumn<QString>("failingCreation");
        QTest::newRow("no machine-data object") << QStringLiteral("QoMd::createObject");
        QTest::newRow("no async object") << QStringLiteral("QoMdAsync::createObject");
    }

    void withoutServiceObjects()
    {
        QFETCH(QString, failingCreation);
        // Set before the wrapper exists, so it has no chance to get the object first.
        QoSim::control().injectFault(failingCreation, QoSim::SIM_ERR_GENERAL, 1);
        QoPekAsync async(QStringLiteral("test"));
        // Without its service objects the wrapper still reports success for these four calls, but
        // no hotlink runs.
        QCOMPARE(async.setLinkItems({QStringLiteral("/nck/a")}), 0L);
        QCOMPARE(async.startHotlink(), 0L);
        QCOMPARE(async.readSync(), 0L);
        QCOMPARE(async.stoppHotlink(), 0L);
        QCOMPARE(QoSim::runningHotlinks(), 0);
        QStringList items{QStringLiteral("kept")};
        const bool noMd = failingCreation == QLatin1String("QoMd::createObject");
        // Only the row without a machine-data object must give -1; the drive link items do not
        // depend on the async object.
        QCOMPARE(async.getDriveLinkItems(1, {QStringLiteral("9500")}, items) == -1, noMd);
    }

    void driveLinkItems()
    {
        // Ties the handle to unit 7 of the drive area. The expected link items are made from that
        // unit and not from the handle.
        machineData().setHandle(0x510003, QoSim::MD_AREA_DRIVE, 7);
        QoPekAsync async(QStringLiteral("test"));
        QStringList items{QStringLiteral("kept")};
        QCOMPARE(async.getDriveLinkItems(0x510003, {QStringLiteral("9500"), QStringLiteral("9728[0]")}, items), 0L);
        // One link item for each parameter in the order asked for, index included; the earlier
        // entry "kept" is gone.
        QCOMPARE(items, (QStringList{QoSim::MachineData::linkItem(QoSim::MD_AREA_DRIVE, 7, QStringLiteral("9500")),
                                     QoSim::MachineData::linkItem(QoSim::MD_AREA_DRIVE, 7, QStringLiteral("9728[0]"))}));
        // A handle the service rejects leaves the caller's list unchanged.
        QStringList kept{QStringLiteral("kept")};
        QVERIFY(async.getDriveLinkItems(0x999999, {QStringLiteral("9500")}, kept) != 0);
        QCOMPARE(kept, QStringList{QStringLiteral("kept")});
    }
};

QTEST_GUILESS_MAIN(TstQoPekAsync)
#include "tst_qopekasync.moc"
