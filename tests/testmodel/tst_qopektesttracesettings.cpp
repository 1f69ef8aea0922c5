// The trace settings a test case derives from its drive, axis and catalogue
// values, and the small drive services: stop reactions, units, the drive's
// acceptance-test status, its checksum text and value texts.

#include "drivemachine.h"
#include "qopeklogicbasics.h"
#include "qopekpagecmddata.h"
#include "qopektest.h"
#include "qopektracesettings.h"
#include "tracecapture.h"

#include <qosimcontrol.h>
#include <qosimmd.h>

#include "germannumbers.h"

#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// This handle ties the simulator's parameter store to the drive object: the fixture registers the
// drive under it, setParam() writes under it, and the expected call log prints it. A change in one
// place alone would make the live reads miss their values.
const unsigned long s_handle = 0x500101;
// The top bit of this code is set, so it goes through code32() before it is kept as a long. The
// tests expect the same value back from getTraceSettings() and readDbGlTestMode() when it is
// injected into the parameter request.
const long s_readFault = QoSim::code32(0x8A000042u);

// One drive with its control unit, the axis X1 (number 12) and the general
// machine data of the cycle times; the test's catalogue values set.
struct TraceFixture
{
    // The initializers hand &test to testCase, so test must be declared before it. The drive and
    // the control unit come from the machine and can be filled in only once that exists.
    TraceFixture()
        : machine(QoPekConfigData::getInstance(nullptr))
        , test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN)
        , testCase(&test)
    {
        machine.setGeneralMD(
            {{QStringLiteral("$MN_IPO_CYCLE_TIME"), 0.004}, {QStringLiteral("$MN_POSCTRL_CYCLE_TIME"), 0.002}});
        drive = machine.addDrive(s_handle, QStringLiteral("X1"), 3, 3, 2, 12, QStringLiteral("X1"), true);
        cu = machine.addCU(QStringLiteral("CU_3.3:1"), 0x500001);
        // Becomes the memory limit of the settings. With no control unit on the drive the limit is
        // expected to be -1.
        cu->setData(QStringLiteral("4799"), 65536);
        drive->setCU(cu);
        // Source of the drive sample rate while the catalogue factor is 0: 3.0 / 3 * 8 = 8 steps
        // of 0.000125 s, which is 0.001 s.
        drive->setData(QStringLiteral("9500"), 3.0);
        // Bit 12 marks the axis as linear. drivePropertiesAndLimits() sets the twelve bits below
        // it instead and expects the flag to be off.
        drive->setData(QStringLiteral("108"), 0x1000u);
        // These two go to the simulated control and not into the drive's own data, because they
        // are read live. The start position is their quotient, 2500 / 1000 = 2.5.
        setParam(QStringLiteral("9713[0]"), 2500);
        setParam(QStringLiteral("9574"), 1000);
        QoPekPageCmdData& cmd = test.getPageCmdDataPtr();
        // Zero leaves the sample rate to parameter 9500; a factor such as 4 would take precedence
        // over it.
        cmd.m_lTraceSampleRateFactor = 0;
        // The limit is given in milliseconds and comes out in seconds as 2.5, whereas the trigger
        // delay on the next line stays in milliseconds.
        cmd.m_lTraceSampleTimeLimitMs = 2500;
        cmd.m_lTraceStartTriggerDelayMs = 200;
        cmd.m_dTraceStartTriggerLevel = 1.5;
        cmd.m_bTraceShowMarker = true;
        cmd.m_bTraceScaleTogether = true;
        // Tests may still change the drive's handle, type, data or control unit after this call
        // and expect the settings to follow. The test that takes the axis away calls runOn()
        // again.
        testCase.runOn(drive);
    }
    // Writes the value a live request will find, which is separate from what drive->setData()
    // stores. Being static, it can also overwrite the fixture's defaults, but then it must run
    // after the fixture is built, or the constructor puts 2500 and 1000 back.
    static void setParam(const QString& name, const QVariant& value)
    {
        QoSim::machineData().setParam(long(s_handle), name, value);
    }
    // The 12 in the path is the axis number given to addDrive(). The expected request spells
    // encChoice with the prefix /Nck/MachineAxis/, so the simulator has to match these lower-case
    // names without regard to case.
    static void setAxisVar(const QString& name, const QVariant& value)
    {
        QoSim::machineData().setVar(QStringLiteral("/nck/machineaxis/%1[u1,12]").arg(name), value);
    }

    // Declaration order matters: members are built in this order and destroyed in reverse, so
    // testCase goes before the test it points to, and both go before the machine.
    DriveMachine machine;
    QoPekTest test;
    DriveTestCase testCase;
    QoPekDrive* drive;
    QoPekCU* cu;
};

// Brings about the state in which there is no general machine data at all, as opposed to data with
// an entry absent. The pointer must be cleared after the delete, or later code would use or free
// the old object again.
void removeGeneralMD(TraceFixture& f)
{
    QoPekConfigDataPriv* pPriv = f.machine.builder().priv();
    delete pPriv->m_generalMD;
    pPriv->m_generalMD = nullptr;
}

// Compares with a tolerance of 1e-12, scaled up by the expected value b once that exceeds 1. Rates
// such as 0.001 are thus checked to 1e-12, while the largest rate here, about 268435.46, may
// differ by about 2.7e-7.
bool same(double a, double b)
{
    return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b));
}

} // namespace

// Each trace test builds a fixture, changes one input in the drive, the axis, the catalogue values
// or the simulated control, calls getTraceSettings() and compares the record. Fields are often
// preset with odd values first, which shows whether a field was written or left alone. The
// simulator, the configuration instance and g_pekLogicBasics are shared by the whole process, so
// init() and cleanup() put them back between rows.
class TstQoPekTestTraceSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Switched on once for the whole run. The setting has to outlast the reset in init(),
        // since several tests compare the logged requests.
        QoSim::control().setCallLogEnabled(true);
    }
    // Qt Test calls this before each test function and each data row. A fault or logged request
    // left over from one row would upset the exact comparisons of the next.
    void init() { QoSim::control().reset(); }
    void cleanup()
    {
        // The fixture is a local of the test function and is gone by now, so the instance its
        // machine was built on can be destroyed. The next fixture then starts from a new one.
        QoPekConfigData::destroyInstance();
        g_pekLogicBasics = QoPekLogicBasics();
    }

    void recordOfADriveTest()
    {
        TraceFixture f;
        QoPekTraceSettings settings;
        // Fields the base does not own keep what was handed in.
        settings.m_bDontReplaceSettings = true;
        // Values unlike the ones the catalogue or the drive supply, so a stray write to one of
        // these fields shows up in the second half of the test.
        settings.m_bDirIsPositive = true;
        settings.m_dTriggerLevel2 = 7.5;
        settings.m_bUseTriggerLevel2 = true;
        settings.m_szStopTriggerItems = QStringList{QStringLiteral("item")};
        settings.m_bScaleAllWithinTrace = true;
        settings.m_iMarker_Y_SignalId = 3;
        settings.m_iBreakSignalId = 4;
        settings.m_dMarker_Y_Value = 9.25;
        settings.m_iTextsize = 14;
        settings.m_iEncChoice = 5;
        // Unlike the presets above, these two must not survive: the call is expected to put the
        // signal number back to -1 and the scaling factor to 1.0.
        settings.m_iSpeedSignalId = 2;
        settings.m_dSpeedScalingFactor = 4.0;

        QCOMPARE(f.testCase.getTraceSettings(settings), 0L);
        QCOMPARE(settings.m_lDriveHdl, long(s_handle));
        QVERIFY(same(settings.m_dIpoSampleRate, 0.004));
        QVERIFY(same(settings.m_dServoSampleRate, 0.002));
        QVERIFY(same(settings.m_dDriveSampleRate, 0.001)); // 3.0 / 3 * 8 = 8 steps
        QCOMPARE(settings.m_dTimeLimit, 2.5);
        QCOMPARE(settings.m_iMemoryLimit, 65536);
        QVERIFY(settings.m_bIsLinearAxis);
        QVERIFY(!settings.m_bIsHLADrive);
        QCOMPARE(settings.m_dStartTriggerDelay, 200.0); // milliseconds, as the catalogue gives it
        QCOMPARE(settings.m_dTriggerLevel, 1.5);
        QVERIFY(settings.m_bShowMarker);
        QVERIFY(settings.m_bScaleTogether);
        QCOMPARE(settings.m_szMarker_color, QStringLiteral("000000ff"));
        QCOMPARE(settings.m_szMarker_legendTexts,
                 (QStringList{"PEK_TRACE_MARKER_START", "PEK_TRACE_MARKER_ERROR", "PEK_TRACE_MARKER_SYS_REACTION",
                              "PEK_TRACE_MARKER_END"}));
        QVERIFY(!settings.m_bIsNcGl);
        // The factor is parameter 9574, and the position on the next line is 9713[0] divided by
        // it.
        QCOMPARE(settings.m_dPositionScalingFactor, 1000.0);
        QCOMPARE(settings.m_dStartPosition, 2.5);
        QCOMPARE(settings.m_iSpeedSignalId, -1);
        QCOMPARE(settings.m_iPositionSignalId, -1);
        QCOMPARE(settings.m_dSpeedScalingFactor, 1.0);

        QVERIFY(settings.m_bDontReplaceSettings);
        QVERIFY(settings.m_bDirIsPositive);
        QCOMPARE(settings.m_dTriggerLevel2, 7.5);
        QVERIFY(settings.m_bUseTriggerLevel2);
        QCOMPARE(settings.m_szStopTriggerItems, QStringList{QStringLiteral("item")});
        QVERIFY(settings.m_bScaleAllWithinTrace);
        QCOMPARE(settings.m_iMarker_Y_SignalId, 3);
        QCOMPARE(settings.m_iBreakSignalId, 4);
        QCOMPARE(settings.m_dMarker_Y_Value, 9.25);
        QCOMPARE(settings.m_iTextsize, 14);
        QCOMPARE(settings.m_iEncChoice, 5); // only NC-GL tests choose the encoder
        // One live read of both parameters.
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl")),
                 QStringList{QStringLiteral("QoMd::GetMdByHdl %1 9713[0],9574").arg(long(s_handle))});
    }

    void sampleRateFactor_data()
    {
        QTest::addColumn<long>("catalogueFactor");
        QTest::addColumn<QVariant>("p9500");
        QTest::addColumn<double>("expected");

        // Each expected rate is a whole number of steps times 0.000125 s; here 8 * 0.000125 =
        // 0.001.
        QTest::newRow("3.0 gives 8") << 0L << QVariant(3.0) << 0.001;
        // 1.0 / 3 * 8 is 2.67. The fraction is dropped, not rounded, so 2 steps give 0.00025;
        // rounding would give 0.000375.
        QTest::newRow("1.0 gives 2, cut") << 0L << QVariant(1.0) << 0.00025;
        // Text that reads as a number counts as one: 6 / 3 * 8 = 16 steps, or 0.002.
        QTest::newRow("text number") << 0L << QVariant(QStringLiteral("6")) << 0.002;
        // A value that is absent, zero, negative or no number falls back to 10 steps, which is
        // 0.00125. The next three rows expect the same.
        QTest::newRow("absent") << 0L << QVariant() << 0.00125;
        QTest::newRow("zero") << 0L << QVariant(0.0) << 0.00125;
        QTest::newRow("negative") << 0L << QVariant(-3.0) << 0.00125;
        QTest::newRow("not a number") << 0L << QVariant(QStringLiteral("abc")) << 0.00125;
        // 4 * 0.000125 = 0.0005, although parameter 9500 alone would give 8 steps.
        QTest::newRow("catalogue factor wins") << 4L << QVariant(3.0) << 0.0005;
        // The step count must be capped at 2147483647 before it becomes an integer, because
        // converting a double that is out of range is undefined in C++.
        QTest::newRow("huge value stays in range") << 0L << QVariant(1e300) << 2147483647 * 0.000125;
    }

    void sampleRateFactor()
    {
        QFETCH(long, catalogueFactor);
        QFETCH(QVariant, p9500);
        QFETCH(double, expected);

        TraceFixture f;
        f.test.getPageCmdDataPtr().m_lTraceSampleRateFactor = catalogueFactor;
        QoPekDrive* pDrive = f.drive;
        QMap<QString, QVariant> data = pDrive->getData();
        // The fixture has already stored 3.0, so the key is taken out first. The row without a
        // value then tests a missing entry and not an invalid one.
        data.remove(QStringLiteral("9500"));
        if (p9500.isValid())
            data.insert(QStringLiteral("9500"), p9500);
        pDrive->setData(data);
        QoPekTraceSettings settings;
        QCOMPARE(f.testCase.getTraceSettings(settings), 0L);
        QVERIFY2(same(settings.m_dDriveSampleRate, expected), qPrintable(QString::number(settings.m_dDriveSampleRate)));
    }

    void drivePropertiesAndLimits()
    {
        TraceFixture f;
        QoPekTraceSettings settings;
        // Preset to show that a catalogue limit of 0 means "none given": the caller's 30 seconds
        // stay and are not replaced by 0.
        settings.m_dTimeLimit = 30.0;
        f.test.getPageCmdDataPtr().m_lTraceSampleTimeLimitMs = 0;
        f.drive->setCU(nullptr);
        // Sets each bit below bit 12, so a check for any nonzero value instead of the one bit
        // would wrongly report a linear axis.
        f.drive->setData(QStringLiteral("108"), 0x0FFFu);
        // Type 70 is the one expected to turn on the HLA flag, which is off for the fixture's
        // drive.
        f.drive->setTypeId(70);
        QCOMPARE(f.testCase.getTraceSettings(settings), 0L);
        QCOMPARE(settings.m_dTimeLimit, 30.0); // kept: the catalogue gives none
        QCOMPARE(settings.m_iMemoryLimit, -1);
        QVERIFY(!settings.m_bIsLinearAxis);
        QVERIFY(settings.m_bIsHLADrive);
    }

    void positionScaling_data()
    {
        QTest::addColumn<int>("p9574");
        QTest::addColumn<int>("p9713");
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("start");

        // A scaling of 0 counts as no scaling. The factor becomes 1.0, which avoids a division by
        // zero and passes 2500 through unchanged.
        QTest::newRow("no scaling") << 0 << 2500 << 1.0 << 2500.0;
        QTest::newRow("scaling 1000") << 1000 << 2500 << 1000.0 << 2.5;
        // -10 / 4 = -2.5 shows that the sign and the fraction both survive, so the two integers
        // are not divided as integers.
        QTest::newRow("negative position") << 4 << -10 << 4.0 << -2.5;
    }

    void positionScaling()
    {
        QFETCH(int, p9574);
        QFETCH(int, p9713);
        QFETCH(double, factor);
        QFETCH(double, start);

        TraceFixture f;
        TraceFixture::setParam(QStringLiteral("9574"), p9574);
        TraceFixture::setParam(QStringLiteral("9713[0]"), p9713);
        QoPekTraceSettings settings;
        QCOMPARE(f.testCase.getTraceSettings(settings), 0L);
        QCOMPARE(settings.m_dPositionScalingFactor, factor);
        QCOMPARE(settings.m_dStartPosition, start);
    }

    // The columns record how far the call got. Each check that stops it has its own negative code,
    // and the handle and the two cycle times are filled in as they are reached: -5 leaves both
    // times at 0, while -6 already has the first at 0.004.
    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<long>("result");
        QTest::addColumn<long>("handle");
        QTest::addColumn<double>("ipo");
        QTest::addColumn<double>("servo");
        QTest::addColumn<QString>("trace");

        const long h = long(s_handle);
        QTest::newRow("no drive") << "no drive" << -1L << 0L << 0.0 << 0.0 << "pCurrentDrive=0!!";
        QTest::newRow("handle 0") << "handle 0" << -2L << 0L << 0.0 << 0.0 << "m_lDriveHdl=0!!";
        QTest::newRow("no general machine data") << "no md" << -4L << h << 0.0 << 0.0 << "pGenMd=0!!";
        QTest::newRow("ipo cycle no number") << "ipo" << -5L << h << 0.0 << 0.0 << "MN_IPO_CYCLE_TIME=false";
        QTest::newRow("servo cycle missing") << "servo" << -6L << h << 0.004 << 0.0 << "MN_POSCTRL_CYCLE_TIME=false";
        // From here on the rows carry no trace text. The failure concerns the position values
        // alone, so the call fills in the rest of the record and reports the error at the end.
        QTest::newRow("live read fails") << "read" << s_readFault << h << 0.004 << 0.002 << "";
        // A request that succeeds with a value that is no number is a failed read too.
        QTest::newRow("position unreadable") << "9713[0] unreadable" << -7L << h << 0.004 << 0.002 << "";
        QTest::newRow("position text") << "9713[0] abc" << -7L << h << 0.004 << 0.002 << "";
        // One bad value of the pair is enough: the position 2500 can be read here, yet neither the
        // factor nor the start position is written.
        QTest::newRow("scaling unreadable") << "9574 unreadable" << -7L << h << 0.004 << 0.002 << "";
        QTest::newRow("scaling text") << "9574 abc" << -7L << h << 0.004 << 0.002 << "";
    }

    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(long, result);
        QFETCH(long, handle);
        QFETCH(double, ipo);
        QFETCH(double, servo);
        QFETCH(QString, trace);

        TraceFixture f;
        // One step per row name breaks the otherwise working fixture. The last two branches take
        // the parameter name from the part of the row text before the blank, so "9574 abc" puts
        // the text abc into parameter 9574.
        if (setup == QLatin1String("no drive"))
            f.testCase.runOn(nullptr);
        else if (setup == QLatin1String("handle 0"))
            f.drive->setHandle(0);
        else if (setup == QLatin1String("no md"))
            removeGeneralMD(f);
        else if (setup == QLatin1String("ipo"))
            f.machine.setGeneralMD({{QStringLiteral("$MN_IPO_CYCLE_TIME"), QStringLiteral("fast")},
                                    {QStringLiteral("$MN_POSCTRL_CYCLE_TIME"), 0.002}});
        else if (setup == QLatin1String("servo"))
            f.machine.setGeneralMD({{QStringLiteral("$MN_IPO_CYCLE_TIME"), 0.004}});
        else if (setup == QLatin1String("read"))
            QoSim::control().injectFault(QStringLiteral("QoMd::GetMdByHdl"), s_readFault);
        else if (setup.endsWith(QLatin1String(" unreadable")))
            QoSim::machineData().setParamUnreadable(long(s_handle), setup.section(QLatin1Char(' '), 0, 0));
        else if (setup.endsWith(QLatin1String(" abc")))
            TraceFixture::setParam(setup.section(QLatin1Char(' '), 0, 0), QStringLiteral("abc"));

        QoPekTraceSettings settings;
        // A wrong handle on purpose: with no drive, or with handle 0, the call must overwrite it
        // with 0 and not leave the caller's 99.
        settings.m_lDriveHdl = 99;
        settings.m_dPositionScalingFactor = 3.0;
        settings.m_dStartPosition = 8.0;
        // Tells the two kinds of failure apart below: 30.0 means the call stopped early, 2.5 means
        // it went on to the catalogue values.
        settings.m_dTimeLimit = 30.0;
        long lResult = 0;
        // The trace texts are caught only while the call runs; its result leaves the lambda
        // through the captured variable.
        const QStringList traces = captureTraceTexts([&] { lResult = f.testCase.getTraceSettings(settings); });
        QCOMPARE(lResult, result);
        QCOMPARE(settings.m_lDriveHdl, handle);
        QCOMPARE(settings.m_dIpoSampleRate, ipo);
        QCOMPARE(settings.m_dServoSampleRate, servo);
        QCOMPARE(settings.m_dPositionScalingFactor, 3.0); // the position fields stay
        QCOMPARE(settings.m_dStartPosition, 8.0);
        // Rows with a trace text are the ones that end the call early, so the text also selects
        // which set of checks applies.
        if (!trace.isEmpty()) {
            QCOMPARE(settings.m_dTimeLimit, 30.0); // stopped before the catalogue values
            // Only the end of a line is compared, so whatever stands in front of the message does
            // not matter.
            const bool bTraced =
                std::any_of(traces.begin(), traces.end(), [&](const QString& line) { return line.endsWith(trace); });
            QVERIFY2(bTraced, qPrintable(traces.join(QLatin1Char('\n'))));
        } else {
            // Everything else is filled in.
            QCOMPARE(settings.m_dTimeLimit, 2.5);
            QCOMPARE(settings.m_iMemoryLimit, 65536);
            QCOMPARE(settings.m_szMarker_legendTexts.size(), 4);
            QCOMPARE(settings.m_iPositionSignalId, -1);
        }
    }

    void encoderOfAnNcGlTest_data()
    {
        QTest::addColumn<int>("encChoice");
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<int>("expectedChoice");
        QTest::addColumn<double>("expectedStart");

        QTest::newRow("first encoder") << 1 << false << 1 << 11.5;
        QTest::newRow("second encoder") << 2 << false << 2 << 22.25;
        // The choice is reported as it was read, 3, but the start position comes from measPos1.
        // Only a choice of 2 selects measPos2.
        QTest::newRow("other choice takes the first") << 3 << false << 3 << 11.5;
        // The failed request leaves zeros in both fields and the call still returns 0, whereas a
        // failed parameter read in a drive test returns the fault code.
        QTest::newRow("read fails") << 2 << true << 0 << 0.0;
    }

    void encoderOfAnNcGlTest()
    {
        QFETCH(int, encChoice);
        QFETCH(bool, readFails);
        QFETCH(int, expectedChoice);
        QFETCH(double, expectedStart);

        TraceFixture f;
        f.test.setIsNcGlTest(true);
        // An NC-GL test takes the linear flag from the axis type: 0 is linear, and a later test
        // expects 1 not to be.
        f.drive->getAxis()->setAxisType(0);
        // The two positions differ, so the start position shows which encoder was taken.
        TraceFixture::setAxisVar(QStringLiteral("encChoice"), encChoice);
        TraceFixture::setAxisVar(QStringLiteral("measPos1"), 11.5);
        TraceFixture::setAxisVar(QStringLiteral("measPos2"), 22.25);
        TraceFixture::setAxisVar(QStringLiteral("contrMode"), 1);
        // This tolerance replaces the catalogue's trigger level of 1.5.
        QoSim::machineData().setMd(QoSim::MD_AREA_AXIS, 12, QStringLiteral("$MA_STANDSTILL_VELO_TOL"), 0.2);
        if (readFails)
            QoSim::control().injectFault(QStringLiteral("QoMd::GetVar"), s_readFault);

        QoPekTraceSettings settings;
        QCOMPARE(f.testCase.getTraceSettings(settings), 0L);
        QVERIFY(settings.m_bIsNcGl);
        // The fixture's 9574 would give 1000. The factor 1.0 shows that the drive's scaling plays
        // no part in an NC-GL test.
        QCOMPARE(settings.m_dPositionScalingFactor, 1.0);
        QCOMPARE(settings.m_iEncChoice, expectedChoice);
        QCOMPARE(settings.m_dStartPosition, expectedStart);
        QVERIFY(settings.m_bIsLinearAxis); // axis type 0, parameter 108 not asked
        QCOMPARE(settings.m_dTriggerLevel, 0.2);
        QVERIFY(!settings.m_bDoModuloCorrection); // not asked for by the test case
        // The drive parameters must not be requested at all here. The next check expects a single
        // request for the four variables, so their order and spelling matter, and it holds for the
        // failing row as well.
        QVERIFY(QoSim::control().callLog(QStringLiteral("QoMd::GetMdByHdl")).isEmpty());
        QCOMPARE(QoSim::control().callLog(QStringLiteral("QoMd::GetVar")),
                 QStringList{QStringLiteral("QoMd::GetVar /Nck/MachineAxis/encChoice[u1,12],"
                                            "/nck/machineaxis/measPos1[u1,12],/nck/machineaxis/measPos2[u1,12],"
                                            "/nck/machineaxis/contrMode[u1,12]")});
    }

    void standstillTolerance_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<double>("level");

        QTest::newRow("unreadable") << "unreadable" << 1.5;
        QTest::newRow("text") << "abc" << 1.5;
        // The value is handed over as text and still counts, since it reads as a number.
        QTest::newRow("number") << "0.2" << 0.2;
    }

    void standstillTolerance()
    {
        QFETCH(QString, setup);
        QFETCH(double, level);

        TraceFixture f;
        f.test.setIsNcGlTest(true);
        const QString szName = QStringLiteral("$MA_STANDSTILL_VELO_TOL");
        // The row text itself is stored as the machine datum. For the unreadable row the entry is
        // then marked, so it exists but yields no value.
        QoSim::machineData().setMd(QoSim::MD_AREA_AXIS, 12, szName, setup);
        if (setup == QLatin1String("unreadable"))
            QoSim::machineData().setMdUnreadable(QoSim::MD_AREA_AXIS, 12, szName);
        QoPekTraceSettings settings;
        // A tolerance that is no number leaves the catalogue level; the result is not affected.
        QCOMPARE(f.testCase.getTraceSettings(settings), 0L);
        QCOMPARE(settings.m_dTriggerLevel, level);
    }

    void ncGlTestWithoutAxisOrStandstillTolerance()
    {
        TraceFixture f;
        f.test.setIsNcGlTest(true);
        f.drive->getAxis()->setAxisType(1);
        QoPekTraceSettings settings;
        // The tolerance is not there: the catalogue level stays, the result is not affected.
        QCOMPARE(f.testCase.getTraceSettings(settings), 0L);
        QCOMPARE(settings.m_dTriggerLevel, 1.5);
        QVERIFY(!settings.m_bIsLinearAxis);

        // Without an axis there is no axis number to put into a request. The call must still
        // succeed and settle for the factor 1.0 and the catalogue level.
        f.drive->setAxis(nullptr);
        f.testCase.runOn(f.drive);
        // The first half of the test has made requests of its own; they must go, or the empty-log
        // check at the end would see them.
        QoSim::control().clearCallLog();
        // A new record, so values from the first call cannot pass for results of the second.
        QoPekTraceSettings noAxis;
        QCOMPARE(f.testCase.getTraceSettings(noAxis), 0L);
        QVERIFY(noAxis.m_bIsNcGl);
        QCOMPARE(noAxis.m_dPositionScalingFactor, 1.0);
        // -1 means that no encoder choice was read, as opposed to the 0 a failed request leaves.
        QCOMPARE(noAxis.m_iEncChoice, -1);
        QCOMPARE(noAxis.m_dTriggerLevel, 1.5);
        QVERIFY(!noAxis.m_bIsLinearAxis);
        QVERIFY(QoSim::control().callLog(QStringLiteral("QoMd::")).isEmpty());
    }

    void moduloData_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QVariant>("isModulo");
        QTest::addColumn<bool>("correction");
        QTest::addColumn<double>("range");
        QTest::addColumn<double>("start");

        QTest::newRow("modulo axis") << true << QVariant(true) << true << 360.0 << -180.0;
        // The presets below are true, 5.0 and 6.0, so these zeros show that a non-modulo axis
        // clears the fields and does not merely skip them.
        QTest::newRow("not a modulo axis") << true << QVariant(false) << false << 0.0 << 0.0;
        QTest::newRow("flag missing") << true << QVariant() << false << 0.0 << 0.0;
        // The expected values are the presets themselves: without the request from the test case
        // the fields are not touched, even on a modulo axis.
        QTest::newRow("not asked: fields stay") << false << QVariant(true) << true << 5.0 << 6.0;
    }

    void moduloData()
    {
        QFETCH(bool, asked);
        QFETCH(QVariant, isModulo);
        QFETCH(bool, correction);
        QFETCH(double, range);
        QFETCH(double, start);

        TraceFixture f;
        f.test.setIsNcGlTest(true);
        f.testCase.moduloCheck = asked;
        QoPekAxis* pAxis = f.drive->getAxis();
        if (isModulo.isValid())
            pAxis->setData(QStringLiteral("$MA_ROT_IS_MODULO"), isModulo);
        // Range and start are there in each row, so the zeros of the other rows come from the flag
        // and not from missing range data.
        pAxis->setData(QStringLiteral("$MA_MODULO_RANGE"), 360.0);
        pAxis->setData(QStringLiteral("$MA_MODULO_RANGE_START"), -180.0);

        QoPekTraceSettings settings;
        settings.m_bDoModuloCorrection = true;
        settings.m_dModuloRange = 5.0;
        settings.m_dModuloStartRange = 6.0;
        QCOMPARE(f.testCase.getTraceSettings(settings), 0L);
        QCOMPARE(settings.m_bDoModuloCorrection, correction);
        QCOMPARE(settings.m_dModuloRange, range);
        QCOMPARE(settings.m_dModuloStartRange, start);
    }

    void stopReaction_data()
    {
        QTest::addColumn<int>("stopValue");
        QTest::addColumn<int>("reaction");

        // The values 0 to 5 and the same values plus 10 give the same reaction, the value plus
        // one: 3 and 13 both give 4.
        const int values[] = {0, 1, 2, 3, 4, 5};
        for (int v : values) {
            QTest::addRow("%d", v) << v << v + 1;
            QTest::addRow("%d", v + 10) << v + 10 << v + 1;
        }
        // Values next to the two ranges and far from them give 0. The rows -10 and 100 would catch
        // a plain remainder by 10, which is 0 for both and would wrongly give reaction 1.
        for (int v : {6, 9, 16, -1, -10, 100})
            QTest::addRow("%d", v) << v << 0;
    }

    void stopReaction()
    {
        QFETCH(int, stopValue);
        QFETCH(int, reaction);
        // The mapping depends on the number alone, so no fixture and no drive are needed.
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        QCOMPARE(int(testCase.getStopReaction(stopValue)), reaction);
    }

    void units()
    {
        TraceFixture f;
        QCOMPARE(f.testCase.getUnitPosition(), QStringLiteral("mm")); // no such datum on the axis
        QCOMPARE(f.testCase.getUnitSpeed(), QStringLiteral("mm/min"));
        QoPekAxis* pAxis = f.drive->getAxis();
        pAxis->setData(QStringLiteral("$MA_SAFE_STANDSTILL_TOL"), 0.1);
        // The unit is an attribute of the machine datum, separate from its value. Position takes
        // it from the standstill tolerance, speed from the first velocity limit.
        pAxis->setAttribute(QStringLiteral("$MA_SAFE_STANDSTILL_TOL"), QStringLiteral("unit"), QStringLiteral("deg"));
        pAxis->setData(QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), 2000);
        pAxis->setAttribute(QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), QStringLiteral("unit"), QString());
        QCOMPARE(f.testCase.getUnitPosition(), QStringLiteral("deg"));
        QCOMPARE(f.testCase.getUnitSpeed(), QStringLiteral("mm/min")); // an empty unit counts as none
        pAxis->setAttribute(QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), QStringLiteral("unit"), QStringLiteral("rpm"));
        QCOMPARE(f.testCase.getUnitSpeed(), QStringLiteral("rpm"));
        // The axis still holds both units, but without a current drive they cannot be reached and
        // the defaults return.
        f.testCase.runOn(nullptr);
        QCOMPARE(f.testCase.getUnitPosition(), QStringLiteral("mm"));
        QCOMPARE(f.testCase.getUnitSpeed(), QStringLiteral("mm/min"));
    }

    void checksumText_data()
    {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("expected");

        // The three values are written as upper-case hexadecimal without leading zeros: 255
        // becomes FF and 4096 becomes 1000.
        QTest::newRow("numbers") << QVariantList{0, 255, 4096} << "0, FF, 1000";
        // 3054386650 is above the signed 32-bit limit of 2147483647, and the third value needs
        // more than 32 bits, so a narrower conversion would spoil both. Text that is no number
        // counts as 0.
        QTest::newRow("texts and 64 bits")
            << QVariantList{"3054386650", "abc", qlonglong(0x1234567890LL)} << "B60E3DDA, 0, 1234567890";
        // A missing entry still takes its place as 0, which keeps the text at three parts.
        QTest::newRow("missing") << QVariantList{QVariant(), QVariant(), 10} << "0, 0, A";
    }

    void checksumText()
    {
        QFETCH(QVariantList, values);
        QFETCH(QString, expected);

        TraceFixture f;
        for (int i = 0; i < values.size(); ++i) {
            // An invalid value is left out altogether, so the drive really lacks that index.
            if (values.at(i).isValid())
                f.drive->setData(QStringLiteral("9728[%1]").arg(i), values.at(i));
        }
        QCOMPARE(f.testCase.getChecksumDrive(), expected);
        // Without a drive the text is empty, which sets it apart from a drive whose three values
        // are all 0.
        f.testCase.runOn(nullptr);
        QCOMPARE(f.testCase.getChecksumDrive(), QString());
    }

    void valueTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QString>("expected");

        QTest::newRow("text number") << QVariant(QStringLiteral("3.14159")) << 2 << "3.14";
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 2 << "abc";
        // A negative precision switches the rounding off and gives the number as it is.
        QTest::newRow("negative precision") << QVariant(2.5) << -1 << "2.5";
        QTest::newRow("integer padded") << QVariant(7) << 3 << "7.000";
        // Rounded to a whole number, with no decimal point and no separator between the thousands.
        QTest::newRow("no decimals") << QVariant(1234.75) << 0 << "1235";
        QTest::newRow("negative number") << QVariant(-0.126) << 2 << "-0.13";
    }

    void valueTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(int, precision);
        QFETCH(QString, expected);

        // A German locale (Qt's and the C library's) must not change the text.
        QVERIFY(setGermanNumbers());
        QoPekTest test(QStringLiteral("SBH"), false, QOPEKTEST_NOT_RUN);
        DriveTestCase testCase(&test);
        // The text is kept in a variable so that the locale can be put back before anything is
        // compared.
        const QString text = testCase.convertValueToString(value, precision);
        // This must come before QCOMPARE, which leaves the function when it fails; the German
        // locale would otherwise stay on for the tests that follow.
        setCNumbers();
        QCOMPARE(text, expected);
    }

    void acceptanceTestStatus_data()
    {
        QTest::addColumn<QVariant>("p9571");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<long>("result");
        QTest::addColumn<int>("mode");

        QTest::newRow("mode 1") << QVariant(1) << false << 0L << 1;
        QTest::newRow("mode as text") << QVariant(QStringLiteral("12")) << false << 0L << 12;
        // The request itself works but the value is no integer, so the result is -1 and the mode
        // is set to 0.
        QTest::newRow("not an integer") << QVariant(QStringLiteral("on")) << false << -1L << 0;
        // The control answers the request with "#" for the value it does not have.
        QTest::newRow("parameter missing") << QVariant() << false << -1L << 0;
        // Here the request fails: its code is passed on and the mode keeps the caller's 42.
        QTest::newRow("read fails") << QVariant(1) << true << s_readFault << 42;
    }

    void acceptanceTestStatus()
    {
        QFETCH(QVariant, p9571);
        QFETCH(bool, fault);
        QFETCH(long, result);
        QFETCH(int, mode);

        TraceFixture f;
        if (p9571.isValid())
            TraceFixture::setParam(QStringLiteral("9571"), p9571);
        if (fault)
            QoSim::control().injectFault(QStringLiteral("QoMd::GetMdByHdl"), s_readFault);
        // No row expects 42 as a mode that was read, so finding it afterwards means the variable
        // was not written.
        int iMode = 42;
        QCOMPARE(f.testCase.readDbGlTestMode(iMode), result);
        QCOMPARE(iMode, mode);

        // Also -1, but with the mode untouched: without a drive the call gives up before it writes
        // anything, unlike the row with an unusable value.
        f.testCase.runOn(nullptr);
        iMode = 42;
        QCOMPARE(f.testCase.readDbGlTestMode(iMode), -1L);
        QCOMPARE(iMode, 42);
    }
};

// Supplies main() with a core application and no GUI, so the test runs without a display. The
// include after it is needed because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(TstQoPekTestTraceSettings)
#include "tst_qopektesttracesettings.moc"
