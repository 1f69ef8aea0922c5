// A safe standstill test from end to end on the simulated control: the axis
// moves while the trace service records, the store evaluates the recording
// and the shipped test case judges it: an axis that leaves the standstill
// tolerance and is not stopped fails the test.

#include "configmodelbuilder.h"
#include "hmitree.h"
#include "shippedtestcases.h"

#include "config/qopekconfdata_p.h"
#include "qopekconfdata.h"
#include "qopeklimititems.h"
#include "qopekmachinemodel.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektracesettings.h"
#include "qopektracesrv.h"
#include "qopektracesrvsignalinfos.h"
#include "trace/qopektracesrvpriv_p.h"

#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmd.h>
#include <qosimmotion.h>
#include <qosimtrace.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

class TstQoPekTraceStandstill : public QObject
{
    Q_OBJECT

    ShippedTestCases m_shipped;

    // The configuration of one NC-monitored axis X1 with its drive, as in
    // the default machine of the simulated control.
    static QoPekDrive* standstillDrive()
    {
        QoPekConfigData::destroyInstance();
        ConfigModelBuilder builder(QoPekConfigData::getInstance());
        QoPekIOAxis axis = ConfigModelBuilder::axisRecord(1, QStringLiteral("X1"), QStringLiteral("X1"), true);
        axis.setData(QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 1);
        axis.setData(QStringLiteral("$MA_SAFE_STANDSTILL_TOL"), 0.5);
        axis.setData(QStringLiteral("$MA_SAFE_PULSE_DISABLE_DELAY"), 0.1);
        builder.addAxis(axis);
        QoPekIODrive drive = ConfigModelBuilder::driveRecord(0x1000002, 1, QStringLiteral("X1"));
        drive.setBusNo(3);
        drive.setBusAddr(3);
        drive.setDoId(2);
        QoPekDrive* pDrive = builder.addDrive(drive);
        builder.assignAxes();
        builder.priv()->m_ncGlSafetyDrives.append(pDrive);
        return pDrive;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_shipped.load(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_shipped.release();
        QoPekConfigData::destroyInstance();
    }

    void judgedFromTheRecording_data()
    {
        QTest::addColumn<double>("speed");     // mm/min
        QTest::addColumn<double>("stopAt");    // s; 0: the axis is not stopped
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("deviation"); // distance until the stop; empty: any number
        QTest::addColumn<QString>("message");
        QTest::newRow("leaves the tolerance, not stopped")
            << 600.0 << 0.0 << false << QString() << "PEK_RESULT_SBH_NOT_OK";
        QTest::newRow("leaves the tolerance, stopped") << 600.0 << 0.11 << true << "1.000" << QString();
        // Staying within the tolerance proves nothing about the monitoring.
        QTest::newRow("holds its position") << 60.0 << 0.11 << false << "-----" << "PEK_RESULT_NOT_PROVOKED";
    }

    void judgedFromTheRecording()
    {
        QFETCH(double, speed);
        QFETCH(double, stopAt);
        QFETCH(bool, passed);
        QFETCH(QString, deviation);
        QFETCH(QString, message);

        HmiTree tree;
        const QString szPassword = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(tree.writeIni(QStringLiteral("oem"),
                              "[installation]\nTraceClientPassword=" + szPassword.toLatin1() + "\n"));
        QString szError;
        QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
                 qPrintable(szError));
        QoSim::trace().setClientPassword(PEK_SESS_CLIENT, szPassword);
        QoSim::trace().setStepDelayMs(1);
        QoSim::trace().setPortionRows(50);
        // X1 stands at 100 mm, then is traversed and, where the monitoring responds, stopped.
        QoSim::machineData().setVar(QStringLiteral("/Nck/MachineAxis/measPos1[1]"), 100.0);
        QoSim::motion().setStartPosition(1, 100.0);
        QoSim::motion().rampSpeed(1, 0.01, speed, 0.01);
        if (stopAt > 0.0)
            QoSim::motion().stop(1, stopAt, 0.01);

        QoPekDrive* pDrive = standstillDrive();
        const std::unique_ptr<QoPekTest> test = m_shipped.newInstance(QStringLiteral("SBH"));
        QVERIFY(test && test->getTestBasePtr());
        QoPekTestBase* pTestCase = test->getTestBasePtr();
        pTestCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        QCOMPARE(pTestCase->getCurrentDrive(), pDrive);

        QoPekTraceSettings settings;
        pTestCase->getTraceSettings(settings);
        QCOMPARE(settings.m_iMarker_Y_SignalId, 1);
        QCOMPARE(settings.m_dMarker_Y_Value, 100.5);
        // The cycle times of the default machine; the recording covers the move.
        settings.m_dDriveSampleRate = 0.001;
        settings.m_dServoSampleRate = 0.002;
        settings.m_dIpoSampleRate = 0.004;
        settings.m_dTimeLimit = 0.3;

        QoPekTraceSrv srv;
        pTestCase->setTraceDataPtr(srv.getTraceDataIfcPtr());
        QSignalSpy collected(&srv, SIGNAL(TraceDataCollected(int)));
        // The logic writes the recording when the collection ends; the test case reads its end there.
        long lWritten = -1;
        QObject::connect(&srv, &QoPekTraceSrv::TraceDataCollected, [&srv, &lWritten] { lWritten = srv.WriteTraceDataToFile(); });
        QTemporaryDir out;
        QCOMPARE(srv.startCollection(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_trace_sbh.xml"),
                                     out.filePath(QStringLiteral("sbh.xml")), settings),
                 0L);
        QTRY_COMPARE_WITH_TIMEOUT(collected.count(), 1, 20000);
        QCOMPARE(collected.at(0).at(0).toInt(), 0);

        QCOMPARE(lWritten, 0L);
        test->setTraceGraphFile(out.filePath(QStringLiteral("sbh.png")));
        pTestCase->onTraceDataCollected();
        QString szValue;
        test->getLimitItem(QStringLiteral("LIMIT_SBH_DEVIATION"), false)->getData(nullptr, &szValue, nullptr, nullptr);
        if (deviation.isEmpty())
            QVERIFY2(szValue.toDouble() > 0.5, qPrintable(szValue));
        else
            QCOMPARE(szValue, deviation);
        QString szMessage;
        const bool bPassed = pTestCase->checkTestResult(szMessage);
        QCOMPARE(szMessage, message);
        QCOMPARE(bPassed, passed);
        pTestCase->setTraceDataPtr(nullptr);
        srv.stopCollection();
    }
};

QTEST_GUILESS_MAIN(TstQoPekTraceStandstill)
#include "tst_qopektracestandstill.moc"
