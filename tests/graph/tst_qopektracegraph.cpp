// The image of a recording: what is read from the recorded-trace file, the
// panels, markers and limit line in the pixels, and the file written.

#include "qopektracegraph.h"
#include "qopektracegraphrecording.h"
#include "testfiles.h"
#include "tracecapture.h"

#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Each call reads the file again and hands out a separate array, so a test row can rewrite its
// text without touching the text of another.
QByteArray fixture()
{
    return readFile(QFINDTESTDATA("../data/graph/recording.xml"));
}

// A failed read is only warned of here: QVERIFY ends a function with a bare return and cannot
// stand in one that returns a value. The recording is handed back as it is, and the caller's own
// checks must notice that it holds nothing.
QoPekTraceGraphRecording readRecording(const QByteArray& text)
{
    QoPekTraceGraphRecording recording;
    QString szError;
    if (!recording.readText(text, &szError))
        qWarning("recording not read: %s", qPrintable(szError));
    return recording;
}

// The caption is the same for every image, so two renderings can differ only through the recording
// or the surroundings, which the locale test relies on.
QoPekTraceGraphCaption caption()
{
    QoPekTraceGraphCaption result;
    result.m_szTest = QStringLiteral("SBH - new");
    result.m_szAxis = QStringLiteral("X1");
    result.m_szVerdict = QStringLiteral("result OK");
    result.m_bPassed = true;
    return result;
}

// An image together with what is needed to find a time or value in it again: the plotting area of
// each panel in image coordinates, in panel order, and the start and end of the time axis they
// share.
struct Rendered
{
    QImage image;
    QVector<QRectF> canvases;
    QPair<double, double> window;
};

Rendered render(const QByteArray& text)
{
    Rendered result;
    const QoPekTraceGraphRecording recording = readRecording(text);
    result.image = QoPekTraceGraph::render(recording, caption(), &result.canvases);
    // The window is asked for separately, not returned by render. The column arithmetic below
    // therefore holds only as long as render spans its time axis over exactly this window.
    result.window = QoPekTraceGraph::timeWindow(recording);
    return result;
}

// Maps a time linearly onto the width of the plotting area. With the fixture's window of 0.06 to
// 0.94, the time 0.5 has a share of 0.44 / 0.88 = 0.5 and lands in the middle. Nothing is clamped:
// a time before the window gives a column left of the area.
int columnOf(const Rendered& rendered, int iPanel, double dTime)
{
    const QRectF& canvas = rendered.canvases.at(iPanel);
    const double dShare = (dTime - rendered.window.first) / (rendered.window.second - rendered.window.first);
    return qRound(canvas.left() + dShare * canvas.width());
}

// Image rows count downwards, so the share of the value is taken off the bottom edge. The value
// 0.8 on an axis of -0.08 to 1.08 lies 0.88 / 1.16, about 76 %, of the height above it. The caller
// must pass the axis ends with their margin included.
int rowOf(const Rendered& rendered, int iPanel, double dValue, double dMin, double dMax)
{
    const QRectF& canvas = rendered.canvases.at(iPanel);
    return qRound(canvas.bottom() - (dValue - dMin) / (dMax - dMin) * canvas.height());
}

// Rows of the panel's plotting area that hold the colour near the column.
int rowsWithColor(const Rendered& rendered, int iPanel, int iColumn, const QColor& color)
{
    // Two pixels are cut off on each side so that whatever is drawn on the edge of the area is not
    // counted. QRect::bottom() is the last row inside the rectangle, hence the <= in the loop.
    const QRect canvas = rendered.canvases.at(iPanel).toRect().adjusted(2, 2, -2, -2);
    int iRows = 0;
    for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
        // Five columns are searched because the computed column is rounded and the drawn line may
        // sit a pixel beside it. The break counts a row once, however many of the five pixels
        // match.
        for (int x = iColumn - 2; x <= iColumn + 2; ++x) {
            // Only the exact colour counts; a pixel blended with its neighbour by smoothing does
            // not match. Thresholds in the tests must leave room for that.
            if (rendered.image.pixelColor(x, y).rgb() == color.rgb()) {
                ++iRows;
                break;
            }
        }
    }
    return iRows;
}

// Rows of the panel's plotting area in which the colour fills a good part of the width.
QVector<int> horizontalLines(const Rendered& rendered, int iPanel, const QColor& color)
{
    const QRect canvas = rendered.canvases.at(iPanel).toRect().adjusted(2, 2, -2, -2);
    QVector<int> rows;
    for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
        int iCount = 0;
        for (int x = canvas.left(); x <= canvas.right(); ++x)
            iCount += rendered.image.pixelColor(x, y).rgb() == color.rgb() ? 1 : 0;
        // A third of the width is enough, so a line with gaps, or one crossed by the curve and the
        // markers, is still found, while a vertical line or a short piece of text in the same
        // colour is not. A thick line yields several neighbouring rows.
        if (iCount > canvas.width() / 3)
            rows.append(y);
    }
    return rows;
}

// The mean row at which the panel's curve crosses the column.
double curveRow(const Rendered& rendered, int iPanel, int iColumn)
{
    // Unlike the marker search, this looks at the one given column only. Averaging the matching
    // rows gives the centre of a curve several pixels thick. Without a match the result is -1,
    // which is no row of the image, so a comparison with an expected row inside the panel fails.
    const QRect canvas = rendered.canvases.at(iPanel).toRect().adjusted(2, 2, -2, -2);
    const QRgb curve = QoPekTraceGraph::curveColor(iPanel).rgb();
    double dSum = 0.0;
    int iCount = 0;
    for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
        if (rendered.image.pixelColor(iColumn, y).rgb() == curve) {
            dSum += y;
            ++iCount;
        }
    }
    return iCount > 0 ? dSum / iCount : -1.0;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills a table first,
// and its namesake then runs once for each row, fetching the columns by the names given there.
// Every test builds its own recording, image or temporary directory, so none depends on the order.
class TstQoPekTraceGraph : public QObject
{
    Q_OBJECT

private slots:
    void readsRecording();
    void badInput_data();
    void badInput();
    void timeWindow_data();
    void timeWindow();
    void imageSize_data();
    void imageSize();
    void markersAreLabelledLines();
    void limitLine_data();
    void limitLine();
    void valueHoldsUntilNextRow();
    void numbersIgnoreLocale();
    void drawFileWritesImage();
    void emptyRecordingGivesNoImage();
    void failedSaveKeepsOldImage();
};

void TstQoPekTraceGraph::readsRecording()
{
    QoPekTraceGraphRecording recording;
    QString szError;
    QVERIFY2(recording.readText(fixture(), &szError), qPrintable(szError));
    QCOMPARE(recording.m_szTitle, QStringLiteral("Safe operating stop")); // the version-2 setup, not version 1
    QCOMPARE(recording.m_iRows, 6);
    QCOMPARE(recording.m_Signals.size(), 3);
    const QoPekTraceGraphSignal& speed = recording.m_Signals.at(0);
    const QoPekTraceGraphSignal& position = recording.m_Signals.at(1);
    const QoPekTraceGraphSignal& status = recording.m_Signals.at(2);
    QCOMPARE(speed.m_szName, QStringLiteral("Actual speed"));
    QCOMPARE(speed.m_szUnit, QStringLiteral("mm/min"));
    QCOMPARE(position.m_szUnit, QStringLiteral("mm"));
    QVERIFY(!speed.m_bHasLimit);
    QVERIFY(position.m_bHasLimit);
    // The limit belongs to the position signal alone; the limit line tests count on finding it in
    // panel 1 and nowhere else.
    QCOMPARE(position.m_dLimit, 0.8);
    // A row names only the values that changed: the speed has no value at 0.6 s.
    QCOMPARE(speed.m_Points, (QVector<QPointF>{{0.0, 0.0}, {0.2, 300.0}, {0.4, 600.0}, {0.8, 0.0}, {1.0, 0.0}}));
    // A bit signal shows its bit: 32769 and 1 under the mask 0x8000.
    QCOMPARE(status.m_ulBitMask, 32768ul);
    // 32769 is 32768 + 1, so the masked bit is set and the point is 1.0; a plain 1 leaves it clear
    // and gives 0.0.
    QCOMPARE(status.m_Points, (QVector<QPointF>{{0.0, 0.0}, {0.4, 1.0}, {0.6, 0.0}, {1.0, 0.0}}));
    // Marker B has no row (-10) and is left out; the others keep their letters.
    QCOMPARE(recording.m_Markers.size(), 3);
    QCOMPARE(recording.m_Markers.at(0).m_cLetter, QLatin1Char('A'));
    QCOMPARE(recording.m_Markers.at(1).m_cLetter, QLatin1Char('C'));
    QCOMPARE(recording.m_Markers.at(1).m_szText, QStringLiteral("System reaction"));
    QCOMPARE(recording.m_Markers.at(1).m_dTime, 0.6);
    QCOMPARE(recording.m_Markers.at(2).m_cLetter, QLatin1Char('D'));
    // The repeated last row changes nothing.
    QCOMPARE(recording.m_dFirstChange, 0.2);
    // The speed's fall from 600 to 0 at 0.8 s is the last change in any signal. The time window is
    // built on these two times.
    QCOMPARE(recording.m_dLastChange, 0.8);
    QVERIFY(!recording.isEmpty());
}

// The two flags are independent: text can be read without error and still hold nothing to draw.
// Where reading fails, the recording must be empty as well, even if good rows came before the
// fault, as in the truncated text.
void TstQoPekTraceGraph::badInput_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("empty");
    const QByteArray good = fixture();
    QTest::newRow("empty file") << QByteArray() << false << true;
    QTest::newRow("truncated") << good.left(good.indexOf("<rec time=\"0.40")) << false << true;
    QTest::newRow("not well-formed") << QByteArray(good).replace("</dataFrame>", "</frame>") << false << true;
    QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?><AcceptanceTestResults/>") << false << true;
    // A reader that called itself for each level could run out of stack on 100000 nested elements.
    // The text is well-formed, so it must be read, and it holds no signals.
    QTest::newRow("deeply nested") << QByteArray("<traceSession>") + QByteArray("<a>").repeated(100000) +
                                          QByteArray("</a>").repeated(100000) + QByteArray("</traceSession>")
                                   << true << true;
    // The rows are elements closed in themselves, so renaming the start is enough and the text
    // stays well-formed.
    QTest::newRow("no rows") << QByteArray(good).replace(QByteArray("<rec "), QByteArray("<norec ")) << true << true;
    QTest::newRow("no signals") << QByteArray(good).replace("<dataSignal ", "<nosignal ") << true << true;
    QTest::newRow("only hidden plots") << QByteArray(good).replace("visible=\"true\"", "visible=\"false\"") << true
                                       << true;
    // One bad number must cost only itself: a time that is no number drops its row, a decimal
    // comma drops one value, and a bad limit drops the limit. The rest must still be drawn.
    QTest::newRow("bad numbers") << QByteArray(good)
                                        .replace("time=\"0.20000000\"", "time=\"soon\"")
                                        .replace("f2=\"0.6\"", "f2=\"0,6\"")
                                        .replace("markerYVal=\"0.8\"", "markerYVal=\"high\"")
                                 << true << false;
}

void TstQoPekTraceGraph::badInput()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(bool, empty);
    QoPekTraceGraphRecording recording;
    QString szError;
    QCOMPARE(recording.readText(text, &szError), read);
    // An error text is set exactly when reading fails; a recording that is merely empty gives none
    // at this stage.
    QCOMPARE(szError.isEmpty(), read);
    QCOMPARE(recording.isEmpty(), empty);
    QCOMPARE(QoPekTraceGraph::render(recording, caption()).isNull(), empty);
    if (QByteArray(QTest::currentDataTag()) == "bad numbers") {
        QCOMPARE(recording.m_iRows, 5); // the row without a time is passed over
        QVERIFY(!recording.m_Signals.at(1).m_bHasLimit);
        // The position loses two of its five points: the one at 0.2 s goes with its row, the one
        // at 0.4 s because of its own value. The row at 0.4 s still counts among the five.
        QCOMPARE(recording.m_Signals.at(1).m_Points.size(), 3);
    }
}

// The expected ends follow from the wider of changes and markers plus 5 % on each side. Still
// tail: 0.1 to 0.8 is 0.7 long, the margin 0.035, giving 0.065 to 0.835. Late marker C: 0.1 to
// 0.95 is 0.85 long, the margin 0.0425, giving 0.0575 to 0.9925.
void TstQoPekTraceGraph::timeWindow_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    const QByteArray good = fixture();
    // Changes 0.2 to 0.8, markers A 0.1, C 0.6, D 0.9: 0.1 to 0.9 and 5 % margin.
    QTest::newRow("changes and markers") << good << 0.06 << 0.94;
    // A still tail up to the time limit is left out; an end marker on the last row as well.
    QTest::newRow("still tail") << QByteArray(good)
                                       .replace("time=\"1.00000000\"", "time=\"10.00000000\"")
                                       .replace("value=\"0.9\"", "value=\"10\"")
                                << 0.065 << 0.835;
    // An event marker after the last change widens the span.
    QTest::newRow("late marker C") << QByteArray(good).replace("value=\"0.6\"", "value=\"0.95\"") << 0.0575 << 0.9925;
    // With all values level and all markers at -10 there is no span to build on, so the whole
    // recording from 0 to 1 is shown, without a margin. The search texts must match the fixture to
    // the byte, double blanks included, as a replace that finds nothing does so silently.
    QTest::newRow("nothing changes") << QByteArray(good)
                                            .replace("f1=\"300\" f2=\"0.2\"", "f1=\"0\" f2=\"0\"")
                                            .replace("f1=\"600\" f2=\"0.6\" f3=\"32769\"", "f1=\"0\" f2=\"0\" f3=\"0\"")
                                            .replace("<rec time=\"0.60000000\"  f2=\"1\" f3=\"1\" />", "")
                                            .replace("f1=\"0\" f2=\"1\" f3=\"1\"", "f1=\"0\" f2=\"0\" f3=\"0\"")
                                            .replace("value=\"0.1\"", "value=\"-10\"")
                                            .replace("value=\"0.6\"", "value=\"-10\"")
                                            .replace("value=\"0.9\"", "value=\"-10\"")
                                     << 0.0 << 1.0;
}

void TstQoPekTraceGraph::timeWindow()
{
    QFETCH(QByteArray, text);
    QFETCH(double, start);
    QFETCH(double, end);
    const QPair<double, double> window = QoPekTraceGraph::timeWindow(readRecording(text));
    // A fixed tolerance is used because QCOMPARE compares doubles relative to their size, which
    // does not work for an expected 0.0.
    QVERIFY2(qAbs(window.first - start) < 1e-9, qPrintable(QString::number(window.first, 'g', 10)));
    QVERIFY2(qAbs(window.second - end) < 1e-9, qPrintable(QString::number(window.second, 'g', 10)));
}

void TstQoPekTraceGraph::imageSize_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("panels");
    const QByteArray good = fixture();
    QTest::newRow("three signals") << good << 3;
    QTest::newRow("one plot hidden") << QByteArray(good).replace("<plot signal=\"3\" visible=\"true\"",
                                                                 "<plot signal=\"3\" visible=\"false\"")
                                     << 2;
    // Renaming the attribute leaves the third signal declared but without a single value, and such
    // a signal gets no panel. A missing unit, in the next row, costs no panel.
    QTest::newRow("one signal never recorded") << QByteArray(good).replace(" f3=\"", " f9=\"") << 2;
    QTest::newRow("a signal without unit") << QByteArray(good).replace(" customUnit=\"mm/min\"", "") << 3;
}

void TstQoPekTraceGraph::imageSize()
{
    QFETCH(QByteArray, text);
    QFETCH(int, panels);
    const Rendered rendered = render(text);
    QCOMPARE(rendered.image.size(), QoPekTraceGraph::imageSize(panels));
    QCOMPARE(rendered.canvases.size(), panels);
    QVERIFY(QoPekTraceGraph::imageSize(panels + 1).height() > QoPekTraceGraph::imageSize(panels).height());
    // Panels one below the other, the time axes lined up.
    for (int i = 1; i < panels; ++i) {
        QVERIFY(rendered.canvases.at(i).top() > rendered.canvases.at(i - 1).bottom());
        QCOMPARE(rendered.canvases.at(i).left(), rendered.canvases.at(0).left());
        QCOMPARE(rendered.canvases.at(i).right(), rendered.canvases.at(0).right());
    }
}

// Each marker must run through all three panels, not just the one whose signal it concerns. The
// positions come from columnOf, so a wrong time axis fails here too.
void TstQoPekTraceGraph::markersAreLabelledLines()
{
    const Rendered rendered = render(fixture());
    QCOMPARE(rendered.canvases.size(), 3);
    const struct
    {
        char letter;
        double time;
    } markers[] = {{'A', 0.1}, {'C', 0.6}, {'D', 0.9}};
    for (const auto& marker : markers) {
        const QColor color = QoPekTraceGraph::markerColor(QLatin1Char(marker.letter));
        for (int iPanel = 0; iPanel < 3; ++iPanel) {
            const int iColumn = columnOf(rendered, iPanel, marker.time);
            // The 4 matches the two pixels that rowsWithColor leaves out at the top and the
            // bottom. Three quarters of the rest must show the colour, which allows for the curve
            // or other lines drawn across the marker.
            const int iHeight = int(rendered.canvases.at(iPanel).height()) - 4;
            QVERIFY2(rowsWithColor(rendered, iPanel, iColumn, color) > iHeight * 3 / 4,
                     qPrintable(QStringLiteral("marker %1 in panel %2").arg(marker.letter).arg(iPanel)));
            // Only at its time: a marker line elsewhere would be a wrong time.
            QVERIFY(rowsWithColor(rendered, iPanel, columnOf(rendered, iPanel, marker.time - 0.05), color) <
                    iHeight / 2);
        }
    }
    // Marker B has no row: no line of its colour anywhere.
    const QColor colorB = QoPekTraceGraph::markerColor(QLatin1Char('B'));
    const QRect canvas = rendered.canvases.at(0).toRect();
    // Steps of 4 with two columns searched on either side leave no column out. A few rows of the
    // colour are tolerated, a line is not.
    for (int x = canvas.left(); x <= canvas.right(); x += 4)
        QVERIFY(rowsWithColor(rendered, 0, x, colorB) < 10);
    // The markers' colours are told apart.
    QVERIFY(QoPekTraceGraph::markerColor(QLatin1Char('A')) != QoPekTraceGraph::markerColor(QLatin1Char('C')));
    QVERIFY(QoPekTraceGraph::markerColor(QLatin1Char('B')) != QoPekTraceGraph::markerColor(QLatin1Char('D')));
}

void TstQoPekTraceGraph::limitLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("limit"); // NaN: no limit line
    const QByteArray good = fixture();
    QTest::newRow("high limit") << good << 0.8;
    // The limits 0.8 and 0.2 lie about 76 % and 24 % up the same axis, so an axis drawn upside
    // down would swap the two lines and fail both rows.
    QTest::newRow("low limit") << QByteArray(good).replace("markerYVal=\"0.8\"", "markerYVal=\"0.2\"") << 0.2;
    QTest::newRow("beyond the values") << QByteArray(good).replace("markerYVal=\"0.8\"", "markerYVal=\"1.5\"") << 1.5;
    QTest::newRow("Y marker off") << QByteArray(good).replace("showMarkerYDef=\"on\"", "showMarkerYDef=\"off\"")
                                  << qQNaN();
}

void TstQoPekTraceGraph::limitLine()
{
    QFETCH(QByteArray, text);
    QFETCH(double, limit);
    const Rendered rendered = render(text);
    QCOMPARE(rendered.canvases.size(), 3);
    const QColor color = QoPekTraceGraph::limitColor();
    QVERIFY(horizontalLines(rendered, 0, color).isEmpty());
    QVERIFY(horizontalLines(rendered, 2, color).isEmpty());
    const QVector<int> rows = horizontalLines(rendered, 1, color);
    // NaN is unequal even to itself, so it has to be tested with qIsNaN and not by comparison.
    if (qIsNaN(limit)) {
        QVERIFY(rows.isEmpty());
        return;
    }
    QVERIFY(!rows.isEmpty());
    // Values 0 to 1 and the limit, with 8 % margin.
    const double dMin = qMin(0.0, limit);
    const double dMax = qMax(1.0, limit);
    // The axis must grow to take in a limit beyond the values: for 1.5 the range is 0 to 1.5, the
    // margin 0.12, and the axis runs from -0.12 to 1.62.
    const double dMargin = (dMax - dMin) * 0.08;
    const int iExpected = rowOf(rendered, 1, limit, dMin - dMargin, dMax + dMargin);
    for (int iRow : rows)
        QVERIFY2(qAbs(iRow - iExpected) <= 3,
                 qPrintable(QStringLiteral("row %1, expected %2").arg(iRow).arg(iExpected)));
}

// Joining the points by straight lines would show 0.75 at 0.3 s and 0.5 at 0.5 s; only a stepped
// curve gives 0 and 1 there.
void TstQoPekTraceGraph::valueHoldsUntilNextRow()
{
    // The status bit is 0 up to 0.4 s, 1 up to 0.6 s, then 0: on a fixed axis of -0.25 to 1.25.
    const Rendered rendered = render(fixture());
    QCOMPARE(rendered.canvases.size(), 3);
    const struct
    {
        double time;
        double value;
    } samples[] = {{0.3, 0.0}, {0.5, 1.0}, {0.7, 0.0}};
    for (const auto& sample : samples) {
        const double dRow = curveRow(rendered, 2, columnOf(rendered, 2, sample.time));
        const int iExpected = rowOf(rendered, 2, sample.value, -0.25, 1.25);
        QVERIFY2(qAbs(dRow - iExpected) <= 3,
                 qPrintable(QStringLiteral("at %1 s: row %2, expected %3").arg(sample.time).arg(dRow).arg(iExpected)));
    }
}

void TstQoPekTraceGraph::numbersIgnoreLocale()
{
    const QImage plain = render(fixture()).image;
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QImage german = render(fixture()).image;
    // The default locale holds for the whole process. It is put back before the first check,
    // because a failing QVERIFY leaves the function at once and later tests would run with German
    // numbers.
    QLocale::setDefault(previous);
    // Two null images compare equal, so the comparison proves something only once an image is
    // known to exist.
    QVERIFY(!plain.isNull());
    QVERIFY(plain == german);
}

void TstQoPekTraceGraph::drawFileWritesImage()
{
    QTemporaryDir dir;
    const QString szRecording = dir.filePath(QStringLiteral("pek_SBH_1.xml"));
    const QString szImage = dir.filePath(QStringLiteral("pek_SBH_1.png"));
    QVERIFY(writeFile(szRecording, fixture()));
    QString szError;
    QVERIFY2(QoPekTraceGraph::drawFile(szRecording, szImage, caption(), &szError), qPrintable(szError));
    QImageReader reader(szImage);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), QoPekTraceGraph::imageSize(3));

    QVERIFY(!QoPekTraceGraph::drawFile(dir.filePath(QStringLiteral("missing.xml")), szImage, caption(), &szError));
    // The message must name the file that could not be read.
    QVERIFY(szError.contains(QStringLiteral("missing.xml")));
}

void TstQoPekTraceGraph::emptyRecordingGivesNoImage()
{
    QTemporaryDir dir;
    const QString szRecording = dir.filePath(QStringLiteral("pek_SBH_2.xml"));
    const QString szImage = dir.filePath(QStringLiteral("pek_SBH_2.png"));
    QVERIFY(writeFile(szRecording, QByteArray(fixture()).replace(QByteArray("<rec "), QByteArray("<norec "))));
    QString szError;
    // Starting from true makes the check below fail if the captured function is never run.
    bool bDrawn = true;
    const QStringList lines =
        captureTraceTexts([&] { bDrawn = QoPekTraceGraph::drawFile(szRecording, szImage, caption(), &szError); });
    QVERIFY(!bDrawn);
    QVERIFY(!QFile::exists(szImage));
    QVERIFY(szError.contains(QStringLiteral("no signal values")));
    // The second filter works on the result of the first, so one and the same trace line must name
    // the function and the reason.
    QVERIFY2(!lines.filter(QStringLiteral("E--QoPekTraceGraph::drawFile"))
                  .filter(QStringLiteral("no signal values"))
                  .isEmpty(),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

void TstQoPekTraceGraph::failedSaveKeepsOldImage()
{
    QTemporaryDir dir;
    const QString szRecording = dir.filePath(QStringLiteral("pek_SBH_3.xml"));
    QVERIFY(writeFile(szRecording, fixture()));
    // Below a regular file no image can be saved, also as root.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("plain")), QByteArray("x")));
    QString szError;
    QVERIFY(
        !QoPekTraceGraph::drawFile(szRecording, dir.filePath(QStringLiteral("plain/image.png")), caption(), &szError));
    QVERIFY(!szError.isEmpty());
    // An image that stands is replaced whole or not at all.
    const QString szImage = dir.filePath(QStringLiteral("old.png"));
    QVERIFY(writeFile(szImage, QByteArray("old image")));
    // A file already there, even one that is no image, does not stop a good drawing from taking
    // its place.
    QVERIFY(QoPekTraceGraph::drawFile(szRecording, szImage, caption(), &szError));
    QCOMPARE(QImage(szImage).size(), QoPekTraceGraph::imageSize(3));
    // The element is never closed, so reading fails and drawFile must leave the image from the
    // call before untouched.
    QVERIFY(writeFile(szRecording, QByteArray("<traceSession>")));
    QVERIFY(!QoPekTraceGraph::drawFile(szRecording, szImage, caption(), &szError));
    QCOMPARE(QImage(szImage).size(), QoPekTraceGraph::imageSize(3));
}

// The macro's main function creates the application object that Qt needs for fonts. The moc file
// is included below because the class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(TstQoPekTraceGraph)
#include "tst_qopektracegraph.moc"
