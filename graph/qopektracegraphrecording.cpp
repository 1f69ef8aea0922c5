/*
 * Reads a recorded trace from XML into signals with points, markers and the times at which values
 * change. readFile() hands the file's bytes to readText(), which goes through them once: display
 * setups are kept aside, the descriptor gives the signals, and each row adds points. Only after
 * the last element are names, units, limits and bit masks joined to the signals. A text with an
 * error leaves an empty recording, not a part of one. isEmpty() and shownSignals() then tell what
 * there is to draw.
 */
#include "qopektracegraphrecording.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// What one display setup says of its signals, in the order of its elements.
struct DisplaySignal
{
    QString szName;
    QString szDescription;
    unsigned long ulBitMask = 0;
    bool bLimit = false;
    double dLimit = 0.0;
};

struct DisplayPlot
{
    bool bVisible = true;
    QString szUnit;
};

// The lists keep the order of the elements: a plot belongs to the signal at the same index, and a
// marker's index gives its letter.
struct DisplaySetup
{
    QString szTitle;
    QVector<DisplaySignal> signalList;
    QVector<DisplayPlot> plots;
    QVector<QoPekTraceGraphMarker> markers;
};

// A marker without a valid row is written at this time.
constexpr double kNoMarkerTime = -10.0;

bool readDouble(const QXmlStreamAttributes& attributes, QLatin1String name, double& rdValue)
{
    bool bOk = false;
    const double dValue = attributes.value(name).toDouble(&bOk);
    if (bOk && std::isfinite(dValue))
        rdValue = dValue;
    return bOk && std::isfinite(dValue);
}

// A recorded value's text form: a number, or a truth value.
bool parseValue(QStringView text, double& rdValue)
{
    if (text == QLatin1String("true") || text == QLatin1String("false")) {
        rdValue = text == QLatin1String("true") ? 1.0 : 0.0;
        return true;
    }
    bool bOk = false;
    const double dValue = text.toDouble(&bOk);
    if (!bOk || !std::isfinite(dValue))
        return false;
    rdValue = dValue;
    return true;
}

// The signal number of a value attribute ("f3" is signal 3); -1 for any other.
int valueSignalNumber(QStringView name)
{
    // A row's "time" attribute gives -1 here, so the caller can run all attributes of a row
    // through this function.
    if (name.size() < 2 || name.at(0) != QLatin1Char('f'))
        return -1;
    bool bOk = false;
    const int iNumber = name.mid(1).toInt(&bOk);
    return bOk && iNumber >= 0 ? iNumber : -1;
}

void readDisplayElement(const QXmlStreamReader& reader, DisplaySetup& setup)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const QStringRef name = reader.name();
    if (name == QLatin1String("graphWindow")) {
        setup.szTitle = attributes.value(QLatin1String("title")).toString();
    } else if (name == QLatin1String("signal")) {
        DisplaySignal signal;
        signal.szName = attributes.value(QLatin1String("name")).toString();
        signal.szDescription = attributes.value(QLatin1String("description")).toString();
        // Read as decimal; absent or unreadable gives 0, which means the whole value is shown.
        signal.ulBitMask = attributes.value(QLatin1String("bitMask")).toULong();
        signal.bLimit = attributes.value(QLatin1String("showMarkerYDef")) == QLatin1String("on") &&
                        readDouble(attributes, QLatin1String("markerYVal"), signal.dLimit);
        setup.signalList.append(signal);
    } else if (name == QLatin1String("plot")) {
        DisplayPlot plot;
        plot.bVisible = attributes.value(QLatin1String("visible")) != QLatin1String("false");
        plot.szUnit = attributes.value(QLatin1String("customUnit")).toString();
        setup.plots.append(plot);
    } else if (name == QLatin1String("XMarker")) {
        // Letters go by position and count markers without a valid time too: with the second one
        // unset the third is still C. Such markers are therefore dropped at the end of readText(),
        // not here.
        const int iIndex = setup.markers.size();
        QoPekTraceGraphMarker marker;
        marker.m_cLetter = QChar(QLatin1Char('A').unicode() + iIndex);
        marker.m_szText = attributes.value(QLatin1String("legendText")).toString();
        if (!readDouble(attributes, QLatin1String("value"), marker.m_dTime))
            marker.m_dTime = kNoMarkerTime;
        setup.markers.append(marker);
    }
}

} // namespace

// When the file cannot be opened the object keeps its content; it is readText() that resets it.
bool QoPekTraceGraphRecording::readFile(const QString& szFile, QString* pszError)
{
    QFile file(szFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (pszError)
            *pszError = QStringLiteral("%1: %2").arg(szFile, file.errorString());
        return false;
    }
    QString szError;
    const bool bOk = readText(file.readAll(), &szError);
    if (!bOk && pszError)
        *pszError = QStringLiteral("%1: %2").arg(szFile, szError);
    return bOk;
}

bool QoPekTraceGraphRecording::readText(const QByteArray& text, QString* pszError)
{
    *this = QoPekTraceGraphRecording();
    QXmlStreamReader reader(text);
    DisplaySetup setups[2]; // version 2, version 1
    int iSetup = -1;
    bool bRoot = false;
    // Both lists have one entry for each dataSignal, at the index the signal has in m_Signals; a
    // bad id is kept as -1 so that the indices stay aligned.
    QVector<int> descriptorNumbers;
    QVector<QString> descriptorKeys;
    QHash<int, int> signalOfNumber;
    QVector<double> lastValues;
    QVector<bool> haveValue;

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("traceDisplaySetup_V20") ||
                reader.name() == QLatin1String("traceDisplaySetup"))
                iSetup = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        if (!bRoot) {
            if (name != QLatin1String("traceSession")) {
                reader.raiseError(QStringLiteral("not a recorded-trace file (root element %1)").arg(name));
                break;
            }
            bRoot = true;
            continue;
        }
        if (name == QLatin1String("traceDisplaySetup_V20")) {
            iSetup = 0;
        } else if (name == QLatin1String("traceDisplaySetup")) {
            iSetup = 1;
        } else if (iSetup >= 0) {
            readDisplayElement(reader, setups[iSetup]);
        } else if (name == QLatin1String("dataSignal")) {
            const QString szId = reader.attributes().value(QLatin1String("id")).toString();
            descriptorNumbers.append(valueSignalNumber(szId));
            descriptorKeys.append(reader.attributes().value(QLatin1String("key")).toString());
        } else if (name == QLatin1String("rec")) {
            // Runs again while rows without a valid time leave m_iRows at 0; that changes nothing,
            // as no point has been added yet.
            if (m_iRows == 0) {
                // The descriptor is complete before the first row.
                for (int i = 0; i < descriptorNumbers.size(); ++i) {
                    // The first descriptor of a number wins; a later one gets no points.
                    if (descriptorNumbers.at(i) >= 0 && !signalOfNumber.contains(descriptorNumbers.at(i)))
                        signalOfNumber.insert(descriptorNumbers.at(i), i);
                }
                m_Signals.resize(descriptorNumbers.size());
                lastValues.fill(0.0, descriptorNumbers.size());
                haveValue.fill(false, descriptorNumbers.size());
            }
            double dTime = 0.0;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (!readDouble(attributes, QLatin1String("time"), dTime))
                continue;
            bool bChanged = false;
            for (const QXmlStreamAttribute& attribute : attributes) {
                const int iSignal = signalOfNumber.value(valueSignalNumber(attribute.name()), -1);
                double dValue = 0.0;
                if (iSignal < 0 || !parseValue(attribute.value(), dValue))
                    continue;
                // The first row is only the base for comparison. A signal that first appears in a
                // later row counts as a change. With 1, 1, 5, 5 at 0, 1, 2 and 3 s both the first
                // and the last change are at 2 s. The raw value is compared, before any bit mask.
                if (m_iRows > 0 && (!haveValue.at(iSignal) || lastValues.at(iSignal) != dValue))
                    bChanged = true;
                lastValues[iSignal] = dValue;
                haveValue[iSignal] = true;
                m_Signals[iSignal].m_Points.append(QPointF(dTime, dValue));
            }
            if (m_iRows == 0)
                m_dFirstTime = dTime;
            m_dLastTime = dTime;
            if (bChanged) {
                if (m_dFirstChange < 0.0)
                    m_dFirstChange = dTime;
                m_dLastChange = dTime;
            }
            ++m_iRows;
        }
    }
    // An error of the parser itself keeps its own message.
    if (!reader.hasError() && !bRoot)
        reader.raiseError(QStringLiteral("no recorded-trace file (no root element)"));
    if (reader.hasError()) {
        if (pszError)
            *pszError = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        *this = QoPekTraceGraphRecording();
        return false;
    }

    // The first setup is used when it names signals, else the second; title, markers, signals and
    // plots come from the same one, since their indices belong together.
    const DisplaySetup& setup = setups[0].signalList.isEmpty() ? setups[1] : setups[0];
    m_szTitle = setup.szTitle;
    for (const QoPekTraceGraphMarker& marker : setup.markers) {
        if (std::fabs(marker.m_dTime - kNoMarkerTime) > 1e-9)
            m_Markers.append(marker);
    }
    // Each recorded signal takes the display text, unit and limit of the
    // display signal of its name; plots stand in the order of the signals.
    if (m_Signals.size() < descriptorKeys.size())
        m_Signals.resize(descriptorKeys.size());
    for (int i = 0; i < m_Signals.size(); ++i) {
        QoPekTraceGraphSignal& signal = m_Signals[i];
        signal.m_szName = descriptorKeys.at(i);
        for (int j = 0; j < setup.signalList.size(); ++j) {
            const DisplaySignal& display = setup.signalList.at(j);
            if (display.szName != descriptorKeys.at(i))
                continue;
            if (!display.szDescription.isEmpty())
                signal.m_szName = display.szDescription;
            signal.m_ulBitMask = display.ulBitMask;
            // The limit is compared with whole values and has no place on a panel of 0 and 1.
            signal.m_bHasLimit = display.bLimit && display.ulBitMask == 0;
            signal.m_dLimit = display.dLimit;
            // With fewer plots than signals the unit and visibility keep their defaults.
            if (j < setup.plots.size()) {
                signal.m_szUnit = setup.plots.at(j).szUnit;
                signal.m_bVisible = setup.plots.at(j).bVisible;
            }
            // The first display signal of a name wins.
            break;
        }
        if (signal.m_ulBitMask != 0) {
            for (QPointF& point : signal.m_Points) {
                const double dRaw = point.y();
                // A double outside the range of quint64 has no defined conversion; negative values
                // and those near 2^64 (about 1.845e19) count as no bits set. With mask 8 a raw 12
                // becomes 1 and a raw 5 becomes 0.
                const quint64 ullRaw = dRaw >= 0.0 && dRaw < 1.8e19 ? static_cast<quint64>(dRaw) : 0u;
                point.setY((ullRaw & signal.m_ulBitMask) != 0 ? 1.0 : 0.0);
            }
        }
    }
    return true;
}

// Rows alone are not enough: with every signal hidden or without points there is nothing to draw
// either.
bool QoPekTraceGraphRecording::isEmpty() const
{
    return m_iRows == 0 || shownSignals().isEmpty();
}

// Copies in the order of the descriptor, which becomes the order of the panels; their number sets
// the height of the image.
QVector<QoPekTraceGraphSignal> QoPekTraceGraphRecording::shownSignals() const
{
    QVector<QoPekTraceGraphSignal> shown;
    for (const QoPekTraceGraphSignal& signal : m_Signals) {
        if (signal.m_bVisible && !signal.m_Points.isEmpty())
            shown.append(signal);
    }
    return shown;
}
