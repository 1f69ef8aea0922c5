// Reading and rewriting the setups of trace settings files for the test's
// drive, axis, rates, time and trigger.

#include "hmitree.h"
#include "qopektracesettings.h"
#include "trace/qopektracesrvpriv_p.h"

#include <qosimdrives.h>
#include <qosimmachine.h>
#include <qosimtrace.h>

#include <QDir>
#include <QtTest>

#include <cmath>

namespace {

// One setup holds every text the rewriting touches. The drive number 0000000 and the axis index 0
// are placeholders, and the start level 10 differs from the stop level 1, so an edit of one level
// leaves the other alone. The closing quote belongs to each search text, because level="1 would
// also match level="10".
const QString kBase = QStringLiteral(
    "<traceCaptureSetup><session sessionName=\"X\"/>"
    "<rates driveSampleRate1=\"0.000125\" servoSampleRate=\"0.001\" ipo1SampleRate=\"0.002\" ipo2SampleRate=\"0.002\"/>"
    "<recording timeLimit=\"1\" capacity=\"8000\"/>"
    "<startTrigger useStartTrigger=\"true\" signal=\"1\" mode=\"outsideRange\" level=\"10\" level2=\"-10\" "
    "delay=\"0\"/>"
    "<stopTrigger signal=\"1\" mode=\"less\" level=\"1\"/>"
    "<traceSignal id=\"1\" name=\"/DRIVE/SERVO/r63[0000000, 0, 0]\"/>"
    "<traceSignal id=\"2\" name=\"/Nck/!SD/nckServoDataActPos1stEnc64[u1, 0]\"/>"
    "</traceCaptureSetup>");

// The default machine's drive of axis X1: bus 3, address 3, object 2.
constexpr long kDriveX1 = 0x1000002;

// Replaces every occurrence of the text in a copy of kBase. A text that kBase does not hold gives
// the unchanged setup without any error, so the first argument must match it to the letter, blanks
// included.
QString variant(const QString& from, const QString& to)
{
    QString s = kBase;
    s.replace(from, to);
    return s;
}

// Returns the outcome instead of checking it here, because QVERIFY leaves only the function it
// stands in. The callers wrap the call in QVERIFY so that the test itself stops.
bool loadDefaultMachine()
{
    QString szError;
    const bool bOk = QoSim::loadMachine(QStringLiteral(QOPEK_SOURCE_DIR "/data/sim/machine.xml"), &szError);
    if (!bOk)
        qWarning("%s", qPrintable(szError));
    return bOk;
}

} // namespace

// The expected setups are written as text and compared whole, so a rewrite that touches anything
// beyond the listed places fails as well. The tests that resolve a drive handle load the default
// machine first; those for the sample rate, the attributes and the file reading work without it.
class TstQoPekTraceSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row changes a few settings and lists the edits they must cause in the capture setup. A
    // zero level or time limit, encoder 0 and memory -1 stand for "nothing wanted" and leave the
    // matching text as it is.
    void replaceSettings_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("ncgl");
        QTest::addColumn<bool>("dirPositive");
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("level2");
        // When false, the level2 column is ignored and the negated level is written instead. The
        // row with level 2.5 and level2 9 expects -2.5, not 9.
        QTest::addColumn<bool>("useLevel2");
        // The record holds milliseconds and the file holds seconds, so 200 must come out as 0.2.
        QTest::addColumn<double>("delayMs");
        QTest::addColumn<double>("timeLimit");
        QTest::addColumn<int>("memory");
        QTest::addColumn<bool>("hla");
        QTest::addColumn<int>("encoder");
        QTest::addColumn<long>("handle");
        QTest::addColumn<bool>("ignoreStartTrigger");
        QTest::addColumn<long>("result");
        // Edits run in list order on the text the earlier ones left, and each one replaces all
        // occurrences. An old text must therefore be specific enough not to hit the result of
        // another edit.
        QTest::addColumn<QStringList>("edits"); // "old=>new" on the input, beyond drive, axis, session and rates

        const QString in = kBase;
        const auto row = [&](const char* name, const QString& input, bool ncgl, bool dir, double level, double level2,
                             bool useLevel2, double delay, double limit, int memory, bool hla, int enc, long handle,
                             bool ignore, long result, const QStringList& edits) {
            QTest::newRow(name) << input << ncgl << dir << level << level2 << useLevel2 << delay << limit << memory
                                << hla << enc << handle << ignore << result << edits;
        };
        row("drive test, level 0: trigger kept", in, false, true, 0, 0, false, 0, 0, -1, false, 0, kDriveX1, false, 0,
            {});
        row("level 2.5, level2 negated", in, false, true, 2.5, 9, false, 0, 0, -1, false, 0, kDriveX1, false, 0,
            {"level=\"10\"=>level=\"2.5\"", "level2=\"-10\"=>level2=\"-2.5\""});
        // The new level goes to every level attribute that holds the same value as the first one.
        // With the stop trigger also at 10, both become 2.5; with the stop trigger at 1, as in the
        // row above, it stays 1.
        row("every equal level, the stop trigger's too",
            variant("mode=\"less\" level=\"1\"", "mode=\"less\" level=\"10\""), false, true, 2.5, 0, false, 0, 0, -1,
            false, 0, kDriveX1, false, 0,
            {"level=\"10\" level2=\"-10\"=>level=\"2.5\" level2=\"-2.5\"",
             "mode=\"less\" level=\"10\"=>mode=\"less\" level=\"2.5\""});
        row("level2 of the record", in, false, true, 2.5, 0.5, true, 0, 0, -1, false, 0, kDriveX1, false, 0,
            {"level=\"10\"=>level=\"2.5\"", "level2=\"-10\"=>level2=\"0.5\""});
        // For NC-GL the wanted level is raised to at least 0.1; the start trigger gets twice that
        // and the stop trigger gets it once. Here 0.05 becomes 0.1, giving 0.2 and 0.1. The level2
        // attribute is not written in this case.
        row("NC-GL, positive, small level raised", in, true, true, 0.05, 0, false, 0, 0, -1, false, 0, kDriveX1, false,
            0,
            {"mode=\"outsideRange\" level=\"10\"=>mode=\"greater\" level=\"0.2\"",
             "mode=\"less\" level=\"1\"=>mode=\"less\" level=\"0.1\""});
        // The limit applies to the signed value, not to its size: -3 is below 0.1 and becomes 0.1,
        // so the start level is -0.2 and not -6. The negative direction then turns both signs and
        // swaps the modes less and greater.
        row("NC-GL, negative level, negative direction", in, true, false, -3, 0, false, 0, 0, -1, false, 0, kDriveX1,
            false, 0,
            {"mode=\"outsideRange\" level=\"10\"=>mode=\"less\" level=\"-0.2\"",
             "mode=\"less\" level=\"1\"=>mode=\"greater\" level=\"-0.1\""});
        // Above the minimum the level counts in full: 2 gives 4 for the start trigger and 2 for
        // the stop trigger.
        row("NC-GL, level 2", in, true, true, 2, 0, false, 0, 0, -1, false, 0, kDriveX1, false, 0,
            {"mode=\"outsideRange\" level=\"10\"=>mode=\"greater\" level=\"4\"",
             "mode=\"less\" level=\"1\"=>mode=\"less\" level=\"2\""});
        // The anQOTrace signal in the setup is enough to keep the stop trigger, although that
        // trigger still refers to signal 1. The start trigger is rewritten all the same.
        row("NC-GL, stop trigger on the test variable kept",
            variant("</traceCaptureSetup>",
                    "<traceSignal id=\"3\" name=\"/Nck/State/anQOTrace[u1, 1]\"/></traceCaptureSetup>"),
            true, true, 2, 0, false, 0, 0, -1, false, 0, kDriveX1, false, 0,
            {"mode=\"outsideRange\" level=\"10\"=>mode=\"greater\" level=\"4\""});
        // A setup without a stop trigger is no error: the start trigger is rewritten and the
        // result stays 0.
        row("NC-GL, no stop trigger", variant("<stopTrigger signal=\"1\" mode=\"less\" level=\"1\"/>", ""), true, true,
            2, 0, false, 0, 0, -1, false, 0, kDriveX1, false, 0,
            {"mode=\"outsideRange\" level=\"10\"=>mode=\"greater\" level=\"4\""});
        // The mode atBitmask shields both triggers from the NC-GL rewriting, even with a level
        // given. The delay is handled apart from this and is still written.
        row("bit mask trigger kept, delay written", variant("outsideRange", "atBitmask"), true, true, 2.5, 0, false,
            200, 0, -1, false, 0, kDriveX1, false, 0, {"delay=\"0\"=>delay=\"0.2\""});
        // An rpa signal anywhere in the setup turns the start mode into valueChanged, though the
        // trigger itself names signal 1. The levels follow the ordinary rule, 2.5 and -2.5.
        row("R parameter: value changed",
            variant("</traceCaptureSetup>",
                    "<traceSignal id=\"3\" name=\"/Channel/!RP/rpa[u1, 10]\"/></traceCaptureSetup>"),
            false, true, 2.5, 0, false, 0, 0, -1, false, 0, kDriveX1, false, 0,
            {"mode=\"outsideRange\"=>mode=\"valueChanged\"", "level=\"10\"=>level=\"2.5\"",
             "level2=\"-10\"=>level2=\"-2.5\""});
        // Level 0 ends the trigger handling before the mode is looked at, so the signal has no
        // effect here.
        row("R parameter, level 0: nothing",
            variant("</traceCaptureSetup>",
                    "<traceSignal id=\"3\" name=\"/Channel/!RP/rpa[u1, 10]\"/></traceCaptureSetup>"),
            false, true, 0, 0, false, 0, 0, -1, false, 0, kDriveX1, false, 0, {});
        row("delay in ms written in s", in, false, true, 0, 0, false, 200, 0, -1, false, 0, kDriveX1, false, 0,
            {"delay=\"0\"=>delay=\"0.2\""});
        // A new time limit also sets the capacity to 0, with or without a memory limit.
        row("time limit, no memory limit", in, false, true, 0, 0, false, 0, 4, -1, false, 0, kDriveX1, false, 0,
            {"timeLimit=\"1\"=>timeLimit=\"4\"", "capacity=\"8000\"=>capacity=\"0\""});
        // The file needs 8000 values for 1 s, so 4 s need 32000. With 16000 allowed, the drive
        // rate must be twice as coarse: 0.000125 becomes 0.00025. This needs the old capacity and
        // time, so the rate has to be worked out before both are overwritten.
        row("time limit beyond the memory: coarser drive rate", in, false, true, 0, 0, false, 0, 4, 16000, false, 0,
            kDriveX1, false, 0,
            {"timeLimit=\"1\"=>timeLimit=\"4\"", "capacity=\"8000\"=>capacity=\"0\"",
             "driveSampleRate1=\"0.000125\"=>driveSampleRate1=\"0.00025\""});
        row("hydraulic drive", in, false, true, 0, 0, false, 0, 0, -1, true, 0, kDriveX1, false, 0,
            {"/DRIVE/SERVO/=>/DRIVE/HLA/"});
        row("second encoder", in, false, true, 0, 0, false, 0, 0, -1, false, 2, kDriveX1, false, 0,
            {"1stEnc64=>2ndEnc64"});
        // The name is found regardless of case, but it is replaced by the spelling with small and
        // capital letters, not by capitals.
        row("second encoder, name in capitals", variant("nckServoDataActPos1stEnc64", "NCKSERVODATAACTPOS1STENC64"),
            false, true, 0, 0, false, 0, 0, -1, false, 2, kDriveX1, false, 0,
            {"NCKSERVODATAACTPOS1STENC64=>nckServoDataActPos2ndEnc64"});
        row("start trigger switched off by the ini", in, false, true, 0, 0, false, 0, 0, -1, false, 0, kDriveX1, true,
            0, {"useStartTrigger=\"true\"=>useStartTrigger=\"false\""});
        // Level, delay and time limit are given but must not reach the text, because the unknown
        // handle ends the rewriting first. The ini step has already run by then.
        row("unknown drive: 15, only the ini step", in, false, true, 2.5, 0, false, 200, 4, -1, false, 0, 0x999, true,
            15, {"useStartTrigger=\"true\"=>useStartTrigger=\"false\""});
        // These two swaps come before the drive is looked up as well, so a result of 15 does not
        // mean that the texts are untouched.
        row("unknown drive: HLA and encoder still swapped", in, false, true, 0, 0, false, 0, 0, -1, true, 2, 0x999,
            false, 15, {"/DRIVE/SERVO/=>/DRIVE/HLA/", "1stEnc64=>2ndEnc64"});
    }

    // Builds the expected text from the input and the edits of the row, then compares it with what
    // replaceSettings made of the same input.
    void replaceSettings()
    {
        QFETCH(QString, input);
        QFETCH(bool, ncgl);
        QFETCH(bool, dirPositive);
        QFETCH(double, level);
        QFETCH(double, level2);
        QFETCH(bool, useLevel2);
        QFETCH(double, delayMs);
        QFETCH(double, timeLimit);
        QFETCH(int, memory);
        QFETCH(bool, hla);
        QFETCH(int, encoder);
        QFETCH(long, handle);
        QFETCH(bool, ignoreStartTrigger);
        QFETCH(long, result);
        QFETCH(QStringList, edits);

        HmiTree tree;
        // The ini entry has to be in place before replaceSettings runs, as that call is what
        // reacts to it.
        if (ignoreStartTrigger)
            QVERIFY(tree.writeIni(QStringLiteral("user"), "[debug]\nIgnoreStartTrigger=1\n"));
        QVERIFY(loadDefaultMachine());
        QoPekTraceSettings s;
        s.m_lDriveHdl = handle;
        // Equal to the rate in kBase, so the common edits below need no entry for it. The servo
        // and interpolator rates differ from the file on purpose, which makes their rewriting
        // visible.
        s.m_dDriveSampleRate = 0.000125;
        s.m_dServoSampleRate = 0.002;
        s.m_dIpoSampleRate = 0.004;
        s.m_dTimeLimit = timeLimit;
        s.m_iMemoryLimit = memory;
        s.m_bIsNcGl = ncgl;
        s.m_bDirIsPositive = dirPositive;
        s.m_dTriggerLevel = level;
        s.m_dTriggerLevel2 = level2;
        s.m_bUseTriggerLevel2 = useLevel2;
        s.m_dStartTriggerDelay = delayMs;
        s.m_bIsHLADrive = hla;
        s.m_iEncChoice = encoder;

        QString expected = input;
        // Session name, rates, drive number and axis index are written only once the drive is
        // known. For a result of 15 none of these edits may show, so they are added for 0 alone.
        if (result == 0) {
            for (const char* edit :
                 {"sessionName=\"X\"=>sessionName=\"SessionPek\"",
                  "servoSampleRate=\"0.001\"=>servoSampleRate=\"0.002\"",
                  "ipo1SampleRate=\"0.002\"=>ipo1SampleRate=\"0.004\"",
                  "ipo2SampleRate=\"0.002\"=>ipo2SampleRate=\"0.004\"", "[0000000,=>[0300302,", "[u1, 0]=>[u1, 1]"})
                edits.prepend(QString::fromLatin1(edit));
        }
        // An edit whose old text is no longer there fails the row. Without this check, replace
        // would do nothing and a misspelt edit could go unnoticed.
        for (const QString& edit : qAsConst(edits)) {
            const QStringList parts = edit.split(QStringLiteral("=>"));
            QVERIFY2(expected.contains(parts.at(0)), qPrintable(edit));
            expected.replace(parts.at(0), parts.at(1));
        }
        // The display setup names the same signal but has no triggers or rates, so only the drive
        // type and the drive number can change in it.
        const QString display =
            QStringLiteral("<traceDisplaySetup><signal name=\"/DRIVE/SERVO/r63[0000000, 0, 0]\"/></traceDisplaySetup>");
        QString capture = input;
        QString displayOut = display;
        QoPekTraceSrvPriv priv;
        QCOMPARE(priv.replaceSettings(capture, displayOut, s), result);
        QCOMPARE(capture, expected);
        QString expectedDisplay = display;
        // As in the capture setup, the drive type is swapped even when the drive is unknown, while
        // the number needs a result of 0.
        if (hla)
            expectedDisplay.replace(QStringLiteral("/DRIVE/SERVO/"), QStringLiteral("/DRIVE/HLA/"));
        if (result == 0)
            expectedDisplay.replace(QStringLiteral("[0000000,"), QStringLiteral("[0300302,"));
        QCOMPARE(displayOut, expectedDisplay);
    }

    // Covers which names take the drive number or the axis index, and that the text around the
    // replaced digits stays as it was.
    void objectHandles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("drive parameter") << "name=\"/DRIVE/SERVO/r63[0000000, 0, 0]\""
                                         << "name=\"/DRIVE/SERVO/r63[0300302, 0, 0]\"";
        // Any seven digits are replaced, not just the zeros of the placeholder, and the uneven
        // blanks survive.
        QTest::newRow("blanks, p parameter") << "name=\"/DRIVE/SERVO/ p9722 [1234567,  2,  -1]\""
                                             << "name=\"/DRIVE/SERVO/ p9722 [0300302,  2,  -1]\"";
        QTest::newRow("hydraulic") << "name=\"/DRIVE/HLA/r80[0000000, 0, 0]\""
                                   << "name=\"/DRIVE/HLA/r80[0300302, 0, 0]\"";
        // The number must have exactly seven digits. Six here and eight in the next row leave the
        // name alone, and the call still returns 0.
        QTest::newRow("six digits") << "name=\"/DRIVE/SERVO/r63[000000, 0, 0]\""
                                    << "name=\"/DRIVE/SERVO/r63[000000, 0, 0]\"";
        QTest::newRow("eight digits") << "name=\"/DRIVE/SERVO/r63[00000000, 0, 0]\""
                                      << "name=\"/DRIVE/SERVO/r63[00000000, 0, 0]\"";
        // NC names take the axis number of the drive, 1 for X1, as their second index. The unit
        // before the comma is kept, as u12 shows in the next row.
        QTest::newRow("NC setting data") << "name=\"/Nck/!SD/nckServoDataActPos1stEnc64[u1, 0]\""
                                         << "name=\"/Nck/!SD/nckServoDataActPos1stEnc64[u1, 1]\"";
        QTest::newRow("NC, plus, negative axis") << "name=\"+/Nck/!SEMA/safeActPos[u12, -7]\""
                                                 << "name=\"+/Nck/!SEMA/safeActPos[u12, 1]\"";
        // Only some NC areas are rewritten: !SD and !SEMA are, !MA is not, although its index
        // looks the same.
        QTest::newRow("NC other area") << "name=\"/Nck/!MA/x[u1, 0]\""
                                       << "name=\"/Nck/!MA/x[u1, 0]\"";
    }

    void objectHandles()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        HmiTree tree;
        QVERIFY(loadDefaultMachine());
        QoPekTraceSrvPriv priv;
        QString setup = QStringLiteral("<a ") + name + QStringLiteral(" b=\"1\"/>");
        QCOMPARE(priv.replaceObjHdl(kDriveX1, setup), 0L);
        QCOMPARE(setup, QStringLiteral("<a ") + expected + QStringLiteral(" b=\"1\"/>"));
        // An unknown handle must leave the text alone, not just return 15. The copy keeps the
        // earlier result for the comparison.
        QString unchanged = setup;
        QCOMPARE(priv.replaceObjHdl(0x999, unchanged), 15L);
        QCOMPARE(unchanged, setup);
    }

    // The number is made of bus, address and object: 0301503 is bus 3, address 15, object 3. The
    // control unit differs from its drive only in the object, which is 1.
    void driveUnitOfOtherBus()
    {
        HmiTree tree;
        QVERIFY(loadDefaultMachine());
        QoPekTraceSrvPriv priv;
        QString drive;
        QString cu;
        unsigned long axis = 0;
        QVERIFY(priv.getUnitFromHandle(0x2000003, drive, cu, axis) >= 0);
        QCOMPARE(drive, QStringLiteral("0301503"));
        QCOMPARE(cu, QStringLiteral("0301501"));
        QCOMPARE(axis, 5UL);
    }

    // The rate is the file's rate times capacity times wanted time, divided by file time and
    // memory, rounded up to a multiple of 0.000125. Where the values give no usable ratio, or no
    // coarser rate is needed, the rate passed in comes back.
    void driveSampleRate_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<double>("timeLimit");
        QTest::addColumn<int>("memory");
        QTest::addColumn<double>("rate");
        const QString s = QStringLiteral("<r capacity=\"8000\" timeLimit=\"1\" driveSampleRate1=\"0.000125\"/>");
        QTest::newRow("coarser") << s << 4.0 << 16000 << 0.00025;
        // 4 s need 32000 values, which is below 40000, so nothing has to be coarser.
        QTest::newRow("fits the memory") << s << 4.0 << 40000 << 0.000125;
        QTest::newRow("no memory limit") << s << 40.0 << -1 << 0.000125;
        QTest::newRow("not longer than the file") << s << 1.0 << 100 << 0.000125;
        // 3 s need 24000 values, 1.5 times the memory. One and a half steps round up to two;
        // rounding down would overrun the memory.
        QTest::newRow("rounded up to 125 us") << s << 3.0 << 16000 << 0.000250;
        QTest::newRow("uneven steps") << s << 5.0 << 24000 << 0.000250;
        // A memory smaller than the file's own capacity is not used for the calculation, so the
        // rate stays although 32000 values would not fit into 4000.
        QTest::newRow("memory below the capacity") << s << 4.0 << 4000 << 0.000125;
        QTest::newRow("memory zero") << s << 4.0 << 0 << 0.000125;
        QTest::newRow("capacity zero") << QStringLiteral(
                                              "<r capacity=\"0\" timeLimit=\"1\" driveSampleRate1=\"0.000125\"/>")
                                       << 4.0 << 16000 << 0.000125;
        QTest::newRow("file time zero") << QStringLiteral(
                                               "<r capacity=\"8000\" timeLimit=\"0\" driveSampleRate1=\"0.000125\"/>")
                                        << 4.0 << 16000 << 0.000125;
        QTest::newRow("negative file time")
            << QStringLiteral("<r capacity=\"8000\" timeLimit=\"-1\" driveSampleRate1=\"0.000125\"/>") << 4.0 << 16000
            << 0.000125;
        // The ratio goes beyond the range of a double, let alone an int. The number of steps is
        // therefore limited to INT_MAX before the multiplication.
        QTest::newRow("huge ratio clamped")
            << QStringLiteral("<r capacity=\"1\" timeLimit=\"1e-300\" driveSampleRate1=\"1e300\"/>") << 1e10 << 2
            << double(INT_MAX) * 0.000125;
        QTest::newRow("capacity missing")
            << QStringLiteral("<r timeLimit=\"1\" driveSampleRate1=\"0.000125\"/>") << 4.0 << 16000 << 0.000125;
        QTest::newRow("capacity not a number")
            << QStringLiteral("<r capacity=\"8k\" timeLimit=\"1\" driveSampleRate1=\"0.000125\"/>") << 4.0 << 16000
            << 0.000125;
        // Not a finite number: each converts, and no comparison stops it.
        QTest::newRow("file time nan") << QStringLiteral(
                                              "<r capacity=\"8000\" timeLimit=\"nan\" driveSampleRate1=\"0.000125\"/>")
                                       << 4.0 << 16000 << 0.000125;
        QTest::newRow("file rate nan") << QStringLiteral(
                                              "<r capacity=\"8000\" timeLimit=\"1\" driveSampleRate1=\"nan\"/>")
                                       << 4.0 << 16000 << 0.000125;
        QTest::newRow("file rate infinite")
            << QStringLiteral("<r capacity=\"8000\" timeLimit=\"1\" driveSampleRate1=\"inf\"/>") << 4.0 << 16000
            << 0.000125;
        // Comparisons with a NaN are false, so a check such as "not longer than the file" lets it
        // through. It takes a test of its own to fall back to the given rate.
        QTest::newRow("wanted time nan") << s << std::nan("") << 16000 << 0.000125;
        QTest::newRow("wanted time infinite") << s << HUGE_VAL << 16000 << 0.000125;
    }

    void driveSampleRate()
    {
        QFETCH(QString, setup);
        QFETCH(double, timeLimit);
        QFETCH(int, memory);
        QFETCH(double, rate);
        QoPekTraceSrvPriv priv;
        // QCOMPARE compares doubles with a small relative tolerance, so rounding in the last
        // digits does not matter.
        QCOMPARE(priv.calculateDriveSampleRate(0.000125, timeLimit, memory, setup), rate);
    }

    void readSetups()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("t.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The declaration and the blanks before the closing brackets are there to show that the
        // setups come out as newly written elements, not as a copy of the file's text.
        file.write("<?xml version=\"1.0\"?>\n<traceSettings version=\"1\"><traceCaptureSetup><a/></traceCaptureSetup>"
                   "<traceDisplaySetup ><signals ><signal/></signals></traceDisplaySetup></traceSettings>\n");
        file.close();
        QoPekTraceSrvPriv priv;
        QString capture;
        QString display;
        QCOMPARE(priv.readTraceXmlFile(file.fileName(), capture, display), 0L);
        QCOMPARE(capture, QStringLiteral("<traceCaptureSetup><a/></traceCaptureSetup>"));
        QCOMPARE(display, QStringLiteral("<traceDisplaySetup><signals><signal/></signals></traceDisplaySetup>"));
        QCOMPARE(priv.readTraceXmlFile(dir.filePath(QStringLiteral("missing.xml")), capture, display), 2L);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The capture setup is complete, but the root never closes. The call must still report 2,
        // the same code as for a file that does not exist.
        file.write("<traceSettings><traceCaptureSetup><a/></traceCaptureSetup>"); // truncated
        file.close();
        QCOMPARE(priv.readTraceXmlFile(file.fileName(), capture, display), 2L);
    }

    // Some attributes take the new value at their first occurrence only, the
    // others at every occurrence that holds the first one's value.
    void attributeStyles_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        // The third element starts with another value than the first, so it must stay 7 in both
        // styles. Only the second element tells them apart.
        const auto rewritten = [](const char* name, const char* first, const char* second) {
            return QStringLiteral("<a %1=\"%2\"/><b %1=\"%3\"/><c %1=\"7\"/>")
                .arg(QLatin1String(name), QLatin1String(first), QLatin1String(second));
        };
        QTest::newRow("sessionName: every equal") << "sessionName" << rewritten("sessionName", "S", "S");
        QTest::newRow("driveSampleRate1: first") << "driveSampleRate1" << rewritten("driveSampleRate1", "0.5", "1");
        QTest::newRow("servoSampleRate: first") << "servoSampleRate" << rewritten("servoSampleRate", "0.5", "1");
        QTest::newRow("delay: every equal") << "delay" << rewritten("delay", "0.5", "0.5");
    }

    void attributeStyles()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QString setup = QStringLiteral("<a %1=\"1\"/><b %1=\"1\"/><c %1=\"7\"/>").arg(attribute);
        QoPekTraceSrvPriv priv;
        // The last branch takes whatever is left, so a new row in the table needs its own branch
        // here, or it would run the delay function.
        if (attribute == QLatin1String("sessionName"))
            priv.replaceSessionName(QStringLiteral("S"), setup);
        else if (attribute == QLatin1String("driveSampleRate1"))
            priv.replaceDriveTraceRate(0.5, setup);
        else if (attribute == QLatin1String("servoSampleRate"))
            priv.replaceServoSampleRate(0.5, setup);
        else
            priv.replaceStartDelay(0.5, setup);
        QCOMPARE(setup, expected);
    }

    void compressedValues()
    {
        QoPekTraceSrvPriv priv;
        QVERIFY(priv.canUseCompressedValues(QStringLiteral("<s name=\"/DRIVE/SERVO/r63\"/>")));
        QVERIFY(!priv.canUseCompressedValues(QStringLiteral("<s name=\"%Timer\"/>")));
        // The check looks for the exact text name="%Timer". With blanks around the equals sign it
        // no longer matches, and the answer is true again.
        QVERIFY(priv.canUseCompressedValues(QStringLiteral("<s name = \"%Timer\"/>")));
    }

    // Every shipped file is read, rewritten for every drive of the default
    // machine, and the control accepts the result for a drive with an axis.
    void shippedFiles()
    {
        HmiTree tree;
        QVERIFY(loadDefaultMachine());
        // The simulated trace server must know the client's password before CreateSession is
        // called with the same one.
        const QString password = QStringLiteral("pw-%1").arg(QDateTime::currentMSecsSinceEpoch());
        QoSim::trace().setClientPassword(PEK_SESS_CLIENT, password);
        QoTraceAdapter* pAdapter = nullptr;
        QCOMPARE(QoTraceAdapter::getObject(pAdapter), 0L);
        QoTraceSessConn* pConn = nullptr;
        QCOMPARE(long(pAdapter->CreateSession(PEK_SESS_CLIENT, password, QStringLiteral("check"), pConn)), 0L);

        const QStringList files = QDir(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl"))
                                      .entryList({QStringLiteral("pek_trace_*.xml")}, QDir::Files, QDir::Name);
        // A fixed count, so that a file lost from the folder is noticed. Adding a trace settings
        // file means changing this number.
        QCOMPARE(files.size(), 11);
        QoPekTraceSrvPriv priv;
        int accepted = 0;
        for (const QString& name : files) {
            const QString path = QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/") + name;
            QoPekTraceSettings limit;
            QCOMPARE(priv.parseSettings(path, limit), 0L);
            QVERIFY(limit.m_dTimeLimit > 0.0);
            for (const QoSim::DriveObject& drive : QoSim::drives().objects(QoSim::Drives::DriveObjectList)) {
                // Read again for each drive, because replaceSettings works in place and would
                // otherwise start from the names of the drive before.
                QString capture;
                QString display;
                QCOMPARE(priv.readTraceXmlFile(path, capture, display), 0L);
                QoPekTraceSettings s;
                s.m_lDriveHdl = long(drive.handle);
                s.m_dTimeLimit = 2.0;
                s.m_dServoSampleRate = 0.002;
                s.m_dIpoSampleRate = 0.004;
                s.m_dTriggerLevel = 1.0;
                // The hydraulic type decides whether the names go to /DRIVE/HLA/ or stay with
                // /DRIVE/SERVO/.
                s.m_bIsHLADrive = drive.typeId == 70;
                QVERIFY2(priv.replaceSettings(capture, display, s) == 0, qPrintable(name));
                QVERIFY2(!capture.contains(QLatin1String("[0000000,")), qPrintable(name));
                // A drive without an axis has no index for the NC signals. Its setups are
                // rewritten and checked for placeholders, but not sent to the control.
                if (drive.axisNumber == 0)
                    continue;
                long offset = -1;
                const long code = pConn->PutCaptureSetup(capture, offset);
                // On a refusal the message gives file, drive, code and the offset set by the call.
                // The cast to 32 bits keeps a negative code at eight hex digits where long has 64
                // bits.
                QVERIFY2(code == 0, qPrintable(QStringLiteral("%1 drive %2: 0x%3 at %4")
                                                   .arg(name)
                                                   .arg(drive.handle, 0, 16)
                                                   .arg(quint32(code), 0, 16)
                                                   .arg(offset)));
                QCOMPARE(long(pConn->PutDisplaySetup(display, offset)), 0L);
                ++accepted;
            }
        }
        // Guards against a run in which every drive was skipped and the control never saw a setup.
        QVERIFY(accepted > 0);
        pConn->Close();
        QoTraceAdapter::releaseObject(pAdapter);
    }
};

// Runs on QCoreApplication, so no display is needed. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstQoPekTraceSetup)
#include "tst_qopektracesetup.moc"
