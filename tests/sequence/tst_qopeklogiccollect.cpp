// Data collection of one test on the simulated control: the real alarm
// collector, trace service and hotlinks; only the test case is scripted.

#include "hmitree.h"
#include "logiclists.h"
#include "logicpeer.h"
#include "qopekalarm.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopekmachinemodel.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"
#include "recordingcallback.h"
#include "testfiles.h"

#include <qosimalarms.h>
#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmd.h>
#include <qosimmotion.h>
#include <qosimtrace.h>

#include <QtTest>

#include <memory>

namespace {

const char* const s_password = "collect-test";

// A test case with scripted answers; the drive is the configuration's.
class CollectCase : public QoPekTestBase
{
public:
    explicit CollectCase(QoPekTest* pParent) : QoPekTestBase(pParent) {}
    long getTraceSettings(QoPekTraceSettings& rSettings) override
    {
        // A scripted failure returns before the base class is asked, so rSettings stays as the
        // caller passed it. traceSettingsFail() sends -1 and 7 through here and expects exactly
        // these codes in dataCollectionStartet.
        if (settingsResult != 0)
            return settingsResult;
        // The base fills the settings first and its failure goes up unchanged. The fixed values
        // must follow this call, because the base could otherwise overwrite them.
        const long lBase = QoPekTestBase::getTraceSettings(rSettings);
        if (lBase != 0)
            return lBase;
        // These values do not depend on the configuration, so a case can recognise them later:
        // debugTraceValues() expects the trigger level 10.0 from here when the debug file does not
        // apply, and 3.0 when it does.
        rSettings.m_dTimeLimit = 0.5;
        rSettings.m_bDirIsPositive = true;
        rSettings.m_dTriggerLevel = 10.0;
        rSettings.m_dTriggerLevel2 = -10.0;
        rSettings.m_iSpeedSignalId = 0;
        rSettings.m_iPositionSignalId = 1;
        return 0;
    }
    bool checkTestResult(QString& szMessage) const override
    {
        // The text is set for either verdict, but verdictFalseEndsAtOnce() is the case that looks
        // for it, in the short message that follows a false verdict.
        szMessage = QStringLiteral("scripted verdict");
        return verdict;
    }
    double getStopDelayTime() const override { return stopDelay; }
    bool isStopTriggerConditionOk(long, const QStringList&) override { return stopTriggerOk; }
    // The counter tells whether a recording got as far as the test case: runWithAlarmCollection()
    // expects 1, traceErrorWhileRecording() expects 0, because a faulty recording must not be
    // handed on.
    void onTraceDataCollected() override { ++dataCollectedCalls; }
    void useDrive(QoPekDrive* pDrive)
    {
        // Drive and axis are set as a pair so that they cannot belong to different drives; a null
        // drive clears both. The pointer is merely stored here, the drive itself comes from the
        // configuration's list.
        m_pCurrentDrive = pDrive;
        m_pCurrentAxis = pDrive ? pDrive->getAxis() : nullptr;
    }

    // Zero lets getTraceSettings() go on to the base class and the fixed values; another value is
    // returned in their place.
    long settingsResult = 0;
    bool verdict = true;
    bool stopTriggerOk = false;
    // In seconds. The logic turns it into the interval of m_StopDataTimer, for example 2.5 into
    // 2500 ms; the default 0.0 ends up at the lower limit of 1000 ms.
    double stopDelay = 0.0;
    int dataCollectedCalls = 0;
};

// Linear search by axis number that skips null entries. The result is null when there is no
// configuration or no drive with that number, so newCurrentTest() checks the drive after setting
// it.
QoPekDrive* driveOfAxis(int iAxis)
{
    QoPekConfigData* pConfig = QoPekConfigData::getInstance();
    // Without a configuration the loop runs over an empty vector and the function falls through to
    // the null result.
    for (QoPekDrive* pDrive : pConfig ? pConfig->getDrives() : QVector<QoPekDrive*>())
        if (pDrive && int(pDrive->getAxisNumber()) == iAxis)
            return pDrive;
    return nullptr;
}

// UTC keeps the expected names independent of the computer's time zone: 14:07:09.042 on 5 March
// 2024 is 1709647629 in seconds since 1970, and both forms appear in the file names that
// traceOutputNamesAtFixedClock() compares.
QDateTime fixedClock()
{
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 42), Qt::UTC);
}

} // namespace

// The cases share one machine tree, one logic and one simulator, which live from initTestCase() to
// cleanupTestCase(). A case therefore starts with newCurrentTest() where it needs an instance of
// its own, and puts back what it changed in the simulator, such as alarms, faults, step size or
// variables. Qt Test runs the slots in the order of their declaration and takes the rows of a case
// from the slot with the suffix _data.
class TstQoPekLogicCollect : public QObject
{
    Q_OBJECT

    std::unique_ptr<HmiTree> m_tree;
    // Records what the logic shows to the user, as text lines that the cases compare. The logic is
    // given its address, so it is declared before m_logic and is destroyed after it.
    RecordingCallback m_callback;
    std::unique_ptr<QoPekLogic> m_logic;
    // Belongs to the logic's test list and is replaced by each newCurrentTest(), so a case must
    // not keep the pointer of an earlier instance across that call.
    QoPekTest* m_pTest = nullptr;
    CollectCase* m_pCase = nullptr;

    // Access to the private part, which the cases need for the stop timer, the alarm collector and
    // the trace service. It dereferences m_logic and so is valid only after initTestCase() has
    // created it.
    QoPekLogicPriv* priv() { return QoPekLogicTestPeer::priv(*m_logic); }

    // A fresh SBH instance as the current test, scripted, on the drive of X1.
    void newCurrentTest(const QString& szTraceFile, bool bCollectAlarms, int iAxis = 1)
    {
        // A case may end with its collection still open, as withoutTraceSettingsFile() does. It is
        // stopped here while the old test is still current, before the selection moves to another
        // one.
        m_logic->stopDataCollection();
        QVector<QoPekTest*> tests;
        m_logic->getTests(tests);
        int iRoot = -1;
        // Instances carry the same type key as their root, so the key alone is not enough. The
        // index is compared with 0 below because the Overview holds position 0 and can never be
        // the SBH root.
        for (QoPekTest* pTest : qAsConst(tests))
            if (pTest && pTest->getIsRootItem() && pTest->getTypKey() == QLatin1String("SBH"))
                iRoot = pTest->getCurIndex();
        QVERIFY(iRoot > 0);
        // Neither copied from the source nor replacing it: the new instance starts with empty
        // results and with trace file number 1, which missingTraceSettingsFile() and
        // traceSettingsFail() rely on. The instances of earlier cases stay in the list.
        const int iIdx = m_logic->insertInstance(m_logic->getTest(iRoot), false, false);
        m_logic->setCurrentTestIdx(iIdx);
        m_pTest = m_logic->getCurrentTest();
        QVERIFY(m_pTest && !m_pTest->getIsRootItem());
        m_pCase = new CollectCase(m_pTest);
        // From here on the logic gets the scripted answers, whatever test case the instance had
        // after its insertion. The drive is set next, since the case starts without one.
        m_pTest->setTestBasePtr(m_pCase);
        m_pCase->useDrive(driveOfAxis(iAxis));
        QVERIFY(m_pCase->getCurrentDrive());
        // An empty name means a collection without a trace: the start then reports 0 and opens no
        // recording.
        m_pTest->getPageCmdDataPtr().m_szTraceSettingFile = szTraceFile;
        m_pTest->getPageCmdDataPtr().m_bCollectAlarms = bCollectAlarms;
        m_pTest->getPageCmdDataPtr().m_iPekTestModeNeeded = 0;
        // Last step, so that boxes and messages from the preparation do not count for the case
        // that follows.
        m_callback.calls.clear();
    }

    // Lets the alarm service's reports reach the collector.
    static void deliverAlarmReports()
    {
        // Two steps are needed: the first waits until the simulator has sent its reports, the
        // second runs the events they posted to this thread. Without the second, a report would
        // stay queued until an event loop runs.
        QoSim::alarms().waitForReports();
        QCoreApplication::sendPostedEvents();
    }

    void operatorMovesAxis(int iAxis) { QoSim::motion().rampSpeed(iAxis, QoSim::motion().now(), 1000.0, 0.0); }

private Q_SLOTS:
    void initTestCase()
    {
        m_tree = std::make_unique<HmiTree>();
        QString error;
        // The tree has to stand before the logic is created and reads its configuration, because
        // it supplies the machine, the catalogue and the trace settings as files.
        QVERIFY2(m_tree->setUpMachine(QStringLiteral("machine.xml"),
                                      {QStringLiteral("appl/pek_testtypes.xml"),
                                       QStringLiteral("appl/pek_trace_sbh.xml"), QStringLiteral("cfg/qopek.ini")},
                                      QString::fromLatin1(s_password), &error),
                 qPrintable(error));
        // Texts without an entry come back as their id in angle brackets, as in the expected
        // <PEK_ERROR>. This one gets a real text with a place for the seconds.
        m_callback.texts.insert(QStringLiteral("PEK_PROGRESS_STOPDATA_DELAY"), QStringLiteral("stop in %1 s"));
        m_logic = std::make_unique<QoPekLogic>(&m_callback);
        QVERIFY2(initAndReadConfiguration(*m_logic, &error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        // The logic is null if initTestCase() failed before creating it. It is released before the
        // tree, so that the files it works with outlast it.
        if (m_logic)
            m_logic->stopDataCollection();
        m_logic.reset();
        m_tree.reset();
    }

    void withoutTraceSettingsFile()
    {
        newCurrentTest(QString(), false);
        QSignalSpy started(m_logic.get(), &QoPekLogic::dataCollectionStartet);
        // Without a file there is nothing to wait for: the start reports success within the call,
        // no recorded data reaches the test case and no stop is scheduled.
        QCOMPARE(m_logic->startDataCollection(), 0L);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().first().toLongLong(), 0LL);
        QCOMPARE(m_pCase->dataCollectedCalls, 0);
        QVERIFY(!priv()->m_StopDataTimer.isActive());
    }

    // A test that collects no alarms stores none: the collector still holds
    // those of the test before.
    void noAlarmsFromTheTestBefore()
    {
        // Reads the alarms stored in the test's own result, not those in the collector. The lambda
        // goes through m_pTest, so after the second newCurrentTest() it reads the new instance.
        const auto storedAlarms = [this] {
            QVector<QoPekAlarmItem> alarms;
            m_pTest->getAlarmResultData()->getAlarmList(alarms);
            QStringList numbers;
            for (const QoPekAlarmItem& alarm : qAsConst(alarms))
                numbers << QString::number(alarm.m_lAlarmNumber);
            return numbers;
        };
        newCurrentTest(QString(), true);
        QVERIFY(m_pTest->getAlarmResultData());
        m_logic->startDataCollection();
        QoSim::alarms().raise(27001, {QStringLiteral("1")});
        deliverAlarmReports();
        const auto collected = [this] {
            QVector<QoPekAlarmItem> alarms;
            return m_logic->getAlarmIfc()->getAlarmList(alarms);
        };
        // The report arrives asynchronously, so the collector is polled while events are
        // processed. The stop must wait for this, since it is the stop that leaves the collected
        // alarms in the test result.
        QTRY_VERIFY(collected() > 0);
        m_logic->stopDataCollection();
        // The alarm is withdrawn before the result is checked: the stored list has to keep 27001
        // although it is no longer active.
        QoSim::alarms().clearNumber(27001);
        deliverAlarmReports();
        QVERIFY2(storedAlarms().contains(QStringLiteral("27001")), qPrintable(storedAlarms().join(' ')));

        newCurrentTest(QString(), false);
        // Start and stop follow each other at once. The second instance collects no alarms, so its
        // result must be empty even though the first one's had been collected by the same object.
        m_logic->startDataCollection();
        m_logic->stopDataCollection();
        QCOMPARE(storedAlarms(), QStringList());
    }

    // A named file in neither folder: the error box, -1, no recording; its number is used all the same.
    void missingTraceSettingsFile()
    {
        newCurrentTest(QStringLiteral("pek_trace_missing.xml"), false);
        QVERIFY(!m_logic->isTraceSettingsFileExists(m_pTest));
        QSignalSpy started(m_logic.get(), &QoPekLogic::dataCollectionStartet);
        m_logic->startDataCollection();
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().first().toLongLong(), -1LL);
        const QString szBox = QStringLiteral("showError:<PEK_ERROR>|Trace file not found:\n%1/pek_trace_missing.xml|")
                                  .arg(priv()->getUserTraceSettingsDir());
        QVERIFY2(m_callback.calls.contains(szBox), qPrintable(m_callback.calls.join(QLatin1Char('\n'))));
        // A fresh instance would answer 1, as it does in traceSettingsFail(). The 2 shows that an
        // output name had been built before the missing file ended the start.
        QCOMPARE(m_pCase->getNextTraceFileNumber(), 2);
    }

    void testModeWithoutTestCase()
    {
        m_logic->stopDataCollection();
        m_logic->setCurrentTestIdx(0); // the overview has no test case
        // An arbitrary mark: a call that fails for want of a test case must leave the caller's
        // variable at 7.
        int iValue = 7;
        QCOMPARE(m_logic->setPekTestMode(1, iValue, true), -1L);
        QCOMPARE(iValue, 7);
        QCOMPARE(m_logic->stopDataCollection(), 13L); // no session to stop
    }

    // The whole road: alarm list first, then the trace, the verdict, the stop delay, the end.
    void runWithAlarmCollection()
    {
        newCurrentTest(QStringLiteral("pek_trace_sbh.xml"), true);
        m_pCase->stopDelay = 2.5;
        QSignalSpy started(m_logic.get(), &QoPekLogic::dataCollectionStartet);
        QSignalSpy progress(m_logic.get(), &QoPekLogic::progressChanged);
        QSignalSpy states(m_logic.get(), &QoPekLogic::traceStateChanged);
        m_logic->startDataCollection();
        QCOMPARE(started.size(), 0); // the trace waits for the first alarm list
        QCOMPARE(progress.first().at(1).toInt(), 1);
        deliverAlarmReports();
        QTRY_COMPARE(started.size(), 1);
        QVERIFY2(started.first().first().toLongLong() == 0,
                 qPrintable(m_logic->getTraceErrorDetails() + started.first().first().toString()));
        // The number after the type key is the instance's own trace counter, so the first
        // recording of a new instance carries 1.
        QVERIFY(m_pTest->getTraceGraphFile().startsWith(QLatin1String("pek_SBH_1_")));
        deliverAlarmReports(); // a later change starts no second trace
        QCOMPARE(started.size(), 1);
        operatorMovesAxis(1);
        // The stop timer becomes active after the recording has been delivered and judged. With
        // the verdict true the 2.5 s of the test case become 2500 ms; a false verdict would have
        // ended the run without a timer.
        QTRY_VERIFY_WITH_TIMEOUT(priv()->m_StopDataTimer.isActive(), 20000);
        QCOMPARE(m_pCase->dataCollectedCalls, 1);
        QCOMPARE(priv()->m_StopDataTimer.interval(), 2500);
        QCOMPARE(priv()->m_iStopDelayed, 1);
        // The drive of X1 holds no safety message: the end comes at once.
        priv()->m_StopDataTimer.stop();
        // The slot is called by name instead of waiting for the delay. The timer is stopped first,
        // otherwise it could call the same slot a second time.
        QMetaObject::invokeMethod(m_logic.get(), "onStopDataCollection");
        QCOMPARE(states.last().first().toInt(), 9);
        QVERIFY(!priv()->m_StopDataTimer.isActive());
    }

    void stopDelay_data()
    {
        QTest::addColumn<double>("delay");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("2.5 s") << 2.5 << 2500;
        // The milliseconds are cut off, not rounded: 1.9999 s gives 1999.9 and so 1999. Results
        // below one second are raised to 1000, which covers 0.4 s, zero and negative delays.
        QTest::newRow("1.9999 s") << 1.9999 << 1999;
        QTest::newRow("0.4 s") << 0.4 << 1000;
        QTest::newRow("zero") << 0.0 << 1000;
        QTest::newRow("negative") << -3.0 << 1000;
    }
    void stopDelay()
    {
        QFETCH(double, delay);
        QFETCH(int, waitMs);
        newCurrentTest(QString(), false);
        m_pCase->stopDelay = delay;
        QMetaObject::invokeMethod(m_logic.get(), "onTraceDataCollected", Q_ARG(int, 9));
        QVERIFY(priv()->m_StopDataTimer.isActive());
        QCOMPARE(priv()->m_StopDataTimer.interval(), waitMs);
        // Ends the pending stop, so that it cannot fire during the next row.
        m_logic->stopDataCollection();
    }

    void verdictFalseEndsAtOnce()
    {
        newCurrentTest(QString(), false);
        m_pCase->verdict = false;
        QSignalSpy states(m_logic.get(), &QoPekLogic::traceStateChanged);
        // The call is synchronous, so the final state 9 and the message must already be there when
        // it returns; nothing is left to a timer.
        QMetaObject::invokeMethod(m_logic.get(), "onTraceDataCollected", Q_ARG(int, 9));
        QVERIFY(!priv()->m_StopDataTimer.isActive());
        QCOMPARE(states.last().first().toInt(), 9);
        QVERIFY(m_callback.calls.contains(QStringLiteral("showShortMessage:PEK_ERROR|scripted verdict")));
    }

    // Y1's drive holds safety message 1711; alarm 201711 satisfies it.
    void driveAlarmWaits_data()
    {
        QTest::addColumn<int>("arrivesAfterWaits"); // -1: never
        QTest::addColumn<QList<int>>("waitPercents");
        QTest::addColumn<bool>("message");
        QTest::newRow("present at once") << 0 << QList<int>{} << false;
        QTest::newRow("after one wait") << 1 << QList<int>{1} << false;
        // The third check gives up: the waits before it report 1 and 2 as progress, then the
        // message appears and the run ends. An alarm that arrives after the first wait is found by
        // the second check, which leaves a single wait.
        QTest::newRow("never") << -1 << QList<int>{1, 2} << true;
    }
    void driveAlarmWaits()
    {
        QFETCH(int, arrivesAfterWaits);
        QFETCH(QList<int>, waitPercents);
        QFETCH(bool, message);
        newCurrentTest(QString(), true, 2);
        QVector<long> numbers;
        // The drive's messages are refreshed before they are queried. The comparison with 1711
        // secures the precondition of the case: without a safety message there would be nothing to
        // wait for.
        m_pCase->getCurrentDrive()->updateGlMessages();
        m_pCase->checkSafetyAlarmNumbers(false, false, true, numbers);
        QCOMPARE(numbers, QVector<long>{1711});
        m_logic->startDataCollection();
        deliverAlarmReports();
        // The drive's message has not become an alarm yet.
        if (arrivesAfterWaits != 0)
            priv()->m_Alarm.clearAlarmList();
        QSignalSpy progress(m_logic.get(), &QoPekLogic::progressChanged);
        QSignalSpy states(m_logic.get(), &QoPekLogic::traceStateChanged);
        // The value a run has once its stop delay has been scheduled, as runWithAlarmCollection()
        // shows. Setting it here saves a real recording.
        priv()->m_iStopDelayed = 1;
        QList<int> waits;
        // At most three checks, and none after a state change, which marks the end of the run. For
        // the row with one wait: check 0 finds no alarm and waits, the alarm is raised before
        // check 1, and that check ends the run.
        for (int iCheck = 0; iCheck < 3 && states.isEmpty(); ++iCheck) {
            if (iCheck == arrivesAfterWaits && iCheck > 0) {
                // Any change reports the whole list, the drive's alarm with it.
                QoSim::alarms().raise(27000, {QStringLiteral("2")});
                deliverAlarmReports();
            }
            priv()->m_StopDataTimer.stop();
            QMetaObject::invokeMethod(m_logic.get(), "onStopDataCollection");
            if (states.isEmpty()) {
                // While the drive's alarm is missing, the slot schedules itself again after one
                // second and reports the number of the wait as the second argument of
                // progressChanged.
                QCOMPARE(priv()->m_StopDataTimer.interval(), 1000);
                waits << progress.last().at(1).toInt();
            }
        }
        QCOMPARE(waits, waitPercents);
        QCOMPARE(states.size(), 1);
        QCOMPARE(m_callback.calls.contains(QStringLiteral("showMessage:PEK_ERROR|<PEK_MESSAGE_WAIT_FOR_DRIVE_ALARM>|")),
                 message);
        // The simulator is shared by the rows, so the raised alarm must not be active when the
        // next one starts.
        QoSim::alarms().clearNumber(27000);
    }

    void traceErrorAtStart()
    {
        newCurrentTest(QStringLiteral("pek_trace_sbh.xml"), false);
        // The fault has to be in place before the start. It makes the opening of the recording
        // fail after the output name was given, which is why the graph file name is not empty here
        // and no error box is expected.
        QoSim::control().injectFault(QStringLiteral("QoTraceSessConn::Start"), 0x81B01234, 1);
        QSignalSpy started(m_logic.get(), &QoPekLogic::dataCollectionStartet);
        m_logic->startDataCollection();
        QCOMPARE(started.size(), 1);
        QVERIFY(started.first().first().toLongLong() != 0);
        QVERIFY(!m_pTest->getTraceGraphFile().isEmpty());
        QVERIFY(!m_callback.calls.join(QLatin1Char('\n')).contains(QLatin1String("showError")));
        QoSim::control().clearFaults();
    }

    void traceErrorWhileRecording()
    {
        newCurrentTest(QStringLiteral("pek_trace_sbh.xml"), false);
        QSignalSpy lines(m_logic.get(), &QoPekLogic::dlgLineMessageChanged);
        // Set before the start, because it applies to the next recording. The start itself then
        // succeeds and the error comes with the data.
        QoSim::trace().setFaultOnNextRecording(true);
        m_logic->startDataCollection();
        operatorMovesAxis(1);
        // A faulty recording also schedules the stop, so the run still ends in the usual way,
        // though the test case is not told of the data.
        QTRY_VERIFY_WITH_TIMEOUT(priv()->m_StopDataTimer.isActive(), 20000);
        bool bErrorLine = false;
        // One matching line is enough. Comparing the ending with "=0" rather than "0" keeps codes
        // such as 10 counted as errors.
        for (const QList<QVariant>& line : qAsConst(lines))
            bErrorLine |= line.first().toString().startsWith(QLatin1String("TraceDataCollected, Error=")) &&
                          !line.first().toString().endsWith(QLatin1String("=0"));
        QVERIFY(bErrorLine);
        QCOMPARE(m_pCase->dataCollectedCalls, 0);
        m_logic->stopDataCollection();
    }

    // The user stops in each phase; nothing of the run remains active, and a
    // recording the service still delivers is neither written nor judged.
    void abortInEachPhase_data()
    {
        QTest::addColumn<int>("phase"); // 0 alarm list, 1 recording, 2 stop pending
        QTest::newRow("waiting for the alarm list") << 0;
        QTest::newRow("recording") << 1;
        QTest::newRow("stop pending") << 2;
    }
    void abortInEachPhase()
    {
        QFETCH(int, phase);
        newCurrentTest(QStringLiteral("pek_trace_sbh.xml"), true);
        // Small steps: the recording lasts long enough to be stopped while it runs.
        QoSim::trace().setRecordingStepRows(20);
        QSignalSpy started(m_logic.get(), &QoPekLogic::dataCollectionStartet);
        QSignalSpy states(m_logic.get(), &QoPekLogic::traceStateChanged);
        // Spies on the trace service itself, so a delivery is seen even when the logic no longer
        // reacts to it.
        QSignalSpy delivered(&priv()->m_TraceSrv, SIGNAL(TraceDataCollected(int)));
        m_logic->startDataCollection();
        if (phase >= 1) {
            deliverAlarmReports();
            QTRY_COMPARE(started.size(), 1);
            operatorMovesAxis(1);
            // State 4 shows that the recording is running. The stop of phase 1 has to fall between
            // this state and the delivery of the data, and the small steps make that gap wide
            // enough.
            QTRY_VERIFY_WITH_TIMEOUT(states.contains(QVariantList{4}), 20000);
        }
        if (phase >= 2)
            QTRY_VERIFY_WITH_TIMEOUT(priv()->m_StopDataTimer.isActive(), 20000);
        // Taken before the stop, so that the later comparison shows whether the abort let another
        // recording through: 0 stays 0 in the first two phases, 1 stays 1 when the stop was
        // already pending.
        const int iJudged = m_pCase->dataCollectedCalls;
        m_logic->stopDataCollection();
        QVERIFY(!priv()->m_StopDataTimer.isActive());
        // Without this wait the checks below would run before the late recording arrives and would
        // prove nothing about it.
        if (phase == 1)
            QVERIFY(delivered.wait(20000)); // the stopped recording still comes
        deliverAlarmReports();
        QCoreApplication::processEvents();
        QCOMPARE(started.size(), phase >= 1 ? 1 : 0); // a late alarm list starts nothing
        QCOMPARE(m_pCase->dataCollectedCalls, iJudged);
        QCOMPARE(iJudged, phase >= 2 ? 1 : 0);
        QVERIFY(!priv()->m_StopDataTimer.isActive());
        QVERIFY(!states.contains(QVariantList{9}));
        // Back to large steps, so that later recordings are not slowed down.
        QoSim::trace().setRecordingStepRows(2000);
    }

    // A stop pending from an earlier run must not end the run started after it.
    void staleTimerDoesNotStopNextRun()
    {
        newCurrentTest(QString(), false);
        // The scripted delay is 0.0, so the stop is pending for the minimum of 1000 ms; the 1500
        // ms at the end of the case would therefore catch it.
        QMetaObject::invokeMethod(m_logic.get(), "onTraceDataCollected", Q_ARG(int, 9));
        QVERIFY(priv()->m_StopDataTimer.isActive());
        m_logic->stopDataCollection();
        // Created after the stop, so that a state reported by the stop itself is not mistaken for
        // the end of the new run.
        QSignalSpy states(m_logic.get(), &QoPekLogic::traceStateChanged);
        m_logic->startDataCollection();
        QVERIFY(!priv()->m_StopDataTimer.isActive());
        QVERIFY(!states.wait(1500)); // longer than the stop that was pending
    }

    // The test case's trace settings fail: -1 is the logic's own failure with
    // its box, any other code goes up as it is; no recording either way.
    void traceSettingsFail_data()
    {
        // Qt Test compares the type of each value with that of its column, so the codes in the
        // rows need the suffix L.
        QTest::addColumn<long>("code");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("-1: the box") << -1L
                                     << QStringList{"showError:<PEK_ERROR>|<PEK_TRACESETTINGS_ERROR>:\n\n"
                                                    "DriveSampleRate=0.000125\nm_dServoSampleRate=0.004\n"
                                                    "lDriveHdl=0x0|"};
        QTest::newRow("another code: no box") << 7L << QStringList{};
    }
    void traceSettingsFail()
    {
        QFETCH(long, code);
        QFETCH(QStringList, boxes);
        newCurrentTest(QStringLiteral("pek_trace_sbh.xml"), false);
        m_pCase->settingsResult = code;
        QSignalSpy started(m_logic.get(), &QoPekLogic::dataCollectionStartet);
        m_logic->startDataCollection();
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().first().toLongLong(), qlonglong(code));
        // The callback records other calls as well; just the error boxes count here, and their
        // number matters as much as their text.
        QStringList shown;
        for (const QString& call : qAsConst(m_callback.calls))
            if (call.startsWith(QLatin1String("showError:")))
                shown << call;
        QCOMPARE(shown, boxes);
        QVERIFY(m_pTest->getTraceGraphFile().isEmpty());
        QCOMPARE(m_pCase->getNextTraceFileNumber(), 1); // no output name was built
        // The settings are asked for before a trace session is opened, so a failure there leaves
        // the simulator without one.
        QVERIFY(QoSim::trace().sessions().isEmpty());
    }

    // A named settings file in neither folder names no image: nothing was recorded.
    void missingFileNamesNoImage()
    {
        newCurrentTest(QStringLiteral("pek_trace_missing.xml"), false);
        m_logic->startDataCollection();
        // Unlike a failed start in traceErrorAtStart(), where the name stays. Here an output name
        // was built, as the counter in missingTraceSettingsFile() shows, but the test must not
        // refer to an image.
        QVERIFY(m_pTest->getTraceGraphFile().isEmpty());
    }

    // The fixed recording of the debug settings file applies in debug mode only.
    void debugTraceValues_data()
    {
        QTest::addColumn<bool>("debug");
        QTest::newRow("debug mode") << true;
        QTest::newRow("not in debug mode") << false;
    }
    void debugTraceValues()
    {
        QFETCH(bool, debug);
        QVERIFY(m_tree->writeFile(QStringLiteral("orvanta/korvan/hmi/appl/pektestrpa.xml"),
                                  readFile(m_tree->path(QStringLiteral("orvanta/korvan/hmi/appl/pek_trace_sbh.xml")))));
        // Both rows name the debug file and differ in the switch alone, so the case shows that
        // naming a file is not enough to apply it.
        QVERIFY(m_tree->writeIni(QStringLiteral("user"), QByteArray("[debug]\nuseTraceSettingFile=pektestrpa.xml\n") +
                                                             (debug ? "useDebugSettings=1\n" : "")));
        g_pekLogicBasics.setLogicPtr(m_logic.get()); // reads the debug switch again
        newCurrentTest(QStringLiteral("pek_trace_sbh.xml"), false);
        QSignalSpy started(m_logic.get(), &QoPekLogic::dataCollectionStartet);
        m_logic->startDataCollection();
        m_logic->stopDataCollection();
        // The ini file is emptied and the switch read again before the comparisons. A failing
        // comparison leaves the function at once and would otherwise keep debug mode on for the
        // cases that follow.
        QVERIFY(m_tree->writeIni(QStringLiteral("user"), QByteArray()));
        g_pekLogicBasics.setLogicPtr(m_logic.get());
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().first().toLongLong(), 0LL);
        // The trace service still holds the settings of the last start after the stop. The cast
        // relies on the logic having given it an object of this type.
        const QoPekTraceSettings& used =
            static_cast<QoPekTraceSrvSignalInfos*>(priv()->m_TraceSrv.getTraceDataIfcPtr())->m_TraceSettings;
        QCOMPARE(used.m_dPositionScalingFactor, debug ? 0.5 : 1.0);
        QCOMPARE(used.m_iMarker_C_SignalId, debug ? 2 : -1);
        QCOMPARE(used.m_dTriggerLevel, debug ? 3.0 : 10.0);
    }

    // A test that needs the acceptance-test mode: its status is watched while
    // the collection runs, and both modes are switched off at the stop.
    void testModeAroundTheCollection()
    {
        newCurrentTest(QString(), false, 1);
        m_pTest->getPageCmdDataPtr().m_iPekTestModeNeeded = 1;
        int iValue = 0;
        // Both modes must be on before the start, since the end of the case checks that the stop
        // sets each of them back to 0.
        QCOMPARE(m_logic->setPekTestMode(1, iValue, true), 0L);
        QCOMPARE(m_logic->setPekTestMode(2, iValue, true), 0L);
        const QString szMode = QStringLiteral("/nck/MachineAxis/safeAcceptTestMode[1]");
        const QString szSE = QStringLiteral("/nck/MachineAxis/safeAcceptTestSE[1]");
        const auto value = [](const QString& szVar) {
            QVariant v;
            return QoSim::machineData().var(szVar, &v) ? v.toString() : QStringLiteral("<none>");
        };
        QVERIFY(value(szMode) != QLatin1String("0"));
        QVERIFY(value(szSE) != QLatin1String("0"));
        const QString szItem = priv()->m_szTestModeMonitoringItem;
        QVERIFY(!szItem.isEmpty());
        // Brings the item to a known 0 before the hotlink starts, so that the later 1 is a real
        // change and is reported.
        QoSim::machineData().setVar(szItem, QStringLiteral("0"));
        QSignalSpy status(m_logic.get(), &QoPekLogic::pekTestModeStatusChanged);
        m_logic->startDataCollection();
        QoSim::machineData().setVar(szItem, QStringLiteral("1"));
        QTRY_VERIFY_WITH_TIMEOUT(status.contains(QVariantList{1}), 20000);
        m_logic->stopDataCollection();
        QCOMPARE(value(szMode), QStringLiteral("0"));
        QCOMPARE(value(szSE), QStringLiteral("0"));
        // The hotlink has stopped: a later change is not reported.
        status.clear();
        QoSim::machineData().setVar(szItem, QStringLiteral("0"));
        QVERIFY(!status.wait(300));
    }

    // The test case's stop condition writes the stop trigger 2; the stop writes it back to 0.
    void stopTrigger_data()
    {
        QTest::addColumn<bool>("conditionOk");
        QTest::addColumn<QString>("written");
        QTest::newRow("condition met") << true << "2";
        QTest::newRow("condition not met") << false << "0";
    }
    void stopTrigger()
    {
        QFETCH(bool, conditionOk);
        QFETCH(QString, written);
        newCurrentTest(QString(), false);
        const QString szTrigger = QStringLiteral("/nck/State/anQoTrace");
        // A known start value: in the row whose condition is not met, 0 then means that nothing
        // was written.
        QoSim::machineData().setVar(szTrigger, QStringLiteral("0"));
        m_pCase->stopTriggerOk = conditionOk;
        // The types named in Q_ARG have to match the slot's parameters by name, otherwise the call
        // is not made and the trigger stays at 0.
        QMetaObject::invokeMethod(m_logic.get(), "onPekStopTriggerChanged", Q_ARG(long, 0L),
                                  Q_ARG(QStringList, QStringList{"1"}));
        QVariant value;
        QVERIFY(QoSim::machineData().var(szTrigger, &value));
        QCOMPARE(value.toString(), written);
        m_logic->stopDataCollection();
        QVERIFY(QoSim::machineData().var(szTrigger, &value));
        QCOMPARE(value.toString(), QStringLiteral("0"));
    }

    // The abort button ends the generator's job while work is in progress.
    void abortPressed()
    {
        m_logic->setWorkInProgress(true);
        m_logic->onAbortPressed();
        QVERIFY(!m_logic->isWorkInProgress());
        // A second press without work in progress must change nothing; the flag stays off.
        m_logic->onAbortPressed();
        QVERIFY(!m_logic->isWorkInProgress());
    }

    void coupledAxes_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("switchedAxes");
        // The mask has one bit per axis, bit 0 for axis 1. 5 is binary 101, so axes 1 and 3 are
        // coupled, and the coupled axis is switched before the test's own.
        QTest::newRow("own and axis 3") << QStringLiteral("5") << QStringList{"3", "1"};
        // 33 sets bits 0 and 5, which are axes 1 and 6. Axis 6 has no drive and is left out, so
        // the own axis remains; the same happens with a mask that is no number.
        QTest::newRow("axis without drive") << QStringLiteral("33") << QStringList{"1"};
        QTest::newRow("no number") << QStringLiteral("abc") << QStringList{"1"};
    }
    void coupledAxes()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, switchedAxes);
        newCurrentTest(QString(), false, 1);
        QoSim::machineData().setVar(QStringLiteral("/Nck/MachineAxis/aaDepAxO[u1, 1]"), mask);
        // Cleared after the mask was written, so that the log holds the writes of setPekTestMode()
        // in their order.
        QoSim::machineData().clearWriteLog();
        // A value that the call has to replace by the one now found in the mode variable of the
        // test's own axis.
        int iValue = -5;
        QCOMPARE(m_logic->setPekTestMode(1, iValue, true), 0L);
        QVariant readBack;
        QVERIFY(QoSim::machineData().var(QStringLiteral("/nck/MachineAxis/safeAcceptTestMode[1]"), &readBack));
        QCOMPARE(iValue, readBack.toInt());
        QStringList axes;
        static const QRegularExpression mode(QStringLiteral("safeAcceptTestMode\\[(\\d+)\\]"));
        for (const QString& entry : QoSim::machineData().writeLog()) {
            const QRegularExpressionMatch match = mode.match(entry);
            if (match.hasMatch())
                axes << match.captured(1);
        }
        QCOMPARE(axes, switchedAxes);
        QCOMPARE(priv()->m_szTestModeMonitoringItem, QStringLiteral("/nck/MachineAxis/safeAcceptTestState[1]"));
        // Mode and mask are put back, because the variables belong to the shared simulator and
        // would couple the axes in later cases.
        m_logic->setPekTestMode(1, iValue, false);
        QoSim::machineData().setVar(QStringLiteral("/Nck/MachineAxis/aaDepAxO[u1, 1]"), QStringLiteral("0"));
    }

    void traceOutputNamesAtFixedClock()
    {
        newCurrentTest(QString(), false);
        priv()->m_pfnTraceNameClock = &fixedClock;
        QString szOutput, szGraph;
        priv()->buildTraceOutputNames(m_pTest, szOutput, szGraph);
        // The parts are type key, trace number, date and time down to the milliseconds (042), and
        // the seconds since 1970. Image and recording share this name; the recording also gets the
        // write folder in front.
        QCOMPARE(szGraph, QStringLiteral("pek_SBH_1_20240305140709042_1709647629.png"));
        QCOMPARE(szOutput, priv()->getPekWritePathWithNcu() + "/pek_SBH_1_20240305140709042_1709647629.xml");
        priv()->buildTraceOutputNames(m_pTest, szOutput, szGraph);
        // The clock stands still, so the counter alone keeps the two names apart: it goes from 1
        // to 2 with each build.
        QCOMPARE(szGraph, QStringLiteral("pek_SBH_2_20240305140709042_1709647629.png"));
        priv()->m_pfnTraceNameClock = nullptr;
    }

    void traceStateNames_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("line");
        QTest::newRow("armed") << 3 << "TraceStateChange, State=3 (Armed)";
        QTest::newRow("fault") << 8 << "TraceStateChange, State=8 (Fault)";
        // Numbers outside the named states, 9 as well as -1, are shown as Unknown but are passed
        // on unchanged in traceStateChanged.
        QTest::newRow("nine") << 9 << "TraceStateChange, State=9 (Unknown)";
        QTest::newRow("negative") << -1 << "TraceStateChange, State=-1 (Unknown)";
    }
    void traceStateNames()
    {
        QFETCH(int, state);
        QFETCH(QString, line);
        QSignalSpy lines(m_logic.get(), &QoPekLogic::dlgLineMessageChanged);
        QSignalSpy states(m_logic.get(), &QoPekLogic::traceStateChanged);
        QMetaObject::invokeMethod(m_logic.get(), "onTraceStateChange", Q_ARG(int, state));
        QCOMPARE(lines.first().first().toString(), line);
        QCOMPARE(states.first().first().toInt(), state);
    }

    void testModeStatusValue_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<qlonglong>("status");
        // An empty list and a text that is no number both count as status 0, so the signal is sent
        // in these cases too and a listener sees the mode as off.
        QTest::newRow("empty") << QStringList{} << 0LL;
        QTest::newRow("no number") << QStringList{"abc"} << 0LL;
        QTest::newRow("on") << QStringList{"1"} << 1LL;
    }
    void testModeStatusValue()
    {
        QFETCH(QStringList, values);
        QFETCH(qlonglong, status);
        QSignalSpy spy(m_logic.get(), &QoPekLogic::pekTestModeStatusChanged);
        QMetaObject::invokeMethod(m_logic.get(), "onPekTestModeStatusChanged", Q_ARG(long, 0L),
                                  Q_ARG(QStringList, values));
        QCOMPARE(spy.first().first().toLongLong(), status);
    }
};

QTEST_GUILESS_MAIN(TstQoPekLogicCollect)
#include "tst_qopeklogiccollect.moc"
