// Any bytes as a recording: settings, test-type key, signal descriptor,
// display setup, rows of cells of mixed types, time stamps and signal
// numbers, with counts that need not agree. The evaluation, every result id
// and the trace file's parts must cope without a crash, and hand out what
// the callers rely on: never an invalid result, marker times that are -10
// or the time of the marker's row.

#include "qopektracesrvsignalinfos.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define QOPEK_FUZZ_MAX_LEN 16384
#include "fuzzmaxlen.h"

namespace {

// Reads a borrowed buffer front to back and must not outlive it. Past the end each read counts as
// a zero byte, so what is built from a short input stays defined: small() gives 0, signalId() -2,
// number() 0.0.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_pos >= m_size; }
    uint8_t byte() { return atEnd() ? 0 : m_data[m_pos++]; }
    // iRange must be above zero; since one byte is drawn, results stop at 255 however large the
    // range is.
    int small(int iRange) { return int(byte()) % iRange; } // 0 .. iRange-1
    int signalId() { return small(12) - 2; }               // -2 .. 9, often past the signals
    double number()
    {
        // Mostly small whole numbers and plain fractions, now and then any bit pattern.
        const uint8_t kind = byte();
        // Kinds 0 to 199 take one more byte as a signed value, halved when the kind is odd: kind 7
        // and byte 0xFD give -3 * 0.5 = -1.5.
        if (kind < 200)
            return double(int8_t(byte())) * ((kind & 1) ? 0.5 : 1.0);
        // The other kinds take eight bytes as they are, so NaN, infinities and denormals come up
        // too.
        double d = 0.0;
        uint8_t raw[sizeof d];
        for (uint8_t& b : raw)
            b = byte();
        std::memcpy(&d, raw, sizeof d);
        return d;
    }
    QString text(int iMax)
    {
        const int iLength = small(iMax + 1);
        QByteArray bytes;
        for (int i = 0; i < iLength && !atEnd(); ++i)
            bytes.append(char(byte()));
        return QString::fromLatin1(bytes);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// Aborting makes libFuzzer keep the input as a crash; detail is the marker index or result id that
// failed.
void fail(const char* what, int detail)
{
    std::fprintf(stderr, "fuzz_traceevaluation: %s %d\n", what, detail);
    std::abort();
}

// The entry point draws the index with small(7), so that number must follow the length of this
// table.
const char* const s_keys[] = {"SBH", "SBC", "SLP", "SBT", "SSM", "SG", ""};

QVariant cell(Bytes& in)
{
    switch (in.small(6)) {
    case 0:
        return QVariant();
    case 1:
        // Puts one byte at one of four byte positions of a 32-bit word: 0x81 shifted by 24 gives
        // 0x81000000.
        return QVariant(uint(in.byte()) << (in.small(4) * 8));
    case 2:
        return QVariant(int(int8_t(in.byte())));
    case 3:
        return QVariant(in.text(4));
    default:
        return QVariant(in.number());
    }
}

QString descriptor(Bytes& in, int iSignals)
{
    if (in.small(8) == 0)
        return in.text(64); // anything at all
    QString sz;
    // The ids are drawn apart from the position, so duplicates and gaps occur.
    for (int i = 0; i < iSignals; ++i)
        sz += QStringLiteral("<dataSignal id=\"f%1\" key=\"k\" dataType=\"%2\"/>")
                  .arg(in.small(10))
                  .arg(in.small(2) ? "dword" : "float");
    return sz;
}

QString displaySetup(Bytes& in, int iSignals)
{
    if (in.small(8) == 0)
        return in.text(64);
    QString sz = QStringLiteral("<traceDisplaySetup_V20><signals>");
    // The bound draws a new byte at each check, so the count ends between iSignals - 1 and
    // iSignals + 1, never below 0. With 3 signals, i = 2 stops on a draw of 0, i = 3 goes on only
    // with 2, and i = 4 always stops.
    for (int i = 0; i < iSignals + in.small(3) - 1; ++i)
        sz += QStringLiteral("<signal bitMask=\"%1\" description=\"SIG_%2_LIN\" showMarkerYDef=\"on\"/>")
                  .arg(in.small(3) ? 0 : in.byte())
                  .arg(i);
    sz += QStringLiteral("</signals>");
    for (int i = 0; i < iSignals; ++i)
        sz += QStringLiteral("<plot visible=\"%1\" yMin=\"0\"/>").arg(in.small(2) ? "true" : "false");
    return sz + QStringLiteral("<graphWindow/></traceDisplaySetup_V20>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each value depends on how many bytes were drawn before it, so adding or moving a draw
    // changes what stored inputs mean.
    Bytes in(data, size);
    QoPekTraceSettings settings;
    settings.m_bDirIsPositive = in.small(2);
    settings.m_bDoModuloCorrection = in.small(2);
    settings.m_dModuloRange = in.number();
    // An even byte keeps the factor at 1.0; otherwise it may be zero, negative or NaN.
    settings.m_dPositionScalingFactor = in.small(2) ? 1.0 : in.number();
    settings.m_dSpeedScalingFactor = in.small(2) ? 1.0 : in.number();
    settings.m_bIsNcGl = in.small(2);
    settings.m_bShowMarker = in.small(2);
    settings.m_bScaleTogether = in.small(2);
    settings.m_dTriggerLevel = in.number();
    settings.m_iSpeedSignalId = in.signalId();
    settings.m_iPositionSignalId = in.signalId();
    settings.m_iMarker_Y_SignalId = in.signalId();
    settings.m_iMarker_C_SignalId = in.signalId();
    settings.m_iMarker_C2_SignalId = in.signalId();
    settings.m_iTorqueSignalId = in.signalId();
    settings.m_iSequenceSignalId = in.signalId();
    settings.m_SSM_StatusSignalId = in.signalId();
    settings.m_dMarker_Y_Value = in.number();
    settings.m_dStartPosition = in.number();
    settings.m_szMarker_legendTexts = QStringList{in.text(3), in.text(3)};
    const QString szKey = QString::fromLatin1(s_keys[in.small(7)]);

    const int iSignals = in.small(10);
    // At most 255 * 3 = 765 rows; the loop below also ends once the input is used up.
    const int iRows = in.small(4) == 0 ? 0 : int(in.byte()) * (in.small(3) + 1);
    QVector<QVector<QVariant>> rows;
    QVector<double> times;
    QVector<QVector<unsigned char>> ids;
    for (int r = 0; r < iRows && !in.atEnd(); ++r) {
        const int iCols = in.small(8) == 0 ? in.small(iSignals + 2) : iSignals;
        QVector<QVariant> row;
        QVector<unsigned char> rowIds;
        for (int c = 0; c < iCols; ++c) {
            row.append(cell(in));
            rowIds.append(in.small(8) == 0 ? in.byte() : static_cast<unsigned char>(c));
        }
        rows.append(row);
        // A skipped stamp moves the later ones up: if only row 5 has none, times[5] holds row 6's
        // 0.024.
        if (in.small(16) != 0) // now and then a row without a time stamp
            times.append(r * 0.004);
        if (in.small(16) != 0)
            ids.append(rowIds);
    }

    QoPekTraceSrvSignalInfos store;
    store.setMarkerSettings(settings);
    store.clearTraceData();
    store.setSignalDescriptorInXML(descriptor(in, iSignals));
    store.addTraceData(rows, times, ids);
    store.setTypKey(szKey);
    const QString szDisplay = displaySetup(in, iSignals);
    store.analyzeData(szDisplay);
    // An exhausted input draws 0 here, so short inputs take this second pass.
    if (in.small(4) == 0)
        store.analyzeData(szDisplay); // the same rows a second time

    const QoPekTraceSrvMarkerInfo& m = store.m_MarkerInfo;
    for (int k = 0; k < 4; ++k) {
        const int idx = m.m_iMarker_idx[k];
        const bool bInTimes = idx >= 0 && idx < store.m_vecLogTime.size();
        // Exact comparison is meant, as the marker must hold the stored stamp itself. Index 7 with
        // 5 stamps has to give -10.
        if (bInTimes ? m.m_dMarker_time[k] != store.m_vecLogTime.at(idx) : m.m_dMarker_time[k] != -10.0)
            fail("marker time", k);
    }
    QString szUnit;
    for (int id = -1; id <= 26; ++id) {
        // An empty string still passes; only a QVariant without a type is invalid.
        if (!store.getTraceData(id, szUnit).isValid())
            fail("invalid result", id);
    }
    // Runs from one before the first row to one past the last, so an empty log is still asked for
    // records -1 and 0.
    for (int r = -1; r <= store.m_vecLogData.size(); ++r) {
        store.getLogDataRecord(r, false);
        store.getLogDataRecord(r, true);
    }
    store.replaceValuesInDisplaySetup(szDisplay);
    return 0;
}
