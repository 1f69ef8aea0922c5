// The simulated control's trace service and axis motion: what a recording
// holds, which setups it refuses, when it starts.

#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmotion.h>
#include <qosimtrace.h>
#include <qotraceadapter.h>

#include <QThread>
#include <QtTest>

#include <atomic>
#include <mutex>

namespace {

const QString kClient = QStringLiteral("Client");
const QString kPassword = QStringLiteral("secret-of-the-test");

// Builds a setup around a fixed recording time of 4 ms. The trigger may be left empty. All three
// texts are inserted by one call of arg(), so a percent sign in one of them is not taken for a
// placeholder of the next.
QString capture(const QString& rates, const QString& trigger, const QString& signalList)
{
    return QStringLiteral("<traceCaptureSetup><rates %1/><recording timeLimit=\"0.004\" capacity=\"0\"/>%2%3"
                          "</traceCaptureSetup>")
        .arg(rates, trigger, signalList);
}

// The rates are 1, 2 and 4 ms. Each is a multiple of the one before, as the refused setups show
// that it has to be.
const QString kRates = QStringLiteral("driveSampleRate1=\"0.001\" servoSampleRate=\"0.002\" ipo1SampleRate=\"0.004\"");
// The triggers refer to the signals by id, and the rows hold the values in this order: speed,
// position and status word of axis 1.
const QString kSignals = QStringLiteral("<traceSignal id=\"1\" name=\"/DRIVE/SERVO/r63[0300302, 0, 0]\"/>"
                                        "<traceSignal id=\"2\" name=\"/Nck/!SD/nckServoDataActPos1stEnc64[u1, 1]\"/>"
                                        "<traceSignal id=\"3\" name=\"/DRIVE/SERVO/r9722[0300302, 0, 0]\"/>");

// Receives a session's reports on a thread of its own, by signature strings
// as the library connects them.
class ThreadReceiver : public QObject
{
    Q_OBJECT
public:
    // Guards states, which the slot fills on the receiver's thread while the test reads it on its
    // own.
    std::mutex mutex;
    QList<int> states;
    // Atomic, because the test polls it without the mutex while the other thread counts.
    std::atomic<int> ready{0};

public Q_SLOTS:
    // The parameter types are spelled as in the signature strings of the connection, which are
    // compared as text.
    void onStateChange(TraceSessStateEnum state, QoTraceErrEnum)
    {
        std::lock_guard<std::mutex> lock(mutex);
        states.append(state);
    }
    void onDataReady(ulong) { ++ready; }
};

} // namespace

// Each test gets a fresh control, an adapter and one session named S from init(). Most tests drive
// that session through the adapter's connection; recordingFollowsTheClock() talks to the service
// directly.
class TstQoSimTrace : public QObject
{
    Q_OBJECT

    QoTraceAdapter* m_pAdapter = nullptr;
    // Filled by CreateSession() in init() and closed in cleanup().
    QoTraceSessConn* m_pConn = nullptr;

    // The session's reports arrive queued on this thread, as the library receives them.
    void watch(QList<TraceSessStateEnum>& states, int& ready)
    {
        // With this object as the context, Qt delivers a signal from the service's thread through
        // this thread's event loop. The lists therefore need no lock, but they change only while
        // the loop runs, as in QTRY_COMPARE or qWait. The lambdas refer to the caller's variables,
        // which have to exist as long as reports can arrive.
        connect(m_pConn, &QoTraceSessConn::StateChange, this,
                [&states](TraceSessStateEnum state, QoTraceErrEnum) { states.append(state); });
        connect(m_pConn, &QoTraceSessConn::DataReady, this, [&ready](ulong) { ++ready; });
    }

private Q_SLOTS:
    void init()
    {
        // The order matters from here on: loading a machine replaces the clients of the trace
        // service, so the password is set after it and the session is created last.
        QoSim::control().reset();
        QString szError;
        QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
                 qPrintable(szError));
        QoSim::trace().setClientPassword(kClient, kPassword);
        QoSim::trace().setStepDelayMs(1);
        QCOMPARE(QoTraceAdapter::getObject(m_pAdapter), 0L);
        // The adapter's result is cast to long, because QCOMPARE requires both sides to have the
        // same type.
        QCOMPARE(long(m_pAdapter->CreateSession(kClient, kPassword, QStringLiteral("S"), m_pConn)), 0L);
    }

    // The session is closed while the adapter that created it is still held, and the control is
    // reset after both are gone.
    void cleanup()
    {
        if (m_pConn)
            m_pConn->Close();
        m_pConn = nullptr;
        QoTraceAdapter::releaseObject(m_pAdapter);
        QoSim::control().reset();
    }

    void motion_data()
    {
        // Speeds are per minute and times in seconds, hence the division by 60. Half way up the
        // ramp the mean speed is 150 over 0.5 s, which gives 1.25 and position 11.25. At 3 s it is
        // a ramp worth 300 plus one second at 600, so 15 and position 25; the braking adds another
        // 5 and the axis ends at 30.
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("position");
        QTest::newRow("before the ramp") << 0.5 << 0.0 << 10.0;
        QTest::newRow("half way up") << 1.5 << 300.0 << 10.0 + 150.0 * 0.5 / 60.0;
        QTest::newRow("at speed") << 3.0 << 600.0 << 10.0 + (300.0 + 600.0) / 60.0;
        QTest::newRow("stopped") << 5.0 << 0.0 << 10.0 + (300.0 + 600.0 + 300.0) / 60.0;
    }

    void motion()
    {
        QFETCH(double, t);
        QFETCH(double, speed);
        QFETCH(double, position);
        QoSim::motion().setStartPosition(2, 10.0);
        // The arguments are axis, start time, target speed and duration: from 1 s to 2 s the speed
        // rises to 600. The stop below begins at 3 s and also lasts one second.
        QoSim::motion().rampSpeed(2, 1.0, 600.0, 1.0);
        QoSim::motion().stop(2, 3.0, 1.0);
        // Sets two bits from 2 s on, and the next line clears only the lower one at 4 s. The word
        // is therefore 0 at 1.5 s, 0x8001 at 3 s and 0x8000 at 5 s.
        QoSim::motion().setStatusBits(2, 2.0, 0x8001, true);
        QoSim::motion().setStatusBits(2, 4.0, 0x0001, false);
        const QoSim::AxisSample s = QoSim::motion().sample(2, t);
        QCOMPARE(s.speed, speed);
        QCOMPARE(s.position, position);
        QCOMPARE(s.status, t < 2.0 ? 0u : t < 4.0 ? 0x8001u : 0x8000u);
    }

    void refusedSetups_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<long>("code");
        QTest::addColumn<QString>("at"); // the offset points at this text; empty: not checked
        // 0.2 ms is no multiple of 0.125 ms, so the drive cannot sample at this rate.
        QTest::newRow("drive rate off the 125 us grid")
            << capture("driveSampleRate1=\"0.0002\" servoSampleRate=\"0.002\"", QString(), kSignals)
            << QoSim::TRACE_ERR_TIMESLICE << "driveSampleRate1";
        // 3 ms is no multiple of the servo's 2 ms. The other rates are valid, so the offset has to
        // point to this attribute and not to the first one.
        QTest::newRow("IPO rate off the servo rate")
            << capture("driveSampleRate1=\"0.001\" servoSampleRate=\"0.002\" ipo1SampleRate=\"0.003\"", QString(),
                       kSignals)
            << QoSim::TRACE_ERR_IPOSVOTIME_BAD << "ipo1SampleRate";
        QTest::newRow("unknown drive unit")
            << capture(kRates, QString(), "<traceSignal id=\"1\" name=\"/DRIVE/SERVO/r63[0000000, 0, 0]\"/>")
            << QoSim::TRACE_ERR_SIGNAL_REJECTED << "";
        QTest::newRow("unknown axis")
            << capture(kRates, QString(), "<traceSignal id=\"1\" name=\"/Nck/!SD/nckServoDataActPos1stEnc64[u1, 0]\"/>")
            << QoSim::TRACE_ERR_SIGNAL_REJECTED << "";
        QTest::newRow("no signals") << capture(kRates, QString(), QString()) << QoSim::TRACE_ERR_INVALID_PARAMETER
                                    << "";
        // Sixty characters end inside the rates element, so the text breaks off in the middle of a
        // tag.
        QTest::newRow("truncated") << capture(kRates, QString(), kSignals).left(60) << QoSim::TRACE_ERR_XML_PARSE << "";
        // Well-formed, but a different kind of document; it is refused with the same code as one
        // that cannot be parsed.
        QTest::newRow("other root") << QStringLiteral("<traceDisplaySetup/>") << QoSim::TRACE_ERR_XML_PARSE << "";
    }

    void refusedSetups()
    {
        QFETCH(QString, setup);
        QFETCH(long, code);
        QFETCH(QString, at);
        // Starts at a value that is no position, so an offset left unset does not pass for the
        // beginning of the setup.
        long offset = -1;
        QCOMPARE(long(m_pConn->PutCaptureSetup(setup, offset)), code);
        // The offset is an index into the setup's text, and from there the name of the refused
        // attribute must follow.
        if (!at.isEmpty())
            QCOMPARE(setup.mid(int(offset), at.size()), at);
        // A refused setup leaves the session without one, so it cannot be started.
        QCOMPARE(long(m_pConn->Start()), QoSim::TRACE_ERR_INVALID_STATE);
    }

    void password()
    {
        QoTraceSessConn* pConn = nullptr;
        QCOMPARE(long(m_pAdapter->CreateSession(kClient, QStringLiteral("wrong"), QStringLiteral("T"), pConn)),
                 QoSim::TRACE_ERR_NO_PRIVILEGE);
        // A refusal must not hand out a connection; the pointer stays null.
        QVERIFY(!pConn);
        // An unknown client gets the same code as a wrong password.
        QCOMPARE(long(m_pAdapter->CreateSession(QStringLiteral("Unknown"), QString(), QStringLiteral("T"), pConn)),
                 QoSim::TRACE_ERR_NO_PRIVILEGE);
        // The name S is taken by the session from init(), so correct credentials do not help.
        QCOMPARE(long(m_pAdapter->CreateSession(kClient, kPassword, QStringLiteral("S"), pConn)),
                 QoSim::TRACE_ERR_DUPLICATE_NAME);
        // Creates a session that belongs to another client. The password below is right, yet a
        // client may delete only its own sessions.
        QoSim::trace().addSession(QStringLiteral("Other"), QStringLiteral("OtherClient"));
        QCOMPARE(long(m_pAdapter->DeleteSession(kClient, kPassword, QStringLiteral("Other"))),
                 QoSim::TRACE_ERR_NO_PRIVILEGE);
        // The calls above carried the password, and the call log must not repeat it.
        QVERIFY(!QoSim::control().callLog().join(QLatin1Char('\n')).contains(kPassword));
    }

    // Armed, the session waits for its trigger on the timeline; the recording
    // starts where it fires and holds the axis' values from there.
    void recordingFollowsTheTrigger()
    {
        QoSim::control().setCallLogEnabled(true);
        QoSim::motion().setStartPosition(1, 5.0);
        long offset = 0;
        const QString trigger = QStringLiteral(
            "<startTrigger useStartTrigger=\"true\" signal=\"1\" mode=\"greater\" level=\"100\" delay=\"0\"/>");
        QCOMPARE(long(m_pConn->PutCaptureSetup(capture(kRates, trigger, kSignals), offset)), 0L);
        QList<TraceSessStateEnum> states;
        int ready = 0;
        watch(states, ready);
        // Start() only arms the session. The states and the data arrive later, while the waiting
        // macros run the event loop.
        QCOMPARE(long(m_pConn->Start()), 0L);
        // Generous limits: a sanitizer build searches the timeline many times slower.
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 1, 30000);
        QCOMPARE(states.at(0), traceStateArmed);
        // With a step delay of 1 ms this leaves the service time for many steps, so a trigger that
        // fired without motion would show.
        QTest::qWait(20);
        QCOMPARE(ready, 0); // the axis stands: still armed
        // A ramp with duration 0 jumps to 400 at 0.5 s. This passes the trigger's level of 100 at
        // a known moment, so the expected values can be given exactly.
        QoSim::motion().rampSpeed(1, 0.5, 400.0, 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(ready, 1, 30000);
        QCOMPARE(states, (QList<TraceSessStateEnum>{traceStateArmed, traceStateRecording, traceStateStopped}));

        unsigned long intervals = 0;
        QString header;
        QString descriptor;
        QVector<double> times;
        QVector<QVector<unsigned char>> ids;
        QVector<QVector<QVariant>> rows;
        QVector<double> r1;
        QVector<long> r2;
        bool more = true;
        QCOMPARE(long(m_pConn->GetDataBin(7, intervals, header, descriptor, times, ids, rows, r1, r2, more)), 0L);
        QVERIFY(!more);
        QCOMPARE(rows.size(), 5); // 4 ms at 1 ms
        // Times count from the start of the recording and not on the timeline, where the first row
        // lies at 0.5 s. Both ends are included, hence five rows for 4 ms.
        QCOMPARE(times, (QVector<double>{0.0, 0.001, 0.002, 0.003, 0.004}));
        QCOMPARE(ids.at(0), (QVector<unsigned char>{1, 2, 3}));
        // The row at which the trigger fires already belongs to the recording, with the new speed.
        QCOMPARE(rows.at(0).at(0).toDouble(), 400.0);
        // At 400 per minute the axis covers about 0.0267 in 4 ms, starting from position 5.
        QCOMPARE(rows.at(4).at(1).toDouble(), 5.0 + 400.0 * 0.004 / 60.0);
        QCOMPARE(rows.at(0).at(2).type(), QVariant::UInt);
        QVERIFY(descriptor.startsWith(QStringLiteral("<dataSignal id=\"f1\" key=\"/DRIVE/SERVO/r63[0300302, 0, 0]\"")));
        // The trigger fired at 0.5 s and the recording took 4 ms. The small tolerance allows for
        // rounding when the clock is advanced in steps.
        QVERIFY(QoSim::motion().now() >= 0.504 - 1e-9); // the clock moved to the recording's end
    }

    // The recording takes its rows as the clock runs: what changes after rows
    // were taken, and a Stop, reach the rows still to come. The change comes
    // from the clock's own move after the first rows, on the service's thread.
    void recordingFollowsTheClock_data()
    {
        // The size of a step decides how many rows exist before the observer gets a chance to act,
        // and so which of them can still change.
        QTest::addColumn<int>("stepRows"); // rows a step takes
        QTest::addColumn<bool>("stop");    // a Stop instead of the faster speed
        QTest::addColumn<QVector<double>>("speeds");
        // The observer acts once the clock has reached 1 ms and sets the faster speed from 2 ms
        // on. Rows 0 and 1 are taken by then, rows 2 to 4 see 800.
        QTest::newRow("faster from 2 ms, a row a step") << 1 << false << QVector<double>{400, 400, 800, 800, 800};
        // The first step takes the rows at 0 and 1 ms, so the change at 2 ms still comes before
        // the next step.
        QTest::newRow("faster from 2 ms, two rows a step") << 2 << false << QVector<double>{400, 400, 800, 800, 800};
        // One step takes all five rows before the clock moves, so the change comes too late for
        // any of them.
        QTest::newRow("rows already taken stay") << 2000 << false << QVector<double>{400, 400, 400, 400, 400};
        // The rows at 0 and 1 ms are kept, and the recording ends with them.
        QTest::newRow("stopped at 1 ms") << 1 << true << QVector<double>{400, 400};
    }

    void recordingFollowsTheClock()
    {
        QFETCH(int, stepRows);
        QFETCH(bool, stop);
        QFETCH(QVector<double>, speeds);
        QoSim::trace().setRecordingStepRows(stepRows);
        QoSim::motion().rampSpeed(1, 0.0, 400.0, 0.0);
        int id = 0;
        // Works on the service itself with a session id, beside the session S that init() has
        // opened through the adapter.
        QCOMPARE(QoSim::trace().createSession(kClient, kPassword, QStringLiteral("Clock"), &id), 0L);
        long offset = 0;
        QCOMPARE(QoSim::trace().putCaptureSetup(id, capture(kRates, QString(), kSignals), offset), 0L);
        // The listener is called on the service's thread, so the list has a mutex and the flag
        // polled below is atomic.
        std::mutex mutex;
        QList<int> states;
        std::atomic<bool> dataReady{false};
        QoSim::trace().setListener(id, [&](QoSim::Trace::Event event, int state, long, unsigned long) {
            std::lock_guard<std::mutex> lock(mutex);
            if (event == QoSim::Trace::Event::DataReady)
                dataReady = true;
            else
                states.append(state);
        });
        // Makes the observer act once. The change it makes is itself a change of the motion that
        // may call it again, and exchange() marks it as done before that happens. The time is
        // tested first, so that a call before 1 ms does not use up the one chance.
        std::atomic<bool> acted{false};
        const int observer = QoSim::motion().addObserver([&] {
            if (QoSim::motion().now() < 0.001 - 1e-9 || acted.exchange(true))
                return;
            if (stop)
                QoSim::trace().stop(id);
            else
                QoSim::motion().rampSpeed(1, 0.002, 800.0, 0.0);
        });
        // Started only after the listener and the observer are in place, so neither the first
        // state nor the first move of the clock is missed.
        QCOMPARE(QoSim::trace().start(id), 0L);
        QTRY_VERIFY_WITH_TIMEOUT(dataReady.load(), 30000);
        // The observer and the listener refer to local variables, so both are taken off here.
        // After that states is read without its mutex.
        QoSim::motion().removeObserver(observer);
        QoSim::trace().setListener(id, QoSim::Trace::Listener());
        QCOMPARE(states, (QList<int>{QoSim::TraceArmed, QoSim::TraceRecording, QoSim::TraceStopped}));
        QoSim::TracePortion portion;
        QCOMPARE(QoSim::trace().getDataBin(id, portion), 0L);
        QVector<double> recorded;
        for (const QVector<QVariant>& row : qAsConst(portion.rows))
            recorded.append(row.at(0).toDouble());
        QCOMPARE(recorded, speeds);
        QCOMPARE(portion.times.size(), speeds.size());
        // Five rows put the clock at 4 ms, and the two rows of the stopped recording at 1 ms.
        QCOMPARE(QoSim::motion().now(), 0.001 * (speeds.size() - 1)); // the clock stands at the last row
        QCOMPARE(QoSim::trace().close(id), 0L);
    }

    // A stop trigger found as the rows come in ends the recording at its row.
    void stopTriggerEndsTheRecording()
    {
        // One row a step, so the trigger is looked for while the recording is still growing and
        // not in a finished one.
        QoSim::trace().setRecordingStepRows(1);
        // The speed is 400 from the very start; an axis at rest would be below the level of 100
        // and end the recording at its first row.
        QoSim::motion().rampSpeed(1, 0.0, 400.0, 0.0);
        QoSim::motion().rampSpeed(1, 0.0025, 50.0, 0.0);
        long offset = 0;
        const QString stopTrigger = QStringLiteral("<stopTrigger signal=\"1\" mode=\"less\" level=\"100\"/>");
        // Takes the place of the start trigger in the setup. Without a start trigger the recording
        // begins as soon as it is started.
        QCOMPARE(long(m_pConn->PutCaptureSetup(capture(kRates, stopTrigger, kSignals), offset)), 0L);
        QList<TraceSessStateEnum> states;
        int ready = 0;
        watch(states, ready);
        QCOMPARE(long(m_pConn->Start()), 0L);
        QTRY_COMPARE_WITH_TIMEOUT(ready, 1, 30000);
        QCOMPARE(QoSim::trace().lastRecordingRows(), 4); // 0 to 3 ms: the speed falls at 2.5 ms
    }

    // The session's reports reach a receiver connected by signature strings
    // through a queued connection, on this thread and on another: their types
    // are known by name.
    void reportsQueued_data()
    {
        QTest::addColumn<bool>("otherThread");
        QTest::newRow("queued on this thread") << false;
        QTest::newRow("to another thread") << true;
    }

    void reportsQueued()
    {
        QFETCH(bool, otherThread);
#if defined(__SANITIZE_THREAD__)
        // Qt's event queue, built without the sanitizer, hands the copied
        // arguments to the other thread out of its sight.
        if (otherThread)
            QSKIP("the arguments' hand-over across threads is not visible to the thread sanitizer");
#endif
        // Declared before the receiver, so the receiver is destroyed first and the thread object
        // after it.
        QThread worker;
        ThreadReceiver receiver;
        if (otherThread) {
            worker.start();
            // From here on the receiver's queued slots run in the worker's event loop instead of
            // this thread's.
            receiver.moveToThread(&worker);
        }
        // Connections by string are resolved at run time, so a misspelt signature shows only in
        // the result. A queued one also fails if an argument type is not registered under its
        // name, since Qt could not copy the argument into the event.
        QVERIFY(connect(m_pConn, SIGNAL(StateChange(TraceSessStateEnum, QoTraceErrEnum)), &receiver,
                        SLOT(onStateChange(TraceSessStateEnum, QoTraceErrEnum)), Qt::QueuedConnection));
        QVERIFY(connect(m_pConn, SIGNAL(DataReady(ulong)), &receiver, SLOT(onDataReady(ulong)), Qt::QueuedConnection));
        long offset = 0;
        QCOMPARE(long(m_pConn->PutCaptureSetup(capture(kRates, QString(), kSignals), offset)), 0L);
        QCOMPARE(long(m_pConn->Start()), 0L);
        // Queued events from one sender thread reach a receiver in the order they were posted.
        // Once the data report has been counted, the three states before it have been delivered
        // too.
        QTRY_COMPARE_WITH_TIMEOUT(receiver.ready.load(), 1, 30000);
        if (otherThread) {
            // Ends the worker's event loop and waits for the thread, which has to be finished
            // before its QThread object is destroyed.
            worker.quit();
            QVERIFY(worker.wait(30000));
        }
        std::lock_guard<std::mutex> lock(receiver.mutex);
        QCOMPARE(receiver.states, (QList<int>{traceStateArmed, traceStateRecording, traceStateStopped}));
    }

    // Clients can also come from the machine description. The second load replaces the machine
    // from init(), and with it the client registered there.
    void clientFromMachine()
    {
        QString szError;
        QVERIFY2(QoSim::loadMachineData("<machine name=\"m\"><traceClient name=\"C2\" password=\"p2\"/></machine>",
                                        QStringLiteral("m.xml"), &szError),
                 qPrintable(szError));
        QoTraceSessConn* pConn = nullptr;
        QCOMPARE(
            long(m_pAdapter->CreateSession(QStringLiteral("C2"), QStringLiteral("p2"), QStringLiteral("T"), pConn)),
            0L);
        // Closed before the pointer is handed to CreateSession() again, which would otherwise be
        // the only trace of this session here.
        pConn->Close();
        QCOMPARE(long(m_pAdapter->CreateSession(kClient, kPassword, QStringLiteral("U"), pConn)),
                 QoSim::TRACE_ERR_NO_PRIVILEGE); // loading replaced the control's clients
        // A client without a password is refused, with the line of its element in the message.
        QVERIFY(!QoSim::loadMachineData("<machine name=\"m\"><traceClient name=\"C2\"/></machine>",
                                        QStringLiteral("m.xml"), &szError));
        QVERIFY2(szError.startsWith(QStringLiteral("m.xml:1:")), qPrintable(szError));
    }

    void faultState()
    {
        long offset = 0;
        QCOMPARE(long(m_pConn->PutCaptureSetup(capture(kRates, QString(), kSignals), offset)), 0L);
        // Set before Start(), since it applies to the next recording only.
        QoSim::trace().setFaultOnNextRecording(true);
        QList<TraceSessStateEnum> states;
        int ready = 0;
        watch(states, ready);
        QCOMPARE(long(m_pConn->Start()), 0L);
        // The fault is the third report and takes the place of the stopped state that ends a
        // normal recording.
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 3, 30000);
        QCOMPARE(states.at(2), traceStateFault);
        // Runs the event loop a little longer, so that a data report sent after the fault would be
        // counted and fail the next check.
        QTest::qWait(20);
        QCOMPARE(ready, 0);
    }
};

// The moc output included below covers both classes with Q_OBJECT in this source, the receiver and
// the test.
QTEST_GUILESS_MAIN(TstQoSimTrace)
#include "tst_qosimtrace.moc"
