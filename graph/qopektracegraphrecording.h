#pragma once
// One recorded-trace file as its graph shows it: the signals with their
// display texts, units and samples, the evaluation's markers and Y marker
// (the limit the recording was judged against).
// The file is read as it is written after a trace run: the version-2 display
// setup (the version-1 one when there is no other), then the data rows, where a
// row names only the values that changed since the row before.

#include "qopekgraph_export.h"

#include <QByteArray>
#include <QChar>
#include <QPointF>
#include <QString>
#include <QVector>

struct QOPEKGRAPH_EXPORT QoPekTraceGraphSignal
{
    QString m_szName;              // display text (description), else the signal's name
    QString m_szUnit;              // unit of the values; empty when the setup gives none
    unsigned long m_ulBitMask = 0; // not 0: a bit signal, its points are 0 or 1
    bool m_bVisible = true;        // the display setup shows its plot
    bool m_bHasLimit = false;      // the evaluation's Y marker stands on this signal
    double m_dLimit = 0.0;
    QVector<QPointF> m_Points; // (time in s, value), one per row that gives a value
};

struct QOPEKGRAPH_EXPORT QoPekTraceGraphMarker
{
    QChar m_cLetter;  // 'A' to 'D', in the order of the file
    QString m_szText; // its legend text
    double m_dTime = 0.0;
};

class QOPEKGRAPH_EXPORT QoPekTraceGraphRecording
{
public:
    // False, with the reason in *pszError, when the file cannot be read or is
    // not a recorded-trace file. A file without rows reads well and isEmpty().
    bool readFile(const QString& szFile, QString* pszError = nullptr);
    bool readText(const QByteArray& text, QString* pszError = nullptr);

    // Nothing to draw: no row, or no visible signal with a value.
    bool isEmpty() const;
    // The signals that get a panel: visible, with at least one value.
    QVector<QoPekTraceGraphSignal> shownSignals() const;

    QString m_szTitle;                        // the display setup's window title
    QVector<QoPekTraceGraphSignal> m_Signals; // in the order of the data descriptor
    QVector<QoPekTraceGraphMarker> m_Markers; // only markers with a valid row
    int m_iRows = 0;
    double m_dFirstTime = 0.0; // time stamps of the first and last row
    double m_dLastTime = 0.0;
    double m_dFirstChange = -1.0; // first and last row at which a value changed; -1 none
    double m_dLastChange = -1.0;
};
