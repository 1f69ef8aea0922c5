// Recorded-signal store: filling and reading, the results by id, the
// self-check, and the parts of the recorded-trace file taken from the store.

#include "hmitree.h"
#include "qopeklogic.h"
#include "qopeklogicbasics.h"
#include "qopektracesrvsignalinfos.h"
#include "tracecapture.h"
#include "tracerecording.h"

#include <QXmlStreamAttributes>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Rows = QVector<QVector<QVariant>>;
using Ids = QVector<QVector<unsigned char>>;

// A store with three signals f0..f2 in columns 0..2 and the given rows.
void setRows(QoPekTraceSrvSignalInfos& store, const Rows& rows)
{
    store.m_vecLogData = rows;
    // Emptied first because applySetup can call this twice on one store. Appending without it
    // would leave more times than rows.
    store.m_vecLogTime.clear();
    store.m_vecSignalIds.clear();
    for (int r = 0; r < rows.size(); ++r) {
        store.m_vecLogTime.append(0.004 * r);
        QVector<unsigned char> ids;
        // The id equals the column number and follows the length of each row, so rows may be
        // shorter than three cells.
        for (int c = 0; c < rows.at(r).size(); ++c)
            ids.append(static_cast<unsigned char>(c));
        store.m_vecSignalIds.append(ids);
    }
    // Three records are made whatever the width of the rows. A signal number of 3 is therefore
    // past the end, which signalValueAtErrors and traceDataWithDebugFlag use.
    store.m_vecSignalInfo.resize(3);
    for (int i = 0; i < 3; ++i)
        store.m_vecSignalInfo[i].m_iDataCol = i;
}

// 40 rows; column 0 is the row number, column 1 a sequence word, column 2 a torque.
Rows spanRows(uint uSequenceAt15, double dTorqueAt15)
{
    // Only row 15 can differ from the others. It is the middle of the span from 10 to 21, as (10 +
    // 21) / 2 is 15 in whole numbers, and the results for brake, sequence and torque are expected
    // from there.
    Rows rows;
    for (int r = 0; r < 40; ++r)
        rows.append(
            {QVariant(double(r)), QVariant(r == 15 ? uSequenceAt15 : 0u), QVariant(r == 15 ? dTorqueAt15 : 1.0)});
    return rows;
}

// Each value names one departure from the common state in applySetup. MarkersFound and Span10To21
// have no case of their own and stand for that state unchanged.
enum Setup {
    MarkerBMissing,
    MarkerBAtZero,
    MarkersFound,
    SpanTooEarly,
    Span10To21,
    SpanBeyondRows,
    MarkerCOnLastRow,
    MarkerCBeforeLastRow,
    MarkerAMissing,
    MarkerCMissing,
    MarkerDMissing,
    NoRows,
    NotANumber
};

// Fills a store as if a recording had been evaluated and then spoils one thing. The unspoiled
// state has markers A to D at rows 5, 12, 20 and 30 and a test span from 10 to 21.
void applySetup(QoPekTraceSrvSignalInfos& store, int iSetup, uint uSequence, double dTorque)
{
    QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    setRows(store, spanRows(uSequence, dTorque));
    // Speed and position share column 0, which holds the row number. The value at a marker is
    // therefore its row, for example 12 at marker B, and expected results can be worked out by
    // hand.
    m.m_iSpeedSignalId = 0;
    m.m_iPositionSignalId = 0;
    m.m_iSequenceSignalId = 1;
    m.m_iTorqueSignalId = 2;
    // Negative and with four decimals, so that a result shows both the absolute value and the
    // rounding to three places.
    m.m_dMaxSpeed = -123.4567;
    m.m_dMaxPosition = 20.0;
    m.m_dErrorPosition = 12.5;
    m.m_dStartPosition = 10.0;
    m.m_dMarker_Y_Value = 11.0;
    // With 4 ms per row the markers lie at 0.020, 0.048, 0.080 and 0.120 s.
    const int idx[4] = {5, 12, 20, 30};
    for (int k = 0; k < 4; ++k) {
        m.m_iMarker_idx[k] = idx[k];
        m.m_dMarker_time[k] = 0.004 * idx[k];
    }
    m.m_iTestTimeStartIdx = 10;
    m.m_iTestTimeEndIdx = 21;
    switch (iSetup) {
    case MarkerBMissing:
        // A marker that was not found has index -1 and time -10.0. Both fields are set together,
        // since results may look at either one.
        m.m_iMarker_idx[1] = -1;
        m.m_dMarker_time[1] = -10.0;
        break;
    case MarkerBAtZero:
        // Unlike a missing marker this has a valid row, so it tests the edge where index and time
        // are both 0.
        m.m_iMarker_idx[1] = 0;
        m.m_dMarker_time[1] = 0.0;
        break;
    case SpanTooEarly:
        // The start 0 has no row before it, and the end 40 is one past the last row, 39.
        m.m_iTestTimeStartIdx = 0;
        m.m_iTestTimeEndIdx = 40;
        break;
    case SpanBeyondRows:
        m.m_iTestTimeEndIdx = 60;
        break;
    case MarkerCOnLastRow:
    case MarkerCBeforeLastRow:
        // Row 39 is the last one of the recording and row 38 the one before. The pair tests the
        // boundary from both sides.
        m.m_iMarker_idx[2] = iSetup == MarkerCOnLastRow ? 39 : 38;
        m.m_dMarker_time[2] = 0.004 * m.m_iMarker_idx[2];
        break;
    case MarkerAMissing:
    case MarkerCMissing:
    case MarkerDMissing: {
        const int k = iSetup == MarkerAMissing ? 0 : iSetup == MarkerCMissing ? 2 : 3;
        m.m_iMarker_idx[k] = -1;
        m.m_dMarker_time[k] = -10.0;
        break;
    }
    case NoRows:
        // What an evaluation of an empty recording leaves: no marker, no row.
        setRows(store, Rows());
        for (int k = 0; k < 4; ++k) {
            m.m_iMarker_idx[k] = -1;
            m.m_dMarker_time[k] = -10.0;
        }
        m.m_dMaxSpeed = 0.0;
        break;
    case NotANumber: {
        // Every cell of every signal is a NaN or an infinity.
        Rows rows = spanRows(uSequence, dTorque);
        // Even rows hold NaN and odd rows infinity, so both kinds of unusable number occur. The
        // sequence and torque given by the caller are overwritten as well.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 3; ++c)
                rows[r][c] = r % 2 ? std::numeric_limits<double>::infinity() : std::nan("");
        setRows(store, rows);
        break;
    }
    default:
        break;
    }
}

} // namespace

// The tests set the public members of a store directly and read the results back, so no control
// and no trace session are needed. The one thing they share is the global g_pekLogicBasics, which
// cleanup puts back after each test.
class tst_QoPekTraceSrvSignalInfos : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void newStore();
    void logDatumBounds_data();
    void logDatumBounds();
    void portionsAppendAndClearKeepsEvaluation();
    void markerSettingsLeaveResults();
    void signalDescriptorLines_data();
    void signalDescriptorLines();

    void traceDataById_data();
    void traceDataById();
    void traceDataWithDebugFlag();
    void traceDataTypNames();
    void signalValueAtErrors_data();
    void signalValueAtErrors();
    void selfCheck();
    void selfCheckNames_data();
    void selfCheckNames();
    void markerSettingsTakeTheDebugFlag();
    void dumpOfTheRows();

    void dataRecord_data();
    void dataRecord();
    void markerLines();
    void attributeReplacement();
    void displaySetupAdapted();
    void dumps();
};

void tst_QoPekTraceSrvSignalInfos::cleanup()
{
    QoPekLogicBasics basics; // a plain object resets the debug flag of the global one
    // Needed because markerSettingsTakeTheDebugFlag switches the global flag on. Left on, later
    // stores that take their settings would answer with debug values.
    g_pekLogicBasics = basics;
}

void tst_QoPekTraceSrvSignalInfos::newStore()
{
    QoPekTraceSrvSignalInfos store;
    QVERIFY(!store.getLogDatum(0, 0).isValid());
    const QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    for (int k = 0; k < 4; ++k) {
        // A new store has index -1 with time 0.0. The time -10.0 appears only after an evaluation
        // that did not find the marker, so the two states can be told apart.
        QCOMPARE(m.m_iMarker_idx[k], -1);
        QCOMPARE(m.m_dMarker_time[k], 0.0);
    }
    QCOMPARE(m.m_iTestTimeStartIdx, 0);
    QCOMPARE(m.m_iTestTimeEndIdx, 0);
    QCOMPARE(m.m_szMarker_color, QStringLiteral("000000ff"));
    QCOMPARE(m.m_iTextsize, 10);
    QVERIFY(!store.m_bUseDebugSettings);
}

void tst_QoPekTraceSrvSignalInfos::logDatumBounds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("row -1") << -1 << 0 << QVariant();
    QTest::newRow("row past the end") << 3 << 0 << QVariant();
    // Column 2 exists in row 2 but not in row 0. The bound is the length of the row that is asked,
    // not the widest row.
    QTest::newRow("column past the row") << 0 << 2 << QVariant();
    QTest::newRow("column -1") << 1 << -1 << QVariant();
    QTest::newRow("last cell of a longer last row") << 2 << 2 << QVariant(8.0);
    QTest::newRow("first cell") << 0 << 0 << QVariant(1.0);
}

void tst_QoPekTraceSrvSignalInfos::logDatumBounds()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QVariant, expected);
    QoPekTraceSrvSignalInfos store;
    store.m_vecLogData = {{1.0, 2.0}, {3.0, 4.0}, {6.0, 7.0, 8.0}};
    QCOMPARE(store.getLogDatum(row, col), expected);
}

// A recording arrives in portions, so a second call must add to the first. Index 3 is the first
// row of the second portion. Clearing then empties the values, times and ids but keeps the signal
// records, the markers and the descriptor.
void tst_QoPekTraceSrvSignalInfos::portionsAppendAndClearKeepsEvaluation()
{
    QoPekTraceSrvSignalInfos store;
    store.addTraceData({{1.0}, {2.0}, {3.0}}, {0.0, 0.1, 0.2}, {{1}, {1}, {1}});
    store.addTraceData({{4.0}, {5.0}}, {0.3, 0.4}, {{2}, {2}});
    QCOMPARE(store.m_vecLogData.size(), 5);
    QCOMPARE(store.m_vecLogTime, (QVector<double>{0.0, 0.1, 0.2, 0.3, 0.4}));
    QCOMPARE(store.m_vecSignalIds.at(3).at(0), static_cast<unsigned char>(2));
    QCOMPARE(store.getLogDatum(4, 0), QVariant(5.0));

    store.m_vecSignalInfo.resize(2);
    store.m_MarkerInfo.m_iMarker_idx[2] = 7;
    store.m_szSignalDescriptorXML = QStringLiteral("<dataSignal id=\"f1\"/>");
    store.clearTraceData();
    QVERIFY(store.m_vecLogData.isEmpty());
    QVERIFY(store.m_vecLogTime.isEmpty());
    QVERIFY(store.m_vecSignalIds.isEmpty());
    QCOMPARE(store.m_vecSignalInfo.size(), 2);
    QCOMPARE(store.m_MarkerInfo.m_iMarker_idx[2], 7);
    QVERIFY(!store.m_szSignalDescriptorXML.isEmpty());
}

void tst_QoPekTraceSrvSignalInfos::markerSettingsLeaveResults()
{
    QoPekTraceSrvSignalInfos store;
    // Two results are set before the settings arrive. They must survive, as setMarkerSettings may
    // overwrite settings but not what an evaluation has found.
    store.m_MarkerInfo.m_iMarker_idx[1] = 12;
    store.m_MarkerInfo.m_dMaxSpeed = 3.5;
    QoPekTraceSettings settings;
    settings.m_iSpeedSignalId = 4;
    settings.m_SSM_StatusSignalId = 3;
    settings.m_dMarker_Y_Value = 2.5;
    settings.m_szMarker_legendTexts = QStringList{"A", "B", "C", "D"};
    settings.m_dStartPosition = 7.0;
    store.setMarkerSettings(settings);
    QCOMPARE(store.m_MarkerInfo.m_iSpeedSignalId, 4);
    QCOMPARE(store.m_MarkerInfo.m_SSM_StatusSignalId, 3);
    QCOMPARE(store.m_MarkerInfo.m_dMarker_Y_Value, 2.5);
    QCOMPARE(store.m_MarkerInfo.m_szMarker_legendTexts.size(), 4);
    QCOMPARE(store.m_MarkerInfo.m_dStartPosition, 7.0);
    // The settings are kept twice: single fields in the marker info and the whole object in
    // m_TraceSettings.
    QCOMPARE(store.m_TraceSettings.m_iSpeedSignalId, 4);
    QCOMPARE(store.m_MarkerInfo.m_iMarker_idx[1], 12);
    QCOMPARE(store.m_MarkerInfo.m_dMaxSpeed, 3.5);
}

void tst_QoPekTraceSrvSignalInfos::signalDescriptorLines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    // A line break with two spaces is put between neighbouring elements, so that each stands on
    // its own line in the written file.
    QTest::newRow("two elements") << QString() << "<dataSignal id=\"f0\"/><dataSignal id=\"f1\"/>"
                                  << "<dataSignal id=\"f0\"/>\n  <dataSignal id=\"f1\"/>";
    QTest::newRow("empty keeps the previous") << "<dataSignal id=\"f0\"/>" << QString() << "<dataSignal id=\"f0\"/>";
    // The match respects case. With "DataSignal" as the second element no break is inserted, and
    // the text passes through as it is.
    QTest::newRow("other case unchanged") << QString() << "<dataSignal id=\"f0\"/><DataSignal id=\"f1\"/>"
                                          << "<dataSignal id=\"f0\"/><DataSignal id=\"f1\"/>";
}

void tst_QoPekTraceSrvSignalInfos::signalDescriptorLines()
{
    QFETCH(QString, before);
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QoPekTraceSrvSignalInfos store;
    // Set directly and not through the setter, so the test knows the exact earlier text that an
    // empty argument has to leave in place.
    store.m_szSignalDescriptorXML = before;
    store.setSignalDescriptorInXML(given);
    QCOMPARE(store.getSignalDescriptorInXML(), expected);
}

void tst_QoPekTraceSrvSignalInfos::traceDataById_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<uint>("sequence");
    QTest::addColumn<double>("torque");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("unit");
    const QVariant none = QStringLiteral("-----");
    // The defaults, sequence 0 and torque 1.0, equal the values of the other rows, so row 15
    // stands out only in cases that ask for it.
    auto row = [&](const char* name, int setup, int id, const QVariant& expected, const char* unit, uint sequence = 0u,
                   double torque = 1.0) {
        QTest::newRow(name) << setup << sequence << torque << id << expected << QString::fromLatin1(unit);
    };
    row("unknown id 26", MarkersFound, 26, none, "");
    row("unknown id -1", MarkersFound, -1, none, "");
    // The greatest position less the position at the exceed, 20.0 - 12.5 = 7.5.
    row("overtravel from exceed", MarkersFound, 0, "7.500", "9708[0]");
    // The greatest position less the start position, 20.0 - 10.0 = 10.
    row("overtravel from start", MarkersFound, 1, "10.000", "9708[0]");
    // From marker B to marker C: (20 - 12) rows of 0.004 s give 0.032.
    row("reaction time", MarkersFound, 2, "0.032", "");
    // Without marker B the results that build on it have no value, but the unit is still filled in
    // where there is one.
    row("no B: overtravel from exceed", MarkerBMissing, 0, none, "9708[0]");
    row("no B: overtravel from start", MarkerBMissing, 1, none, "9708[0]");
    row("no B: reaction time", MarkerBMissing, 2, none, "");
    // A signal still at its extreme in the last row: nothing reacted.
    row("C on the last row: no reaction time", MarkerCOnLastRow, 2, none, "");
    // One row earlier than the case above there is a result again: (38 - 12) * 0.004 = 0.104.
    row("C before the last row: reaction time", MarkerCBeforeLastRow, 2, "0.104", "");
    row("no B: speed exceed from exceed", MarkerBMissing, 17, none, "9714[0]");
    // A marker time is handed out as stored, so a missing marker shows its -10.000 and not the
    // dashes.
    row("no B: marker B time", MarkerBMissing, 15, "-10.000", "");
    row("no B: reaction at exceed", MarkerBMissing, 9, "-----", "");
    row("B at time 0", MarkerBAtZero, 0, none, "9708[0]");
    row("speed exceed is absolute", MarkersFound, 3, "123.457", "9714[0]");
    // The limit is subtracted before the sign is dropped: -123.4567 - 11 = -134.4567, shown as
    // 134.457.
    row("speed exceed from exceed", MarkersFound, 17, "134.457", "9714[0]");
    // Marker B is at row 12, where the speed is 12, and the Y value is 11, which leaves 1.
    row("speed at B minus Y", MarkersFound, 10, "1.000", "9714[0]");
    // Row 30 less row 5, as the position at a row is the row number.
    row("position D minus A", MarkersFound, 11, "25.000", "9708[0]");
    // From marker C to marker D: (30 - 20) * 0.004 = 0.040.
    row("reaction at undershoot", MarkersFound, 12, "0.040", "");
    // The speed at marker D is 30, and 30 - 11 = 19.
    row("speed at D minus Y", MarkersFound, 13, "19.000", "9714[0]");
    row("position D minus C", MarkersFound, 14, "10.000", "9708[0]");
    row("no B: speed at B unreadable", MarkerBMissing, 10, none, "9714[0]");
    row("marker Y value", MarkersFound, 16, "11.000", "");
    row("marker A, C, D times", MarkersFound, 25, "0.120", "");
    // (21 - 10) rows of 0.004 s give 0.044. The next case expects the same figure under another
    // id.
    row("span 10 to 21: test time", Span10To21, 8, "0.044", "");
    row("span 10 to 21: SBC test time", Span10To21, 18, "0.044", "");
    row("span past the rows: test time", SpanBeyondRows, 8, none, "");
    row("span 0 to 40: test time", SpanTooEarly, 8, none, "");
    row("span 0 to 40: SBC test time", SpanTooEarly, 18, none, "");
    // A span that cannot be judged gives fixed values for these ids: 1, 1, false and 0.000. Its
    // middle row 20 holds the torque 1.0, so 0.000 is not a value read from there.
    row("span 0 to 40: brake", SpanTooEarly, 4, 1, "", 0x14u);
    row("span 0 to 40: sequence", SpanTooEarly, 5, 1, "", 0x14u);
    row("span 0 to 40: torque sign", SpanTooEarly, 6, false, "", 0u, 5.0);
    row("span 0 to 40: torque", SpanTooEarly, 7, "0.000", "80", 0u, 5.0);
    row("span 0 to 40: torque limitation", SpanTooEarly, 21, "0.000", "", 0u, 5.0);
    // 0x14 is 0x10 and 0x04 together. The single-bit cases below show which is which: 0x04 makes
    // the brake 2 and 0x10 makes the sequence 2.
    row("0x14: brake 2", Span10To21, 4, 2, "", 0x14u);
    row("0x14: sequence 2", Span10To21, 5, 2, "", 0x14u);
    row("0x04: brake 2", Span10To21, 4, 2, "", 0x04u);
    row("0x04: sequence 1", Span10To21, 5, 1, "", 0x04u);
    row("0x10: brake 1", Span10To21, 4, 1, "", 0x10u);
    row("0x10: sequence 2", Span10To21, 5, 2, "", 0x10u);
    row("torque in the middle row", Span10To21, 7, "5.000", "80", 0u, 5.0);
    // The sign compares the torque in the middle of the span with that of row 0: 5.0 is above 1.0,
    // so it is positive. In the next case both are 1.0, and equal does not count as positive.
    row("torque rises: sign positive", Span10To21, 6, true, "", 0u, 5.0);
    row("torque as at row 0: sign not positive", Span10To21, 6, false, "", 0u, 1.0);
    row("torque limitation, signal 2", Span10To21, 21, "5.000", "", 0u, 5.0);
    // Column 0 climbs from 10 to 21 across the span, hence true.
    row("speed rises in the span", Span10To21, 22, true, "");
    row("torque at row 0", MarkersFound, 19, "1.000", "");
    // What cannot be judged has no value, never one that reads as measured.
    row("no C: no reaction time", MarkerCMissing, 2, none, "");
    row("no A: no reaction at exceed", MarkerAMissing, 9, none, "");
    row("no C: no reaction at undershoot", MarkerCMissing, 12, none, "");
    row("no D: no reaction at undershoot", MarkerDMissing, 12, none, "");
    // No rows and a stored maximum of 0.0: the answer is dashes and not "0.000", which would read
    // like a measured speed.
    row("no rows: no speed exceed", NoRows, 3, none, "9714[0]");
    row("no rows: no reaction at exceed", NoRows, 9, none, "");
    row("no rows: no reaction at undershoot", NoRows, 12, none, "");
    row("no rows: no additional torque", NoRows, 20, none, "");
    // The stored maximum is still -123.4567 in this setup, and yet there is no value. Cells that
    // hold no finite number are enough to withhold the result.
    row("NaN cells: no speed exceed", NotANumber, 3, none, "9714[0]");
    row("NaN cells: no torque at row 0", NotANumber, 19, none, "");
    row("NaN cells: no additional torque", NotANumber, 20, none, "");
    row("NaN cells: speed at B unreadable", NotANumber, 10, none, "9714[0]");
    // Torque and brake differ from the results above: with unusable cells they fall back to 0.000
    // and 1, as they do for a span that cannot be judged.
    row("NaN cells: torque counts 0.0", NotANumber, 7, "0.000", "80", 0u, 5.0);
    row("NaN cells: brake 1", NotANumber, 4, 1, "", 0x14u);
}

void tst_QoPekTraceSrvSignalInfos::traceDataById()
{
    QFETCH(int, setup);
    QFETCH(uint, sequence);
    QFETCH(double, torque);
    QFETCH(int, id);
    QFETCH(QVariant, expected);
    QFETCH(QString, unit);
    QoPekTraceSrvSignalInfos store;
    applySetup(store, setup, sequence, torque);
    // Filled beforehand so that a unit left untouched shows up. The call has to overwrite it even
    // when the result has no unit.
    QString szUnit = QStringLiteral("stale");
    const QVariant v = store.getTraceData(id, szUnit);
    // The type is compared on its own because comparing two QVariants may convert one of them, and
    // a number could then equal its text.
    QCOMPARE(v.userType(), expected.userType());
    QCOMPARE(v, expected);
    QCOMPARE(szUnit, unit);
}

void tst_QoPekTraceSrvSignalInfos::traceDataWithDebugFlag()
{
    QoPekTraceSrvSignalInfos store;
    applySetup(store, Span10To21, 0u, 5.0);
    QString szUnit;
    // The torque-based additional torque follows the stored direction.
    store.m_vecSignalInfo[2].m_dYMax = 9.0;
    store.m_vecSignalInfo[2].m_dYMin = -3.0;
    store.m_TraceSettings.m_bDirIsPositive = true;
    QCOMPARE(store.getTraceData(20, szUnit), QVariant(QStringLiteral("9.000")));
    store.m_TraceSettings.m_bDirIsPositive = false;
    QCOMPARE(store.getTraceData(20, szUnit), QVariant(QStringLiteral("-3.000")));
    // Only signals 0 to 2 have records. An id past them gives dashes instead of a read beyond the
    // vector.
    store.m_MarkerInfo.m_iTorqueSignalId = 3;
    QCOMPARE(store.getTraceData(20, szUnit), QVariant(QStringLiteral("-----")));

    // With the flag on, a result is 1000 plus its id, even for the unknown id 26. Id 6 still
    // answers with a bool, so callers that expect one keep working.
    store.m_bUseDebugSettings = true;
    QCOMPARE(store.getTraceData(3, szUnit), QVariant(1003));
    QCOMPARE(store.getTraceData(26, szUnit), QVariant(1026));
    QCOMPARE(store.getTraceData(6, szUnit).userType(), int(QMetaType::Bool));
}

void tst_QoPekTraceSrvSignalInfos::traceDataTypNames()
{
    QCOMPARE(QoPekTraceSrvSignalInfos::getStringOfTraceDataTyp(0), QStringLiteral("PEK_OVERTRAVEL_FROM_EXCEED"));
    QCOMPARE(QoPekTraceSrvSignalInfos::getStringOfTraceDataTyp(21), QStringLiteral("PEK_SBC_TORQUE_LIMITATION"));
    // The names end at 21, although getTraceData has results for higher ids such as 22 and 25. An
    // id without a name gives an empty string.
    QCOMPARE(QoPekTraceSrvSignalInfos::getStringOfTraceDataTyp(22), QString());
    QCOMPARE(QoPekTraceSrvSignalInfos::getStringOfTraceDataTyp(-1), QString());
}

// Three kinds of failure have their own codes: -1 for the signal, -2 for the row and -3 for a cell
// without a number. The first two leave the caller's variable alone, while the third sets it to
// 0.0.
void tst_QoPekTraceSrvSignalInfos::signalValueAtErrors_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("value");
    QTest::newRow("signal -1") << -1 << 0 << -1 << 99.0;
    QTest::newRow("signal past the records") << 3 << 0 << -1 << 99.0;
    QTest::newRow("row -1") << 0 << -1 << -2 << 99.0;
    QTest::newRow("row past the end") << 0 << 2 << -2 << 99.0;
    QTest::newRow("no number") << 1 << 0 << -3 << 0.0;
    QTest::newRow("value") << 2 << 1 << 0 << 6.5;
}

void tst_QoPekTraceSrvSignalInfos::signalValueAtErrors()
{
    QFETCH(int, sig);
    QFETCH(int, row);
    QFETCH(int, result);
    QFETCH(double, value);
    QoPekTraceSrvSignalInfos store;
    setRows(store, {{1.0, QVariant(), 2.0}, {3.0, 4.0, 6.5}});
    // A value that occurs nowhere in the rows, so an untouched variable can be recognised
    // afterwards.
    double d = 99.0;
    QCOMPARE(store.getSignalValueAt(sig, row, d), result);
    QCOMPARE(d, value);
}

void tst_QoPekTraceSrvSignalInfos::selfCheck()
{
    QoPekTraceSrvSignalInfos store;
    store.setTypKey(QStringLiteral("SLP"));
    QoPekTraceUnitTestData data;
    data.m_szResults = QStringList{QStringLiteral("old")};
    // An unknown check name must not touch the results already in the data.
    store.setUnitTestData(QStringLiteral("TestAnalyzeNothing"), &data);
    QCOMPARE(data.m_szResults, QStringList{QStringLiteral("old")});
    // The name is a known one, but without data the check does nothing and does not switch the
    // type key either.
    store.setUnitTestData(QStringLiteral("TestAnalyzeSBT"), nullptr);
    QCOMPARE(store.m_szTypKey, QStringLiteral("SLP"));

    // Drive parameter 10242 (signal 3) is 6 from row 20 to row 70; the torque is signal 2.
    const int n = 100;
    data.m_TraceSettings.m_iTorqueSignalId = 2;
    data.m_szSignalDescriptor = traceDescriptor(4);
    for (int r = 0; r < n; ++r) {
        data.m_vecLogTime.append(0.004 * r);
        // Signal 3 is 6 in rows 20 to 70, both included, and the torque is 12 in the same rows.
        // The test time is therefore (70 - 20) * 0.004 = 0.200, and the torque in the middle of
        // the span is 12.000.
        data.m_vecLogData.append({0.0, 0.0, (r >= 20 && r <= 70) ? 12.0 : 1.0, (r >= 20 && r <= 70) ? 6.0 : 0.0});
        data.m_vecSignalIds.append({0, 1, 2, 3});
    }
    store.setUnitTestData(QStringLiteral("TestAnalyzeSBT"), &data);
    QCOMPARE(store.m_szTypKey, QStringLiteral("SBT"));
    QCOMPARE(data.m_szResults, (QStringList{QStringLiteral("12.000"), QStringLiteral("0.200")}));

    // Without a type key of its own the check keeps the store's key.
    store.setUnitTestData(QStringLiteral("TestAnalyzeSOS"), &data);
    QCOMPARE(store.m_szTypKey, QStringLiteral("SBT"));
    // Five results after two from the check before: the list is replaced, not extended.
    QCOMPARE(data.m_szResults.size(), 5);
}

void tst_QoPekTraceSrvSignalInfos::selfCheckNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typKey"); // the store's key after the check ("SLP" before)
    QTest::addColumn<QVector<int>>("ids");
    // The id list gives the results that a check reports, in their order. Code that reads
    // m_szResults by position depends on it.
    QTest::newRow("SBT") << "TestAnalyzeSBT"
                         << "SBT" << QVector<int>{7, 8};
    QTest::newRow("SBC") << "TestAnalyzeSBC"
                         << "SBC" << QVector<int>{18, 19, 20, 21};
    QTest::newRow("SG") << "TestAnalyzeSG"
                        << "SG" << QVector<int>{2, 17, 1, 0, 24};
    // The key stays at the "SLP" set before the check, as this check brings no key of its own. SSM
    // and SOS behave in the same way.
    QTest::newRow("SLS") << "TestAnalyzeSLS"
                         << "SLP" << QVector<int>{2, 17, 1, 0, 24};
    QTest::newRow("SE") << "TestAnalyzeSE"
                        << "SE" << QVector<int>{15, 2, 17, 1, 0};
    QTest::newRow("SSM") << "TestAnalyzeSSM"
                         << "SLP" << QVector<int>{9, 10, 11, 12, 13, 14};
    QTest::newRow("SOS") << "TestAnalyzeSOS"
                         << "SLP" << QVector<int>{15, 3, 2, 1, 0};
    QTest::newRow("SLP") << "TestAnalyzeSLP"
                         << "SLP" << QVector<int>{23, 15, 2, 0};
    QTest::newRow("SS2") << "TestAnalyzeSS2"
                         << "SS2" << QVector<int>{23, 15, 2, 0};
    QTest::newRow("SBH") << "TestAnalyzeSBH"
                         << "SBH" << QVector<int>{15, 3, 2, 1, 0};
}

void tst_QoPekTraceSrvSignalInfos::selfCheckNames()
{
    QFETCH(QString, name);
    QFETCH(QString, typKey);
    QFETCH(QVector<int>, ids);
    // A recording in which every result has a value of its own: the speed
    // (signal 0) rises to 200 and falls back, the position (signal 1) follows,
    // signal 2 is a torque, signal 3 the brake-test state, signal 4 an SSM status word.
    QoPekTraceUnitTestData data;
    data.m_TraceSettings.m_bDirIsPositive = true;
    data.m_TraceSettings.m_bShowMarker = true;
    data.m_TraceSettings.m_iSpeedSignalId = 0;
    data.m_TraceSettings.m_iMarker_Y_SignalId = 0;
    data.m_TraceSettings.m_iMarker_C_SignalId = 0;
    // Speed is twice the row number up to row 100 and falls after it, so 150 is passed at row 75
    // on the way up and at row 125 on the way down.
    data.m_TraceSettings.m_dMarker_Y_Value = 150.0;
    data.m_TraceSettings.m_iPositionSignalId = 1;
    data.m_TraceSettings.m_dStartPosition = 3.0;
    data.m_TraceSettings.m_iTorqueSignalId = 2;
    data.m_TraceSettings.m_SSM_StatusSignalId = 4;
    data.m_szSignalDescriptor = traceDescriptor(5);
    const int n = 200;
    double dPosition = 3.0;
    for (int r = 0; r < n; ++r) {
        const double dSpeed = r < 100 ? 2.0 * r : 2.0 * (n - r);
        // Adds the speed up to a position, beginning at the same 3.0 that the settings name as the
        // start position, so travel is counted from there.
        dPosition += dSpeed * 0.01;
        data.m_vecLogTime.append(0.004 * r);
        // The torque rises slightly from row to row so that readings at different rows differ. The
        // brake state is 6 in rows 40 to 120, and the status word loses the bit 0x8000 in rows 90
        // to 129.
        data.m_vecLogData.append({dSpeed, dPosition, r >= 30 && r < 150 ? 7.0 + r * 0.01 : 1.0,
                                  (r >= 40 && r <= 120) ? 6.0 : 0.0, (r >= 90 && r < 130) ? 0x0001 : 0x8001});
        data.m_vecSignalIds.append({0, 1, 2, 3, 4});
    }
    QoPekTraceSrvSignalInfos store;
    // A key unlike the one that most of the checks bring along, so that a change and a kept key
    // can be told apart.
    store.setTypKey(QStringLiteral("SLP"));
    store.setUnitTestData(name, &data);
    QCOMPARE(store.m_szTypKey, typKey);
    QStringList expected;
    QString szUnit;
    for (int id : ids)
        expected.append(store.getTraceData(id, szUnit).toString());
    QCOMPARE(data.m_szResults, expected);
    // The results differ from one id to the next, so that a list in another order shows.
    for (int i = 1; i < expected.size(); ++i)
        QVERIFY2(expected.at(i) != expected.at(i - 1), qPrintable(expected.join(QLatin1Char(' '))));
}

void tst_QoPekTraceSrvSignalInfos::dataRecord_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("compressed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("full row 0") << 0 << false << "  <rec time=\"0.00000000\"  f0=\"1\" f1=\"5\" f7=\"0\" />\n";
    // Row 0 has no row before it to compare with and gives nothing in compressed form. The first
    // row of a file therefore has to be asked for in full.
    QTest::newRow("compressed row 0 has no values") << 0 << true << QString();
    // f0 goes from 1 to 2 while f1 and f7 stay, so a single attribute is left.
    QTest::newRow("compressed: only the changed value") << 1 << true << "  <rec time=\"0.00400000\"  f0=\"2\" />\n";
    QTest::newRow("invalid cell left out") << 2 << false << "  <rec time=\"0.00800000\"  f0=\"2\" f7=\"1\" />\n";
    // Row 3 repeats row 2. The whole line is dropped and not written with a time alone.
    QTest::newRow("compressed row without a change") << 3 << true << QString();
    QTest::newRow("row past the end") << 4 << false << QString();
    QTest::newRow("row -1") << -1 << false << QString();
}

void tst_QoPekTraceSrvSignalInfos::dataRecord()
{
    QFETCH(int, row);
    QFETCH(bool, compressed);
    QFETCH(QString, expected);
    QoPekTraceSrvSignalInfos store;
    store.m_vecLogData = {{1.0, 5, 0u}, {2.0, 5, 0u}, {2.0, QVariant(), 1u}, {2.0, QVariant(), 1u}};
    store.m_vecLogTime = {0.0, 0.004, 0.008, 0.012};
    // The ids 0, 1 and 7 belong to columns 0, 1 and 2. The name f7 shows that attributes are named
    // by id and not by column.
    store.m_vecSignalIds = Ids(4, {0, 1, 7});
    QCOMPARE(store.getLogDataRecord(row, compressed), expected);
    int iFirst = -1;
    int iEnd = -1;
    // No scaling range was set, so the whole recording is returned: from row 0 to 4, where the end
    // is one past the last row.
    store.getScalingXIdx(iFirst, iEnd);
    QCOMPARE(iFirst, 0);
    QCOMPARE(iEnd, 4);
}

void tst_QoPekTraceSrvSignalInfos::markerLines()
{
    QoPekTraceSrvMarkerInfo m;
    // Markers are hidden by default, and then there is no text at all.
    QCOMPARE(QoPekTraceSrvSignalInfos::getMarkerXmlString(m), QString());
    m.m_bShowMarker = true;
    m.m_iTextsize = 12;
    m.m_szMarker_legendTexts = QStringList{"Start", "Error", "Reaction"}; // one short
    // The second marker is missing and the fourth lies on row 0. Both still get a line, one with
    // -10 and one with 0, so there are always four lines here. The distance to the bottom
    // alternates between 35 and 20.
    const int idx[4] = {3, -1, 40, 0};
    const double times[4] = {0.012, -10.0, 0.16, 0.0};
    for (int k = 0; k < 4; ++k) {
        m.m_iMarker_idx[k] = idx[k];
        m.m_dMarker_time[k] = times[k];
    }
    QCOMPARE(QoPekTraceSrvSignalInfos::getMarkerXmlString(m),
             QStringLiteral("<XMarker value=\"0.012\" textsize=\"12\" spaceToBottom=\"35\" color=\"000000ff\" "
                            "legendText=\"Start\" />\r\n"
                            "<XMarker value=\"-10\" textsize=\"12\" spaceToBottom=\"20\" color=\"000000ff\" "
                            "legendText=\"Error\" />\r\n"
                            "<XMarker value=\"0.16\" textsize=\"12\" spaceToBottom=\"35\" color=\"000000ff\" "
                            "legendText=\"Reaction\" />\r\n"
                            "<XMarker value=\"0\" textsize=\"12\" spaceToBottom=\"20\" color=\"000000ff\" "
                            "legendText=\"\" />\r\n"));
}

// The return value tells whether the name existed. If it did, the value changes in its old place;
// if not, the pair is added at the end and the call returns false. Names respect case, so "YMAX"
// is added beside "yMax".
void tst_QoPekTraceSrvSignalInfos::attributeReplacement()
{
    QXmlStreamAttributes attributes;
    attributes.append(QStringLiteral("yMin"), QStringLiteral("0"));
    attributes.append(QStringLiteral("yMax"), QStringLiteral("1"));
    QVERIFY(QoPekTraceSrvSignalInfos::replaceAttributeValue(attributes, QStringLiteral("yMin"), QStringLiteral("-5")));
    QVERIFY(!QoPekTraceSrvSignalInfos::replaceAttributeValue(attributes, QStringLiteral("xMin"), QStringLiteral("2")));
    QVERIFY(!QoPekTraceSrvSignalInfos::replaceAttributeValue(attributes, QStringLiteral("YMAX"), QStringLiteral("3")));
    QStringList names;
    for (const QXmlStreamAttribute& a : attributes)
        names << a.name().toString() + QLatin1Char('=') + a.value().toString();
    QCOMPARE(names, (QStringList{"yMin=-5", "yMax=1", "xMin=2", "YMAX=3"}));
}

void tst_QoPekTraceSrvSignalInfos::displaySetupAdapted()
{
    QoPekTraceSrvSignalInfos store;
    // Two records for three signals in the setup. The third, SIG_SURPLUS, has none and must come
    // through unchanged.
    store.m_vecSignalInfo.resize(2);
    // Plots and records belong together by position. The first record asks for scaling, so the
    // first plot takes -2.5 and 100, while the second plot keeps its 0 and 1.
    store.m_vecSignalInfo[0].m_bScale = true;
    store.m_vecSignalInfo[0].m_dYMin = -2.5;
    store.m_vecSignalInfo[0].m_dYMax = 100.0;
    // The scale band of the second signal has no effect in the first pass. It is used once
    // m_bScaleTogether is set further down.
    store.m_vecSignalInfo[1].m_dYScaleMin = -7.0;
    store.m_vecSignalInfo[1].m_dYScaleMax = 3.0;
    QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    m.m_bShowMarker = true;
    m.m_dMarker_Y_Value = 10.5;
    m.m_dScalingXStartTime = 0.012;
    m.m_dScalingXEndTime = 1.5;
    m.m_szMarker_legendTexts = QStringList{"A", "B", "C", "D"};
    const QString szSetup =
        QStringLiteral("<?xml version=\"1.0\"?><traceDisplaySetup_V20><signals>"
                       "<signal description=\"SIG_SPEED_LIN\" showMarkerYDef=\"on\"/>"
                       "<signal description=\"Torque\" bitMask=\"0\"/>"
                       "<signal description=\"SIG_SURPLUS\"/></signals><plots>"
                       "<plot yMin=\"0\" yMax=\"1\" visible=\"true\"/><plot yMin=\"0\" yMax=\"1\"/>"
                       "</plots><graphWindow legendTextSize=\"8\"><axis/></graphWindow></traceDisplaySetup_V20>");
    const QString szOut = store.replaceValuesInDisplaySetup(szSetup);
    // The declaration at the head of the input must not come back, since the setup is embedded in
    // a larger XML file.
    QVERIFY2(!szOut.contains(QLatin1String("<?xml")), qPrintable(szOut));
    // Rotary axis: the text id loses its "_LIN"; no user interface, so the id is the text.
    QVERIFY2(szOut.contains(QLatin1String("<signal description=\"SIG_SPEED\" showMarkerYDef=\"on\" "
                                          "markerYVal=\"10.5\" markerYCol=\"000000ff\"/>")),
             qPrintable(szOut));
    // A description that is no text id, and a signal without showMarkerYDef, get neither a new
    // text nor marker attributes.
    QVERIFY2(szOut.contains(QLatin1String("<signal description=\"Torque\" bitMask=\"0\"/>")), qPrintable(szOut));
    QVERIFY2(szOut.contains(QLatin1String("<signal description=\"SIG_SURPLUS\"/>")), qPrintable(szOut));
    // Existing attributes change in place, and the missing xMin and xMax are added at the end, as
    // replaceAttributeValue does it.
    QVERIFY2(szOut.contains(QLatin1String("<plot yMin=\"-2.5\" yMax=\"100\" visible=\"true\" xMin=\"0.012\" "
                                          "xMax=\"1.5\"/>")),
             qPrintable(szOut));
    QVERIFY2(szOut.contains(QLatin1String("<plot yMin=\"0\" yMax=\"1\" xMin=\"0.012\" xMax=\"1.5\"/>")),
             qPrintable(szOut));
    QVERIFY2(szOut.contains(QLatin1String("<graphWindow legendTextSize=\"10\" showXMarkerLegend=\"1\" "
                                          "XMarkLegPosTopPerc=\"50\" XMarkLegPosLeftPerc=\"50\">")),
             qPrintable(szOut));
    // The markers of this store were never set, so their index is -1 and their time 0.0, and still
    // the line says -10. The four lines go inside graphWindow, after the children it already has.
    const int iMarkers = szOut.indexOf(QLatin1String("<XMarker value=\"-10\""));
    QVERIFY2(iMarkers > szOut.indexOf(QLatin1String("<axis/>")), qPrintable(szOut));
    QVERIFY2(iMarkers < szOut.indexOf(QLatin1String("</graphWindow>")), qPrintable(szOut));
    QCOMPARE(szOut.count(QLatin1String("<XMarker ")), 4);

    // Scaled together, the plots take the bands; a linear axis keeps "_LIN".
    m.m_bScaleTogether = true;
    store.m_TraceSettings.m_bIsLinearAxis = true;
    // Starts again from the original setup and not from the first output, so earlier replacements
    // cannot hide a mistake.
    const QString szTogether = store.replaceValuesInDisplaySetup(szSetup);
    QVERIFY2(szTogether.contains(QLatin1String("description=\"SIG_SPEED_LIN\"")), qPrintable(szTogether));
    // The plot without "visible" is the second one. It now takes the band -7 to 3, though its
    // record does not ask for scaling.
    QVERIFY2(szTogether.contains(QLatin1String("<plot yMin=\"-7\" yMax=\"3\" xMin=\"0.012\" xMax=\"1.5\"/>")),
             qPrintable(szTogether));
}

void tst_QoPekTraceSrvSignalInfos::markerSettingsTakeTheDebugFlag()
{
    HmiTree tree;
    QVERIFY(tree.writeIni(QStringLiteral("oem"), "[debug]\nuseDebugSettings=1\n"));
    {
        // Building the object is enough to read the ini into the global g_pekLogicBasics. The flag
        // remains after the object is gone, which the check below relies on.
        QoPekLogic logic(nullptr);
    }
    QVERIFY(g_pekLogicBasics.isUseDebugEnabled());
    QoPekTraceSrvSignalInfos store;
    applySetup(store, MarkersFound, 0u, 1.0);
    // At this point the store takes its own copy of the flag. Later changes to the global one do
    // not reach it until settings are taken again.
    store.setMarkerSettings(QoPekTraceSettings());
    QString szUnit;
    QCOMPARE(store.getTraceData(QoPekTraceData::PEK_SPEED_EXCEED, szUnit), QVariant(1003));
    // The flag as it was when the settings were taken, not as it is now.
    g_pekLogicBasics = QoPekLogicBasics();
    QCOMPARE(store.getTraceData(QoPekTraceData::PEK_SPEED_EXCEED, szUnit), QVariant(1003));
    store.setMarkerSettings(QoPekTraceSettings());
    // Taking the settings anew brings in the flag that is now off, so the debug value 1003 is
    // gone.
    QVERIFY(store.getTraceData(QoPekTraceData::PEK_SPEED_EXCEED, szUnit) != QVariant(1003));
}

void tst_QoPekTraceSrvSignalInfos::dumpOfTheRows()
{
    QoPekTraceSrvSignalInfos store;
    // The last cell is invalid on purpose. It has to appear as 0 in the dump and not disturb the
    // line.
    setRows(store, {{QVariant(1.5), QVariant(7u)}, {QVariant(2.25), QVariant()}});
    const QStringList texts = captureTraceTexts([&] { store.dumpTraceData(); });
    // One line per row: its index and time, then every cell as a number.
    const QString szRow0 = QStringLiteral("[   0          0]:  [0]=             1.5 [1]=               7");
    const QString szRow1 = QStringLiteral("[   1      0.004]:  [0]=            2.25 [1]=               0");
    auto has = [&](const QString& sz) {
        // Looks for a part of a line, so that text put before or after the cells by the trace does
        // not matter.
        return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(sz); });
    };
    QVERIFY2(has(szRow0), qPrintable(texts.join(QLatin1Char('\n'))));
    QVERIFY2(has(szRow1), qPrintable(texts.join(QLatin1Char('\n'))));
    QVERIFY(has(QStringLiteral("SigId[   1]:  [0]=   0 [1]=   1")));
    // Switched off, the dump writes nothing.
    QoTrc::setCaptureEnabled(true);
    // Clears what earlier captures left, so that an empty list really means that this dump wrote
    // nothing.
    QoTrc::clearCapture();
    store.dumpTraceData();
    QVERIFY(QoTrc::capturedTexts().isEmpty());
    QoTrc::setCaptureEnabled(false);
}

void tst_QoPekTraceSrvSignalInfos::dumps()
{
    QoPekTraceSrvSignalInfo s;
    s.m_ulBitMask = 4;
    s.m_szDataKey = QStringLiteral("f3");
    // A small value that would be lost with few fixed decimals. It must be printed in full as
    // 0.000125.
    s.m_dYMax = 0.000125;
    QCOMPARE(s.dumpSignalInfoMembers(2),
             QStringLiteral("\nSignal 2:\nScale 0,BitMask 4,Visible 0,iDataCol 0,szDataKey f3,szSignal ,szDataType ,"
                            "DirIsPositive 0,\nidx_Xmin -1,idx_Xmax -1,idx_Ymin -1,idx_Ymax -1,\n"
                            "dXMin 0,dXMax 0,dYMin 0,dYMax 0.000125,dYScaleMin 0,dYScaleMax 0,dMaxDelta 0,"));
    QoPekTraceSrvMarkerInfo m;
    m.m_iMarker_idx[1] = 12;
    m.m_dMarker_time[1] = 0.048;
    // The same marker appears twice in this text, as B_idx and as m_iMarker_idx[1], and both must
    // show 12. The comparison covers the whole text, so a field added to the dump has to be added
    // here too.
    QCOMPARE(m.dumpMarkerInfoMembers(),
             QStringLiteral("\nm_bShowMarker 0,Y_SignalID -1,Y_Value 0,C_SignalID -1,A_idx -1,B_idx 12,C_idx -1,"
                            "D_idx -1,\nm_iScalingXStartIdx -1,m_iScalingXEndIdx -1,m_dScalingXStartTime 0,"
                            "m_dScalingXEndTime 0,m_bScaleTogether 0,m_iTextsize 10\nm_iTorqueSignalId -1, "
                            "m_iBreakSignalId -1, m_iSequenceSignalId -1, m_TorqueSignSignalId -1,\n"
                            "m_SSM_StatusSignalId -1,m_iSpeedSignalId -1, m_iMarker_C2_SignalId -1, "
                            "m_iPositionSignalId -1, m_dStartPosition 0, m_dMaxSpeed 0, m_dMaxPosition 0, "
                            "m_dErrorPosition 0, \nm_iMarker_idx[0]=-1, m_dMarker_time[0]=0\n"
                            "m_iMarker_idx[1]=12, m_dMarker_time[1]=0.048\nm_iMarker_idx[2]=-1, "
                            "m_dMarker_time[2]=0\nm_iMarker_idx[3]=-1, m_dMarker_time[3]=0\n"));
}

QTEST_GUILESS_MAIN(tst_QoPekTraceSrvSignalInfos)
#include "tst_qopektracesrvsignalinfos.moc"
