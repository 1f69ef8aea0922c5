// Evaluation of a recorded trace: signal preparation, modulo correction,
// X window and Y bands, and the markers and results per test type.

#include "qopektracesrvsignalinfos.h"
#include "tracerecording.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using Columns = QVector<QVector<double>>;

// The signal list after the preparation steps that precede the X range.
QoPekTraceSrvSignalInfoList prepared(QoPekTraceSrvSignalInfos& store, const QString& szDisplaySetup = QString())
{
    // Order matters: the list must exist before the display setup can write bit masks into its
    // entries, and both must be done before the extremes and changes are searched. The tests of
    // single steps read their findings from this list and not from m_vecSignalInfo.
    QoPekTraceSrvSignalInfoList list;
    store.createTraceSrvSignalInfo(store.m_szSignalDescriptorXML, list);
    store.interpretDisplaySetup(szDisplaySetup, list);
    store.initTraceSrvSignalInfo(list);
    store.analyzeSetMinMaxValues(list);
    store.analyzeSetFirstSignalChange(list);
    store.analyzeSetLastSignalChange(list);
    return list;
}

QVector<double> column(QoPekTraceSrvSignalInfos& store, int iCol)
{
    QVector<double> values;
    for (int r = 0; r < store.m_vecLogData.size(); ++r)
        values.append(store.getLogDatum(r, iCol).toDouble());
    return values;
}

// Numbers as text, so that rows with NaN compare.
QStringList texts(const QVector<double>& values)
{
    // A NaN is unequal to itself, so comparing the vectors directly would fail even for equal
    // rows. With 17 significant digits two different doubles do not share a text, which makes the
    // comparison exact.
    QStringList list;
    for (double v : values)
        list.append(QString::number(v, 'g', 17));
    return list;
}

QString result(QoPekTraceSrvSignalInfos& store, int id)
{
    // getTraceData also hands back a unit, which is dropped here. Expected values are therefore
    // the bare texts, such as "0.040" or "-----".
    QString szUnit;
    return store.getTraceData(id, szUnit).toString();
}

// What an evaluation leaves behind: every signal's findings, the markers, the
// results and the rows' cells, doubles with all their digits.
QStringList evaluated(QoPekTraceSrvSignalInfos& store)
{
    auto g = [](double d) { return QString::number(d, 'g', 17); };
    QStringList list;
    // The signals come first, with one entry each, so entry i of the returned list belongs to
    // signal i. columnsKeptAsTheRowsArrive picks entries by that index, so nothing may be put in
    // front of them.
    for (const QoPekTraceSrvSignalInfo& s : store.m_vecSignalInfo)
        list << QStringLiteral("%1 %2 %3 %4 ").arg(s.m_idx_Xmin).arg(s.m_idx_Xmax).arg(s.m_idx_Ymin).arg(s.m_idx_Ymax) +
                    QStringList{g(s.m_dXMin),      g(s.m_dXMax),      g(s.m_dYMin),    g(s.m_dYMax),
                                g(s.m_dYScaleMin), g(s.m_dYScaleMax), g(s.m_dMaxDelta)}
                        .join(QLatin1Char(' '));
    const QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    list << QStringLiteral("markers %1 %2 %3 %4, test time %5 %6")
                .arg(m.m_iMarker_idx[0])
                .arg(m.m_iMarker_idx[1])
                .arg(m.m_iMarker_idx[2])
                .arg(m.m_iMarker_idx[3])
                .arg(m.m_iTestTimeStartIdx)
                .arg(m.m_iTestTimeEndIdx);
    // The ids are walked as plain integers up to the last marker time, so a result that differs
    // between two stores shows up without being named here.
    for (int id = 0; id <= QoPekTraceData::PEK_MARKER_D_TIME; ++id)
        list << result(store, id);
    for (const QVector<QVariant>& row : store.m_vecLogData) {
        QStringList cells;
        // The type name is part of the text: a cell that became a double in one store and stayed
        // an int in the other counts as a difference, even with the same number.
        for (const QVariant& v : row)
            cells << QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
        list << cells.join(QLatin1Char(' '));
    }
    return list;
}

} // namespace

// Runs the evaluation on small made-up recordings and compares rows, times and results with values
// worked out by hand. Recordings are given as columns, one per signal, and loadTraceRecording puts
// them into a store with settings and a type key; the rows lie 0.004 s apart, which the expected
// times rely on. The first tests call single steps, partly through prepared(), the later ones run
// analyzeData and read m_MarkerInfo, m_vecSignalInfo or getTraceData. The last two compare stores
// that received the same rows in different ways.
class tst_QoPekTraceEvaluation : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data before the slot of the same name without the ending and
    // takes the rows from it. Renaming just one of the two leaves the QFETCH calls without data.
    void signalColumns();
    void displaySetupBySignalOrder();
    void extremes_data();
    void extremes();
    void firstAndLastChange_data();
    void firstAndLastChange();
    void moduloCorrection_data();
    void moduloCorrection();
    void meanValue_data();
    void meanValue();
    void xRange_data();
    void xRange();
    void yBands_data();
    void yBands();

    void sbhYMarkerFollowsModuloStart();
    void positionScaling_data();
    void positionScaling();
    void speedScaling();
    void conversionOfOtherCells();
    void sbcTestTime_data();
    void sbcTestTime();
    void slpMovingAtStart_data();
    void slpMovingAtStart();
    void markersBAndC_data();
    void markersBAndC();
    void cMarkerOfASignalAgainstTheMotion_data();
    void cMarkerOfASignalAgainstTheMotion();
    void sbtTestTime_data();
    void sbtTestTime();
    void sbtTorqueExtremeBeforeItsFirstChange();
    void ssmMarkers_data();
    void ssmMarkers();
    void emptyRecording();
    void notANumberInAWholeEvaluation_data();
    void notANumberInAWholeEvaluation();
    void shortRecordingsAndMissingSignals_data();
    void shortRecordingsAndMissingSignals();
    void columnsKeptAsTheRowsArrive_data();
    void columnsKeptAsTheRowsArrive();
    void rowsWrittenAroundTheStore_data();
    void rowsWrittenAroundTheStore();
};

void tst_QoPekTraceEvaluation::signalColumns()
{
    QoPekTraceSrvSignalInfos store;
    // The ids of the first row name the columns: id 2 is in column 0, id 0 in column 1 and id 1 in
    // column 2. Signal "f0" is therefore expected in column 1.
    store.m_vecSignalIds = {{2, 0, 1}};
    QoPekTraceSrvSignalInfoList list;
    const QString szDescriptor = QStringLiteral("<dataSignal id=\"f0\" key=\"speed\" dataType=\"float\"/>"
                                                "<dataSignal id=\"f1\"/><dataSignal id=\"f2\"/>"
                                                "<dataSignal id=\"f9\"/><dataSignal id=\"fx\"/>");
    // The return value counts each dataSignal element, also "f9", which has no column, and "fx",
    // whose id holds no number.
    QCOMPARE(store.createTraceSrvSignalInfo(szDescriptor, list), 5);
    QCOMPARE(list.at(0).m_iDataCol, 1);
    QCOMPARE(list.at(1).m_iDataCol, 2);
    QCOMPARE(list.at(2).m_iDataCol, 0);
    QCOMPARE(list.at(3).m_iDataCol, 0); // not in the column list
    QCOMPARE(list.at(0).m_szSignal, QStringLiteral("speed"));
    QCOMPARE(list.at(0).m_szDataType, QStringLiteral("float"));
    // A missing attribute gives an empty text and does not drop the signal.
    QCOMPARE(list.at(1).m_szDataType, QString());

    // A broken descriptor keeps the signals read before the error.
    QCOMPARE(store.createTraceSrvSignalInfo(QStringLiteral("<dataSignal id=\"f1\"/><dataSignal id="), list), 1);
    // Entry 0 held column 1 for "f0" before and now holds column 2 for "f1": a second call starts
    // the list afresh and does not append to it.
    QCOMPARE(list.at(0).m_iDataCol, 2);
}

void tst_QoPekTraceEvaluation::displaySetupBySignalOrder()
{
    QoPekTraceSrvSignalInfos store;
    // Six entries for three signal elements, so the test also sees what happens to entries the
    // setup does not mention.
    QoPekTraceSrvSignalInfoList list(6);
    store.interpretDisplaySetup(QStringLiteral("<s><signals><signal bitMask=\"4\"/><signal/><signal bitMask=\"x\"/>"
                                               "</signals><plot visible=\"true\"/><plot visible=\"True\"/>"
                                               "<plot visible=\"true\"/></s>"),
                                list);
    // A readable bit mask makes the entry a bit signal and turns scaling off. No mask, or one that
    // is not a number like "x", gives mask 0 and leaves scaling on.
    QCOMPARE(list.at(0).m_ulBitMask, 4ul);
    QVERIFY(!list.at(0).m_bScale);
    QVERIFY(list.at(1).m_bScale);
    QCOMPARE(list.at(2).m_ulBitMask, 0ul);
    QVERIFY(list.at(2).m_bScale);
    QVERIFY(list.at(0).m_bVisible);
    // The comparison is case-sensitive: "True" does not make the curve visible.
    QVERIFY(!list.at(1).m_bVisible);
    QVERIFY(list.at(2).m_bVisible);
    // Entry 3 has no signal element, so its scaling flag is not set, unlike entry 1, whose element
    // merely lacks the mask.
    QVERIFY(!list.at(3).m_bScale);

    // Plots inside the same signals element address the signals after the last one.
    QoPekTraceSrvSignalInfoList inside(6);
    store.interpretDisplaySetup(QStringLiteral("<signals><signal/><signal/><signal/><plot visible=\"true\"/>"
                                               "<plot visible=\"true\"/><plot visible=\"true\"/></signals>"),
                                inside);
    // The three signal elements use up positions 0 to 2, so the plots inside the same element land
    // on 3 to 5. In the setup above the plots stood outside the signals element and counted from 0
    // again.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(inside.at(i).m_bVisible, i >= 3);
}

void tst_QoPekTraceEvaluation::extremes_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<int>("idxMin");
    QTest::addColumn<int>("idxMax");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<double>("maxDelta");
    // The first row gives the starting value but no index, so an extreme that stays in row 0 is
    // reported as -1; here that is the maximum 5. The last column is 2 percent of the range: (5 -
    // 1) * 0.02 = 0.08.
    QTest::newRow("falling") << QVector<double>{5, 4, 3, 2, 1} << 4 << -1 << 1.0 << 5.0 << 0.08;
    QTest::newRow("range 0 to 50") << QVector<double>{0, 50, 25} << -1 << 1 << 0.0 << 50.0 << 1.0;
    QTest::newRow("constant") << QVector<double>{3, 3, 3, 3} << -1 << -1 << 3.0 << 3.0 << 0.0;
    // The maximum 5 is in rows 1 and 2 and the minimum -1 in rows 3 and 4. The earlier row is kept
    // each time, so the comparison has to stay strict. The range of 6 gives 0.12.
    QTest::newRow("ties keep the earlier row") << QVector<double>{0, 5, 5, -1, -1} << 3 << 1 << -1.0 << 5.0 << 0.12;
    // A NaN or an infinity is no number: it neither starts nor moves an extreme.
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // The 0.0 that stands in for row 0 takes part in the range: the minimum is 0.0 with index -1,
    // not the 2 in row 2, and 6 * 0.02 gives 0.12.
    QTest::newRow("NaN in row 0 counts as 0.0") << QVector<double>{nan, 4, 2, 6} << -1 << 3 << 0.0 << 6.0 << 0.12;
    QTest::newRow("NaN and infinities between")
        << QVector<double>{1, nan, inf, -inf, 3} << -1 << 4 << 1.0 << 3.0 << 0.04;
}

void tst_QoPekTraceEvaluation::extremes()
{
    QFETCH(QVector<double>, values);
    QFETCH(int, idxMin);
    QFETCH(int, idxMax);
    QFETCH(double, yMin);
    QFETCH(double, yMax);
    QFETCH(double, maxDelta);
    QoPekTraceSrvSignalInfos store;
    // The braces make a recording with a single signal whose column is the row's value list.
    loadTraceRecording(store, {values}, QoPekTraceSettings(), QStringLiteral("SG"));
    const QoPekTraceSrvSignalInfoList list = prepared(store);
    QCOMPARE(list.at(0).m_idx_Ymin, idxMin);
    QCOMPARE(list.at(0).m_idx_Ymax, idxMax);
    QCOMPARE(list.at(0).m_dYMin, yMin);
    QCOMPARE(list.at(0).m_dYMax, yMax);
    QCOMPARE(list.at(0).m_dMaxDelta, maxDelta);
}

void tst_QoPekTraceEvaluation::firstAndLastChange_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<uint>("bitMask");
    QTest::addColumn<double>("triggerLevel"); // NC-GL speed end, 0: off
    QTest::addColumn<int>("xMin");
    QTest::addColumn<int>("xMax");
    // Builds n rows that hold 10 from row "from" up to but not including row "to", and 0
    // elsewhere. With "to" equal to n the signal steps up and stays there.
    const auto step = [](int n, int from, int to) {
        return traceColumn(n, [=](int r) { return (r >= from && r < to) ? 10.0 : 0.0; });
    };
    // A value signal that moves just in the final row counts as unchanged. With a bit mask the
    // same shape is found, as the next row shows, with the change lying between rows 3 and 4.
    QTest::newRow("value changes only in the last row") << QVector<double>{0, 0, 0, 0, 10} << 0u << 0.0 << -1 << -1;
    QTest::newRow("bit changes between the last two rows") << QVector<double>{0, 0, 0, 0, 1} << 1u << 0.0 << 3 << 4;
    QTest::newRow("two rows") << QVector<double>{0, 10} << 0u << 0.0 << -1 << -1;
    // For value signals the last change is reported five rows after the step: a step at row 10
    // ends at 15, and a pulse that ends at row 60 gives 65.
    QTest::newRow("step at row 10") << step(20, 10, 20) << 0u << 0.0 << 10 << 15;
    QTest::newRow("step at row 3: windows from row 1") << step(20, 3, 20) << 0u << 0.0 << 3 << 8;
    QTest::newRow("pulse 30 to 60") << step(100, 30, 60) << 0u << 0.0 << 30 << 65;
    // The value 10 is binary 1010, so mask 2 sees the pulse. A bit's first change is the row
    // before it, 4, and its last change the row after it, 9.
    QTest::newRow("bit pulse 5 to 8") << step(12, 5, 8) << 2u << 0.0 << 4 << 9;
    // Speed up to 10 at row 5, then falling slowly: with a trigger level of
    // 7 the speed ends where it falls below it.
    const QVector<double> slow = traceColumn(60, [](int r) {
        return r < 5 ? 0.0 : r < 10 ? 10.0 : 10.0 - 0.1 * (r - 9);
    });
    // The fall of 0.1 per row is too slow to count as a change, so the rise at row 5 is also the
    // last change, reported as row 10.
    QTest::newRow("slow fall") << slow << 0u << 0.0 << 5 << 10;
    // The level is given as -7 although the speed is positive, so its size counts. Row 39 is at
    // 7.0 and row 40 at 6.9, the first row below it.
    QTest::newRow("slow fall, NC-GL trigger level") << slow << 0u << -7.0 << 5 << 40;
}

void tst_QoPekTraceEvaluation::firstAndLastChange()
{
    QFETCH(QVector<double>, values);
    QFETCH(uint, bitMask);
    QFETCH(double, triggerLevel);
    QFETCH(int, xMin);
    QFETCH(int, xMax);
    QoPekTraceSettings settings;
    // The trigger level goes with these four settings together. Rows with 0.0 keep the default
    // settings and so test the ordinary search for the last change.
    if (triggerLevel != 0.0) {
        settings.m_bIsNcGl = true;
        settings.m_bShowMarker = true;
        settings.m_iSpeedSignalId = 0;
        settings.m_dTriggerLevel = triggerLevel;
    }
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {values}, settings, QStringLiteral("SG"));
    const QoPekTraceSrvSignalInfoList list = prepared(store, traceDisplaySetup({bitMask}, {true}));
    QCOMPARE(list.at(0).m_idx_Xmin, xMin);
    QCOMPARE(list.at(0).m_idx_Xmax, xMax);
}

void tst_QoPekTraceEvaluation::moduloCorrection_data()
{
    QTest::addColumn<QVector<double>>("values");
    QTest::addColumn<bool>("modulo");
    QTest::addColumn<QVector<double>>("expected");
    QTest::addColumn<double>("startPosition");
    // The step from 355 to 0 is -355, more than half the range of 360. The rows before it move by
    // the step itself, not by 360: 350 becomes -5 and 355 becomes 0, so the curve continues
    // without a gap.
    QTest::newRow("wrap forwards") << QVector<double>{350, 355, 0, 5} << true << QVector<double>{-5, 0, 0, 5} << -5.0;
    QTest::newRow("wrap backwards") << QVector<double>{10, 0, 350, 340} << true << QVector<double>{360, 350, 350, 340}
                                    << 360.0;
    // A step of 180 is exactly half of 360 and has to stay. As nothing is corrected, the start
    // position keeps the 7.0 from the settings.
    QTest::newRow("half the range is no jump")
        << QVector<double>{0, 180, 0} << true << QVector<double>{0, 180, 0} << 7.0;
    // Each jump moves the rows before it: a spike there and back is flattened.
    QTest::newRow("spike there and back") << QVector<double>{0, 200, 0} << true << QVector<double>{0, 0, 0} << 0.0;
    QTest::newRow("no modulo axis") << QVector<double>{350, 355, 0, 5} << false << QVector<double>{350, 355, 0, 5}
                                    << 7.0;
    // Two wraps: the rows before the first one move by both steps.
    QTest::newRow("two wraps forwards") << QVector<double>{300, 340, 20, 60, 100, 140, 180, 220, 260, 300, 340, 20, 60}
                                        << true << QVector<double>{-340, -300, -300, -260, -220, -180, -140,
                                                                   -100, -60,  -20,  20,   20,   60}
                                        << -340.0;
    // A row without a number is no sample: the wrap across it is seen, and the
    // row stays without a number.
    const double nan = std::nan("");
    // The step is taken between the neighbouring numbers 350 and 5, so it is -345 and row 0
    // becomes 5.
    QTest::newRow("wrap across a NaN") << QVector<double>{350, nan, 5} << true << QVector<double>{5, nan, 5} << 5.0;
    QTest::newRow("wrap across an infinity")
        << QVector<double>{10, std::numeric_limits<double>::infinity(), 350} << true
        << QVector<double>{350, std::numeric_limits<double>::infinity(), 350} << 350.0;
    // The new start position is the first corrected number, here from row 1. Taking row 0 as it
    // stands would make it NaN.
    QTest::newRow("no number in row 0") << QVector<double>{nan, 350, 355, 0} << true << QVector<double>{nan, -5, 0, 0}
                                        << -5.0;
}

void tst_QoPekTraceEvaluation::moduloCorrection()
{
    QFETCH(QVector<double>, values);
    QFETCH(bool, modulo);
    QFETCH(QVector<double>, expected);
    QFETCH(double, startPosition);
    QoPekTraceSettings settings;
    settings.m_bDoModuloCorrection = modulo;
    settings.m_dModuloRange = 360.0;
    // 7.0 appears in none of the columns, so a start position that was left alone can be told from
    // one taken from the rows.
    settings.m_dStartPosition = 7.0;
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {values}, settings, QStringLiteral("SG"));
    // The store's own settings are passed, so the new start position can be read back from them.
    // The settings and the marker info have to agree afterwards, also when nothing was corrected.
    store.analyzeConvertModuloValues(0, store.m_TraceSettings);
    QCOMPARE(texts(column(store, 0)), texts(expected));
    QCOMPARE(store.m_TraceSettings.m_dStartPosition, startPosition);
    QCOMPARE(store.m_MarkerInfo.m_dStartPosition, startPosition);
}

void tst_QoPekTraceEvaluation::meanValue_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("result");
    QTest::addColumn<double>("mean");
    // Row 0 may not be part of a window, and neither may the end lie before the start. Both give
    // -1 and leave the output at its earlier value of 99.
    QTest::newRow("window with row 0") << 0 << 4 << -1 << 99.0;
    QTest::newRow("empty window") << 3 << 2 << -1 << 99.0;
    // The recording ends at row 5. The result -2 tells the caller that the output is no mean: it
    // holds the sum of the rows that exist, 3 + 4 + 5 = 12.
    QTest::newRow("window past the rows") << 3 << 7 << -2 << 12.0;
    QTest::newRow("rows 1 to 3") << 1 << 3 << 0 << 2.0;
    QTest::newRow("one row") << 5 << 5 << 0 << 5.0;
}

void tst_QoPekTraceEvaluation::meanValue()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, result);
    QFETCH(double, mean);
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {{0, 1, 2, 3, 4, 5}}, QoPekTraceSettings(), QStringLiteral("SG"));
    // A value that none of the windows can produce, so an output that was not written is
    // recognised.
    double d = 99.0;
    QCOMPARE(store.getMeanValue(from, to, 0, d), result);
    QCOMPARE(d, mean);
}

void tst_QoPekTraceEvaluation::xRange_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<QVector<int>>("changes");  // per signal: first and last change
    QTest::addColumn<QVector<int>>("expected"); // xmin, xmax, start, end
    // The changes come in pairs per signal, with -1 for none. If no signal changes, the range is
    // the whole recording of 1000 rows.
    QTest::newRow("no change") << "SG" << 3 << QVector<int>{-1, -1, -1, -1, -1, -1} << QVector<int>{0, 999, 0, 999};
    // The earliest first change is 100 and the latest last change 400, taken over all three
    // signals. One row is added on each side, giving 99 and 401, and the visible window gets 16
    // more rows on each side.
    QTest::newRow("changes 100 to 400") << "SG" << 3 << QVector<int>{-1, -1, 100, 300, 250, 400}
                                        << QVector<int>{99, 401, 83, 417};
    // For SBC signal 2 alone decides, so the wide 10 to 990 of signal 0 has no effect. The margin
    // is 33 rows here instead of the 16 of the row above.
    QTest::newRow("SBC: signal 2") << "SBC" << 3 << QVector<int>{10, 990, -1, -1, 100, 400}
                                   << QVector<int>{99, 401, 66, 434};
    // If signal 2 shows no change, signal 1 takes its place; signal 0 is passed over again.
    QTest::newRow("SBC: signal 2 constant, signal 1")
        << "SBC" << 3 << QVector<int>{10, 990, 100, 400, -1, -1} << QVector<int>{99, 401, 66, 434};
    // Without a third signal SBC takes the whole recording, even though both existing signals have
    // changes.
    QTest::newRow("SBC: two signals") << "SBC" << 2 << QVector<int>{100, 400, 100, 400} << QVector<int>{0, 999, 0, 999};
    // The margin is cut off at the first and the last row, while the inner range of 4 to 996 still
    // fits.
    QTest::newRow("near the ends") << "SG" << 1 << QVector<int>{5, 995} << QVector<int>{4, 996, 0, 999};
}

void tst_QoPekTraceEvaluation::xRange()
{
    QFETCH(QString, key);
    QFETCH(int, signalCount);
    QFETCH(QVector<int>, changes);
    QFETCH(QVector<int>, expected);
    QoPekTraceSrvSignalInfos store;
    // The columns are all zero. The changes are written into the list by hand below, so this test
    // does not depend on the search for changes.
    loadTraceRecording(store, Columns(signalCount, QVector<double>(1000, 0.0)), QoPekTraceSettings(), key);
    QoPekTraceSrvSignalInfoList list(signalCount);
    for (int i = 0; i < signalCount; ++i) {
        list[i].m_idx_Xmin = changes.at(2 * i);
        list[i].m_idx_Xmax = changes.at(2 * i + 1);
    }
    // 1001 lies above the last row and -1 below the first, so an output that stayed unwritten
    // would not match the expected rows.
    int iXMin = 1001;
    int iXMax = -1;
    int iStart = -1;
    int iEnd = -1;
    store.analyzeGetXMinMaxIdx(list, iXMin, iXMax, iStart, iEnd);
    QCOMPARE((QVector<int>{iXMin, iXMax, iStart, iEnd}), expected);
    for (const QoPekTraceSrvSignalInfo& s : list) {
        // The call also fills in the times. A missing first change counts as time 0, a missing
        // last change as the time of the last row, 999 * 0.004 = 3.996.
        QCOMPARE(s.m_dXMin, s.m_idx_Xmin >= 0 ? 0.004 * s.m_idx_Xmin : 0.0);
        QCOMPARE(s.m_dXMax, 0.004 * (s.m_idx_Xmax >= 0 ? s.m_idx_Xmax : 999));
    }
}

void tst_QoPekTraceEvaluation::yBands_data()
{
    QTest::addColumn<bool>("together");
    QTest::addColumn<int>("visible");
    QTest::addColumn<int>("index");    // signal looked at
    QTest::addColumn<double>("lower"); // its band, 0 to 100
    QTest::addColumn<double>("upper");
    // The bands are stacked from the top. With three curves they are 30 high with a gap of 5, so
    // band i ends at 100 - 35 * i: 100 for the first and 65 for the second.
    QTest::newRow("three: first band") << true << 3 << 0 << 70.0 << 100.0;
    QTest::newRow("three: second band") << true << 3 << 1 << 35.0 << 65.0;
    // Height 7 and gap 1 make steps of 8, so band 1 ends at 92 and starts at 85.
    QTest::newRow("twelve: gap 1, height 7") << true << 12 << 1 << 85.0 << 92.0;
    // With this many curves the height would round down to 0, so it is held at 1. With the gap of
    // 1 the step is 2, and band 1 reaches from 97 to 98.
    QTest::newRow("51: height at least 1") << true << 51 << 1 << 97.0 << 98.0;
    // The minimum height lets the stack run below the axis: band 58 ends at 100 - 58 * 2 = -16.
    // This is accepted, since a height of zero could not be scaled.
    QTest::newRow("60: height at least 1") << true << 60 << 58 << -17.0 << -16.0;
    QTest::newRow("not together: own range") << false << 3 << 1 << 0.0 << 100.0;
    // A bit signal's band spans its bit values 0 and 1, whatever its raw range.
    QTest::newRow("three: bit signal in the second band") << true << 3 << 1 << 35.0 << 65.0;
}

void tst_QoPekTraceEvaluation::yBands()
{
    QFETCH(bool, together);
    QFETCH(int, visible);
    QFETCH(int, index);
    QFETCH(double, lower);
    QFETCH(double, upper);
    QoPekTraceSrvSignalInfos store;
    store.m_MarkerInfo.m_bScaleTogether = together;
    // Visible value signals -20 to 30, the last visible one constant, then an invisible one.
    const bool bBitSignal = QByteArray(QTest::currentDataTag()).contains("bit signal");
    // One entry more than there are visible curves: the last one is invisible and must not take up
    // a band.
    QoPekTraceSrvSignalInfoList list(visible + 1);
    for (int i = 0; i < list.size(); ++i) {
        list[i].m_bVisible = i < visible;
        // The last visible curve has no range at all, which would mean a division by zero if its
        // band were worked out like the others.
        list[i].m_dYMin = i == visible - 1 ? 4.0 : -20.0;
        list[i].m_dYMax = i == visible - 1 ? 4.0 : 30.0;
    }
    // The bit case is recognised by its row's name, so the words "bit signal" have to stay in that
    // name.
    if (bBitSignal)
        list[index].m_ulBitMask = 4;
    store.setYScalingValues(list);
    const QoPekTraceSrvSignalInfo& s = list.at(index);
    if (bBitSignal) {
        // The scaling replaces the raw range of -20 to 30 with 0 to 1, and the band is then worked
        // out from that.
        QCOMPARE(s.m_dYMin, 0.0);
        QCOMPARE(s.m_dYMax, 1.0);
    }
    // In the first of three bands the range of 50 fills 30 percent, so the whole axis spans about
    // 166.67. It runs from about -136.67 to 30, which puts -20 at 70 and 30 at 100.
    QVERIFY(std::isfinite(s.m_dYScaleMin) && std::isfinite(s.m_dYScaleMax));
    // Where on the shared axis the curve's own range lies.
    const double k = (s.m_dYScaleMax - s.m_dYScaleMin) / 100.0;
    QCOMPARE((s.m_dYMin - s.m_dYScaleMin) / k, lower);
    QCOMPARE((s.m_dYMax - s.m_dYScaleMin) / k, upper);
    QCOMPARE(list.at(visible).m_dYScaleMin, -20.0); // invisible: own range
    QCOMPARE(list.at(visible).m_dYScaleMax, 30.0);
    QCOMPARE(list.at(visible - 1).m_dYScaleMin, 4.0); // constant: zero width at its value
    QCOMPARE(list.at(visible - 1).m_dYScaleMax, 4.0);
}

void tst_QoPekTraceEvaluation::sbhYMarkerFollowsModuloStart()
{
    QoPekTraceSettings settings;
    settings.m_bDoModuloCorrection = true;
    settings.m_dModuloRange = 360.0;
    settings.m_dStartPosition = 10.0;
    settings.m_dMarker_Y_Value = 10.5;
    settings.m_iPositionSignalId = 0;
    settings.m_bDirIsPositive = true;
    QoPekTraceSrvSignalInfos store;
    // The step from 14 to -346 is -360, so the first three rows move down to -350, -348 and -346.
    // The new start position is -350.
    loadTraceRecording(store, {{10, 12, 14, -346, -344}}, settings, QStringLiteral("SBH"));
    store.analyzeData(QString());
    QCOMPARE(store.m_MarkerInfo.m_dStartPosition, -350.0);
    // The Y value keeps its distance of 0.5 from the start position: 10.5 - 10 before and -349.5 +
    // 350 after. Without this the marker would be looked for a whole turn away from the curve.
    QCOMPARE(store.m_MarkerInfo.m_dMarker_Y_Value, -349.5);
    QCOMPARE(store.m_TraceSettings.m_dMarker_Y_Value, -349.5);
    QCOMPARE(store.m_MarkerInfo.m_dMaxPosition, -344.0);

    // Other keys keep the Y value.
    loadTraceRecording(store, {{10, 12, 14, -346, -344}}, settings, QStringLiteral("SG"));
    // The second load hands over the local settings again, so this run starts from 10 and 10.5 and
    // not from what the first one wrote.
    store.analyzeData(QString());
    QCOMPARE(store.m_MarkerInfo.m_dMarker_Y_Value, 10.5);
}

void tst_QoPekTraceEvaluation::positionScaling_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("lastPosition");
    QTest::addColumn<bool>("isFloat");
    // A factor of 1.0 changes nothing, and 0.0 means no scaling and must not be divided by. In
    // both cases the cells and the data type stay as recorded.
    QTest::newRow("1.0") << 1.0 << 4000.0 << false;
    QTest::newRow("0.0") << 0.0 << 4000.0 << false;
    QTest::newRow("1000") << 1000.0 << 4.0 << true;
}

void tst_QoPekTraceEvaluation::positionScaling()
{
    QFETCH(double, factor);
    QFETCH(double, lastPosition);
    QFETCH(bool, isFloat);
    QoPekTraceSettings settings;
    settings.m_iPositionSignalId = 1;
    settings.m_bDirIsPositive = true;
    settings.m_dPositionScalingFactor = factor;
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {{0, 0, 0, 0}, {1000, 2000, 3000, 4000}}, settings, QStringLiteral("SE"),
                       QStringLiteral("dword"));
    store.analyzeData(QString());
    QCOMPARE(store.getLogDatum(3, 1).toDouble(), lastPosition);
    QCOMPARE(store.getLogDatum(3, 0).toDouble(), 0.0);
    QCOMPARE(store.m_MarkerInfo.m_dMaxPosition, lastPosition);
    // The position is signal 1 alone, yet both signals of the descriptor are expected to become
    // "float"; column 0 itself keeps its zeros.
    QCOMPARE(store.m_szSignalDescriptorXML.count(QLatin1String("dataType=\"float\"")), isFloat ? 2 : 0);
    QCOMPARE(store.m_szSignalDescriptorXML.count(QLatin1String("dataType=\"dword\"")), isFloat ? 0 : 2);
}

void tst_QoPekTraceEvaluation::speedScaling()
{
    QoPekTraceSettings settings;
    settings.m_iSpeedSignalId = 0;
    settings.m_bDirIsPositive = true;
    settings.m_dSpeedScalingFactor = 60.0;
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {{600, 660, 720, 600}}, settings, QStringLiteral("SG"));
    store.analyzeData(QString());
    QCOMPARE(store.getLogDatum(0, 0).toDouble(), 10.0);
    // 10 and 12 are 600 and 720 divided by 60. The range is found after the scaling, so it fits
    // the rewritten cells and not the recorded ones.
    QCOMPARE(store.m_vecSignalInfo.at(0).m_dYMin, 10.0);
    QCOMPARE(store.m_vecSignalInfo.at(0).m_dYMax, 12.0);
    QCOMPARE(store.m_MarkerInfo.m_dMaxSpeed, 12.0);
    QCOMPARE(result(store, QoPekTraceData::PEK_SPEED_EXCEED), QStringLiteral("12.000"));
}

void tst_QoPekTraceEvaluation::conversionOfOtherCells()
{
    // Whole numbers become doubles; cells without a number stay as they are.
    QoPekTraceSrvSignalInfos store;
    // The rows are set directly and without times or ids, which is enough for this step. The five
    // cells cover two integer types, a text, an empty cell and a double.
    store.m_vecLogData = {
        {QVariant(3000u)}, {QVariant(-1500)}, {QVariant(QStringLiteral("x"))}, {QVariant()}, {QVariant(250.0)}};
    QoPekTraceSrvSignalInfoList list(1);
    store.analyzeConvertValues(0, 1000.0, list);
    const QVector<QVariant> expected{3.0, -1.5, QStringLiteral("x"), QVariant(), 0.25};
    for (int r = 0; r < expected.size(); ++r) {
        // The type is compared on its own because QVariant's comparison converts between number
        // types, so an int 3 would pass as equal to 3.0.
        QCOMPARE(store.getLogDatum(r, 0).userType(), expected.at(r).userType());
        QCOMPARE(store.getLogDatum(r, 0), expected.at(r));
    }
}

void tst_QoPekTraceEvaluation::sbcTestTime_data()
{
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<QVector<int>>("expected"); // test-time rows = markers A, D
    // The pulse begins at row 30 and ends at row 60, which gives 30 and 65 as its changes. One row
    // more on each side makes 29 and 66.
    QTest::newRow("signal 2 constant: from signal 1") << 3 << QVector<int>{29, 66};
    QTest::newRow("two signals: whole recording") << 2 << QVector<int>{0, 99};
}

void tst_QoPekTraceEvaluation::sbcTestTime()
{
    QFETCH(int, signalCount);
    QFETCH(QVector<int>, expected);
    const QVector<double> pulse = traceColumn(100, [](int r) { return (r >= 30 && r < 60) ? 10.0 : 0.0; });
    Columns columns{traceColumn(100, [](int r) { return r < 10 ? 0.0 : 5.0; }), pulse, QVector<double>(100, 0.5)};
    // Cuts off the constant third signal for the case with two signals, in which the whole
    // recording of rows 0 to 99 is the test time.
    columns.resize(signalCount);
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, columns, QoPekTraceSettings(), QStringLiteral("SBC"));
    store.analyzeData(QString());
    const QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    QCOMPARE((QVector<int>{m.m_iTestTimeStartIdx, m.m_iTestTimeEndIdx}), expected);
    // Markers A and D are the ends of the test time, so both pairs are held to the same rows.
    QCOMPARE((QVector<int>{m.m_iMarker_idx[0], m.m_iMarker_idx[3]}), expected);
    if (signalCount == 3)
        QCOMPARE(store.getLogDatum(0, 2).toDouble(), 500.0); // the torque limitation in its unit
}

void tst_QoPekTraceEvaluation::slpMovingAtStart_data()
{
    QTest::addColumn<double>("firstSpeed");
    QTest::addColumn<int>("markerA");
    QTest::addColumn<QString>("timeA");
    // The later speed is 100, so 1 percent is 1.0. An axis that already moves faster than that at
    // the start has no marker A, shown as row -1 and time -10.
    QTest::newRow("2 percent at the start") << 2.0 << -1 << "-10.000";
    QTest::newRow("0.5 percent at the start") << 0.5 << 9 << "0.036";
    // The limit itself still counts as standing. The speed steps up at row 10, the marker is set
    // one row before it, and 9 * 0.004 gives 0.036.
    QTest::newRow("exactly 1 percent at the start") << 1.0 << 9 << "0.036";
    QTest::newRow("just over 1 percent at the start") << 1.005 << -1 << "-10.000";
}

void tst_QoPekTraceEvaluation::slpMovingAtStart()
{
    QFETCH(double, firstSpeed);
    QFETCH(int, markerA);
    QFETCH(QString, timeA);
    QoPekTraceSettings settings;
    settings.m_iSpeedSignalId = 0;
    settings.m_bDirIsPositive = true;
    const QVector<double> speed = traceColumn(50, [&](int r) { return r < 10 ? firstSpeed : 100.0; });
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {speed}, settings, QStringLiteral("SLP"));
    store.analyzeData(QString());
    QCOMPARE(store.m_MarkerInfo.m_iMarker_idx[0], markerA);
    QCOMPARE(result(store, QoPekTraceData::PEK_MARKER_A_TIME), timeA);
}

void tst_QoPekTraceEvaluation::markersBAndC_data()
{
    QTest::addColumn<double>("yValue");
    QTest::addColumn<int>("positionSignal");
    QTest::addColumn<int>("markerB");
    QTest::addColumn<int>("markerC");
    QTest::addColumn<double>("errorPosition");
    QTest::addColumn<bool>("negative"); // every signal and Y mirrored, the axis moving in minus direction
    // Signal 0 rises 0, 1, 2, ...; signals 1 and 2 peak at rows 119 and 94.
    for (bool bNegative : {false, true}) {
        const char* szSuffix = bNegative ? ", minus direction" : "";
        // When Y is not reached, B is -1 but C is 0. The error position then falls back to the
        // farthest position, 199.
        QTest::addRow("Y never reached%s", szSuffix) << 500.0 << 3 << -1 << 0 << 199.0 << bNegative;
        // Row 0 already lies beyond -1, so B is 0. This is a valid marker, as C at 95 shows, but
        // the error position is still the farthest one and not the position at B.
        QTest::addRow("B at row 0%s", szSuffix) << -1.0 << 3 << 0 << 95 << 199.0 << bNegative;
        // C is the row after a peak, which would be 120 for signal 1 and 95 for signal 2. The
        // earlier of the two is used.
        QTest::addRow("B at row 10: two C signals%s", szSuffix) << 10.0 << 3 << 10 << 95 << 10.0 << bNegative;
        QTest::addRow("position is the Y signal%s", szSuffix) << 10.0 << 0 << 10 << 95 << 10.0 << bNegative;
        // If the position is also the signal that Y refers to, an unreached Y gives Y itself, 500,
        // as the error position and not the farthest position 199.
        QTest::addRow("position is the Y signal, Y not reached%s", szSuffix)
            << 500.0 << 0 << -1 << 0 << 500.0 << bNegative;
    }
}

void tst_QoPekTraceEvaluation::markersBAndC()
{
    QFETCH(double, yValue);
    QFETCH(int, positionSignal);
    QFETCH(int, markerB);
    QFETCH(int, markerC);
    QFETCH(double, errorPosition);
    QFETCH(bool, negative);
    const int n = 200;
    const double sign = negative ? -1.0 : 1.0;
    // Rises by 1 per row from 1 to a peak of 1 + iPeak, then falls by 1 per row. The sign mirrors
    // the whole curve, so in minus direction the peak is the lowest point.
    auto peakAt = [=](int iPeak) {
        return [=](int r) { return sign * (r <= iPeak ? 1.0 + r : 1.0 + iPeak - (r - iPeak)); };
    };
    QoPekTraceSettings settings;
    settings.m_bDirIsPositive = !negative;
    settings.m_iMarker_Y_SignalId = 0;
    settings.m_dMarker_Y_Value = sign * yValue;
    settings.m_iMarker_C_SignalId = 1;
    settings.m_iMarker_C2_SignalId = 2;
    settings.m_iPositionSignalId = positionSignal;
    settings.m_iSpeedSignalId = 1;
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store,
                       {traceColumn(n, [=](int r) { return sign * r; }), traceColumn(n, peakAt(119)),
                        traceColumn(n, peakAt(94)), traceColumn(n, [=](int r) { return sign * r; })},
                       settings, QStringLiteral("SG"));
    store.analyzeData(QString());
    const QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    QCOMPARE(m.m_iMarker_idx[1], markerB);
    QCOMPARE(m.m_iMarker_idx[2], markerC);
    // The extremes in the direction of motion.
    QCOMPARE(m.m_dMaxPosition, sign * 199.0);
    // Signal 1 peaks in row 119 with 1 + 119 = 120. In minus direction the extreme is -120, so the
    // search must follow the direction and not simply take the largest number.
    QCOMPARE(m.m_dMaxSpeed, sign * 120.0);
    QCOMPARE(m.m_dErrorPosition, sign * errorPosition);
    // A time of -10 stands for a marker that was not found, which cannot be mistaken for row 0
    // with its time of 0.
    QCOMPARE(m.m_dMarker_time[1], markerB >= 0 ? 0.004 * markerB : -10.0);
}

// C is the row after the signal's farthest point in the direction of motion,
// also when the signal lies on the other side of zero (e.g. a speed recorded
// with the other sign): there it is the point nearest to zero.
void tst_QoPekTraceEvaluation::cMarkerOfASignalAgainstTheMotion_data()
{
    QTest::addColumn<bool>("negative");
    QTest::newRow("plus direction, signal negative") << false;
    QTest::newRow("minus direction, signal positive") << true;
}

void tst_QoPekTraceEvaluation::cMarkerOfASignalAgainstTheMotion()
{
    QFETCH(bool, negative);
    const int n = 200;
    const double sign = negative ? -1.0 : 1.0;
    QoPekTraceSettings settings;
    settings.m_bDirIsPositive = !negative;
    settings.m_iMarker_Y_SignalId = 0;
    settings.m_dMarker_Y_Value = sign * 10.0;
    settings.m_iMarker_C_SignalId = 1;
    // Both C signals are the same one, so the choice of the earlier of two cannot influence the
    // result.
    settings.m_iMarker_C2_SignalId = 1;
    settings.m_iPositionSignalId = 0;
    settings.m_iSpeedSignalId = 1;
    QoPekTraceSrvSignalInfos store;
    // The signal falls towards zero from the wrong side: 190 at B down to 2.
    loadTraceRecording(store,
                       {traceColumn(n, [=](int r) { return sign * r; }),
                        traceColumn(n, [=](int r) { return -sign * (200.0 - r); })},
                       settings, QStringLiteral("SG"));
    store.analyzeData(QString());
    QCOMPARE(store.m_MarkerInfo.m_iMarker_idx[1], 10);
    // The signal keeps moving in the direction of motion up to the end of the recording, so C is
    // the last row, 199. A search by size alone would take the 190 at B and put C next to it.
    QCOMPARE(store.m_MarkerInfo.m_iMarker_idx[2], n - 1);
}

void tst_QoPekTraceEvaluation::sbtTestTime_data()
{
    QTest::addColumn<bool>("parameterSix");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("testTime");
    // The parameter is 6 in rows 200 to 600, both included. The time between them is 400 * 0.004 =
    // 1.6 s.
    QTest::newRow("parameter 6 from 200 to 600") << true << 4 << 200 << 600 << "1.600";
    // Without a 6 the torque decides. Both rows lie inside its plateau of rows 110 to 300, and 293
    // - 118 = 175 rows give 0.7 s.
    QTest::newRow("no 6: torque plateau") << false << 4 << 118 << 293 << "0.700";
    // The parameter is signal 3, so with three signals there is no test time, although the torque
    // plateau is present in the recording.
    QTest::newRow("three signals") << true << 3 << -1 << -1 << "-----";
}

void tst_QoPekTraceEvaluation::sbtTestTime()
{
    QFETCH(bool, parameterSix);
    QFETCH(int, signalCount);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, testTime);
    const int n = 800;
    // Torque: ramp up 100 to 110, plateau 50 up to 300, ramp down to 310.
    const QVector<double> torque = traceColumn(n, [](int r) {
        // Outside the pulse the torque is zero. The ramps change by 5 per row: row 109 is at 45,
        // row 110 at 50 and row 301 at 45 again.
        if (r < 100 || r >= 310)
            return 0.0;
        if (r < 110)
            return (r - 100) * 5.0;
        return r <= 300 ? 50.0 : 50.0 - (r - 300) * 5.0;
    });
    const QVector<double> parameter =
        traceColumn(n, [&](int r) { return (parameterSix && r >= 200 && r <= 600) ? 6.0 : 2.0; });
    // Two columns of zeros put the torque at signal 2 and the parameter at signal 3.
    Columns columns{QVector<double>(n, 0.0), QVector<double>(n, 0.0), torque, parameter};
    columns.resize(signalCount);
    QoPekTraceSettings settings;
    settings.m_iTorqueSignalId = 2;
    QoPekTraceSrvSignalInfos store;
    store.m_MarkerInfo.m_iTestTimeStartIdx = 5; // an earlier run's span is replaced
    loadTraceRecording(store, columns, settings, QStringLiteral("SBT"));
    store.analyzeData(QString());
    QCOMPARE(store.m_MarkerInfo.m_iTestTimeStartIdx, start);
    QCOMPARE(store.m_MarkerInfo.m_iTestTimeEndIdx, end);
    QCOMPARE(result(store, QoPekTraceData::PEK_BREAK_TEST_TIME), testTime);
}

// Found by the fuzzer: the plateau's end was searched from a row before the
// torque's first change, outside the rows the search had read.
void tst_QoPekTraceEvaluation::sbtTorqueExtremeBeforeItsFirstChange()
{
    QVector<double> torque(40, -100.0);
    torque[0] = 0.0;
    torque[1] = 0.01; // the maximum, before the first change at row 3
    torque[2] = 0.0;
    torque[9] = 0.005; // the middle row of the changes lies above row 0
    QoPekTraceSettings settings;
    settings.m_iTorqueSignalId = 2;
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {QVector<double>(40, 0.0), QVector<double>(40, 0.0), torque, QVector<double>(40, 2.0)},
                       settings, QStringLiteral("SBT"));
    store.analyzeData(QString());
    // The step at row 3 is the first change. The last one is the return to -100 at row 10,
    // reported five rows later as 15.
    QCOMPARE(store.m_vecSignalInfo.at(2).m_idx_Xmin, 3);
    QCOMPARE(store.m_vecSignalInfo.at(2).m_idx_Xmax, 15);
    // Halfway between rows 3 and 15 lies row 9, whose 0.005 is above the 0.0 of row 0. The
    // expected span therefore starts at the largest torque, in row 1, and not in the long stretch
    // at -100.
    QCOMPARE(store.m_MarkerInfo.m_iTestTimeStartIdx, 1);
    QCOMPARE(store.m_MarkerInfo.m_iTestTimeEndIdx, 2);
    QCOMPARE(result(store, QoPekTraceData::PEK_BREAK_TEST_TIME), QStringLiteral("0.004"));
}

void tst_QoPekTraceEvaluation::ssmMarkers_data()
{
    QTest::addColumn<int>("clearUntil"); // status bit 15 clear from row 50 to this row, 0: never
    QTest::addColumn<int>("statusSignal");
    QTest::addColumn<QVector<int>>("markers");
    QTest::addColumn<QStringList>("results"); // ids 9 and 12
    QTest::addColumn<bool>("negative");       // speed and limit mirrored, the axis moving in minus direction
    for (bool bNegative : {false, true}) {
        const char* szSuffix = bNegative ? ", minus direction" : "";
        // A is the row where the speed reaches the limit and B where the bit clears; C is where
        // the speed is back at the limit and D where the bit sets. The results are the waits
        // between them: 10 rows are 0.040 s and 20 rows are 0.080 s.
        QTest::addRow("bit clears at 50, sets at 300%s", szSuffix)
            << 300 << 1 << QVector<int>{40, 50, 280, 300} << QStringList{"0.040", "0.080"} << bNegative;
        // The recording has 400 rows, so the bit does not set again. C is then missing together
        // with D, although the speed does return to the limit at row 280.
        QTest::addRow("bit clears at 50 for good%s", szSuffix)
            << 400 << 1 << QVector<int>{40, 50, -1, -1} << QStringList{"0.040", "-----"} << bNegative;
        // If the bit does not clear, A is missing as well, while in the case without a status
        // signal A is still found.
        QTest::addRow("bit never clears%s", szSuffix)
            << 0 << 1 << QVector<int>{-1, -1, -1, -1} << QStringList{"-----", "-----"} << bNegative;
        QTest::addRow("no status signal%s", szSuffix)
            << 300 << -1 << QVector<int>{40, -1, -1, -1} << QStringList{"-----", "-----"} << bNegative;
    }
}

void tst_QoPekTraceEvaluation::ssmMarkers()
{
    QFETCH(int, clearUntil);
    QFETCH(int, statusSignal);
    QFETCH(QVector<int>, markers);
    QFETCH(QStringList, results);
    QFETCH(bool, negative);
    const int n = 400;
    const double sign = negative ? -1.0 : 1.0;
    // Speed reaches the limit 100 at row 40, falls back to it at row 280.
    const QVector<double> speed = traceColumn(n, [=](int r) {
        // 40 * 2.5 is exactly 100, so reaching the limit counts as exceeding it. From row 280 on
        // the speed equals the limit again, which has to count as having fallen back.
        return sign * (r <= 40 ? r * 2.5 : r < 280 ? 120.0 : 100.0);
    });
    // 0x8001 has bit 15 set and 0x0001 has it clear. Bit 0 stays set throughout, so testing the
    // whole word for zero would not find the change.
    const QVector<double> status = traceColumn(n, [&](int r) { return (r >= 50 && r < clearUntil) ? 0x0001 : 0x8001; });
    QoPekTraceSettings settings;
    settings.m_bDirIsPositive = !negative;
    settings.m_iSpeedSignalId = 0;
    settings.m_iMarker_Y_SignalId = 0;
    settings.m_dMarker_Y_Value = sign * 100.0;
    settings.m_SSM_StatusSignalId = statusSignal;
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {speed, status}, settings, QStringLiteral("SSM"));
    store.analyzeData(QString());
    const QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    QCOMPARE((QVector<int>(m.m_iMarker_idx, m.m_iMarker_idx + 4)), markers);
    QCOMPARE((QStringList{result(store, QoPekTraceData::PEK_REACTION_TIME_AT_EXCEED),
                          result(store, QoPekTraceData::PEK_REACTION_TIME_AT_UNDERSHOOT)}),
             results);
}

void tst_QoPekTraceEvaluation::emptyRecording()
{
    QoPekTraceSettings settings;
    settings.m_iSpeedSignalId = 0;
    settings.m_iPositionSignalId = 1;
    settings.m_iMarker_Y_SignalId = 1;
    settings.m_bScaleTogether = true;
    QoPekTraceSrvSignalInfos store;
    // A previous run left results behind.
    loadTraceRecording(store, {{0, 5, 10, 10}, {0, 1, 2, 3}}, settings, QStringLiteral("SBC"));
    store.analyzeData(traceDisplaySetup({0, 0}, {true, true}));
    // The same store is loaded again, now with two signals that have no rows. What the run above
    // found must not remain.
    loadTraceRecording(store, {{}, {}}, settings, QStringLiteral("SBC"));
    store.analyzeData(traceDisplaySetup({0, 0}, {true, true}));
    const QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(m.m_iMarker_idx[k], -1);
        QCOMPARE(m.m_dMarker_time[k], -10.0);
    }
    QCOMPARE(m.m_iScalingXStartIdx, -1);
    QCOMPARE(m.m_iScalingXEndIdx, -1);
    QCOMPARE(m.m_iTestTimeStartIdx, -1);
    // The speed signal exists but has no rows, so its maximum is reset to 0. A speed signal id
    // without a signal is different: shortRecordingsAndMissingSignals expects the earlier value to
    // stay.
    QCOMPARE(m.m_dMaxSpeed, 0.0);
    QCOMPARE(store.m_vecSignalInfo.size(), 2);
    // Scaling together is switched on, so a band is worked out for a curve without any range; it
    // must not end in a division by zero.
    QVERIFY(std::isfinite(store.m_vecSignalInfo.at(0).m_dYScaleMin));
    QCOMPARE(result(store, QoPekTraceData::PEK_REACTION_TIME), QStringLiteral("-----"));
    QCOMPARE(result(store, QoPekTraceData::PEK_SBC_TEST_TIME), QStringLiteral("-----"));
    // A marker time is given as the number -10 when the marker is missing, while the times between
    // markers have no value and give "-----".
    QCOMPARE(result(store, QoPekTraceData::PEK_MARKER_B_TIME), QStringLiteral("-10.000"));
}

void tst_QoPekTraceEvaluation::notANumberInAWholeEvaluation_data()
{
    QTest::addColumn<bool>("writtenAround");
    QTest::newRow("as the portions arrived") << false;
    // A write to the rows outside the store: the evaluation reads the rows again.
    QTest::newRow("rows written around the store") << true;
}

void tst_QoPekTraceEvaluation::notANumberInAWholeEvaluation()
{
    QFETCH(bool, writtenAround);
    // The speed rises to 50 at row 50; a NaN and infinities on the way are no speed.
    const double inf = std::numeric_limits<double>::infinity();
    QVector<double> speed = traceColumn(100, [](int r) { return r <= 50 ? double(r) : 100.0 - r; });
    // The first row, the way up to Y and the way up to the peak each get one value that is no
    // number, so a search that compares without checking would stop at the wrong row.
    speed[0] = std::nan("");
    speed[20] = inf;
    speed[30] = -inf;
    QoPekTraceSettings settings;
    settings.m_bDirIsPositive = true;
    settings.m_iSpeedSignalId = 0;
    settings.m_iMarker_Y_SignalId = 0;
    settings.m_dMarker_Y_Value = 40.0;
    QoPekTraceSrvSignalInfos store;
    loadTraceRecording(store, {speed}, settings, QStringLiteral("SG"));
    // The cell already holds this infinity, so the recording stays the same. What is tested is the
    // write past the store's own functions.
    if (writtenAround)
        store.m_vecLogData[20][0] = QVariant(inf);
    store.analyzeData(QString());
    QCOMPARE(store.m_MarkerInfo.m_dMaxSpeed, 50.0);
    // Y is 40. If infinity counted as a speed, B would be row 20, and the maximum would be
    // infinite instead of 50.
    QCOMPARE(store.m_MarkerInfo.m_iMarker_idx[1], 40);
    // The 0.0 comes from row 0, whose NaN counts as 0.0; the smallest real speed is 1. The
    // negative infinity in row 30 must not become the minimum.
    QCOMPARE(store.m_vecSignalInfo.at(0).m_dYMin, 0.0);
    QCOMPARE(result(store, QoPekTraceData::PEK_SPEED_EXCEED), QStringLiteral("50.000"));
}

void tst_QoPekTraceEvaluation::shortRecordingsAndMissingSignals_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("signalId"); // for every signal role
    QTest::addColumn<QVector<int>>("markers");
    // C is the row after the farthest point, so with a single row it is 1 and lies past the end.
    // It is therefore not a row index in every recording.
    QTest::newRow("one row") << 1 << 0 << QVector<int>{0, 0, 1, 0};
    QTest::newRow("two rows") << 2 << 0 << QVector<int>{0, 0, 1, 1};
    // There are four signals, so id 7 belongs to none of them. B and C are -1, while A and D still
    // mark the first and the last row.
    QTest::newRow("signal ids past the signals") << 50 << 7 << QVector<int>{0, -1, -1, 49};
}

void tst_QoPekTraceEvaluation::shortRecordingsAndMissingSignals()
{
    QFETCH(int, rows);
    QFETCH(int, signalId);
    QFETCH(QVector<int>, markers);
    QoPekTraceSettings settings;
    settings.m_bDirIsPositive = true;
    // All roles share one signal, so scaling and modulo correction work on the same column that
    // the markers and the torque search read.
    settings.m_iSpeedSignalId = settings.m_iPositionSignalId = settings.m_iMarker_Y_SignalId = signalId;
    settings.m_iMarker_C_SignalId = settings.m_iTorqueSignalId = settings.m_SSM_StatusSignalId = signalId;
    settings.m_bDoModuloCorrection = true;
    settings.m_dModuloRange = 360.0;
    settings.m_dPositionScalingFactor = 1000.0;
    settings.m_bScaleTogether = true;
    QoPekTraceSrvSignalInfos store;
    // Set before the first run so that a maximum without a speed signal can be told from one that
    // was worked out.
    store.m_MarkerInfo.m_dMaxSpeed = 7.5;
    // One store goes through the five test types in turn, so what one type leaves behind is still
    // there when the next one starts.
    for (const char* key : {"SBH", "SBC", "SLP", "SBT", "SSM"}) {
        loadTraceRecording(store, Columns(4, traceColumn(rows, [](int r) { return 10.0 * r; })), settings, key);
        store.analyzeData(traceDisplaySetup({0, 1, 0, 0}, {true, true, true, false}));
        // These checks are made after the first type alone, while the 7.5 set above is the one
        // earlier value. The markers follow different rules for the other types.
        if (qstrcmp(key, "SBH") == 0) {
            const QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
            QCOMPARE((QVector<int>(m.m_iMarker_idx, m.m_iMarker_idx + 4)), markers);
            // The speed shares its column with the position, so the position factor of 1000
            // applies to it: with two rows the maximum is 10 / 1000 = 0.01.
            QCOMPARE(m.m_dMaxSpeed, signalId == 0 ? 10.0 * (rows - 1) / 1000.0 : 7.5);
            // The plots after the signals give the visibility; scaled together, a
            // visible curve gets its band, the hidden one keeps its own range.
            const QoPekTraceSrvSignalInfoList& list = store.m_vecSignalInfo;
            QCOMPARE(list.size(), 4);
            QCOMPARE((QVector<bool>{list.at(0).m_bVisible, list.at(1).m_bVisible, list.at(2).m_bVisible,
                                    list.at(3).m_bVisible}),
                     (QVector<bool>{true, true, true, false}));
            QCOMPARE(list.at(3).m_dYScaleMin, list.at(3).m_dYMin);
            QCOMPARE(list.at(3).m_dYScaleMax, list.at(3).m_dYMax);
            // With one row the curve is constant and its scale has zero width at its value, so the
            // band cannot differ from the curve's own range.
            if (rows > 1)
                QVERIFY(list.at(2).m_dYScaleMin != list.at(2).m_dYMin || list.at(2).m_dYScaleMax != list.at(2).m_dYMax);
        }
        // Every result is a number, a flag or "-----"; what needs a signal the
        // recording does not have has no value, whatever an earlier run left.
        for (int id = 0; id <= 25; ++id) {
            const QString sz = result(store, id);
            bool bNumber = false;
            sz.toDouble(&bNumber);
            QVERIFY2(bNumber || sz == QLatin1String("-----") || sz == QLatin1String("true") ||
                         sz == QLatin1String("false"),
                     qPrintable(QStringLiteral("%1 %2: %3").arg(QLatin1String(key)).arg(id).arg(sz)));
        }
        // An id of 4 or more has no signal in a recording of four. The results listed here depend
        // on such a signal and so must have no value.
        if (signalId >= 4) {
            for (int id : {0, 1, 2, 3, 10, 11, 13, 14, 17, 19, 20})
                QCOMPARE(result(store, id), QStringLiteral("-----"));
        }
    }
}

// The main function may stand before the remaining test functions because the class is fully
// declared above. The moc file has to be included in this source, since a Q_OBJECT class declared
// in a .cpp file has no header for moc to read.
QTEST_GUILESS_MAIN(tst_QoPekTraceEvaluation)
#include "tst_qopektraceevaluation.moc"

void tst_QoPekTraceEvaluation::columnsKeptAsTheRowsArrive_data()
{
    // The bit signal (column 1) and the status word (column 3, the brake
    // test's parameter and the SSM status) hold their numbers as these types.
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("typKey");
    QTest::addColumn<qulonglong>("bitMask");
    // The four keys take different ways through the evaluation: SSM reads the status bit, SBT the
    // parameter, SBC uses its own range rules and SG goes the general way. Each is run with each
    // kind of cell.
    for (const char* key : {"SSM", "SBT", "SBC", "SG"}) {
        for (const char* cells : {"int", "uint", "double", "float", "string", "int and uint", "gaps", "short rows"}) {
            QTest::addRow("%s, %s", key, cells) << QString::fromLatin1(cells) << QString::fromLatin1(key) << 4ull;
            // Bit 40: an int's bits as QVariant gives them as unsigned, 32 of them.
            if (qstrcmp(cells, "int") == 0 || qstrcmp(cells, "uint") == 0)
                QTest::addRow("%s, %s, bit 40", key, cells)
                    << QString::fromLatin1(cells) << QString::fromLatin1(key) << (1ull << 40);
        }
    }
}

// The evaluation reads the columns typed as the portions arrive exactly as it
// reads a copy made of the rows.
void tst_QoPekTraceEvaluation::columnsKeptAsTheRowsArrive()
{
    QFETCH(QString, cells);
    QFETCH(QString, typKey);
    QFETCH(qulonglong, bitMask);
    const int n = 300;
    // Turns a whole number into a cell of the kind under test. Mixed cells are uint in even rows
    // and int in odd ones, and "gaps" leaves every seventh cell empty from row 3 on. "short rows"
    // gets plain ints here and is cut to length further down.
    auto cell = [&](int r, qint64 i) -> QVariant {
        if (cells == QLatin1String("int") || (cells == QLatin1String("int and uint") && r % 2 == 1))
            return int(i);
        if (cells == QLatin1String("uint") || cells == QLatin1String("int and uint"))
            return uint(i);
        // The quarter makes the cells fractional, so the way a fraction becomes an integer for the
        // bit and status tests has to agree in both stores.
        if (cells == QLatin1String("double"))
            return double(i) + 0.25;
        if (cells == QLatin1String("float"))
            return float(i) + 0.25f;
        if (cells == QLatin1String("string"))
            return QString::number(i);
        if (cells == QLatin1String("gaps") && r % 7 == 3)
            return QVariant();
        return int(i);
    };
    QVector<QVector<QVariant>> rows;
    QVector<double> times;
    QVector<QVector<unsigned char>> ids;
    for (int r = 0; r < n; ++r) {
        const double dSpeed = r < 60 ? 2.0 * r : r < 200 ? 120.0 : 60.0;
        // Negative and above the int range in rows 252 to 261: both wrap in QVariant's conversions.
        const bool bWrap = r >= 252 && r < 262;
        // Mask 4 is clear in 1 and set in 5, so the bit is on in rows 120 to 219. -3 and
        // 0xFFFFFFFD have the same 32 bits, with that bit set, which adds a second pulse in rows
        // 252 to 261.
        const qint64 iBits = bWrap                   ? (cells == QLatin1String("int") ? -3 : 0xFFFFFFFDll)
                             : (r >= 120 && r < 220) ? 5
                                                     : 1;
        // One word serves two test types. Bit 15 is set up to row 49, clear from row 50 and set
        // again from row 252 for SSM. The value 6 in rows 100 to 199 is the parameter for SBT.
        // -32762 and 0xFFFF8006 have the same 32 bits.
        const qint64 iWord = bWrap                   ? (cells == QLatin1String("int") ? -32762 : 0xFFFF8006ll)
                             : (r >= 100 && r < 200) ? 6
                             : r < 50                ? 0x8001
                                                     : 1;
        // Beyond the int range: an int wraps, a uint holds it.
        const qint64 iTorque = (r > 110 && r < 210) ? 3000000000ll + r % 3 : 2;
        QVector<QVariant> row{dSpeed, cell(r, iBits), cell(r, iTorque), cell(r, iWord)};
        // Later portions reach a column that earlier rows lack: a position on a
        // modulo axis, wrapping every 51 rows.
        if (r >= 200)
            row.append(std::fmod(7.0 * r, 360.0));
        // Row 5 keeps one cell and row 16 keeps three, so columns end at different places. From
        // row 200 on the cut also removes the position that was just appended.
        if (cells == QLatin1String("short rows") && r % 11 == 5)
            row.resize(r % 2 ? 1 : 3);
        rows.append(row);
        times.append(0.004 * r);
        // Five ids are given for each row, also where the row has fewer cells, so the column of
        // signal 4 is known before its first value arrives.
        ids.append({0, 1, 2, 3, 4});
    }
    QoPekTraceSettings settings;
    settings.m_bDirIsPositive = true;
    settings.m_iSpeedSignalId = 0;
    settings.m_iMarker_Y_SignalId = 0;
    settings.m_dMarker_Y_Value = 100.0;
    settings.m_iTorqueSignalId = 2;
    settings.m_SSM_StatusSignalId = 3;
    settings.m_dSpeedScalingFactor = 2.0;
    settings.m_iPositionSignalId = 4;
    settings.m_bDoModuloCorrection = true;
    settings.m_dModuloRange = 360.0;
    const QString szDisplay = traceDisplaySetup({0, ulong(bitMask), 0, 0, 0}, {true, true, true, true, true});
    QoPekTraceSrvSignalInfos kept;
    kept.setMarkerSettings(settings);
    kept.clearTraceData();
    kept.setSignalDescriptorInXML(traceDescriptor(5));
    // The portions begin at rows 0, 100 and 200. The fifth column therefore first appears with the
    // third portion, after the other columns have been built up twice.
    for (int from = 0; from < n; from += 100)
        kept.addTraceData(rows.mid(from, 100), times.mid(from, 100), ids.mid(from, 100));
    kept.setTypKey(typKey);
    // The rows are assigned to the members directly and do not pass through addTraceData, so this
    // store has to read its columns from the rows.
    QoPekTraceSrvSignalInfos copied;
    copied.setMarkerSettings(settings);
    copied.setSignalDescriptorInXML(traceDescriptor(5));
    copied.m_vecLogData = rows;
    copied.m_vecLogTime = times;
    copied.m_vecSignalIds = ids;
    copied.setTypKey(typKey);
    // The value signals read as QVariant converts each cell: as from doubles.
    QoPekTraceSrvSignalInfos doubles;
    doubles.setMarkerSettings(settings);
    doubles.setSignalDescriptorInXML(traceDescriptor(5));
    // The row is copied on purpose, so the cells handed to the other stores keep their types. A
    // text such as "5" becomes a number here, and a cell that does not convert becomes an empty
    // one.
    for (QVector<QVariant> row : rows) {
        for (QVariant& v : row) {
            bool bOk = false;
            const double d = v.toDouble(&bOk);
            v = bOk ? QVariant(d) : QVariant();
        }
        doubles.m_vecLogData.append(row);
    }
    doubles.m_vecLogTime = times;
    doubles.m_vecSignalIds = ids;
    doubles.setTypKey(typKey);
    // Twice: the first evaluation rewrote the scaled columns.
    for (int k = 0; k < 2; ++k) {
        kept.analyzeData(szDisplay);
        copied.analyzeData(szDisplay);
        doubles.analyzeData(szDisplay);
        const QStringList keptResults = evaluated(kept);
        // Compares everything, including cell types, so scaling must rewrite the rows in the same
        // way whichever path the numbers were read through.
        QCOMPARE(keptResults, evaluated(copied));
        const QStringList doubleResults = evaluated(doubles);
        // The full lists cannot match, since the cells' type names are part of them and this store
        // holds doubles. Entries 0 and 2 are the findings for the speed and the torque, which are
        // read as numbers and not through a bit mask.
        for (int iSig : {0, 2})
            QCOMPARE(keptResults.at(iSig), doubleResults.at(iSig));
    }
}

void tst_QoPekTraceEvaluation::rowsWrittenAroundTheStore_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("a cell rewritten") << "cell";
    QTest::newRow("a row appended") << "append";
    QTest::newRow("the rows replaced") << "replace";
    QTest::newRow("a portion after the rows were replaced") << "replace, add";
    QTest::newRow("a cell rewritten after an evaluation") << "evaluate, cell";
    QTest::newRow("a column scaled by a step on its own") << "step";
    QTest::newRow("a modulo axis corrected by a step on its own") << "modulo step";
}

// Rows written around the store after they arrived are what the evaluation reads.
void tst_QoPekTraceEvaluation::rowsWrittenAroundTheStore()
{
    QFETCH(QString, write);
    const int n = 200;
    // Rises by 2 per row to 100 at row 50 and stays there, so a 900 written later is the clear
    // maximum.
    const QVector<double> speed = traceColumn(n, [](int r) { return r < 50 ? 2.0 * r : 100.0; });
    QoPekTraceSettings settings;
    settings.m_bDirIsPositive = true;
    settings.m_iSpeedSignalId = 0;
    settings.m_iMarker_Y_SignalId = 0;
    settings.m_dMarker_Y_Value = 80.0;
    settings.m_dSpeedScalingFactor = 2.0;
    QoPekTraceSrvSignalInfos store;
    // Column 1: a modulo axis that wraps every 51 rows.
    loadTraceRecording(store, {speed, traceColumn(n, [](int r) { return std::fmod(7.0 * r, 360.0); })}, settings,
                       QStringLiteral("SG"));
    // The names are made of parts: a row may start with one action and end with another, such as
    // "evaluate, cell". The order of these blocks is the order in which the actions happen.
    if (write.startsWith(QLatin1String("evaluate")))
        store.analyzeData(QString());
    if (write.endsWith(QLatin1String("cell")))
        store.m_vecLogData[150][0] = 900.0;
    if (write == QLatin1String("append")) {
        store.m_vecLogData.append({900.0, 3.0});
        // Rows, times and ids are kept in separate vectors and have to grow together, otherwise
        // the new row would have no time or no columns.
        store.m_vecLogTime.append(0.004 * n);
        store.m_vecSignalIds.append({0, 1});
    }
    if (write.startsWith(QLatin1String("replace"))) {
        // The changed copy is assigned as a whole, so the store gets rows with the same size and
        // shape in other memory. Comparing the number of rows would not reveal the change.
        QVector<QVector<QVariant>> rows = store.m_vecLogData;
        rows[150][0] = 900.0;
        store.m_vecLogData = rows;
    }
    // Row 150 already holds a 900 written around the store. The new portion must not make the
    // store go on with the columns it had before that.
    if (write.endsWith(QLatin1String("add")))
        store.addTraceData({{900.0, 3.0}}, {0.004 * n}, {{0, 1}});
    if (write == QLatin1String("step")) {
        // The step takes a signal list, and as it is called without an evaluation the list has to
        // be made from the descriptor first. Dividing by 0.5 doubles the speed to 200.
        QoPekTraceSrvSignalInfoList list;
        store.createTraceSrvSignalInfo(store.m_szSignalDescriptorXML, list);
        store.analyzeConvertValues(0, 0.5, list);
    }
    if (write == QLatin1String("modulo step")) {
        // The correction is switched on in a copy, so the evaluations below keep the settings as
        // loaded. The corrected column can then come from this call alone.
        QoPekTraceSettings modulo = settings;
        modulo.m_bDoModuloCorrection = true;
        modulo.m_dModuloRange = 360.0;
        store.analyzeConvertModuloValues(1, modulo);
    }
    // Filled after the write and before the evaluations, so both stores start from the same rows.
    // The descriptor is taken from the store because scaling may already have changed the data
    // types in it.
    QoPekTraceSrvSignalInfos copied;
    copied.setMarkerSettings(settings);
    copied.setSignalDescriptorInXML(store.m_szSignalDescriptorXML);
    copied.m_vecLogData = store.m_vecLogData;
    copied.m_vecLogTime = store.m_vecLogTime;
    copied.m_vecSignalIds = store.m_vecSignalIds;
    copied.setTypKey(QStringLiteral("SG"));
    // Twice: the first evaluation's scaling was written through the columns it read.
    for (int k = 0; k < 2; ++k) {
        // Each evaluation divides the speed by 2, so two of them divide by 4: a written 900 ends
        // at 225, the plain 100 at 25 and the 200 of the single step at 50. An evaluation before
        // the write does not change the 225, since the 900 is written after it.
        store.analyzeData(QString());
        copied.analyzeData(QString());
        QCOMPARE(evaluated(store), evaluated(copied));
    }
    // The extreme: the written speed, or the step's scaled one; scaled by 2 twice.
    QCOMPARE(store.m_MarkerInfo.m_dMaxSpeed, write == QLatin1String("step")          ? 50.0
                                             : write == QLatin1String("modulo step") ? 25.0
                                                                                     : 225.0);
}
