#pragma once
// Recordings for the trace evaluation tests: one column of values per signal,
// signals f0, f1, ... in column order, rows 4 ms apart.

#include "qopektracesrvsignalinfos.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

inline QString traceDescriptor(int iSignals, const QString& szDataType = QStringLiteral("float"))
{
    QString sz;
    for (int i = 0; i < iSignals; ++i)
        sz += QStringLiteral("<dataSignal id=\"f%1\" key=\"signal%1\" dataType=\"%2\"/>").arg(i).arg(szDataType);
    return sz;
}

// A display setup that gives signal i the bit mask masks[i] (0: a value signal)
// and makes it visible when visible[i]. As in the shipped files, the plots
// follow the "signals" element: its end starts the count again for them.
inline QString traceDisplaySetup(const QVector<unsigned long>& masks, const QVector<bool>& visible)
{
    QString sz = QStringLiteral("<traceDisplaySetup><graphWindow><signals>");
    for (unsigned long mask : masks)
        sz += QStringLiteral("<signal bitMask=\"%1\"/>").arg(mask);
    sz += QStringLiteral("</signals>");
    for (bool b : visible)
        sz += QStringLiteral("<plot visible=\"%1\"/>").arg(b ? "true" : "false");
    return sz + QStringLiteral("</graphWindow></traceDisplaySetup>");
}

// Loads the columns (one per signal, equal lengths) into the store as one portion.
inline void loadTraceRecording(QoPekTraceSrvSignalInfos& store, const QVector<QVector<double>>& columns,
                               const QoPekTraceSettings& settings, const QString& szTypKey,
                               const QString& szDataType = QStringLiteral("float"))
{
    const int iRows = columns.isEmpty() ? 0 : columns.first().size();
    QVector<QVector<QVariant>> rows(iRows);
    QVector<double> times(iRows);
    QVector<QVector<unsigned char>> ids(iRows);
    for (int r = 0; r < iRows; ++r) {
        times[r] = 0.004 * r;
        for (int c = 0; c < columns.size(); ++c) {
            rows[r].append(columns.at(c).at(r));
            ids[r].append(static_cast<unsigned char>(c));
        }
    }
    store.setMarkerSettings(settings);
    store.clearTraceData();
    store.setSignalDescriptorInXML(traceDescriptor(columns.size(), szDataType));
    store.addTraceData(rows, times, ids);
    store.setTypKey(szTypKey);
}

// A column of n values, value(r) for row r.
inline QVector<double> traceColumn(int n, const std::function<double(int)>& value)
{
    QVector<double> column(n);
    for (int r = 0; r < n; ++r)
        column[r] = value(r);
    return column;
}
