// The verdicts of the test types that provoke a stop, of the brake control and
// of the speed monitor: a table of recordings per type, passing and each way
// the test must fail; the alarms the configuration expects; the limits, units,
// error flags and finished time the session holds and gives back.

#include "configmodelbuilder.h"
#include "shippedtestcases.h"

#include "config/qopekconfdata_p.h"
#include "qopekalarmitem.h"
#include "qopekconfdata.h"
#include "qopeklimititems.h"
#include "qopekmachinemodel.h"
#include "qopekreaderrecords.h"
#include "qopektest.h"
#include "qopektestbase.h"
#include "qopektracesettings.h"
#include "qopektracesrvsignalinfos.h"
#include "qopekxmlfileresultbase.h"

#include <qosimcontrol.h>
#include <qosimmd.h>

#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using Results = QMap<int, QVariant>;
using Selections = QMap<QString, QString>;

// Trace results as an evaluation gives them: "-----" where it found nothing.
class TraceResults : public QoPekTraceData
{
public:
    virtual ~TraceResults() = default;
    Results results;
    void setTypKey(const QString&) override {}
    // No parameter is named for the unit, so the units checked further down have to come from the
    // axis or from the kind of value.
    QVariant getTraceData(int eTraceDataTyp, QString& szParForUnit) override
    {
        szParForUnit.clear();
        return results.value(eTraceDataTyp, QStringLiteral("-----"));
    }
};

// How the recorded speed runs: what the test case reads from the recording's file.
enum class Motion { Stops, StillMoving, Negative, Standing, NoFile };

// Writes one row every 0.1 s with the speed as f1 and a plain row counter as f2. A failed check in
// here returns from this helper alone. Qt Test still marks the running test as failed.
void writeRecording(const QString& szPath, Motion eMotion)
{
    QVector<double> speeds;
    switch (eMotion) {
    case Motion::Stops:
        // Ends at 2.0 and not at 0: a small remaining speed still has to count as a standstill.
        speeds = {0.0, 300.0, 600.0, 600.0, 300.0, 2.0};
        break;
    case Motion::StillMoving:
        // The same course up to the last row, where 200.0 remains. The pair differs in whether the
        // axis came to rest, and in nothing else.
        speeds = {0.0, 300.0, 600.0, 600.0, 300.0, 200.0};
        break;
    case Motion::Negative:
        speeds = {0.0, -300.0, -600.0, -300.0, 0.0};
        break;
    case Motion::Standing:
        // The 0.5 is noise. It must not be taken for a motion, so the expected message is that the
        // axis did not move.
        speeds = {0.0, 0.0, 0.5, 0.0};
        break;
    case Motion::NoFile:
        // Returns before the file is opened, so that not even an empty one is left behind.
        return;
    }
    QFile file(szPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray xml = "<?xml version=\"1.0\"?>\n<traceSession><traceData><dataFrame>\n";
    for (int i = 0; i < speeds.size(); ++i)
        xml += QStringLiteral("  <rec time=\"%1\"  f1=\"%2\" f2=\"%3\" />\n")
                   .arg(i * 0.1)
                   .arg(speeds.at(i))
                   .arg(i)
                   .toLatin1();
    xml += "</dataFrame></traceData></traceSession>\n";
    QCOMPARE(file.write(xml), qint64(xml.size()));
}

// Decides in configure which side monitors the axis. A type that is not listed here gets a drive
// with its own safety parameters.
const QStringList s_ncTypes{QStringLiteral("SBH"), QStringLiteral("SG"), QStringLiteral("SE"), QStringLiteral("XS")};

// A fresh configuration with one axis X1 and its drive 3.3:2: NC-monitored for
// the NC's types, else monitored by the drive; without the value szDropped.
QoPekDrive* configure(const QString& szKey, const QString& szDropped)
{
    QoPekConfigData::destroyInstance();
    ConfigModelBuilder builder(QoPekConfigData::getInstance());
    const bool bNc = s_ncTypes.contains(szKey);
    QoPekIOAxis axis = ConfigModelBuilder::axisRecord(1, QStringLiteral("X1"), QStringLiteral("X1"), bNc);
    // These values are set for the drive's types too, where the enable value is 0. The rows lean
    // on the numbers: the delay of 0.1 s is the limit for the reaction time of SBH and SG.
    const QVariantMap axisValues{{"$MA_SAFE_FUNCTION_ENABLE", bNc ? 3 : 0},  {"$MA_SAFE_STANDSTILL_TOL", 0.5},
                                 {"$MA_SAFE_PULSE_DISABLE_DELAY", 0.1},      {"$MA_SAFE_VELO_LIMIT[0]", 2000.0},
                                 {"$MA_SAFE_VELO_STOP_REACTION[0]", 2},      {"$MA_SAFE_POS_LIMIT_PLUS[0]", 450.0},
                                 {"$MA_SAFE_POS_LIMIT_MINUS[0]", -20.0},     {"$MA_SAFE_POS_STOP_MODE", 2},
                                 {"$MA_SAFE_EXT_STOP_INPUT[1]", 0x04010101u}};
    // The dropped value is left out altogether and not set to 0, so the test case meets a value
    // that was not read. An empty name matches no key and drops nothing.
    for (auto it = axisValues.cbegin(); it != axisValues.cend(); ++it)
        if (it.key() != szDropped)
            axis.setData(it.key(), it.value());
    builder.addAxis(axis);
    QoPekIODrive drive = ConfigModelBuilder::driveRecord(0x1000002, 1, QStringLiteral("X1"));
    drive.setBusNo(3);
    drive.setBusAddr(3);
    drive.setDoId(2);
    // Drive parameters exist just for the drive's types. A row that drops one of them therefore
    // has to use such a type, and a row that drops an axis value normally one of the NC's.
    if (!bNc) {
        drive.setSafetyDrive();
        // Several rows are built around these numbers: 9552 = 0.2 is the delay of STOP C, 9547 =
        // 100.0 the hysteresis of the speed monitor. Changing one can turn a passing row into a
        // failing one.
        const QVariantMap driveValues{{"9601", 5},        {"9501", 0x10003},  {"9531[0]", 2000.0}, {"9563[0]", 2},
                                      {"9534[0]", 500.0}, {"9535[0]", -10.0}, {"9562", 1},         {"9546", 3000.0},
                                      {"9547", 100.0},    {"9552", 0.2},      {"9553", 0.3},       {"9554", 0.05},
                                      {"9556", 0.1},      {"9602", 1},        {"1217", 100}};
        for (auto it = driveValues.cbegin(); it != driveValues.cend(); ++it)
            if (it.key() != szDropped)
                drive.setData(it.key(), it.value());
    }
    QoPekDrive* pDrive = builder.addDrive(drive);
    builder.assignAxes();
    // The NC's drives are entered by hand, and after addDrive, since the list holds the pointer
    // that addDrive returned.
    if (bNc)
        builder.priv()->m_ncGlSafetyDrives.append(pDrive);
    return pDrive;
}

struct ItemShown
{
    QString value;
    QString unit;
    QString limit;
    bool bError;
};

// If the item is missing, the result has empty strings and no error flag. A check of the flag
// alone would not show that, which is why value, unit or limit is compared as well.
ItemShown shown(QoPekTest& test, const char* szId)
{
    ItemShown item{};
    if (QoPekLimitItem* pItem = test.getLimitItem(QLatin1String(szId), false)) {
        pItem->getData(nullptr, &item.value, &item.unit, &item.limit);
        item.bError = pItem->getErrorFlag();
    }
    return item;
}

// The results of a recording in which the limit was passed at 0.1 s.
Results passed(const Results& values)
{
    // Works on a copy, so the shared base results stay as they are. A marker already in the values
    // is replaced by 0.100.
    Results results = values;
    results.insert(QoPekTraceData::PEK_MARKER_B_TIME, QStringLiteral("0.100"));
    return results;
}

} // namespace

// Qt Test needs these declarations to hold the types in its data table. They must be at global
// scope and come before the class that uses them.
Q_DECLARE_METATYPE(Results)
Q_DECLARE_METATYPE(Selections)
Q_DECLARE_METATYPE(Motion)

class TstQoPekTcVerdicts : public QObject
{
    Q_OBJECT

    ShippedTestCases m_shipped;
    // One directory for the whole run. The files in it are told apart by the tag of the data row,
    // see run.
    QTemporaryDir m_dir;

    // A run of the type on the configured drive: the selections, the trace
    // settings, the recording's file, the evaluation's results.
    std::unique_ptr<QoPekTest> run(const QString& szKey, const Selections& selections, TraceResults* pTrace,
                                   Motion eMotion)
    {
        // Takes the first drive of the shared configuration, so configure has to be called before.
        // On an empty list value(0) gives a null pointer, and run then returns null, which the
        // callers check.
        QoPekDrive* pDrive = QoPekConfigData::getInstance()->getDrives().value(0);
        std::unique_ptr<QoPekTest> test = m_shipped.newInstance(szKey);
        QoPekTestBase* pCase = test ? test->getTestBasePtr() : nullptr;
        if (!pCase || !pDrive)
            return nullptr;
        // The drive is chosen first, then the remaining selections, since what a type offers, such
        // as its levels or stops, depends on the drive. They are applied in the order of their
        // keys, as a QMap is sorted.
        pCase->setSelection(QStringLiteral("AxList"), pDrive->getIdString());
        for (auto it = selections.cbegin(); it != selections.cend(); ++it)
            pCase->setSelection(it.key(), it.value());
        QoPekTraceSettings settings;
        pCase->getTraceSettings(settings);
        // The tag makes the name unique within a table. Functions without data rows have no tag
        // and share the name ".png".
        const QString szImage = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
        // Motion::NoFile writes nothing, so a file left under the same name would be read as this
        // run's recording. The path is copied first because replace changes the string it is
        // called on.
        QFile::remove(QString(szImage).replace(QLatin1String(".png"), QLatin1String(".xml")));
        writeRecording(QString(szImage).replace(QLatin1String(".png"), QLatin1String(".xml")), eMotion);
        test->setTraceGraphFile(szImage);
        // May be null: notJudged uses that for a run in which nothing was recorded.
        pCase->setTraceDataPtr(pTrace);
        pCase->onTraceDataCollected();
        // The results belong to the caller. The test case has taken what it needs, and the callers
        // ask for the verdict when the pointer is already gone.
        pCase->setTraceDataPtr(nullptr);
        return test;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_shipped.load(&error), qPrintable(error));
        QVERIFY(m_dir.isValid());
    }

    void cleanupTestCase()
    {
        m_shipped.release();
        QoPekConfigData::destroyInstance();
    }

    // Qt Test calls this before every data row. The simulator is reset first and then gets the
    // start position, so a position made unreadable by one row does not reach the next.
    void init()
    {
        QoSim::control().reset();
        QoSim::machineData().setVar(QStringLiteral("/Nck/MachineAxis/measPos1[1]"), 100.0);
    }

    // Without a callback a text is its id: the message names the rule that
    // failed first. A row fails when its rule is broken in the test case.
    void recordingVerdicts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("dropped"); // a configuration value left out
        QTest::addColumn<Selections>("selections");
        QTest::addColumn<Results>("results");
        QTest::addColumn<Motion>("motion");
        QTest::addColumn<QString>("message"); // the first message; empty: passed

        using T = QoPekTraceData;
        // A passing SBH run: the limit was passed at 0.1 s and the reaction of 0.025 s is below
        // the allowed 0.1 s. Each failing row below starts from a passing set and breaks one
        // point.
        const Results sbh = passed({{T::PEK_OVERTRAVEL_FROM_START, "1.250"}, {T::PEK_REACTION_TIME, "0.025"}});
        // The order of the arguments is not that of the columns: the dropped value comes last, so
        // that most rows can omit it.
        const auto row = [](const char* szTag, const char* szKey, const Selections& selections, const Results& results,
                            Motion eMotion, const char* szMessage, const char* szDropped = "") {
            QTest::newRow(szTag) << QString::fromLatin1(szKey) << QString::fromLatin1(szDropped) << selections
                                 << results << eMotion << QString::fromLatin1(szMessage);
        };
        row("SBH passed", "SBH", {}, sbh, Motion::Stops, "");
        // Reused for the rows that follow. It is assigned from the passing set again before each
        // change, otherwise the faults would add up.
        Results r = sbh;
        r[T::PEK_REACTION_TIME] = "-----";
        row("SBH not stopped", "SBH", {}, r, Motion::StillMoving, "PEK_RESULT_SBH_NOT_OK");
        r = sbh;
        // 0.175 s is beyond the delay of 0.1 s. The next row drops that very value: without a
        // limit a reaction of 0.025 s must not pass either.
        r[T::PEK_REACTION_TIME] = "0.175";
        row("SBH braking too late", "SBH", {}, r, Motion::Stops, "PEK_RESULT_LIMIT_EXCEEDED");
        row("SBH no limit for the reaction", "SBH", {}, sbh, Motion::Stops, "PEK_RESULT_NO_LIMIT",
            "$MA_SAFE_PULSE_DISABLE_DELAY");
        // The results are those of the passing row, but the last recorded speed is 200. A reaction
        // in time is not enough, the axis has to come to rest.
        row("SBH braked, never at a standstill", "SBH", {}, sbh, Motion::StillMoving, "PEK_RESULT_NO_STANDSTILL");
        // A marker at -10.000 means the limit was not passed, unlike the 0.100 that passed() sets.
        row("SBH tolerance not left", "SBH", {}, {{T::PEK_MARKER_B_TIME, "-10.000"}}, Motion::Stops,
            "PEK_RESULT_NOT_PROVOKED");
        row("SBH no rows", "SBH", {}, {}, Motion::NoFile, "PEK_RESULT_NOT_PROVOKED");
        // The results are empty here and in the next row, so the cause has to be read from the
        // speeds: movement the wrong way gives another message than no movement.
        row("SBH left in the minus direction", "SBH", {}, {}, Motion::Negative, "PEK_RESULT_WRONG_DIRECTION");
        row("SBH axis never moved", "SBH", {}, {}, Motion::Standing, "PEK_RESULT_NO_MOTION");
        // Unlike the row "SBH no rows" the results are complete and just the file is missing. The
        // standstill cannot be shown then, so the test must not pass.
        row("SBH end of the recording unread", "SBH", {}, sbh, Motion::NoFile, "PEK_RESULT_END_UNKNOWN");
        r = sbh;
        r.remove(T::PEK_OVERTRAVEL_FROM_START);
        row("SBH position signal missing", "SBH", {}, r, Motion::Stops, "PEK_RESULT_NO_VALUE");

        const Selections sg1{{"SGSelection", "SG1"}};
        // SG is run in the minus direction. The same results pass with Motion::Negative and fail
        // with Motion::Stops, which moves in the plus direction.
        const Results sg = passed({{T::PEK_SPEED_EXCEED_FROM_EXCEED, "500.000"},
                                   {T::PEK_REACTION_TIME, "0.020"},
                                   {T::PEK_OVERTRAVEL_FROM_EXCEED, "2.830"}});
        row("SG passed", "SG", sg1, sg, Motion::Negative, "");
        r = sg;
        r[T::PEK_REACTION_TIME] = "-----";
        row("SG not stopped", "SG", sg1, r, Motion::Negative, "PEK_RESULT_SG_NOT_OK");
        r = sg;
        // Twice the allowed 0.1 s.
        r[T::PEK_REACTION_TIME] = "0.200";
        row("SG braking too late", "SG", sg1, r, Motion::Negative, "PEK_RESULT_LIMIT_EXCEEDED");
        row("SG in the plus direction", "SG", sg1, sg, Motion::Stops, "PEK_RESULT_WRONG_DIRECTION");
        // The reaction was recorded, but the configuration does not say which stop belongs to the
        // level, so there is nothing to judge it by.
        row("SG level without stop reaction", "SG", sg1, sg, Motion::Negative, "PEK_RESULT_STOP_UNKNOWN",
            "$MA_SAFE_VELO_STOP_REACTION[0]");
        r = sg;
        r[T::PEK_OVERTRAVEL_FROM_EXCEED] = "-----";
        row("SG overtravel without value", "SG", sg1, r, Motion::Negative, "PEK_RESULT_NO_VALUE");

        // The lower limit has to be approached in the minus direction, so the SE rows use
        // Motion::Negative.
        const Selections seLower{{"SePosition", "SE1"}, {"SeLimitType", "SE_LOWER_NEGATIVE"}};
        const Results se = passed({{T::PEK_OVERTRAVEL_FROM_EXCEED, "3.250"}, {T::PEK_REACTION_TIME, "0.015"}});
        row("SE passed", "SE", seLower, se, Motion::Negative, "");
        r = se;
        r[T::PEK_REACTION_TIME] = "-----";
        row("SE not stopped", "SE", seLower, r, Motion::Negative, "PEK_RESULT_SE_NOT_OK");
        r = se;
        // Overrides the 0.100 set by passed(), while the reaction time stays. Not having reached
        // the limit must win over a reaction that looks good.
        r[T::PEK_MARKER_B_TIME] = "-10.000";
        row("SE limit not reached", "SE", seLower, r, Motion::Negative, "PEK_RESULT_NOT_PROVOKED");
        row("SE without stop mode", "SE", seLower, se, Motion::Negative, "PEK_RESULT_STOP_UNKNOWN",
            "$MA_SAFE_POS_STOP_MODE");

        // XS has no travel or speed to show, so its passing set holds a reaction time and the
        // marker alone.
        const Selections stopC{{"XSSelection", "STOP_C"}};
        const Results xs = passed({{T::PEK_REACTION_TIME, "0.020"}});
        row("XS passed", "XS", stopC, xs, Motion::Stops, "");
        row("XS not stopped", "XS", stopC, {{T::PEK_MARKER_B_TIME, "0.100"}}, Motion::StillMoving,
            "PEK_RESULT_XS_NOT_OK");
        row("XS braking too late", "XS", stopC, passed({{T::PEK_REACTION_TIME, "0.150"}}), Motion::Stops,
            "PEK_RESULT_LIMIT_EXCEEDED");
        // Not wrapped in passed(), so the marker is missing: the axis braked, but the stop was not
        // requested by the input.
        row("XS stop without input", "XS", stopC, {{T::PEK_REACTION_TIME, "0.020"}}, Motion::Stops,
            "PEK_RESULT_NOT_PROVOKED");

        const Selections sls1{{"SLSSelection", "SLS1"}, {"GearList", "1"}};
        // 0.170 s passes because the limit of SLS is the 0.2 s of STOP C. Against the 0.1 s used
        // for SG it would fail.
        const Results sls = passed({{T::PEK_SPEED_EXCEED_FROM_EXCEED, "500.000"}, {T::PEK_REACTION_TIME, "0.170"}});
        row("SLS passed", "SLS", sls1, sls, Motion::Stops, "");
        // The level stops with STOP C, whose delay is 0.2 s.
        row("SLS braking beyond the stop's delay", "SLS", sls1,
            passed({{T::PEK_SPEED_EXCEED_FROM_EXCEED, "500.000"}, {T::PEK_REACTION_TIME, "0.250"}}), Motion::Stops,
            "PEK_RESULT_LIMIT_EXCEEDED");
        // Dropping 9552 removes the delay of STOP C, which shows that the limit is taken from
        // there and not from a fixed number.
        row("SLS stop without delay", "SLS", sls1, sls, Motion::Stops, "PEK_RESULT_NO_LIMIT", "9552");
        row("SLS not stopped", "SLS", sls1, passed({{T::PEK_SPEED_EXCEED_FROM_EXCEED, "500.000"}}), Motion::StillMoving,
            "PEK_RESULT_SLS_NOT_OK");

        const Selections slp1{{"SlpPosition", "SLP1"}};
        // The reaction of 0.070 s passes and the 0.150 s of the next row does not, though it would
        // be within the 0.2 s of STOP C. The limit follows the stop configured for the position.
        const Results slp = passed({{T::PEK_OVERTRAVEL_FROM_EXCEED, "8.500"}, {T::PEK_REACTION_TIME, "0.070"}});
        row("SLP passed", "SLP", slp1, slp, Motion::Negative, "");
        row("SLP braking beyond STOP B's delay", "SLP", slp1,
            passed({{T::PEK_OVERTRAVEL_FROM_EXCEED, "8.500"}, {T::PEK_REACTION_TIME, "0.150"}}), Motion::Negative,
            "PEK_RESULT_LIMIT_EXCEEDED");
        row("SLP without stop reaction", "SLP", slp1, slp, Motion::Negative, "PEK_RESULT_STOP_UNKNOWN", "9562");

        // STOP C, offered as the stop of SLS1, and its delay of 0.2 s.
        const Selections stopC2{{"StopReaction", "STOP_C"}};
        row("SS2 passed", "SS2", stopC2, passed({{T::PEK_REACTION_TIME, "0.020"}}), Motion::Stops, "");
        row("SS2 braking beyond the stop's delay", "SS2", stopC2, passed({{T::PEK_REACTION_TIME, "0.250"}}),
            Motion::Stops, "PEK_RESULT_LIMIT_EXCEEDED");
        // passed({}) leaves just the marker: the stop was requested, but no reaction time was
        // found.
        row("SS2 not braked", "SS2", stopC2, passed({}), Motion::StillMoving, "PEK_RESULT_STOP_NOT_OK");
        // No level of this configuration uses STOP E. The recording is good, so the row fails on
        // the selection alone.
        row("SS2 stop not offered", "SS2", {{"StopReaction", "STOP_E"}}, passed({{T::PEK_REACTION_TIME, "0.020"}}),
            Motion::Stops, "PEK_RESULT_STOP_UNKNOWN");

        const Selections sbcType{{"SubType", "B_CU_SBC"}};
        // The brake control is judged by its closing time and not by a motion. It passes without a
        // recording file, where the types above would report the end as unknown.
        row("SBC passed", "SBC", sbcType, {{T::PEK_SBC_TEST_TIME, "0.061"}}, Motion::NoFile, "");
        row("SBC brake not closed", "SBC", sbcType, {}, Motion::NoFile, "PEK_RESULT_SBC_NOT_OK");
        // 0.300 s is too slow and 0.061 s is not. The next row drops 1217, the value the limit is
        // taken from.
        row("SBC closing too slowly", "SBC", sbcType, {{T::PEK_SBC_TEST_TIME, "0.300"}}, Motion::NoFile,
            "PEK_RESULT_LIMIT_EXCEEDED");
        row("SBC without closing time", "SBC", sbcType, {{T::PEK_SBC_TEST_TIME, "0.061"}}, Motion::NoFile,
            "PEK_RESULT_NO_LIMIT", "1217");

        // Not wrapped in passed(): the speed monitor needs no marker. The bit has to switch back
        // at least the hysteresis of 100 below the limit, and -131.750 does so.
        const Results ssm{{T::PEK_SPEED_EXCEED_2, "11.750"}, {T::PEK_SAFE_SPEED_UNDERSHOOT, "-131.750"}};
        row("SSM passed", "SSM", {}, ssm, Motion::Stops, "");
        row("SSM bit never switched", "SSM", {}, {}, Motion::Stops, "PEK_RESULT_SSM_NOT_OK");
        row("SSM bit not switched back", "SSM", {}, {{T::PEK_SPEED_EXCEED_2, "11.750"}}, Motion::Stops,
            "PEK_RESULT_SSM_NOT_SWITCHED_BACK");
        // The bit already switched 150 below the limit, which is further away than the hysteresis
        // of 100.
        row("SSM switched beyond the hysteresis", "SSM", {},
            {{T::PEK_SPEED_EXCEED_2, "-150.000"}, {T::PEK_SAFE_SPEED_UNDERSHOOT, "-131.750"}}, Motion::Stops,
            "PEK_RESULT_LIMIT_EXCEEDED");
        // Switched back 40 below the limit, still inside the hysteresis of 100.
        row("SSM switched back too early", "SSM", {},
            {{T::PEK_SPEED_EXCEED_2, "11.750"}, {T::PEK_SAFE_SPEED_UNDERSHOOT, "-40.000"}}, Motion::Stops,
            "PEK_RESULT_LIMIT_EXCEEDED");
        row("SSM without hysteresis", "SSM", {}, ssm, Motion::Stops, "PEK_RESULT_NO_LIMIT", "9547");
    }

    void recordingVerdicts()
    {
        QFETCH(QString, key);
        QFETCH(QString, dropped);
        QFETCH(Selections, selections);
        QFETCH(Results, results);
        QFETCH(Motion, motion);
        QFETCH(QString, message);
        // Has to come before run, which fetches the drive from the shared configuration.
        QVERIFY(configure(key, dropped));
        TraceResults trace;
        trace.results = results;
        const std::unique_ptr<QoPekTest> test = run(key, selections, &trace, motion);
        QVERIFY(test);
        QString szMessage;
        const bool bPassed = test->getTestBasePtr()->checkTestResult(szMessage);
        // A failed test may give several ids separated by spaces. The table names the first, so
        // the order in which a test case checks its rules is tested too.
        QCOMPARE(szMessage.section(QLatin1Char(' '), 0, 0), message);
        QCOMPARE(bPassed, message.isEmpty());
    }

    // What is not recorded is not proven; the standstill needs the start position.
    void notJudged_data()
    {
        // Each row takes away one precondition while the results and the recording's motion are
        // those of a passing SBH run.
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("startPosition");
        QTest::addColumn<QString>("message");
        QTest::newRow("no recording") << false << true << "PEK_RESULT_NO_RECORDING";
        QTest::newRow("start position unreadable") << true << false << "PEK_RESULT_START_POSITION";
    }

    void notJudged()
    {
        QFETCH(bool, recorded);
        QFETCH(bool, startPosition);
        QFETCH(QString, message);
        configure(QStringLiteral("SBH"), QString());
        // init has just given the position a readable value, so this must come after it and before
        // run.
        if (!startPosition)
            QoSim::machineData().setVarUnreadable(QStringLiteral("/Nck/MachineAxis/measPos1[1]"));
        TraceResults trace;
        trace.results = passed(
            {{QoPekTraceData::PEK_OVERTRAVEL_FROM_START, "1.250"}, {QoPekTraceData::PEK_REACTION_TIME, "0.025"}});
        const std::unique_ptr<QoPekTest> test =
            run(QStringLiteral("SBH"), {}, recorded ? &trace : nullptr, Motion::Stops);
        QVERIFY(test);
        QString szMessage;
        QVERIFY(!test->getTestBasePtr()->checkTestResult(szMessage));
        QCOMPARE(szMessage.section(QLatin1Char(' '), 0, 0), message);
    }

    // The stop reaction the configuration sets must occur on the tested drive;
    // another stop reaction there shows a wrong reaction, except the STOP A a
    // STOP B passes into.
    void alarmVerdicts_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVector<long>>("collected"); // on the tested drive
        QTest::addColumn<QString>("message");
        // By the rows' names 27101 to 27104 are STOP A to STOP D. configure sets reaction 2 for
        // SG1, for which STOP C is expected.
        QTest::newRow("SG with its STOP C") << "SG" << QVector<long>{27103} << QString();
        QTest::newRow("SG without alarm") << "SG" << QVector<long>{} << "PEK_RESULT_ALARM_MISSING";
        QTest::newRow("SG with STOP A instead") << "SG" << QVector<long>{27101} << "PEK_RESULT_ALARM_FAILED";
        // The right stop did occur, but a second one that does not belong to it makes the test
        // fail all the same.
        QTest::newRow("SG with STOP C and STOP D") << "SG" << QVector<long>{27103, 27104} << "PEK_RESULT_ALARM_FAILED";
        // The exception: STOP A after STOP B is the normal course and not a wrong reaction.
        QTest::newRow("SBH with STOP B, then STOP A") << "SBH" << QVector<long>{27102, 27101} << QString();
        QTest::newRow("SBH with STOP C") << "SBH" << QVector<long>{27103} << "PEK_RESULT_ALARM_FAILED";
        // The drive's types need two entries, the drive's own message 201714 and the stop. One of
        // them alone counts as a missing alarm.
        QTest::newRow("SLS without the drive's message") << "SLS" << QVector<long>{27103} << "PEK_RESULT_ALARM_MISSING";
        QTest::newRow("SLS with message and STOP C") << "SLS" << QVector<long>{201714, 27103} << QString();
    }

    void alarmVerdicts()
    {
        QFETCH(QString, key);
        QFETCH(QVector<long>, collected);
        QFETCH(QString, message);
        QoPekDrive* pDrive = configure(key, QString());
        const QString szDevice = pDrive->getIdString();
        TraceResults trace;
        // Holds the values of all three types in the table, with 0.020 s within each of their
        // limits, so that the verdict depends on the alarms alone.
        trace.results = passed({{QoPekTraceData::PEK_OVERTRAVEL_FROM_START, "1.250"},
                                {QoPekTraceData::PEK_SPEED_EXCEED_FROM_EXCEED, "500.000"},
                                {QoPekTraceData::PEK_OVERTRAVEL_FROM_EXCEED, "2.000"},
                                {QoPekTraceData::PEK_REACTION_TIME, "0.020"}});
        // The selections of SG and SLS together. Each run gets all of them, so a type also
        // receives keys that are not its own.
        const Selections selections{{"SGSelection", "SG1"}, {"SLSSelection", "SLS1"}, {"GearList", "1"}};
        const std::unique_ptr<QoPekTest> test =
            run(key, selections, &trace, key == QLatin1String("SG") ? Motion::Negative : Motion::Stops);
        QVERIFY(test);
        QoPekTestBase* pCase = test->getTestBasePtr();
        // As the result alarm list judges the collected alarms when the collection ends.
        pCase->updateDefaultAlarms();
        QVector<QoPekAlarmItem> alarms;
        // Asks the test case about each alarm and keeps the answer as the alarm's type. This has
        // to run before appendNotFoundAlarms, because these calls are how the test case hears
        // which alarms were collected.
        for (long lNumber : collected) {
            QoPekAlarmItem alarm;
            alarm.m_lAlarmNumber = lNumber;
            alarm.m_szDevice = szDevice;
            alarm.m_iAlarmType = pCase->isAlarmEnabled(lNumber, szDevice, 0);
            alarms << alarm;
        }
        // The expected alarms that did not occur are appended as items of type 3, so the list
        // handed over below holds both what came and what is missing.
        QVector<QoPekAlarmInfoItem> missing;
        pCase->appendNotFoundAlarms(missing);
        for (const QoPekAlarmInfoItem& item : qAsConst(missing)) {
            QoPekAlarmItem alarm;
            alarm.m_lAlarmNumber = item.m_szNumber.toLong();
            alarm.m_iAlarmType = 3;
            alarms << alarm;
        }
        // The verdict reads the alarms from here, so the list must be set before checkTestResult.
        test->getAlarmResultData()->setAlarmList(alarms);
        QString szMessage;
        const bool bPassed = pCase->checkTestResult(szMessage);
        QCOMPARE(szMessage.section(QLatin1Char(' '), 0, 0), message);
        QCOMPARE(bPassed, message.isEmpty());
    }

    // Every evaluated value with its unit by the axis, its limit from the
    // configuration and its error flag; the verdict's time. The session holds
    // them, and a section read back gives them to another instance.
    void limitsInTheSession()
    {
        configure(QStringLiteral("SG"), QString());
        TraceResults trace;
        // The reaction of 0.200 s exceeds its limit of 0.1 s on purpose, while the overtravel is
        // fine. The error flag can then be seen both set and not set.
        trace.results = passed({{QoPekTraceData::PEK_SPEED_EXCEED_FROM_EXCEED, "500.000"},
                                {QoPekTraceData::PEK_REACTION_TIME, "0.200"},
                                {QoPekTraceData::PEK_OVERTRAVEL_FROM_EXCEED, "2.830"}});
        const Selections sg1{{"SGSelection", "SG1"}};
        const std::unique_ptr<QoPekTest> test = run(QStringLiteral("SG"), sg1, &trace, Motion::Negative);
        QVERIFY(test);
        const ItemShown reaction = shown(*test, "LIMIT_SG_REACTION_TIME");
        QCOMPARE(reaction.value, QStringLiteral("0.200"));
        QCOMPARE(reaction.unit, QStringLiteral("s"));
        QCOMPARE(reaction.limit, QStringLiteral("0.1"));
        QVERIFY(reaction.bError);
        const ItemShown overtravel = shown(*test, "LIMIT_SG_OVERTRAVEL");
        QCOMPARE(overtravel.unit, QStringLiteral("mm"));
        QVERIFY(!overtravel.bError);
        QCOMPARE(shown(*test, "LIMIT_SG_MAX_SPEED").unit, QStringLiteral("mm/min"));
        // Empty until the verdict: collecting and evaluating the data does not finish the test.
        QCOMPARE(test->getTestFinishedTime(), QString());
        QString szMessage;
        // The short format has no seconds, but the minute can change during the call. The time is
        // taken before and after, and either one is accepted.
        const QString szBefore = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        QVERIFY(!test->getTestBasePtr()->checkTestResult(szMessage));
        const QString szAfter = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
        QVERIFY2(test->getTestFinishedTime() == szBefore || test->getTestFinishedTime() == szAfter,
                 qPrintable(test->getTestFinishedTime()));

        QoPekXmlFileResultBase* pSection = test->getTestBasePtr()->getXmlSessionDataPtr();
        QVERIFY(pSection);
        // Moves the current values into the section. Without it the elements read below would not
        // hold this run's results.
        pSection->updateXmlFromData();
        const QString P = test->getXmlSessionPrefix();
        QCOMPARE(pSection->getXmlValue(P + QStringLiteral("ReactionTimeValue")), QStringLiteral("0.200"));
        QString szUnit, szError;
        QVERIFY(pSection->getXmlAttribute(P + QStringLiteral("ReactionTimeValue"), QStringLiteral("unit"), szUnit));
        QVERIFY(
            pSection->getXmlAttribute(P + QStringLiteral("ReactionTimeValue"), QStringLiteral("errorFlag"), szError));
        QCOMPARE(szUnit, QStringLiteral("s"));
        // The flag is stored as the text "True", and reading it back depends on that spelling.
        QCOMPARE(szError, QStringLiteral("True"));
        QCOMPARE(pSection->getXmlValue(P + QStringLiteral("ReactionTimeLimit")), QStringLiteral("0.1"));
        QCOMPARE(pSection->getXmlValue(P + QStringLiteral("TestDateTime")), test->getTestFinishedTime());

        // Another instance reads the section's elements back.
        const std::unique_ptr<QoPekTest> reloaded = m_shipped.newInstance(QStringLiteral("SG"));
        // The second instance has had no selection, recording or evaluation. What it shows further
        // down can come from the section alone.
        QoPekXmlFileResultBase* pTarget = reloaded->getTestBasePtr()->getXmlSessionDataPtr();
        // Copies the elements by hand, as reading a session file would. They carry the first
        // instance's prefix, which fits because both are of the same type.
        for (const char* szName : {"ReactionTimeValue", "ReactionTimeLimit", "OvertravelValue", "TestDateTime"}) {
            const QString szElement = P + QLatin1String(szName);
            pTarget->setXmlValue(szElement, pSection->getXmlValue(szElement));
            for (const char* szAttribute : {"unit", "errorFlag"}) {
                QString szValue;
                // Not every element has both attributes. One that is absent is not created in the
                // target.
                if (pSection->getXmlAttribute(szElement, QLatin1String(szAttribute), szValue))
                    pTarget->setXmlAttribute(szElement, QLatin1String(szAttribute), szValue);
            }
        }
        // The counterpart of updateXmlFromData. It must follow the copying, since it takes over
        // what the section holds at that moment.
        pTarget->updateDataFromXml();
        const ItemShown back = shown(*reloaded, "LIMIT_SG_REACTION_TIME");
        QCOMPARE(back.value, reaction.value);
        QCOMPARE(back.unit, reaction.unit);
        QCOMPARE(back.limit, reaction.limit);
        QCOMPARE(back.bError, true);
        QCOMPARE(reloaded->getTestFinishedTime(), test->getTestFinishedTime());
    }

    // A rotary axis measures in degrees and rpm.
    void unitsOfARotaryAxis()
    {
        configure(QStringLiteral("SG"), QString());
        // Set on the finished configuration but before run, so that the units are already those of
        // a rotary axis when the values are evaluated.
        QoPekConfigData::getInstance()->getAxes().value(0)->setData(QStringLiteral("$MA_ROT_IS_MODULO"), 1);
        TraceResults trace;
        trace.results = passed({{QoPekTraceData::PEK_SPEED_EXCEED_FROM_EXCEED, "500.000"},
                                {QoPekTraceData::PEK_REACTION_TIME, "0.020"},
                                {QoPekTraceData::PEK_OVERTRAVEL_FROM_EXCEED, "2.830"}});
        const std::unique_ptr<QoPekTest> test =
            run(QStringLiteral("SG"), {{"SGSelection", "SG1"}}, &trace, Motion::Negative);
        QVERIFY(test);
        QCOMPARE(shown(*test, "LIMIT_SG_OVERTRAVEL").unit, QStringLiteral("degrees"));
        QCOMPARE(shown(*test, "LIMIT_SG_MAX_SPEED").unit, QStringLiteral("rpm"));
        // The configured limit has to change its unit together with the measured speed, otherwise
        // the two could not be compared on the page.
        QCOMPARE(shown(*test, "LIMIT_SG1_SPEED_LIMIT").unit, QStringLiteral("rpm"));
    }
};

QTEST_GUILESS_MAIN(TstQoPekTcVerdicts)
#include "tst_qopektcverdicts.moc"
