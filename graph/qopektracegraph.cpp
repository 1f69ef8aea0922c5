/*
 * Draws a recorded trace as one image: header text above a column of Qwt plots, one for each shown
 * signal, all over the same time window. drawFile() reads the recording, refuses an empty one, has
 * render() draw it and saves the result as PNG. render() takes the window from timeWindow() and
 * the size from imageSize(), then builds, renders and drops one plot after the other with a single
 * painter. The layout constants tie these steps together: imageSize() and the panel rectangles in
 * render() must add up to the same height.
 */
#include "qopektracegraph.h"

#include "foundation/qopektrace_p.h"

#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_marker.h>
#include <qwt_plot_renderer.h>
#include <qwt_scale_draw.h>
#include <qwt_scale_widget.h>
#include <qwt_text.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeaderHeight = 100;
constexpr int kPanelHeight = 190;
constexpr int kTimeAxisTitleHeight = 30;
constexpr int kBottomMargin = 8;
constexpr int kSideMargin = 12;
// The left axes of all panels get one width, so that their time axes line up.
constexpr int kLeftAxisExtent = 72;
// Images are drawn at the plots' own resolution: no scaling of fonts and lines.
constexpr int kDotsPerMeter = 3780; // 96 dpi

const QString kFontFamily = QStringLiteral("DejaVu Sans");

QFont graphFont(int iPixelSize, bool bBold = false)
{
    QFont font(kFontFamily);
    font.setPixelSize(iPixelSize);
    font.setBold(bBold);
    return font;
}

const QRgb kCurveColors[] = {0x1565c0, 0x2e7d32, 0x424242, 0x6d4c41, 0x283593, 0x558b2f};

// Scale labels without the locale: a German system must not print "0,5".
class PlainScaleDraw : public QwtScaleDraw
{
public:
    QwtText label(double dValue) const override
    {
        // Tick positions are computed, so the one at zero can come out as something like 1e-17; it
        // is printed as 0.
        return QwtText(QString::number(qFuzzyIsNull(dValue) ? 0.0 : dValue, 'g', 6));
    }
};

// Keeps where each panel's plotting area was drawn.
class PanelRenderer : public QwtPlotRenderer
{
public:
    void renderCanvas(const QwtPlot* pPlot, QPainter* pPainter, const QRectF& canvasRect,
                      const QwtScaleMap* pMaps) const override
    {
        // canvasRect is in the painter's current coordinates; the transform turns it into pixels
        // of the image, as the callers of render() get it.
        m_canvasRect = pPainter->transform().mapRect(canvasRect);
        QwtPlotRenderer::renderCanvas(pPlot, pPainter, canvasRect, pMaps);
    }

    // Mutable because renderCanvas() is const in the base class. Each plot overwrites it, so it
    // must be read before the next one is rendered.
    mutable QRectF m_canvasRect;
};

QString formatTime(double dTime)
{
    return QStringLiteral("%1 s").arg(QString::number(dTime, 'f', 3));
}

QString signalTitle(const QoPekTraceGraphSignal& signal)
{
    const unsigned long ulMask = signal.m_ulBitMask;
    // A single bit: clearing the lowest set bit leaves nothing. Mask 8 gives 8 & 7 = 0, and the
    // loop stops at 8 >> 3 = 1, so the title says bit 3. Mask 6 gives 6 & 5 = 4 and is written as
    // bits 0x6. The loop needs the test for zero, as a shifted 0 never becomes 1.
    if (ulMask != 0 && (ulMask & (ulMask - 1)) == 0) {
        int iBit = 0;
        while ((ulMask >> iBit) != 1)
            ++iBit;
        return QStringLiteral("%1  (bit %2)").arg(signal.m_szName).arg(iBit);
    }
    if (ulMask != 0)
        return QStringLiteral("%1  (bits 0x%2)").arg(signal.m_szName, QString::number(ulMask, 16));
    if (signal.m_szUnit.isEmpty())
        return signal.m_szName;
    return QStringLiteral("%1  (%2)").arg(signal.m_szName, signal.m_szUnit);
}

// The value range of a panel: every value and the limit, with a margin.
QPair<double, double> valueRange(const QoPekTraceGraphSignal& signal)
{
    // With a mask the points are already 0 or 1; the fixed range keeps both levels off the panel's
    // edges.
    if (signal.m_ulBitMask != 0)
        return qMakePair(-0.25, 1.25);
    // Start values that the first point replaces; lowest() is needed because min() is the smallest
    // positive double. Shown signals have at least one point.
    double dMin = std::numeric_limits<double>::max();
    double dMax = std::numeric_limits<double>::lowest();
    for (const QPointF& point : signal.m_Points) {
        dMin = std::min(dMin, point.y());
        dMax = std::max(dMax, point.y());
    }
    if (signal.m_bHasLimit) {
        dMin = std::min(dMin, signal.m_dLimit);
        dMax = std::max(dMax, signal.m_dLimit);
    }
    double dSpan = dMax - dMin;
    // The test is relative to the value, so that rounding noise on a large constant still counts
    // as constant. A constant 50 gets the band 45 to 55 and with the margin 44.2 to 55.8; a
    // constant 0 gets -0.5 to 0.5, then -0.58 to 0.58.
    if (dSpan <= std::fabs(dMax) * 1e-9) {
        // A constant value: a band around it.
        dSpan = std::max(std::fabs(dMax) * 0.2, 1.0);
        dMin -= dSpan / 2.0;
        dMax += dSpan / 2.0;
    }
    const double dMargin = (dMax - dMin) * 0.08;
    return qMakePair(dMin - dMargin, dMax + dMargin);
}

void addMarkers(QwtPlot& plot, const QVector<QoPekTraceGraphMarker>& markers, const QPair<double, double>& window,
                bool bLabels)
{
    const double dSpan = window.second - window.first;
    // The index counts markers outside the window too, so a letter's label keeps its place, top or
    // bottom, whatever the window shows.
    for (int i = 0; i < markers.size(); ++i) {
        const QoPekTraceGraphMarker& marker = markers.at(i);
        if (marker.m_dTime < window.first || marker.m_dTime > window.second)
            continue;
        auto* pLine = new QwtPlotMarker();
        pLine->setLineStyle(QwtPlotMarker::VLine);
        pLine->setXValue(marker.m_dTime);
        pLine->setLinePen(QPen(QoPekTraceGraph::markerColor(marker.m_cLetter), 2.0));
        pLine->setZ(30.0);
        if (bLabels) {
            QwtText label(QString(marker.m_cLetter));
            label.setFont(graphFont(15, true));
            label.setColor(QoPekTraceGraph::markerColor(marker.m_cLetter));
            label.setBackgroundBrush(QBrush(QColor(255, 255, 255, 230)));
            pLine->setLabel(label);
            // Near markers keep apart: every second label stands at the bottom.
            const Qt::Alignment vertical = i % 2 == 0 ? Qt::AlignTop : Qt::AlignBottom;
            // In the last twentieth of the window the label goes left of its line, or it could run
            // out of the panel. In a window from 0 to 10 s that is after 9.5 s.
            const bool bRightEnd = marker.m_dTime > window.first + dSpan * 0.95;
            pLine->setLabelAlignment(vertical | (bRightEnd ? Qt::AlignLeft : Qt::AlignRight));
        }
        // The plot owns its attached items and deletes them with itself.
        pLine->attach(&plot);
    }
}

void addLimit(QwtPlot& plot, const QoPekTraceGraphSignal& signal)
{
    if (!signal.m_bHasLimit)
        return;
    auto* pLine = new QwtPlotMarker();
    pLine->setLineStyle(QwtPlotMarker::HLine);
    // valueRange() includes the limit, so the line lies inside the panel even when no value comes
    // near it.
    pLine->setYValue(signal.m_dLimit);
    pLine->setLinePen(QPen(QoPekTraceGraph::limitColor(), 2.0, Qt::DashLine));
    QString szText = QStringLiteral("limit %1").arg(QString::number(signal.m_dLimit, 'g', 6));
    if (!signal.m_szUnit.isEmpty())
        szText += QLatin1Char(' ') + signal.m_szUnit;
    QwtText label(szText);
    label.setFont(graphFont(12, true));
    label.setColor(QoPekTraceGraph::limitColor());
    label.setBackgroundBrush(QBrush(QColor(255, 255, 255, 230)));
    pLine->setLabel(label);
    pLine->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    pLine->setZ(25.0);
    pLine->attach(&plot);
}

// One panel: the signal's curve over the window, its name, the markers, the limit.
void setUpPanel(QwtPlot& plot, const QoPekTraceGraphSignal& signal, int iPanel, bool bLast,
                const QVector<QoPekTraceGraphMarker>& markers, const QPair<double, double>& window)
{
    plot.setAutoReplot(false);
    plot.setAutoFillBackground(false);
    plot.setCanvasBackground(Qt::white);
    if (auto* pCanvas = qobject_cast<QwtPlotCanvas*>(plot.canvas())) {
        pCanvas->setFrameStyle(QFrame::Box | QFrame::Plain);
        pCanvas->setLineWidth(1);
    }
    plot.plotLayout()->setCanvasMargin(0);
    for (int iAxis : {int(QwtPlot::yLeft), int(QwtPlot::xBottom)}) {
        plot.setAxisScaleDraw(iAxis, new PlainScaleDraw());
        plot.setAxisFont(iAxis, graphFont(12));
    }
    // Only a minimum: labels that need more room would widen this panel's axis and shift its time
    // axis against the others.
    plot.axisScaleDraw(QwtPlot::yLeft)->setMinimumExtent(kLeftAxisExtent);

    // Every panel's axis has a title, so that all take the same width.
    QString szAxisTitle = signal.m_szUnit.isEmpty() ? QStringLiteral("value") : signal.m_szUnit;
    if (signal.m_ulBitMask != 0)
        szAxisTitle = QStringLiteral("state");
    QwtText yTitle(szAxisTitle);
    yTitle.setFont(graphFont(12));
    plot.setAxisTitle(QwtPlot::yLeft, yTitle);
    const QPair<double, double> range = valueRange(signal);
    // A step of 1 puts the labels at 0 and 1 only; other signals get their steps from Qwt.
    if (signal.m_ulBitMask != 0)
        plot.setAxisScale(QwtPlot::yLeft, range.first, range.second, 1.0);
    else
        plot.setAxisScale(QwtPlot::yLeft, range.first, range.second);
    plot.setAxisScale(QwtPlot::xBottom, window.first, window.second);
    // Only the lowest panel names the time axis; render() gives it the extra height for that.
    if (bLast) {
        QwtText xTitle(QStringLiteral("time (s)"));
        xTitle.setFont(graphFont(13, true));
        plot.setAxisTitle(QwtPlot::xBottom, xTitle);
    }

    auto* pGrid = new QwtPlotGrid();
    pGrid->setMajorPen(QColor(0xd8, 0xd8, 0xd8), 1.0, Qt::DotLine);
    pGrid->attach(&plot);

    const QColor color = QoPekTraceGraph::curveColor(iPanel);
    auto* pCurve = new QwtPlotCurve(signal.m_szName);
    // A recorded value holds until the row that gives the next one.
    pCurve->setStyle(QwtPlotCurve::Steps);
    // Inverted makes the step run level first and then jump at the new point. From (0, 1) to (2,
    // 5) the curve stays at 1 until 2 s; without it the jump would come at 0 s.
    pCurve->setCurveAttribute(QwtPlotCurve::Inverted, true);
    pCurve->setPen(QPen(color, 2.0));
    pCurve->setSamples(signal.m_Points);
    pCurve->setZ(20.0);
    pCurve->attach(&plot);

    QwtText name(signalTitle(signal));
    name.setFont(graphFont(14, true));
    name.setColor(color);
    name.setRenderFlags(Qt::AlignLeft | Qt::AlignVCenter);
    plot.setTitle(name);

    addMarkers(plot, markers, window, iPanel == 0);
    addLimit(plot, signal);
}

// Title (test, axis, verdict), the display setup's title with the verdict's
// message, and the markers' legend.
void drawHeader(QPainter& painter, const QoPekTraceGraphRecording& recording, const QoPekTraceGraphCaption& caption,
                const QPair<double, double>& window)
{
    const int iRight = kWidth - kSideMargin;
    QFont titleFont = graphFont(20, true);
    painter.setFont(titleFont);
    QFontMetrics titleMetrics(titleFont);
    int x = kSideMargin;
    // drawText() places text by its baseline, so each line adds its ascent to the lower edge of
    // the line above.
    const int iTitleBase = 8 + titleMetrics.ascent();
    QStringList parts;
    if (!caption.m_szTest.isEmpty())
        parts << caption.m_szTest;
    if (!caption.m_szAxis.isEmpty())
        parts << QStringLiteral("axis %1").arg(caption.m_szAxis);
    const QString szLead =
        parts.join(QStringLiteral("  \u00b7  ")) + (parts.isEmpty() ? QString() : QStringLiteral("  \u00b7  "));
    painter.setPen(Qt::black);
    painter.drawText(x, iTitleBase, szLead);
    x += titleMetrics.horizontalAdvance(szLead);
    painter.setPen(caption.m_bPassed ? QColor(0x2e7d32) : QColor(0xc62828));
    painter.drawText(x, iTitleBase, caption.m_szVerdict);

    const QFont lineFont = graphFont(14);
    const QFontMetrics lineMetrics(lineFont);
    painter.setFont(lineFont);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    QString szSecond = recording.m_szTitle;
    if (!caption.m_szMessage.isEmpty())
        szSecond += (szSecond.isEmpty() ? QString() : QStringLiteral("  \u2014  ")) + caption.m_szMessage;
    const int iSecondBase = iTitleBase + titleMetrics.descent() + 6 + lineMetrics.ascent();
    painter.drawText(kSideMargin, iSecondBase, lineMetrics.elidedText(szSecond, Qt::ElideRight, iRight - kSideMargin));

    const QFont legendFont = graphFont(13);
    const QFont letterFont = graphFont(14, true);
    const QFontMetrics legendMetrics(legendFont);
    const QFontMetrics letterMetrics(letterFont);
    const int iLegendBase = iSecondBase + lineMetrics.descent() + 10 + legendMetrics.ascent();
    x = kSideMargin;
    for (const QoPekTraceGraphMarker& marker : recording.m_Markers) {
        const QColor color = QoPekTraceGraph::markerColor(marker.m_cLetter);
        QString szText = QStringLiteral(" %1  %2").arg(marker.m_szText, formatTime(marker.m_dTime));
        // timeWindow() can leave a marker out; the note tells why the panels have no line for it.
        if (marker.m_dTime < window.first || marker.m_dTime > window.second)
            szText += QStringLiteral(" (not in view)");
        const int iWidth =
            4 + letterMetrics.horizontalAdvance(marker.m_cLetter) + legendMetrics.horizontalAdvance(szText);
        // The legend has one line: the first entry that would cross the right margin ends it.
        if (x + iWidth > iRight)
            break;
        painter.fillRect(x, iLegendBase - legendMetrics.ascent(), 3, legendMetrics.height(), color);
        x += 7;
        painter.setFont(letterFont);
        painter.setPen(color);
        painter.drawText(x, iLegendBase, QString(marker.m_cLetter));
        x += letterMetrics.horizontalAdvance(marker.m_cLetter);
        painter.setFont(legendFont);
        painter.setPen(QColor(0x30, 0x30, 0x30));
        painter.drawText(x, iLegendBase, szText);
        x += legendMetrics.horizontalAdvance(szText) + 24;
    }
}

} // namespace

QSize QoPekTraceGraph::imageSize(int iPanels)
{
    // Two panels give 1200 x (100 + 380 + 30 + 8) = 1200 x 518. A negative count is taken as 0.
    return QSize(kWidth, kHeaderHeight + qMax(0, iPanels) * kPanelHeight + kTimeAxisTitleHeight + kBottomMargin);
}

// Starts from the span of changes and widens it by the markers. A recording of 0 to 100 s with
// changes from 2 to 10 s and markers A at 0, B at 4, C at 12 and D at 100 gives 2 to 12 s, as A
// and D lie on the edges; a margin of 5 percent on both sides makes it 1.5 to 12.5 s.
QPair<double, double> QoPekTraceGraph::timeWindow(const QoPekTraceGraphRecording& recording)
{
    const double dFirst = recording.m_dFirstTime;
    const double dLast = recording.m_dLastTime;
    // A negative first change means that no value changed; the whole recording is the start then.
    double dStart = recording.m_dFirstChange >= 0.0 ? recording.m_dFirstChange : dFirst;
    double dEnd = recording.m_dFirstChange >= 0.0 ? recording.m_dLastChange : dLast;
    for (const QoPekTraceGraphMarker& marker : recording.m_Markers) {
        const bool bEvent = marker.m_cLetter == QLatin1Char('B') || marker.m_cLetter == QLatin1Char('C');
        // A start or end marker at the recording's own edge only says the
        // evaluation found no narrower span.
        const bool bInside = bEvent ? marker.m_dTime >= dFirst && marker.m_dTime <= dLast
                                    : marker.m_dTime > dFirst && marker.m_dTime < dLast;
        if (!bInside)
            continue;
        dStart = std::min(dStart, marker.m_dTime);
        dEnd = std::max(dEnd, marker.m_dTime);
    }
    // A single moment, such as one change without markers, has no width; the whole recording is
    // shown instead.
    if (dEnd <= dStart) {
        dStart = dFirst;
        dEnd = dLast;
    }
    const double dMargin = (dEnd - dStart) * 0.05;
    dStart = std::max(dFirst, dStart - dMargin);
    dEnd = std::min(dLast, dEnd + dMargin);
    // A recording of one row at 5 s still has no width here: 5 to 6 s keeps the time axis valid.
    if (dEnd <= dStart)
        dEnd = dStart + 1.0;
    return qMakePair(dStart, dEnd);
}

QColor QoPekTraceGraph::markerColor(QChar cLetter)
{
    switch (cLetter.unicode()) {
    case 'A':
        return QColor(0x00897b);
    case 'B':
        return QColor(0xd81b60);
    case 'C':
        return QColor(0xef6c00);
    default:
        return QColor(0x5e35b1);
    }
}

QColor QoPekTraceGraph::curveColor(int iPanel)
{
    const int iColors = int(sizeof(kCurveColors) / sizeof(kCurveColors[0]));
    // The colours repeat after six panels: panel 6 has that of panel 0.
    return QColor(kCurveColors[qAbs(iPanel) % iColors]);
}

QColor QoPekTraceGraph::limitColor()
{
    return QColor(0xe53935);
}

QImage QoPekTraceGraph::render(const QoPekTraceGraphRecording& recording, const QoPekTraceGraphCaption& caption,
                               QVector<QRectF>* pCanvasRects)
{
    // Cleared before any return, so that a null image comes with no rectangles.
    if (pCanvasRects)
        pCanvasRects->clear();
    const QVector<QoPekTraceGraphSignal> shown = recording.shownSignals();
    // A QCoreApplication is not enough: Qt aborts when a widget is made without a QApplication.
    // The check turns that into a null image.
    if (recording.m_iRows == 0 || shown.isEmpty() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QImage();
    const QPair<double, double> window = timeWindow(recording);

    QImage image(imageSize(shown.size()), QImage::Format_ARGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawHeader(painter, recording, caption, window);

    PanelRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground);
    for (int i = 0; i < shown.size(); ++i) {
        const bool bLast = i == shown.size() - 1;
        QwtPlot plot;
        setUpPanel(plot, shown.at(i), i, bLast, recording.m_Markers, window);
        // setAxisScale() only notes the range; updateAxes() makes the scale that the renderer
        // draws with, so it must come before render().
        plot.updateAxes();
        // With 3 panels the tops are at 100, 290 and 480; the last is 220 high and ends at 700,
        // which leaves the bottom margin of 8 in an image 708 high.
        const QRectF rect(kSideMargin, kHeaderHeight + i * kPanelHeight, kWidth - 2 * kSideMargin,
                          kPanelHeight + (bLast ? kTimeAxisTitleHeight : 0));
        renderer.render(&plot, &painter, rect);
        if (pCanvasRects)
            pCanvasRects->append(renderer.m_canvasRect);
    }
    painter.end();
    return image;
}

// Each step runs only when the one before it succeeded; szError stays empty on success alone and
// decides the result at the end.
bool QoPekTraceGraph::drawFile(const QString& szRecordingFile, const QString& szImageFile,
                               const QoPekTraceGraphCaption& caption, QString* pszError)
{
    PEK_TRACE(PEK_LVL1, PEK_TRC_DIALOG, "->QoPekTraceGraph::drawFile %s", PEK_CZ(szRecordingFile));
    QString szError;
    QoPekTraceGraphRecording recording;
    if (!recording.readFile(szRecordingFile, &szError)) {
        szError = QStringLiteral("the recording cannot be read: %1").arg(szError);
    } else if (recording.isEmpty()) {
        szError = QStringLiteral("the recording %1 holds no signal values: no image").arg(szRecordingFile);
    } else {
        const QImage image = render(recording, caption);
        // isEmpty() has ruled out the other cases in which render() returns early, so the message
        // can name the QApplication.
        if (image.isNull()) {
            szError = QStringLiteral("no image of %1: drawing needs a QApplication").arg(szRecordingFile);
        } else {
            // QSaveFile writes to a temporary file and replaces the target in commit(), so a
            // failure on the way leaves an existing image untouched.
            QSaveFile file(szImageFile);
            if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) {
                szError = QStringLiteral("%1: %2").arg(szImageFile, file.errorString());
                file.cancelWriting();
            } else if (!file.commit()) {
                szError = QStringLiteral("%1: %2").arg(szImageFile, file.errorString());
            }
        }
    }
    if (!szError.isEmpty()) {
        PEK_TRACE(PEK_LVL0, PEK_TRC_DIALOG, "E--QoPekTraceGraph::drawFile %s", PEK_CZ(szError));
        // On success *pszError keeps what the caller had in it.
        if (pszError)
            *pszError = szError;
        return false;
    }
    PEK_TRACE(PEK_LVL1, PEK_TRC_DIALOG, "<-QoPekTraceGraph::drawFile %s", PEK_CZ(szImageFile));
    return true;
}
