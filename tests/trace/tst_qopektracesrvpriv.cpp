// Trace session control against the simulated control's trace service: a
// whole run down to the recorded-trace file, the failures of a start, the end
// of a run, the session's name and the client password.

#include "hmitree.h"
#include "qopekerrors.h"
#include "qopektracesettings.h"
#include "qopektracesrv.h"
#include "testfiles.h"
#include "trace/qopektracesrvpriv_p.h"
#include "tracecapture.h"

#include <qosimcontrol.h>
#include <qosimmachine.h>
#include <qosimmotion.h>
#include <qosimtrace.h>

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

constexpr long kDriveX1 = 0x1000002; // axis 1, bus 3, address 3, object 2

QString runSettingsFile()
{
    return QStringLiteral(QOPEK_TEST_DATA_DIR "/trace/run_settings.xml");
}

// The common starting point of the runs in this class. A test takes its own copy and changes
// single fields before the start, as startFailures does with the drive handle and the drive rate.
QoPekTraceSettings runSettings()
{
    QoPekTraceSettings s;
    s.m_lDriveHdl = kDriveX1;
    s.m_dDriveSampleRate = 0.001;
    s.m_dServoSampleRate = 0.002;
    s.m_dIpoSampleRate = 0.004;
    s.m_dTimeLimit = 0.01;
    s.m_dStartTriggerDelay = 1; // ms
    s.m_bShowMarker = true;
    s.m_iTextsize = 12;
    // One text for each of the four markers. "Ü" exists in ISO 8859-1 and the arrow U+2192 does
    // not, so the golden file of wholeRun covers both a plain byte and a character reference.
    s.m_szMarker_legendTexts = QStringList{QStringLiteral("Start"), QStringLiteral("Überschritten"),
                                           QStringLiteral("Reaktion \u2192"), QStringLiteral("Ende")};
    return s;
}

// The calls of the trace service, without the diagnostic state queries.
QStringList traceCalls()
{
    // Reads the control's call log, which stays empty unless initTestCase has switched it on.
    // Entries keep the order of the calls, so a test can compare the whole list and not just look
    // for single calls.
    QStringList calls;
    for (const QString& entry : QoSim::control().callLog()) {
        if ((entry.startsWith(QLatin1String("QoTraceAdapter::")) ||
             entry.startsWith(QLatin1String("QoTraceSessConn::"))) &&
            !entry.startsWith(QLatin1String("QoTraceSessConn::GetSessionState")))
            calls.append(entry);
    }
    return calls;
}

// Selects by creator and not by name. A session called SessionPek that belongs to another client
// does not count, and an empty result means that this client has left nothing behind on the
// control.
QStringList ownSessions()
{
    QStringList names;
    for (const QoSim::TraceSessionInfo& s : QoSim::trace().sessions())
        if (s.creator == PEK_SESS_CLIENT)
            names.append(s.name);
    return names;
}

} // namespace

// Each test builds its world with prepareControl and then works on one of two levels:
// QoPekTraceSrv, where a run is followed through its signals, or QoPekTraceSrvPriv, where timers,
// slots and the stored rows can be reached directly. The simulated control is shared by the whole
// process, so what a test needs from it is set afresh at its start.
class TstQoPekTraceSrvPriv : public QObject
{
    Q_OBJECT

    std::unique_ptr<HmiTree> m_tree;
    // Made anew by prepareControl and kept here so that tests can search trace lines, the call
    // log, the written file and error details for it.
    QString m_szPassword;

    // A fresh control with the default machine, the password on both sides
    // (in the installation's ini, or in the area named) and an axis X1 that
    // starts moving 2 ms into its timeline.
    void prepareControl(bool bPasswordOnControl = true, const QString& szPasswordArea = QStringLiteral("oem"))
    {
        // The new tree is constructed before reset() destroys an old one. cleanup() has already
        // released the tree of the previous test, so two trees never overlap here.
        m_tree.reset(new HmiTree);
        // A ";" belongs to the password: it is no comment there.
        m_szPassword = QStringLiteral("Gul;") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVERIFY(
            m_tree->writeIni(szPasswordArea, "[installation]\nTraceClientPassword=" + m_szPassword.toLatin1() + "\n"));
        QString szError;
        QVERIFY2(QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError),
                 qPrintable(szError));
        // Left out, the client still finds a password in its ini but the control knows none. The
        // "wrong password" row of startFailures gets its refusal 81B02004 this way.
        if (bPasswordOnControl)
            QoSim::trace().setClientPassword(PEK_SESS_CLIENT, m_szPassword);
        QoSim::trace().setStepDelayMs(1);
        // Four rows per portion make a short recording need several fetches. wholeRun therefore
        // expects three GetDataBin calls, and failedPortionDiscardsTheRun finds exactly 4 rows
        // after the first one. Changing this number changes both.
        QoSim::trace().setPortionRows(4);
        QoSim::motion().setStartPosition(1, 100.0);
        QoSim::motion().rampSpeed(1, 0.002, 600.0, 0.004);
        QoSim::motion().setStatusBits(1, 0.006, 0x8000, true);
    }

private Q_SLOTS:
    // Done once for the whole program, as the log stays on between tests. Tests that compare calls
    // clear the log first, so that calls made while preparing do not count.
    void initTestCase() { QoSim::control().setCallLogEnabled(true); }

    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // the next test does not start with the ini files of the last.
    void cleanup() { m_tree.reset(); }

    // Follows one run from start to file. startCollection returns 0 at once and the rest arrives
    // through signals. The slot writes the file while the session is still open, and afterwards
    // the session must be gone, the calls must be in order and the file must match the golden one
    // byte for byte.
    void wholeRun()
    {
        prepareControl();
        QTemporaryDir out;
        const QString szOut = out.filePath(QStringLiteral("pek_run.xml"));
        QoPekTraceSrv srv;
        QoPekTraceSettings settings = runSettings();
        // Starts at a value that no successful write returns, so a slot that never ran, or that
        // ran with an error, cannot pass as success.
        long lWrite = -1;
        QStringList sessionsInside;
        // Connected before the spy on the same signal. Direct connections run in the order they
        // were made, so once the spy has counted the signal, the write is finished.
        connect(&srv, &QoPekTraceSrv::TraceDataCollected, this, [&](int iError) {
            // Taken inside the slot because the file can be written only while the session exists:
            // writeWithoutSession shows the write failing without one. After the signal the list
            // is empty again.
            sessionsInside = ownSessions();
            if (iError == 0)
                lWrite = srv.WriteTraceDataToFile();
        });
        QSignalSpy collected(&srv, SIGNAL(TraceDataCollected(int)));
        QSignalSpy states(&srv, SIGNAL(TraceStateChange(int)));
        // Cleared after the preparation and after the object is built, so the log begins with the
        // first call that the start itself makes.
        QoSim::control().clearCallLog();
        QStringList trace;
        // The capture spans the start and the whole asynchronous part, so the password search
        // further down sees the lines of the complete run.
        trace = captureTraceTexts([&] {
            QCOMPARE(srv.startCollection(runSettingsFile(), szOut, settings), 0L);
            QVERIFY(srv.getTraceErrorDetails().isEmpty());
            // The wait keeps the event loop turning, without which the timers of the run would not
            // fire. The fetch alone begins 1000 ms after the data are ready, so the limit must
            // stay well above that.
            QTRY_COMPARE_WITH_TIMEOUT(collected.count(), 1, 20000);
        });
        QCOMPARE(collected.at(0).at(0).toInt(), 0);
        QCOMPARE(lWrite, 0L);
        QCOMPARE(sessionsInside, QStringList{QStringLiteral("SessionPek")});
        QVERIFY(ownSessions().isEmpty());
        QList<int> seen;
        for (const QList<QVariant>& args : qAsConst(states))
            seen.append(args.at(0).toInt());
        // The states in the order they came, with no repeats. A run that ends in a fault gives 3,
        // 4 and then 8 instead, see endOfRun_data.
        QCOMPARE(seen, (QList<int>{3, 4, 5}));

        // Order matters here. Old sessions of the client are looked for before a new one is
        // created, the session is stopped before it takes its setups, and both setups are read
        // back after the last portion while it is still open. Three portions of 4 rows hold at
        // most 12 rows. At the end the session is stopped, cleared, closed and then deleted.
        const QStringList expected{
            "QoTraceAdapter::QuerySession ClientPek",
            "QoTraceAdapter::ActiveSessions",
            "QoTraceAdapter::CreateSession ClientPek SessionPek",
            "QoTraceSessConn::Stop SessionPek",
            "QoTraceSessConn::PutCaptureSetup SessionPek",
            "QoTraceSessConn::PutDisplaySetup SessionPek",
            "QoTraceSessConn::Start SessionPek",
            "QoTraceSessConn::GetDataBin SessionPek",
            "QoTraceSessConn::GetDataBin SessionPek",
            "QoTraceSessConn::GetDataBin SessionPek",
            "QoTraceSessConn::GetDisplaySetup SessionPek",
            "QoTraceSessConn::GetCaptureSetup SessionPek",
            "QoTraceSessConn::Stop SessionPek",
            "QoTraceSessConn::ClearData SessionPek",
            "QoTraceSessConn::Close SessionPek",
            "QoTraceAdapter::QuerySession ClientPek",
            "QoTraceAdapter::DeleteSession ClientPek SessionPek",
        };
        QCOMPARE(traceCalls(), expected);

        QFile written(szOut);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QFile golden(QStringLiteral(QOPEK_TEST_DATA_DIR "/trace/run_golden.xml"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        // Compared as raw bytes, so encoding, line ends and attribute order count too. A wanted
        // change of the file format needs a new golden file.
        QCOMPARE(bytes, golden.readAll());
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // A missing tool fails the test instead of skipping it, so the check for well-formed XML
        // cannot drop out unnoticed.
        QVERIFY2(!xmllint.isEmpty(), "xmllint (libxml2-utils) is not installed");
        QProcess lint;
        lint.start(xmllint, {QStringLiteral("--noout"), szOut});
        QVERIFY(lint.waitForFinished(30000));
        // The exit code is 0 when the file parses. The byte comparison alone would also pass if
        // the golden file itself were not well-formed.
        QCOMPARE(lint.exitCode(), 0);

        // The password is in no trace line, no file and no detail.
        QVERIFY(!trace.isEmpty());
        // The list was checked not to be empty first, because this loop would pass on an empty
        // list without testing anything.
        for (const QString& line : qAsConst(trace))
            QVERIFY2(!line.contains(m_szPassword), qPrintable(line));
        QVERIFY(!bytes.contains(m_szPassword.toLatin1()));
        QVERIFY(!QoSim::control().callLog().join(QLatin1Char('\n')).contains(m_szPassword));

        // The finished run has already removed its session, so there is nothing to stop.
        // endsWithoutSession gets the same 13 from the inner class.
        QCOMPARE(srv.stopCollection(), 13L);
    }

    // The old file stays whole whatever fails, and every failure is reported.
    void writeFailures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("diskFull");
        // The target is an existing directory here, and keep.xml is a bystander that must stay
        // untouched. In the next row keep.xml is the target itself.
        QTest::newRow("a folder of the name") << "folder.xml" << false;
        QTest::newRow("the disk fills up") << "keep.xml" << true;
    }

    void writeFailures()
    {
        QFETCH(QString, target);
        QFETCH(bool, diskFull);
        prepareControl();
        QTemporaryDir out;
        const QString szKeep = out.filePath(QStringLiteral("keep.xml"));
        QVERIFY(writeFile(szKeep, "old"));
        // A folder named like the target: neither open nor rename can succeed.
        QVERIFY(QDir().mkpath(out.filePath(QStringLiteral("folder.xml"))));
        QoPekTraceSrv srv;
        QoPekTraceSettings settings = runSettings();
        // Starts at 0, the success value, because an error is expected. If the slot never ran, the
        // comparison below would fail.
        long lWrite = 0;
        connect(&srv, &QoPekTraceSrv::TraceDataCollected, this, [&](int) {
            // As root no permission stops a write; a file size limit does.
            struct rlimit saved;
            // The limit applies to the whole process, so it is saved, lowered and restored inside
            // the slot and touches nothing but this one write.
            getrlimit(RLIMIT_FSIZE, &saved);
            // The default action of SIGXFSZ ends the process. Ignored, it lets the write call fail
            // with an error that the code under test can handle.
            void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
            if (diskFull) {
                struct rlimit small = saved;
                // Lowers the soft limit only. A process without privileges may raise that again up
                // to the hard limit, which the restore below relies on.
                small.rlim_cur = 256;
                setrlimit(RLIMIT_FSIZE, &small);
            }
            lWrite = srv.WriteTraceDataToFile();
            // The limit goes back before the signal handler does. The other way round, a write in
            // between could still end the process.
            setrlimit(RLIMIT_FSIZE, &saved);
            signal(SIGXFSZ, previous);
        });
        QSignalSpy collected(&srv, SIGNAL(TraceDataCollected(int)));
        QCOMPARE(srv.startCollection(runSettingsFile(), out.filePath(target), settings), 0L);
        QTRY_COMPARE_WITH_TIMEOUT(collected.count(), 1, 20000);
        QCOMPARE(lWrite, qopekErrorCode(0x81B01013u));
        QCOMPARE(readFile(szKeep), QByteArray("old"));
        // Neither way of failing may leave a temporary file behind. QDir::Files leaves out the
        // directory folder.xml, so the list is the same for both rows.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.xml")});
    }

    // Without a session nothing is written: the file given at the start stays as it was.
    void writeWithoutSession()
    {
        prepareControl();
        QTemporaryDir out;
        const QString szKeep = out.filePath(QStringLiteral("keep.xml"));
        QVERIFY(writeFile(szKeep, "old"));
        QoPekTraceSrvPriv priv;
        QoPekTraceSettings settings = runSettings();
        // A start with a missing settings file hands over the output path but ends without a
        // session, which is the state this test needs.
        QCOMPARE(priv.startTrace(QStringLiteral(QOPEK_TEST_DATA_DIR "/trace/missing.xml"), szKeep, settings), 2L);
        QVERIFY(!priv.sessionConnection());
        QCOMPARE(priv.WriteTraceDataToFile(), qopekErrorCode(0x81B01013u));
        QCOMPARE(readFile(szKeep), QByteArray("old"));
    }

    // The rows of the file: first in full, the others without unchanged values
    // unless a time signal is recorded, the last once more in full.
    void recordedRows_data()
    {
        QTest::addColumn<bool>("timeSignal");
        QTest::addColumn<QVector<QVector<double>>>("rows");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("no rows") << false << QVector<QVector<double>>{} << QStringList{};
        // A single row is both the first and the last, so it is written by both rules and appears
        // twice.
        QTest::newRow("one row: twice in full") << false << QVector<QVector<double>>{{1.5, 2}}
                                                << QStringList{"  <rec time=\"0.00000000\"  f1=\"1.5\" f2=\"2\" />",
                                                               "  <rec time=\"0.00000000\"  f1=\"1.5\" f2=\"2\" />"};
        // Row 1 changes only f2, from 2 to 3. Row 2 changes nothing and gets no line, so 0.008 is
        // absent. Row 3 changes f1 to 4 and then, as the last row, comes once more in full with
        // the same time 0.012.
        QTest::newRow("unchanged values left out")
            << false << QVector<QVector<double>>{{1, 2}, {1, 3}, {1, 3}, {4, 3}}
            << QStringList{"  <rec time=\"0.00000000\"  f1=\"1\" f2=\"2\" />",
                           "  <rec time=\"0.00400000\"  f2=\"3\" />", "  <rec time=\"0.01200000\"  f1=\"4\" />",
                           "  <rec time=\"0.01200000\"  f1=\"4\" f2=\"3\" />"};
        // f1 stays 1 in the second row and is written all the same, because the settings contain a
        // time signal. The last row is still repeated, so 0.004 appears twice.
        QTest::newRow("a time signal: every row in full")
            << true << QVector<QVector<double>>{{1, 2}, {1, 3}}
            << QStringList{"  <rec time=\"0.00000000\"  f1=\"1\" f2=\"2\" />",
                           "  <rec time=\"0.00400000\"  f1=\"1\" f2=\"3\" />",
                           "  <rec time=\"0.00400000\"  f1=\"1\" f2=\"3\" />"};
    }

    // Starts a real trace for its session and setups but feeds the rows by hand. The test body
    // runs no event loop before it writes, so no portion fetched by a timer mixes with them.
    void recordedRows()
    {
        QFETCH(bool, timeSignal);
        QFETCH(QVector<QVector<double>>, rows);
        QFETCH(QStringList, lines);
        prepareControl();
        QTemporaryDir out;
        QString szSettings = QString::fromUtf8(readFile(runSettingsFile()));
        // QString::replace changes nothing when the text is not found, so the settings file must
        // contain this closing tag in exactly this spelling for the time signal to get in.
        if (timeSignal)
            szSettings.replace(QStringLiteral("</traceCaptureSetup>"),
                               QStringLiteral("  <traceSignal id=\"4\" name=\"%Tcycle\"/>\n</traceCaptureSetup>"));
        const QString szSettingsFile = out.filePath(QStringLiteral("settings.xml"));
        QVERIFY(writeFile(szSettingsFile, szSettings.toUtf8()));
        const QString szOut = out.filePath(QStringLiteral("rows.xml"));
        QoPekTraceSrvPriv priv;
        QoPekTraceSettings settings = runSettings();
        QCOMPARE(priv.startTrace(szSettingsFile, szOut, settings), 0L);
        QVector<QVector<QVariant>> values;
        QVector<double> times;
        QVector<QVector<unsigned char>> ids;
        for (int r = 0; r < rows.size(); ++r) {
            values.append({rows.at(r).at(0), rows.at(r).at(1)});
            times.append(0.004 * r);
            // The signal ids become the attribute names, which is why the expected lines show f1
            // and f2 for columns 0 and 1.
            ids.append({1, 2});
        }
        priv.addTraceData(values, times, ids);
        QCOMPARE(priv.WriteTraceDataToFile(), 0L);
        const QStringList written = QString::fromLatin1(readFile(szOut)).split(QLatin1Char('\n'));
        const int iFrame = written.indexOf(QStringLiteral(" <dataFrame>"));
        QVERIFY(iFrame > 0);
        // The offset 3 skips the dataFrame line and the two lines after it. One line more than
        // expected is taken, and it must be the closing tag, which proves that no further record
        // follows. With no rows that tag is all that is compared.
        QCOMPARE(written.mid(iFrame + 3, lines.size() + 1), lines + QStringList{" </dataFrame>"});
    }

    // Characters XML cannot hold reach the file as U+FFFD, each one traced;
    // what ISO 8859-1 cannot hold becomes a character reference.
    void charactersXmlCannotHold()
    {
        prepareControl();
        QTemporaryDir out;
        const QString szOut = out.filePath(QStringLiteral("chars.xml"));
        QoPekTraceSrv srv;
        QoPekTraceSettings settings = runSettings();
        // A control character, a lone high surrogate and the noncharacter U+FFFE are the three
        // that XML rules out. The fourth text is valid: U+1F600 takes two QChars but must become
        // one reference, 128512, while "é" fits as the byte E9.
        settings.m_szMarker_legendTexts =
            QStringList{QStringLiteral("a\u0001b"), QString(QChar(0xD800)) + QStringLiteral("c"),
                        QStringLiteral("d") + QChar(0xFFFE) + QStringLiteral("e"), QStringLiteral("\U0001F600\u00e9")};
        long lWrite = -1;
        connect(&srv, &QoPekTraceSrv::TraceDataCollected, this, [&](int) { lWrite = srv.WriteTraceDataToFile(); });
        QSignalSpy collected(&srv, SIGNAL(TraceDataCollected(int)));
        const QStringList trace = captureTraceTexts([&] {
            QCOMPARE(srv.startCollection(runSettingsFile(), szOut, settings), 0L);
            QTRY_COMPARE_WITH_TIMEOUT(collected.count(), 1, 20000);
        });
        QCOMPARE(lWrite, 0L);
        const QByteArray bytes = readFile(szOut);
        for (const char* legend : {"legendText=\"a&#65533;b\"", "legendText=\"&#65533;c\"", "legendText=\"d&#65533;e\"",
                                   "legendText=\"&#128512;\xe9\""})
            QVERIFY2(bytes.contains(legend), legend);
        // Three forbidden characters give three trace lines. The fourth text must add none,
        // although part of it is written as a reference.
        QCOMPARE(trace.filter(QStringLiteral("cannot stand in XML")).size(), 3);
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        QVERIFY2(!xmllint.isEmpty(), "xmllint (libxml2-utils) is not installed");
        QProcess lint;
        lint.start(xmllint, {QStringLiteral("--noout"), szOut});
        QVERIFY(lint.waitForFinished(30000));
        QCOMPARE(lint.exitCode(), 0);
    }

    void startFailures_data()
    {
        // A row fails in one of two ways: by a code injected into a named call, or by a real state
        // such as a missing file, an unknown drive, a password mismatch or a rate that the control
        // refuses.
        QTest::addColumn<QString>("call"); // the call that fails, with its code
        QTest::addColumn<long>("code");
        QTest::addColumn<QString>("file");     // empty: the run's settings file
        QTest::addColumn<long>("drive");       // 0: X1
        QTest::addColumn<double>("driveRate"); // 0: the run's
        QTest::addColumn<QString>(
            "password"); // the installation area that holds it; empty: the control does not know it
        QTest::addColumn<long>("result");
        QTest::addColumn<QString>("details"); // start of the details; empty: none at all

        const QString none;
        QTest::newRow("session refused") << "QoTraceAdapter::CreateSession" << qopekErrorCode(0x81B02001u) << none << 0L
                                         << 0.0 << "oem" << 1L << "81B02001\nTrace service error 0x81B02001\n";
        QTest::newRow("wrong password") << none << 0L << none << 0L << 0.0 << "" << 1L << "81B02004\n";
        // The control knows the password and the client's user ini holds it, yet the refusal is
        // the same as for a wrong password. An entry in the user area alone does not count.
        QTest::newRow("password in the user's ini only")
            << none << 0L << none << 0L << 0.0 << "user" << 1L << "81B02004\n";
        QTest::newRow("settings file missing") << none << 0L << "missing.xml" << 0L << 0.0 << "oem" << 2L << none;
        QTest::newRow("drive not resolved") << none << 0L << none << 0x999L << 0.0 << "oem" << 15L << none;
        // The result depends on the code of the refused capture setup: 81B02542 and 81B0248C give
        // 14, another code such as 81B0220C gives 4.
        QTest::newRow("capture: time slice") << "QoTraceSessConn::PutCaptureSetup" << qopekErrorCode(0x81B02542u)
                                             << none << 0L << 0.0 << "oem" << 14L << "81B02542\n";
        QTest::newRow("capture: servo and IPO") << "QoTraceSessConn::PutCaptureSetup" << qopekErrorCode(0x81B0248Cu)
                                                << none << 0L << 0.0 << "oem" << 14L << "81B0248C\n";
        QTest::newRow("capture: other") << "QoTraceSessConn::PutCaptureSetup" << qopekErrorCode(0x81B0220Cu) << none
                                        << 0L << 0.0 << "oem" << 4L << "81B0220C\n";
        // Nothing is injected here. The simulated control itself refuses the rate 0.0002, and its
        // answer adds a second line with the offset to the details.
        QTest::newRow("capture: the control refuses the rate")
            << none << 0L << none << 0L << 0.0002 << "oem" << 14L << "81B02542\nCapture setup refused at offset ";
        QTest::newRow("display") << "QoTraceSessConn::PutDisplaySetup" << qopekErrorCode(0x81B01021u) << none << 0L
                                 << 0.0 << "oem" << 5L << "81B01021\n";
        QTest::newRow("start") << "QoTraceSessConn::Start" << qopekErrorCode(0x81B02006u) << none << 0L << 0.0 << "oem"
                               << 8L << "81B02006\n";
    }

    void startFailures()
    {
        QFETCH(QString, call);
        QFETCH(long, code);
        QFETCH(QString, file);
        QFETCH(long, drive);
        QFETCH(double, driveRate);
        QFETCH(QString, password);
        QFETCH(long, result);
        QFETCH(QString, details);

        // An empty area name stands for a password that the control does not know. The ini is then
        // still written to "oem", so the client has one to send.
        prepareControl(!password.isEmpty(), password.isEmpty() ? QStringLiteral("oem") : password);
        // The fault strikes once. endsWithoutSession shows this: the first stop is refused and the
        // next one succeeds.
        if (!call.isEmpty())
            QoSim::control().injectFault(call, code, 1);
        QoPekTraceSrv srv;
        QSignalSpy collected(&srv, SIGNAL(TraceDataCollected(int)));
        QoPekTraceSettings settings = runSettings();
        if (drive)
            settings.m_lDriveHdl = drive;
        if (driveRate > 0.0)
            settings.m_dDriveSampleRate = driveRate;
        const QString szFile =
            file.isEmpty() ? runSettingsFile() : QStringLiteral(QOPEK_TEST_DATA_DIR "/trace/") + file;
        QTemporaryDir out;
        QCOMPARE(srv.startCollection(szFile, out.filePath(QStringLiteral("x.xml")), settings), result);
        // Details are compared by their beginning, since the text after the code may say more. An
        // empty expectation is stricter and demands that there are no details at all.
        if (details.isEmpty())
            QCOMPARE(srv.getTraceErrorDetails(), QString());
        else
            QVERIFY2(srv.getTraceErrorDetails().startsWith(details), qPrintable(srv.getTraceErrorDetails()));
        QVERIFY(!srv.getTraceErrorDetails().contains(m_szPassword));
        // A start that fails after creating its session must also remove it again, as in the rows
        // for capture, display and start.
        QVERIFY(ownSessions().isEmpty());
        QCOMPARE(srv.stopCollection(), 13L);
        QTest::qWait(50); // nothing may arrive later
        QCOMPARE(collected.count(), 0);
    }

    void noAdapter()
    {
        prepareControl();
        // The fault carries 0x81B03002, but the details report 81B02002 with its text. The code
        // from getObject is therefore not the one passed on.
        QoSim::control().injectFault(QStringLiteral("QoTraceAdapter::getObject"), qopekErrorCode(0x81B03002u), 1);
        QoPekTraceSrv srv;
        QoPekTraceSettings settings = runSettings();
        QCOMPARE(srv.startCollection(runSettingsFile(), QStringLiteral("x.xml"), settings), 1L);
        QCOMPARE(srv.getTraceErrorDetails(),
                 QStringLiteral("81B02002\nE_TRACE_NO_SESSIONS(0x81B02002) : No sessions currently exist"));
    }

    void endOfRun_data()
    {
        QTest::addColumn<bool>("fault");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<QList<int>>("events"); // collected error as -100 - error, states as they come
        // The error 11 is stored as -100 - 11 = -111, which no state number can be mistaken for.
        // The collected signal must come before the state 8.
        QTest::newRow("fault while recording") << true << QString() << 11 << QList<int>{3, 4, -111, 8};
        // State 5 is still reached, because the recording itself succeeded. The error 9 follows
        // from the first fetch.
        QTest::newRow("first portion fails")
            << false << "QoTraceSessConn::GetDataBin" << 9 << QList<int>{3, 4, 5, -109};
    }

    void endOfRun()
    {
        QFETCH(bool, fault);
        QFETCH(QString, call);
        QFETCH(int, error);
        QFETCH(QList<int>, events);
        prepareControl();
        QoSim::trace().setFaultOnNextRecording(fault);
        if (!call.isEmpty())
            QoSim::control().injectFault(call, qopekErrorCode(0x81B02344u), 1);
        QoPekTraceSrv srv;
        QList<int> seen;
        // Both signals append to one list, so their order relative to each other is tested. Two
        // separate spies would lose it.
        connect(&srv, &QoPekTraceSrv::TraceDataCollected, this, [&](int e) { seen.append(-100 - e); });
        connect(&srv, &QoPekTraceSrv::TraceStateChange, this, [&](int s) { seen.append(s); });
        QoPekTraceSettings settings = runSettings();
        QTemporaryDir out;
        QCOMPARE(srv.startCollection(runSettingsFile(), out.filePath(QStringLiteral("x.xml")), settings), 0L);
        QTRY_VERIFY_WITH_TIMEOUT(seen.contains(-100 - error), 20000);
        // The wait ends as soon as the error has been seen. A state that belongs after it, such as
        // 8, must have arrived by then too.
        QCOMPARE(seen, events);
        // The interface pointer refers to the base class. The cast down is valid only because the
        // object behind it is a QoPekTraceSrvSignalInfos, and it gives access to the stored rows.
        auto* pStore = static_cast<QoPekTraceSrvSignalInfos*>(srv.getTraceDataIfcPtr());
        QVERIFY(pStore->m_vecLogData.isEmpty());
        QCOMPARE(srv.getTraceDataIfcPtr(), static_cast<QoPekTraceData*>(pStore));
    }

    // The fetch goes in portions: 1000 ms after the data are ready, 100 ms
    // between portions, 10 ms to the end. A failed portion discards the
    // portions before it, and the run has no results: not those of the run before.
    void failedPortionDiscardsTheRun()
    {
        prepareControl();
        QTemporaryDir out;
        QoPekTraceSrvPriv priv;
        QSignalSpy ready(&priv, SIGNAL(TraceDataIsReady(QoPekTraceSrv::ePEKError)));
        QoPekTraceSettings settings = runSettings();
        settings.m_iSpeedSignalId = 0;
        QCOMPARE(priv.startTrace(runSettingsFile(), out.filePath(QStringLiteral("a.xml")), settings), 0L);
        QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 20000);
        QCOMPARE(ready.at(0).at(0).toInt(), 0);
        QString szUnit;
        // Makes sure that the first run left a real value. Otherwise the dashes at the end would
        // prove nothing about discarding it.
        QVERIFY(priv.getTraceData(QoPekTraceData::PEK_SPEED_EXCEED, szUnit).toString() != QLatin1String("-----"));

        QoSim::motion().rampSpeed(1, QoSim::motion().now(), 0.0, 0.0); // the next run triggers afresh
        QCOMPARE(priv.startTrace(runSettingsFile(), out.filePath(QStringLiteral("b.xml")), settings), 0L);
        // The axis was brought to a standstill before the start and moves off again 2 ms later, so
        // the trigger falls within the new run.
        QoSim::motion().rampSpeed(1, QoSim::motion().now() + 0.002, 600.0, 0.004);
        QTRY_VERIFY_WITH_TIMEOUT(priv.fetchTimer().isActive(), 20000);
        QCOMPARE(priv.fetchTimer().interval(), 1000);
        // The steps one by one: the first portion arrives, the second fails.
        priv.fetchTimer().stop();
        priv.slot_waitForDataIsAccessible();
        QCOMPARE(priv.m_vecLogData.size(), 4);
        QCOMPARE(priv.fetchTimer().interval(), 100);
        // Injected only after the first portion has arrived, so that there are rows to discard
        // when the second one fails.
        QoSim::control().injectFault(QStringLiteral("QoTraceSessConn::GetDataBin"), qopekErrorCode(0x81B02344u), 1);
        priv.fetchTimer().stop();
        priv.slot_waitForDataIsAccessible();
        QVERIFY(priv.m_vecLogData.isEmpty());
        QVERIFY(priv.m_vecLogTime.isEmpty());
        // A failed fetch ends along the same path as a complete one, through the short timer. That
        // timer is left running here and leads to the second signal, with error 9.
        QCOMPARE(priv.fetchTimer().interval(), 10);
        QTRY_COMPARE(ready.count(), 2);
        QCOMPARE(ready.at(1).at(0).toInt(), 9);
        for (int id = 0; id <= 25; ++id)
            QCOMPARE(priv.getTraceData(id, szUnit).toString(), QStringLiteral("-----"));
    }

    // A new run within the second after the last one's data were ready is not ended by its timers.
    void newRunKeepsNoTimerOfTheLast()
    {
        prepareControl();
        QTemporaryDir out;
        QoPekTraceSrvPriv priv;
        QSignalSpy ready(&priv, SIGNAL(TraceDataIsReady(QoPekTraceSrv::ePEKError)));
        QoPekTraceSettings settings = runSettings();
        QCOMPARE(priv.startTrace(runSettingsFile(), out.filePath(QStringLiteral("a.xml")), settings), 0L);
        // An active timer means that the first run is in its 1000 ms pause before the fetch, just
        // when the new start has to stop it.
        QTRY_VERIFY_WITH_TIMEOUT(priv.fetchTimer().isActive(), 20000);
        // The axis keeps its speed: the new run waits for its trigger.
        QCOMPARE(priv.startTrace(runSettingsFile(), out.filePath(QStringLiteral("b.xml")), settings), 0L);
        // 1500 ms is longer than the 1000 ms of the old timer, so a timer left over would have
        // fired and ended the new run by now.
        QVERIFY(!ready.wait(1500));
        QCOMPARE(ownSessions(), QStringList{QStringLiteral("SessionPek")});
        QVERIFY(priv.sessionConnection());
    }

    // The ends of a run that find no session, and a stop the service refuses.
    void endsWithoutSession()
    {
        prepareControl();
        QoPekTraceSrvPriv priv;
        QSignalSpy ready(&priv, SIGNAL(TraceDataIsReady(QoPekTraceSrv::ePEKError)));
        priv.slot_dataIsFullyAccessible(); // the data complete, the session gone
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.at(0).at(0).toInt(), 11);
        QCOMPARE(priv.stopTrace(), 13L);
        QCOMPARE(priv.createSession(), 0L);
        // A refused stop gives 12 and keeps the session, so it can be tried again: the second call
        // returns 0 and not the 13 for a missing session.
        QoSim::control().injectFault(QStringLiteral("QoTraceSessConn::Stop"), qopekErrorCode(0x81B02006u), 1);
        QCOMPARE(priv.stopTrace(), 12L);
        QCOMPARE(priv.stopTrace(), 0L);
        priv.reset();
    }

    void sessionName_data()
    {
        QTest::addColumn<QStringList>("others"); // "name creator"
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("queried");
        // The last column tells whether createSession has to query its own sessions. That is
        // expected where another client's session is present, and not where the control is empty
        // or its own sessions were deleted before.
        QTest::newRow("none") << QStringList() << "SessionPek" << false;
        QTest::newRow("other client owns the name") << QStringList{"SessionPek Other"} << "SessionPek_1" << true;
        QTest::newRow("other client owns the longer name") << QStringList{"SessionPek_1 Other"} << "SessionPek" << true;
        // The comparison of names respects case: "sessionpek" does not collide with "SessionPek".
        QTest::newRow("unrelated names") << QStringList{"Trace Other", "sessionpek Other"} << "SessionPek" << true;
        QTest::newRow("the last one decides")
            << QStringList{"MySessionPek Other", "SessionPek Other"} << "SessionPek_1" << true;
        QTest::newRow("own sessions do not count")
            << QStringList{"SessionPek ClientPek", "SessionPek_1 ClientPek"} << "SessionPek" << false;
    }

    void sessionName()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, name);
        QFETCH(bool, queried);
        prepareControl();
        for (const QString& other : qAsConst(others)) {
            // Name and creator are divided at the space, so neither may contain one in the table.
            const QStringList parts = other.split(QLatin1Char(' '));
            QoSim::trace().addSession(parts.at(0), parts.at(1));
        }
        QoPekTraceSrvPriv priv;
        if (others.join(QString()).contains(PEK_SESS_CLIENT))
            priv.deletePekSessions(); // as every start does first
        // Cleared after the deletion, which itself queries the sessions of ClientPek and would
        // otherwise make "queried" true.
        QoSim::control().clearCallLog();
        QCOMPARE(priv.createSession(), 0L);
        QVERIFY(priv.sessionConnection());
        QCOMPARE(priv.sessionConnection()->sessionName(), name);
        QCOMPARE(traceCalls().contains(QStringLiteral("QoTraceAdapter::QuerySession ClientPek")), queried);
        priv.reset();
        QStringList foreign;
        for (const QoSim::TraceSessionInfo& s : QoSim::trace().sessions())
            foreign.append(s.name + QLatin1Char(' ') + s.creator);
        QStringList expectedLeft;
        for (const QString& other : qAsConst(others))
            if (!other.endsWith(PEK_SESS_CLIENT))
                expectedLeft.append(other);
        // reset() must take away the session created here and nothing else. The sessions of other
        // clients are still there in their old order.
        QCOMPARE(foreign, expectedLeft);
    }

    void settingsAsRead()
    {
        prepareControl();
        QoPekTraceSrvPriv priv;
        QoPekTraceSettings settings = runSettings();
        // With this flag off, the same file starts without an error, as wholeRun shows. With it
        // on, the result is 4, the one startFailures expects for a capture setup refused for
        // another reason.
        settings.m_bDontReplaceSettings = true;
        // The file's example addresses reach the control unchanged, which refuses them.
        QCOMPARE(priv.startTrace(runSettingsFile(), QStringLiteral("x.xml"), settings), 4L);
        QVERIFY(priv.getErrorDetails().startsWith(QStringLiteral("81B0227F\n")));
    }
};

// Timers and signals need an event loop but no windows, so the tests run without a display.
QTEST_GUILESS_MAIN(TstQoPekTraceSrvPriv)
#include "tst_qopektracesrvpriv.moc"
