// The machine-data stand-in over the simulated control.

#include <qomd.h>
#include <qomdasync.h>
#include <qosimcontrol.h>
#include <qosimmd.h>

#include <QtTest>

#include <atomic>
#include <thread>

using QoSim::machineData;

namespace {

class RecordingAsyncCallback : public QoMdAsyncCallBackBase
{
public:
    void ValueChanged(long lError, const QStringList& values) override
    {
        QMutexLocker lock(&mutex);
        reports.append(QString::number(lError) + QLatin1Char(':') + values.join(QLatin1Char(',')));
        threads.append(QThread::currentThread());
        if (delayMs)
            QThread::msleep(delayMs);
    }
    QStringList taken()
    {
        QMutexLocker lock(&mutex);
        return reports;
    }

    QMutex mutex;
    QStringList reports;
    QList<QThread*> threads;
    int delayMs = 0;
};

} // namespace

class TstQoMd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QoSim::control().reset(); }

    void variables()
    {
        machineData().setVar(QStringLiteral("/Nck/MachineAxis/safeAcceptCheckPhase[1]"), 0);
        machineData().setVar(QStringLiteral("/nck/machineaxis/safeAcceptCheckPhase[2]"), 1);
        machineData().setVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[3]"), 0);
        QoMd* md = QoMd::createObject("test");
        QVERIFY(md);
        QString value;
        QCOMPARE(md->GetVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[2]"), value), 0L);
        QCOMPARE(value, QStringLiteral("1"));
        QCOMPARE(md->GetVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[1, 3]"), value), 0L);
        QCOMPARE(value, QStringLiteral("0|1|0|"));
        QCOMPARE(md->GetVar(QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[1, 4]"), value),
                 QoSim::SIM_ERR_NO_VALUE);

        QVector<QVariant> values;
        QCOMPARE(md->GetVar(QStringList{QStringLiteral("/nck/MachineAxis/safeAcceptCheckPhase[3]"),
                                        QStringLiteral("/nck/nosuch")},
                            values),
                 QoSim::SIM_ERR_NO_VALUE);
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).toString(), QStringLiteral("0"));
        QVERIFY(!values.at(1).isValid());

        QCOMPARE(md->PutVar(QStringList{QStringLiteral("/nck/a"), QStringLiteral("/PLC/DB19.DBX0.0")},
                            QStringList{QStringLiteral("1"), QStringLiteral("0")}),
                 0L);
        QCOMPARE(machineData().writeLog(),
                 (QStringList{QStringLiteral("PutVar /nck/a=1"), QStringLiteral("PutVar /PLC/DB19.DBX0.0=0")}));
        machineData().setReadOnly(QStringLiteral("/nck/b"), true);
        QCOMPARE(md->PutVar(QStringLiteral("/nck/b"), QStringLiteral("1")), QoSim::SIM_ERR_READ_ONLY);
        QoMd::deleteObject(md);
        QCOMPARE(md, static_cast<QoMd*>(nullptr));
    }

    void machineDataAndParameters()
    {
        machineData().setMd(QOMD_ACC_AXIS, 1, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 0x1f);
        machineData().setHandle(0x500001, QOMD_ACC_DRIVE, 3);
        machineData().setParam(0x500001, QStringLiteral("9500"), 12.5);
        QoMd* md = QoMd::createObject("test");
        QVector<QVariant> values;
        QCOMPARE(md->GetMd(QOMD_ACC_AXIS, 1, QStringList{QStringLiteral("$MA_SAFE_FUNCTION_ENABLE")}, values, 0), 0L);
        QCOMPARE(values.at(0).toInt(), 0x1f);
        QString text;
        QCOMPARE(md->GetMdByHdl(0x500001, QStringLiteral("9500"), text), 0L);
        QCOMPARE(text, QStringLiteral("12.5"));
        QomdAccEnum area = QOMD_ACC_NONE;
        long unit = 0;
        QCOMPARE(md->GetAccTypeAndUnitFromHandle(0x500001, area, unit), 0L);
        QCOMPARE(area, QOMD_ACC_DRIVE);
        QCOMPARE(unit, 3L);
        QCOMPARE(md->PutMdByHdl(0x500001, QStringList{QStringLiteral("9501"), QStringLiteral("9502")},
                                QStringList{QStringLiteral("1"), QStringLiteral("2")}),
                 0L);
        QCOMPARE(machineData().writeLog(), (QStringList{QStringLiteral("PutMdByHdl 5242881 9501=1"),
                                                        QStringLiteral("PutMdByHdl 5242881 9502=2")}));
        QCOMPARE(md->GetDcHandle(QOMD_ACC_DRIVE, 3), 0x500001L);
        QCOMPARE(md->GetDcHandle(QOMD_ACC_DRIVE, 4), 0L);
        QoMd::deleteObject(md);
    }

    void faultsAndLostCommunication()
    {
        QoSim::control().injectFault(QStringLiteral("QoMd::createObject"), QoSim::SIM_ERR_GENERAL, 1);
        QCOMPARE(QoMd::createObject("x"), static_cast<QoMd*>(nullptr));
        QoMd* md = QoMd::createObject("x");
        QVERIFY(md);
        const long code = QoSim::code32(0x80F10201u);
        QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), code, 1);
        QString value;
        QCOMPARE(md->GetVar(QStringLiteral("/nck/a"), value), code);
        QoSim::control().setCommunicationOk(false);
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
        QCOMPARE(md->GetLinkItem(QOMD_ACC_AXIS, 2, QStringList{QStringLiteral("$MA_X")}, items, 0), 0L);
        QoMd::deleteObject(md);

        RecordingAsyncCallback callback;
        QoMdAsync* async = QoMdAsync::createObject("test");
        QVERIFY(async);
        async->Init(&callback);
        QCOMPARE(async->SetLinkItem(QStringList{QStringLiteral("/nck/a")} + items), 0L);
        QCOMPARE(async->SetCmd(QOMD_ASYNC_CMD_START), 0L);
        QCOMPARE(QoSim::runningHotlinks(), 1);
        QoSim::waitForAsyncReports();
        machineData().setVar(QStringLiteral("/NCK/A"), 2);
        QoSim::waitForAsyncReports();
        machineData().setVar(QStringLiteral("/nck/other"), 7); // not followed: no report
        machineData().setMd(QOMD_ACC_AXIS, 2, QStringLiteral("$MA_X"), 6);
        QoSim::waitForAsyncReports();
        QCOMPARE(async->SetCmd(QOMD_ASYNC_CMD_STOP), 0L);
        machineData().setVar(QStringLiteral("/nck/a"), 3);
        QoSim::waitForAsyncReports();
        QCOMPARE(callback.taken().join(QLatin1Char(';')), QStringLiteral("0:1,5;0:2,5;0:2,6"));
        for (QThread* thread : qAsConst(callback.threads))
            QVERIFY(thread != QThread::currentThread());

        // Read once reports even without a change; the first of two lacks its last value.
        QoSim::control().injectFault(QStringLiteral("QoMdAsync::shortList"), 1, 1);
        QCOMPARE(async->SetCmd(QOMD_ASYNC_CMD_READ_ONCE), 0L);
        QCOMPARE(async->SetCmd(QOMD_ASYNC_CMD_READ_ONCE), 0L);
        QoSim::waitForAsyncReports();
        QCOMPARE(callback.taken().mid(3).join(QLatin1Char(';')), QStringLiteral("0:3;0:3,6"));
        QCOMPARE(QoSim::runningHotlinks(), 0);
        QoMdAsync::deleteObject(async);
    }

    void deleteWhileAReportIsDelivered()
    {
        machineData().setVar(QStringLiteral("/nck/a"), 1);
        auto* callback = new RecordingAsyncCallback;
        callback->delayMs = 50;
        QoMdAsync* async = QoMdAsync::createObject("test");
        async->Init(callback);
        async->SetLinkItem(QStringList{QStringLiteral("/nck/a")});
        async->SetCmd(QOMD_ASYNC_CMD_START);
        QTest::qWait(10); // the first report is under way
        QoMdAsync::deleteObject(async);
        const int reports = callback->taken().size();
        delete callback; // no report may reach it from now on
        machineData().setVar(QStringLiteral("/nck/a"), 2);
        QoSim::waitForAsyncReports();
        QVERIFY(reports <= 1);
        QCOMPARE(QoSim::runningHotlinks(), 0);
    }
};

QTEST_GUILESS_MAIN(TstQoMd)
#include "tst_qomd.moc"
