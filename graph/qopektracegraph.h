#pragma once
// The image of one recorded trace, as the user interface shows a test's
// recording: a title with the test, its axis and verdict, the markers' legend,
// then one panel per shown signal over the time in s, with the markers as
// labelled vertical lines through every panel and the limit (the evaluation's
// Y marker) as a horizontal line on its signal's panel.
//
// Drawing needs a QApplication (the plots are widgets, never shown); a console
// program creates one on the "offscreen" platform.

#include "qopekgraph_export.h"
#include "qopektracegraphrecording.h"

#include <QColor>
#include <QImage>
#include <QPair>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVector>

// What the title says of the test.
struct QOPEKGRAPH_EXPORT QoPekTraceGraphCaption
{
    QString m_szTest;    // the test's name
    QString m_szAxis;    // the axis or drive it ran on
    QString m_szVerdict; // the verdict's text
    bool m_bPassed = false;
    QString m_szMessage; // the verdict's message, if any
};

class QOPEKGRAPH_EXPORT QoPekTraceGraph
{
public:
    // Size of the image of a recording with this many panels.
    static QSize imageSize(int iPanels);

    // The time span the panels show: where the signals change, with the markers
    // B and C and those of A and D that lie inside the recording, and a margin.
    // The long still end of a recording that ran to its time limit is left out;
    // the legend still gives every marker's time.
    static QPair<double, double> timeWindow(const QoPekTraceGraphRecording& recording);

    static QColor markerColor(QChar cLetter);
    static QColor limitColor();
    static QColor curveColor(int iPanel);

    // The image; a null image when the recording is empty or no QApplication
    // exists. pCanvasRects, when given, gets each panel's plotting area.
    static QImage render(const QoPekTraceGraphRecording& recording, const QoPekTraceGraphCaption& caption,
                         QVector<QRectF>* pCanvasRects = nullptr);

    // Reads the recorded-trace file and writes its image as PNG. False, with
    // the reason in *pszError and a trace line, when no image is written: the
    // file cannot be read, the recording is empty, or the image cannot be saved
    // (an existing image is then left as it was).
    static bool drawFile(const QString& szRecordingFile, const QString& szImageFile,
                         const QoPekTraceGraphCaption& caption, QString* pszError = nullptr);
};
