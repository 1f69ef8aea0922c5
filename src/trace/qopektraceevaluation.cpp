// The evaluation of a recorded trace: signal preparation and scaling, the
// markers and the evaluation per test type. Members of the recorded-signal store.

#include "qopektracesrvsignalinfos.h"

#include "../foundation/qopektrace_p.h"
#include "qopektracecells_p.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString s_keySBC = QStringLiteral("SBC");
const QString s_keySBH = QStringLiteral("SBH");
const QString s_keySBT = QStringLiteral("SBT");
const QString s_keySLP = QStringLiteral("SLP");
const QString s_keySSM = QStringLiteral("SSM");

// The mean of rows iFrom to iTo as read by rawAt(row) (0.0 for no value);
// row 0 is never part of a window. 0, -1 (window not allowed, rdMean
// untouched) or -2 (window past the last row, rdMean the partial sum).
template <typename RawAt> int meanOver(int iFrom, int iTo, int iRows, RawAt rawAt, double& rdMean)
{
    const int iCount = iTo - iFrom + 1;
    if (iCount < 1 || iFrom < 1 || iTo < 1)
        return -1;
    rdMean = 0.0;
    for (int i = iFrom; i <= iTo; ++i) {
        if (i >= iRows)
            return -2;
        // A row without a number adds 0.0 but still counts in the divisor: 4, a gap and 8 give 12
        // / 3 = 4.
        rdMean += rawAt(i);
    }
    rdMean = rdMean / iCount;
    return 0;
}

} // namespace

int QoPekTraceSrvSignalInfos::createTraceSrvSignalInfo(const QString& szSignalDescriptor,
                                                       QoPekTraceSrvSignalInfoList& rList) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::createTraceSrvSignalInfo");
    rList.clear();
    // The descriptor may hold several elements side by side, and the reader needs a single root
    // around them.
    QXmlStreamReader reader(QStringLiteral("<signals>%1</signals>").arg(szSignalDescriptor));
    const QVector<unsigned char> columns = m_vecSignalIds.value(0);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("dataSignal"))
            continue;
        QoPekTraceSrvSignalInfo info;
        const QXmlStreamAttributes attributes = reader.attributes();
        info.m_szDataKey = attributes.value(QLatin1String("id")).toString();
        info.m_szSignal = attributes.value(QLatin1String("key")).toString();
        info.m_szDataType = attributes.value(QLatin1String("dataType")).toString();
        // The number starts after the first character, so an id such as "x12" gives 12. The first
        // column recorded under that number becomes the data column; without one, m_iDataCol keeps
        // its initial value.
        const int iNumber = info.m_szDataKey.mid(1).toInt();
        for (int j = 0; j < columns.size(); ++j) {
            if (int(columns.at(j)) == iNumber) {
                info.m_iDataCol = j;
                break;
            }
        }
        rList.append(info);
    }
    if (reader.hasError())
        PEK_TRC1("E--QoPekTraceSrvSignalInfos::createTraceSrvSignalInfo reader error %s", PEK_CZ(reader.errorString()));
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::createTraceSrvSignalInfo count=%d", rList.size());
    return rList.size();
}

// Matches elements to signals by position alone. Signal elements are counted first, the end of
// their list sets the counter back, and plot elements are then counted from the first signal
// again, so both must come in the order of rList. Surplus elements are counted but change nothing.
long QoPekTraceSrvSignalInfos::interpretDisplaySetup(const QString& szDisplaySetup,
                                                     QoPekTraceSrvSignalInfoList& rList) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::interpretDisplaySetup");
    QXmlStreamReader reader(szDisplaySetup);
    int i = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("signal")) {
            if (i < rList.size()) {
                bool bOk = false;
                unsigned long ulMask = reader.attributes().value(QLatin1String("bitMask")).toULong(&bOk, 10);
                // A missing or unreadable mask counts as 0, which marks a value signal that is
                // scaled; any other mask makes the signal a bit that reads as 0 or 1.
                if (!bOk)
                    ulMask = 0;
                rList[i].m_ulBitMask = ulMask;
                rList[i].m_bScale = ulMask == 0;
            }
            ++i;
        } else if (token == QXmlStreamReader::StartElement && reader.name() == QLatin1String("plot")) {
            if (i < rList.size())
                rList[i].m_bVisible = reader.attributes().value(QLatin1String("visible")) == QLatin1String("true");
            ++i;
        } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("signals")) {
            i = 0;
        }
    }
    if (reader.hasError())
        PEK_TRC1("E--QoPekTraceSrvSignalInfos::interpretDisplaySetup reader error %s", PEK_CZ(reader.errorString()));
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::interpretDisplaySetup");
    return 0;
}

// To be called before the first write to the rows. True means the kept columns are being written
// through and still match, so the caller must share() them again once the rows are done; on false
// they stay unshared and no longer describe any recorded rows.
bool QoPekTraceSrvSignalInfos::keptWrittenAlong()
{
    // Tested before unshare(), because describes() compares the buffer that unshare() gives up.
    const bool bAlong = m_pColumns && m_pColumns->kept() == m_pKept.get() && m_pKept->describes(m_vecLogData);
    m_pKept->unshare(); // the writes would copy the whole row list
    return bAlong;
}

QoPekTraceCells::NumberColumn QoPekTraceSrvSignalInfos::numberColumn(int iCol) const
{
    return QoPekTraceCells::NumberColumn(m_pColumns, m_vecLogData, iCol);
}

double QoPekTraceSrvSignalInfos::signalValueAt(int iIdx, const QoPekTraceSrvSignalInfo& rSignal, bool* pbOk) const
{
    const QVariant& v = cellAt(iIdx, rSignal.m_iDataCol);
    if (!rSignal.m_ulBitMask)
        return QoPekTraceCells::toNumber(v, pbOk);
    // With mask 4 a cell of 6 gives 1.0 and a cell of 8 gives 0.0; a cell that does not convert
    // reads as 0 and gives 0.0 with the flag false.
    const uint u = QoPekTraceCells::toUnsigned(v, pbOk);
    return (u & rSignal.m_ulBitMask) ? 1.0 : 0.0;
}

void QoPekTraceSrvSignalInfos::initTraceSrvSignalInfo(QoPekTraceSrvSignalInfoList& rList) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::initTraceSrvSignalInfo");
    for (QoPekTraceSrvSignalInfo& s : rList) {
        // Row 0 seeds both extremes, and the later search only moves them outwards. A first cell
        // without a number seeds 0.0, which then takes part as an extreme.
        s.m_dYMin = s.m_dYMax = signalValueAt(0, s, nullptr);
        s.m_idx_Xmin = s.m_idx_Xmax = -1;
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::initTraceSrvSignalInfo");
}

// Unrolls a position that jumps at the end of its range, in two passes: forwards to find the
// wraps, backwards to shift the samples before them. With a range of 360, samples 350, 358, 2, 10
// have one wrap of -356 at row 2 and become -6, 2, 2, 10.
void QoPekTraceSrvSignalInfos::analyzeConvertModuloValues(int iCol, QoPekTraceSettings& rSettings)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeConvertModuloValues iCol=%d", iCol);
    if (!rSettings.m_bDoModuloCorrection) {
        PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeConvertModuloValues: no modulo axis");
        return;
    }
    const int n = m_vecLogData.size();
    const QoPekTraceCells::NumberColumn column = numberColumn(iCol);
    // A step of more than half the range between neighbouring samples is a
    // wrap. A row without a number (a gap, a NaN) is no sample: the next one is
    // compared with the last sample before the gap, so a wrap across it is seen.
    std::vector<std::pair<int, double>> jumps;
    bool bPrev = false;
    double dPrev = column.at(0, &bPrev);
    for (int i = 1; i < n; ++i) {
        bool bOk = false;
        const double v = column.at(i, &bOk);
        if (!bOk)
            continue;
        const double dDelta = v - dPrev;
        dPrev = v;
        if (!bPrev) {
            bPrev = true;
            continue;
        }
        if (std::fabs(dDelta) > rSettings.m_dModuloRange * 0.5) {
            jumps.emplace_back(i, dDelta);
            PEK_TRC2("QoPekTraceSrvSignalInfos::analyzeConvertModuloValues jump at %d by %f", i, dDelta);
        }
    }
    if (jumps.empty()) {
        PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeConvertModuloValues jumps=0");
        return;
    }
    // Each wrap moves every earlier sample by its step, so that the curve runs
    // on without it: walking back from the last wrap, every sample takes the
    // sum of the steps after it. A cell without a number stays without one.
    double* pNumbers = m_pColumns ? m_pColumns->numbers(iCol) : nullptr;
    // column and pNumbers can be the same array. That works because each row is read before it is
    // written and is not read again in this pass.
    const bool bAlong = keptWrittenAlong();
    double dShift = 0.0;
    size_t k = jumps.size();
    for (int j = jumps.back().first - 1; j >= 0; --j) {
        // Takes in the step of a wrap as soon as j is before its row, so with wraps at rows 2 and
        // 7, rows 2 to 6 get the second step and rows 0 and 1 get both.
        while (k > 0 && jumps[k - 1].first > j)
            dShift += jumps[--k].second;
        const double dSample = column[j];
        // A number here also proves that the row reaches iCol, so the write below is in range.
        if (dSample != dSample)
            continue;
        const double v = dSample + dShift;
        m_vecLogData[j][iCol].setValue(v);
        if (pNumbers)
            pNumbers[j] = std::isfinite(v) ? v : QoPekTraceCells::s_noValue;
    }
    if (m_pColumns)
        m_pColumns->dropIntegers(iCol);
    // Only now do array and rows match again; sharing earlier would make the next write copy the
    // row list.
    if (bAlong)
        m_pKept->share(m_vecLogData);
    // The start position follows the first sample.
    double dStart = 0.0;
    // In the example above this is -6. Both the settings and the marker data get it, since
    // analyzeData moves the marker value by it.
    for (int j = 0; j < n; ++j) {
        bool bOk = false;
        dStart = QoPekTraceCells::toNumber(cellAt(j, iCol), &bOk);
        if (bOk)
            break;
    }
    rSettings.m_dStartPosition = dStart;
    m_MarkerInfo.m_dStartPosition = dStart;
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeConvertModuloValues jumps=%d, start %f", int(jumps.size()), dStart);
}

// Divides, so a factor of 0.001 turns 2.5 into 2500. dFactor must not be 0, which analyzeData
// checks for the factors from the settings.
void QoPekTraceSrvSignalInfos::analyzeConvertValues(int iSig, double dFactor, const QoPekTraceSrvSignalInfoList& rList)
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeConvertValues iSig=%d, dFactor=%f", iSig, dFactor);
    if (iSig >= 0 && iSig < rList.size()) {
        const int iCol = rList.at(iSig).m_iDataCol;
        const QoPekTraceCells::NumberColumn column = numberColumn(iCol);
        double* pNumbers = m_pColumns ? m_pColumns->numbers(iCol) : nullptr;
        const bool bAlong = keptWrittenAlong();
        const int n = column.size();
        for (int r = 0; r < n; ++r) {
            const double v = column[r];
            if (v != v)
                continue; // a cell that does not convert stays as it is
            const double w = v / dFactor;
            m_vecLogData[r][iCol].setValue(w);
            if (pNumbers)
                pNumbers[r] = std::isfinite(w) ? w : QoPekTraceCells::s_noValue;
        }
        if (m_pColumns)
            m_pColumns->dropIntegers(iCol);
        if (bAlong)
            m_pKept->share(m_vecLogData);
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeConvertValues");
}

// Needs the seeds from initTraceSrvSignalInfo, scaled like the samples; a seed left in the old
// unit would survive as a false extreme. Also sets the threshold that both change searches use.
void QoPekTraceSrvSignalInfos::analyzeSetMinMaxValues(QoPekTraceSrvSignalInfoList& rList) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeSetMinMaxValues");
    const int n = m_vecLogData.size();
    auto take = [](QoPekTraceSrvSignalInfo& s, int r, double v) {
        if (s.m_dYMin > v) {
            s.m_dYMin = v;
            s.m_idx_Ymin = r;
        }
        if (v > s.m_dYMax) {
            s.m_dYMax = v;
            s.m_idx_Ymax = r;
        }
    };
    for (QoPekTraceSrvSignalInfo& s : rList) {
        if (s.m_ulBitMask) {
            const QoPekTraceCells::IntegerColumn bits(m_pColumns, m_vecLogData, s.m_iDataCol, true);
            for (int r = 0; r < n; ++r) {
                const std::int64_t i = bits[r];
                if (i != QoPekTraceCells::Columns::kNoInteger)
                    take(s, r, (std::uint64_t(i) & s.m_ulBitMask) ? 1.0 : 0.0);
            }
        } else {
            // The extremes first (a NaN never compares), then the first row that
            // holds each: the row at which the row-by-row search would have taken it.
            const QoPekTraceCells::NumberColumn column = numberColumn(s.m_iDataCol);
            const double* x = column.data();
            double dLo = s.m_dYMin;
            double dHi = s.m_dYMax;
            for (int r = 0; r < n; ++r) {
                const double v = x[r];
                dLo = v < dLo ? v : dLo;
                dHi = v > dHi ? v : dHi;
            }
            // The loop stops itself, as take() lowers m_dYMin to dLo. Seed 5 with rows 5, 3, 3, 8
            // gives dLo 3, taken at row 1; a seed that is already the minimum skips the loop.
            for (int r = 0; r < n && dLo < s.m_dYMin; ++r) {
                if (x[r] == dLo)
                    take(s, r, x[r]);
            }
            for (int r = 0; r < n && dHi > s.m_dYMax; ++r) {
                if (x[r] == dHi)
                    take(s, r, x[r]);
            }
        }
    }
    // Two percent of the span: an extent of 50 gives a threshold of 1.0, and a signal that never
    // moved gives 0.
    for (QoPekTraceSrvSignalInfo& s : rList)
        s.m_dMaxDelta = 2.0 * std::fabs(s.m_dYMax - s.m_dYMin) / 100.0;
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeSetMinMaxValues");
}

void QoPekTraceSrvSignalInfos::analyzeSetFirstSignalChange(QoPekTraceSrvSignalInfoList& rList) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeSetFirstSignalChange");
    const int n = m_vecLogData.size();
    // Row 0 is the reference and the last row has no successor. Bit signals
    // compare the raw cells of neighbouring rows, value signals each row with row 0.
    for (QoPekTraceSrvSignalInfo& s : rList) {
        if (s.m_idx_Xmin >= 0)
            continue;
        const QoPekTraceCells::NumberColumn column = numberColumn(s.m_iDataCol);
        const double* x = column.data();
        const double dFirst = column.at(0, nullptr);
        for (int r = 1; r <= n - 2; ++r) {
            const double v = x[r];
            const double dNext = x[r + 1];
            // A gap in this row or the next rules the row out, so a return from a gap is not taken
            // for a change.
            if (v != v || dNext != dNext)
                continue;
            const double d = s.m_ulBitMask ? std::fabs(v - dNext) : std::fabs(v - dFirst);
            if (d > s.m_dMaxDelta) {
                s.m_idx_Xmin = r;
                break;
            }
        }
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeSetFirstSignalChange");
}

int QoPekTraceSrvSignalInfos::getMeanValue(int iFromIdx, int iToIdx, int iCol, double& rdMean) const
{
    const QoPekTraceCells::NumberColumn column = numberColumn(iCol);
    return meanOver(
        iFromIdx, iToIdx, m_vecLogData.size(), [&](int r) { return QoPekTraceCells::orZero(column[r]); }, rdMean);
}

// Searches from the end down to the first change, so analyzeSetFirstSignalChange must have run; a
// signal without a first change gets no last one.
void QoPekTraceSrvSignalInfos::analyzeSetLastSignalChange(QoPekTraceSrvSignalInfoList& rList) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeSetLastSignalChange");
    const int n = m_vecLogData.size();
    // Value signals compare the five-row means ending at i and at i-1 (the
    // windows of getMeanValue, summed in its order; row 0 is never in one), bit
    // signals the raw values at i and i-1.
    for (QoPekTraceSrvSignalInfo& s : rList) {
        s.m_idx_Xmax = -1;
        if (s.m_idx_Xmin < 0)
            continue;
        const QoPekTraceCells::NumberColumn column = numberColumn(s.m_iDataCol);
        const double* x = column.data();
        // Rows inside the recording only; the windows never reach below row 0.
        auto d = [&](int r) { return QoPekTraceCells::orZero(r >= 0 ? x[r] : QoPekTraceCells::s_noValue); };
        // The window ending at i-1 is the one ending at i of the next step down.
        auto windowSum = [&](int i) { return ((((0.0 + d(i - 4)) + d(i - 3)) + d(i - 2)) + d(i - 1)) + d(i); };
        double dNextSum = windowSum(n - 1);
        for (int i = n - 1; i > s.m_idx_Xmin; --i) {
            double dA = 0.0;
            double dB = 0.0;
            if (s.m_ulBitMask) {
                if (i - 1 < 1)
                    continue;
                dA = d(i);
                dB = d(i - 1);
            } else {
                const double dSum = dNextSum;
                // Moved on before the continue below, so that the next step finds its own sum.
                dNextSum = windowSum(i - 1);
                // The earlier window starts at i - 5, which must not be row 0; i = 6 is the lowest
                // step that compares, rows 2 to 6 against 1 to 5.
                if (i - 5 < 1)
                    continue;
                dA = dSum / 5;
                dB = dNextSum / 5;
            }
            // Neighbouring means differ by a fifth of d(i) - d(i - 5), so with a threshold of 1.0
            // a value signal must move by more than 5 within five rows. This damps single
            // outliers.
            if (std::fabs(dA - dB) > s.m_dMaxDelta) {
                // One row later than the change, except at the end: with 100 rows, 60 gives 61 but
                // 98 and 99 stay.
                s.m_idx_Xmax = i >= n - 2 ? i : i + 1;
                break;
            }
        }
    }
    // NC-GL tests: the speed ends where it falls below the trigger level.
    const QoPekTraceSettings& t = m_TraceSettings;
    if (t.m_bIsNcGl && t.m_bShowMarker && namesSignal(t.m_iSpeedSignalId, rList.size()) && t.m_dTriggerLevel != 0.0) {
        QoPekTraceSrvSignalInfo& s = rList[t.m_iSpeedSignalId];
        const QoPekTraceCells::NumberColumn column = numberColumn(s.m_iDataCol);
        // Starts at the last change and can only move it later, to the first row below the level.
        // Without a last change, row -1 reads as 0.0, lies below the level and leaves -1 in place.
        // A gap counts as 0.0 as well and ends the search.
        for (int i = s.m_idx_Xmax; i < n - 1; ++i) {
            if (std::fabs(t.m_dTriggerLevel) > std::fabs(QoPekTraceCells::orZero(column[i]))) {
                s.m_idx_Xmax = i;
                break;
            }
        }
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeSetLastSignalChange");
}

// riXMinIdx and riXMaxIdx are read as well as written: the caller passes a start above all rows
// and -1, and these can survive when no signal has changed.
void QoPekTraceSrvSignalInfos::analyzeGetXMinMaxIdx(QoPekTraceSrvSignalInfoList& rList, int& riXMinIdx, int& riXMaxIdx,
                                                    int& riScalingXStartIdx, int& riScalingXEndIdx) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeGetXMinMaxIdx");
    const int n = m_vecLogData.size();
    const bool bSBC = m_szTypKey == s_keySBC;
    if (bSBC) {
        // The torque limitation signal, else the one before it.
        if (rList.size() >= 3) {
            riXMinIdx = rList.at(2).m_idx_Xmin;
            riXMaxIdx = rList.at(2).m_idx_Xmax;
            if (riXMinIdx == -1 && riXMaxIdx == -1) {
                riXMinIdx = rList.at(1).m_idx_Xmin;
                riXMaxIdx = rList.at(1).m_idx_Xmax;
            }
        }
    } else {
        for (const QoPekTraceSrvSignalInfo& s : rList) {
            if (s.m_idx_Xmin == -1 || s.m_idx_Xmax == -1)
                continue;
            if (s.m_idx_Xmin < riXMinIdx)
                riXMinIdx = s.m_idx_Xmin;
            if (s.m_idx_Xmax > riXMaxIdx)
                riXMaxIdx = s.m_idx_Xmax;
        }
    }
    const int iLast = n - 1;
    // One row is added before the first change. A start of n + 1 becomes n and a -1 becomes -2;
    // both are outside and fall back to row 0.
    --riXMinIdx;
    if (riXMinIdx < 0 || riXMinIdx > iLast)
        riXMinIdx = 0;
    if (riXMaxIdx > 0)
        riXMaxIdx = qMin(riXMaxIdx + 1, iLast);
    else
        riXMaxIdx = iLast;
    const int iSpan = std::abs(riXMaxIdx - riXMinIdx);
    // Scaled so that a normal span fills 90 percent and each margin 5: rows 100 to 1000 give 5 *
    // 900 / 90 = 50, or 100 for SBC. The division drops the rest, so below 18 rows a normal span
    // has no margin.
    const int iMargin = ((bSBC ? 10 : 5) * iSpan) / 90;
    riScalingXStartIdx = riXMinIdx <= iMargin ? 0 : riXMinIdx - iMargin;
    // Otherwise riXMaxIdx + iMargin stays below n, so the end is a row in both cases.
    riScalingXEndIdx = (n - riXMaxIdx) <= iMargin ? iLast : riXMaxIdx + iMargin;
    const double dLastTime = m_vecLogTime.isEmpty() ? 0.0 : m_vecLogTime.last();
    for (QoPekTraceSrvSignalInfo& s : rList) {
        s.m_dXMin = rowInTimes(s.m_idx_Xmin) ? m_vecLogTime.at(s.m_idx_Xmin) : 0.0;
        s.m_dXMax = rowInTimes(s.m_idx_Xmax) ? m_vecLogTime.at(s.m_idx_Xmax) : dLastTime;
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeGetXMinMaxIdx xmin=%d, xmax=%d, start=%d, end=%d", riXMinIdx,
             riXMaxIdx, riScalingXStartIdx, riScalingXEndIdx);
}

void QoPekTraceSrvSignalInfos::setYScalingValues(QoPekTraceSrvSignalInfoList& rList) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::setYScalingValues");
    if (!m_MarkerInfo.m_bScaleTogether) {
        for (QoPekTraceSrvSignalInfo& s : rList) {
            s.m_dYScaleMin = s.m_dYMin;
            s.m_dYScaleMax = s.m_dYMax;
        }
        PEK_TRC2("<-QoPekTraceSrvSignalInfos::setYScalingValues");
        return;
    }
    // The visible curves are stacked in bands of one 0 to 100 percent axis.
    const int iVisible =
        int(std::count_if(rList.cbegin(), rList.cend(), [](const QoPekTraceSrvSignalInfo& s) { return s.m_bVisible; }));
    const int iGap = iVisible <= 10 ? 5 : 1;
    // Three visible curves have two gaps of 5, leaving 90 / 3 = 30 percent each: 70 to 100, 35 to
    // 65 and 0 to 30, the first curve on top.
    int iHeight = iVisible == 0 ? 100 : (100 + (1 - iVisible) * iGap) / iVisible;
    // With very many curves the band would vanish; keep it at least one percent.
    iHeight = qMax(iHeight, 1);
    double dUpper = 100.0;
    bool bFirst = true;
    for (QoPekTraceSrvSignalInfo& s : rList) {
        if (!s.m_bVisible) {
            s.m_dYScaleMin = s.m_dYMin;
            s.m_dYScaleMax = s.m_dYMax;
            continue;
        }
        if (!bFirst)
            dUpper -= iGap;
        bFirst = false;
        const double dLower = dUpper - iHeight;
        const double dYMin = s.m_ulBitMask ? 0.0 : s.m_dYMin;
        const double dYMax = s.m_ulBitMask ? 1.0 : s.m_dYMax;
        // k is the value per percent of the axis. A curve from 0 to 60 in the band 35 to 65 gets k
        // = 2 and an axis from -70 to 130, on which 0 lies at 35 percent and 60 at 65.
        const double k = (dYMax - dYMin) / (dUpper - dLower);
        s.m_dYScaleMin = dYMin - dLower * k;
        s.m_dYScaleMax = s.m_dYScaleMin + 100.0 * k;
        s.m_dYMin = dYMin;
        s.m_dYMax = dYMax;
        dUpper = dLower;
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::setYScalingValues visible=%d, gap=%d, height=%d", iVisible, iGap, iHeight);
}

// Finds the first row at or past dYValue in the direction of travel, -1 when there is none; gaps
// are passed over. The search starts at row 0, so a recording that begins past the value gives 0.
int QoPekTraceSrvSignalInfos::analyzeFindBMarkerIdx(int iCol, bool bDirIsPositive, double dYValue) const
{
    const QoPekTraceCells::NumberColumn column = numberColumn(iCol);
    const int n = column.size();
    for (int r = 0; r < n; ++r) {
        const double v = column[r];
        if (v == v && (bDirIsPositive ? v >= dYValue : dYValue >= v))
            return r;
    }
    return -1;
}

int QoPekTraceSrvSignalInfos::analyzeFindCMarkerIdx(int iBIdx, bool bDirIsPositive,
                                                    const QoPekTraceSrvSignalInfo& rSignal) const
{
    const QoPekTraceCells::NumberColumn column = numberColumn(rSignal.m_iDataCol);
    const int n = column.size();
    int iResult = iBIdx + 1;
    const double b = QoPekTraceCells::orZero(column[iBIdx]);
    // A value of almost zero at B gives no peak to search from, and the row after B is the answer.
    // A missing B (-1) reads as 0.0 and leaves here too, before the loop could start at it.
    if (std::fabs(b) < 0.0001)
        return iResult;
    // Negated for the negative direction, so one search for the largest value serves both.
    double dBest = bDirIsPositive ? b : -b;
    for (int r = iBIdx; r <= n - 2; ++r) {
        const double v = column[r];
        if (v != v)
            continue;
        const double w = bDirIsPositive ? v : -v;
        // Equality lets a later equal peak win: B at row 10 with 5, then 7 at rows 12 and 13 and 3
        // after that gives 14, the row after the last peak.
        if (w >= dBest) {
            dBest = w;
            iResult = r + 1;
        }
    }
    return iResult;
}

int QoPekTraceSrvSignalInfos::analyzeBrakeTestTime(const QoPekTraceSrvSignalInfo& rSignal, int& riTestTimeStartIdx,
                                                   int& riTestTimeEndIdx) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeBrakeTestTime");
    // Drive parameter 10242 is 6 while the brake test runs.
    const QoPekTraceCells::IntegerColumn state(m_pColumns, m_vecLogData, rSignal.m_iDataCol, false);
    const int n = state.size();
    riTestTimeStartIdx = riTestTimeEndIdx = -1;
    for (int r = 0; r < n && riTestTimeStartIdx < 0; ++r) {
        if (state[r] == 6)
            riTestTimeStartIdx = r;
    }
    if (riTestTimeStartIdx >= 0) {
        // Searched from the end, so interruptions in between do not matter: states 3, 6, 6, 4, 6,
        // 2 give 1 and 4. A single row with 6 gives a start but no end, and the result is -1.
        for (int r = n - 1; r > riTestTimeStartIdx; --r) {
            if (state[r] == 6) {
                riTestTimeEndIdx = r;
                break;
            }
        }
    }
    const int iResult = (riTestTimeStartIdx >= 0 && riTestTimeEndIdx >= 0) ? 0 : -1;
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeBrakeTestTime = %d, start=%d, end=%d", iResult, riTestTimeStartIdx,
             riTestTimeEndIdx);
    return iResult;
}

// Finds the plateau of the curve by the mean of 11 rows: the test starts when the mean comes
// within 4 percent of the extreme and ends when it leaves that band again. It relies on the
// extremes and change rows set by the earlier passes. For a rising curve from 0 to 100 the limit
// is 96.
void QoPekTraceSrvSignalInfos::analyzeBrakeData(const QoPekTraceSrvSignalInfo& t, int& riTestTimeStartIdx,
                                                int& riTestTimeEndIdx) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeBrakeData");
    const QoPekTraceCells::NumberColumn column = numberColumn(t.m_iDataCol);
    const int n = column.size();
    const double* x = column.data();
    // meanOver reads rows 1 to n - 1 only.
    auto rawAt = [&](int r) { return QoPekTraceCells::orZero(x[r]); };
    riTestTimeStartIdx = riTestTimeEndIdx = -1;
    const double dFirst = column.at(0, nullptr);
    // A sample halfway between the changes tells whether the curve rises or falls from its first
    // value, and so which extreme is the plateau. An index outside the rows reads as 0.0.
    const double dMiddle = column.at((t.m_idx_Xmin + t.m_idx_Xmax) / 2, nullptr);
    const bool bUp = dMiddle > dFirst;
    const double dBand = std::fabs(t.m_dYMax - t.m_dYMin) * 4.0 / 100.0;
    riTestTimeStartIdx = bUp ? t.m_idx_Ymax : t.m_idx_Ymin;
    const double dRef = bUp ? t.m_dYMax : t.m_dYMin;
    const double dHi = dRef + dBand;
    const double dLo = dRef - dBand;
    for (int i = t.m_idx_Xmin; i < t.m_idx_Xmax; ++i) {
        double m = 0.0;
        if (meanOver(i, i + 10, n, rawAt, m) == 0 && ((bUp && m >= dLo) || (!bUp && m <= dHi))) {
            // The start is the last row of its window, the end below is the first row of its own.
            // Windows running past the last row do not count.
            riTestTimeStartIdx = i + 10;
            break;
        }
    }
    if (riTestTimeStartIdx > 0) {
        for (int i = riTestTimeStartIdx + 1; i < t.m_idx_Xmax; ++i) {
            double m = 0.0;
            if (meanOver(i, i + 10, n, rawAt, m) == 0 && ((bUp && m <= dLo) || (!bUp && m >= dHi))) {
                riTestTimeEndIdx = i;
                break;
            }
        }
    }
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeBrakeData start=%d, end=%d", riTestTimeStartIdx, riTestTimeEndIdx);
}

// riA comes in as a candidate row and goes out limited by B; the other three are results. B is the
// first row with the speed bit clear, D the next row with it set again, and C the row after B
// where the speed is back at the marker value, but no later than D.
int QoPekTraceSrvSignalInfos::analyzeSSM_Data(const QoPekTraceSrvSignalInfoList& rList, int& riA, int& riB, int& riC,
                                              int& riD) const
{
    PEK_TRC2("->QoPekTraceSrvSignalInfos::analyzeSSM_Data A=%d", riA);
    const int n = m_vecLogData.size();
    riB = riC = riD = -1;
    const int iStatus = m_MarkerInfo.m_SSM_StatusSignalId;
    if (!namesSignal(iStatus, rList.size())) {
        PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeSSM_Data: no status signal");
        return 0;
    }
    const QoPekTraceCells::IntegerColumn status(m_pColumns, m_vecLogData, rList.at(iStatus).m_iDataCol, false);
    // Bit 15 of the status word is set while the speed is above the limit.
    auto bitSet = [&](int r, bool& rbOk) {
        const std::int64_t i = status[r];
        rbOk = i != QoPekTraceCells::Columns::kNoInteger;
        return rbOk && (i & 0x8000) != 0;
    };
    for (int r = 1; r < n; ++r) {
        bool bOk = false;
        // bitSet must run first, as it sets bOk. A cell without a number is neither set nor clear
        // and ends no search.
        if (!bitSet(r, bOk) && bOk) {
            riB = r;
            break;
        }
    }
    if (riB >= 0) {
        for (int r = riB + 1; r < n; ++r) {
            bool bOk = false;
            if (bitSet(r, bOk) && bOk) {
                riD = r;
                break;
            }
        }
        const int iSpeed = m_MarkerInfo.m_iSpeedSignalId;
        if (namesSignal(iSpeed, rList.size())) {
            const QoPekTraceCells::NumberColumn speed = numberColumn(rList.at(iSpeed).m_iDataCol);
            const bool bDir = m_TraceSettings.m_bDirIsPositive;
            const double dY = m_MarkerInfo.m_dMarker_Y_Value;
            for (int r = riB + 1; r < n; ++r) {
                const double v = speed[r];
                if (v == v && (bDir ? dY >= v : v >= dY)) {
                    riC = r;
                    break;
                }
            }
        }
    }
    // A missing row makes the marker missing.
    riA = qMin(riA, riB);
    // C at 240 with D at 200 gives 200. Without D, or without a C, the result is -1.
    riC = qMin(riC, riD);
    PEK_TRC2("<-QoPekTraceSrvSignalInfos::analyzeSSM_Data A=%d, B=%d, C=%d, D=%d", riA, riB, riC, riD);
    return 0;
}

// Works in a fixed order, because each step uses the one before. Signals are read and seeded,
// their columns are made available as arrays, and the samples are unrolled and scaled before
// anything is measured. Extremes give the thresholds for the first change, the first change bounds
// the search for the last one, and from these come the visible range and the markers. The entries
// reach m_vecSignalInfo only at the end, together with their scaling.
void QoPekTraceSrvSignalInfos::analyzeData(const QString& szDisplaySetup)
{
    PEK_TRC1("->QoPekTraceSrvSignalInfos::analyzeData key=%s, rows=%d", PEK_CZ(m_szTypKey), m_vecLogData.size());
    QoPekTraceSrvMarkerInfo& m = m_MarkerInfo;
    const int n = m_vecLogData.size();
    const bool bDir = m_TraceSettings.m_bDirIsPositive;
    QoPekTraceSrvSignalInfoList list;
    const int iCount = createTraceSrvSignalInfo(m_szSignalDescriptorXML, list);
    interpretDisplaySetup(szDisplaySetup, list);
    // The seeds are unconverted values of row 0, which is why each conversion below adjusts
    // m_dYMin and m_dYMax too.
    initTraceSrvSignalInfo(list);

    if (n == 0) {
        // Nothing recorded: every result at its "none" value, no row indexed.
        for (int k = 0; k < 4; ++k) {
            m.m_iMarker_idx[k] = -1;
            m.m_dMarker_time[k] = -10.0;
        }
        m.m_iScalingXStartIdx = m.m_iScalingXEndIdx = -1;
        m.m_dScalingXStartTime = m.m_dScalingXEndTime = 0.0;
        m.m_dMaxSpeed = m.m_dMaxPosition = m.m_dErrorPosition = 0.0;
        m.m_iTestTimeStartIdx = m.m_iTestTimeEndIdx = -1;
        analyzeSetMinMaxValues(list);
        setYScalingValues(list);
        m_vecSignalInfo = list;
        PEK_TRC1("<-QoPekTraceSrvSignalInfos::analyzeData: no rows");
        return;
    }

    // Every pass below reads the signals' columns as typed arrays: those kept
    // since the rows arrived, else one copy made in one walk over the rows. The
    // conversions write through them into the rows.
    std::vector<int> columns;
    std::vector<int> bitColumns;
    for (const QoPekTraceSrvSignalInfo& info : list) {
        columns.push_back(info.m_iDataCol);
        if (info.m_ulBitMask)
            bitColumns.push_back(info.m_iDataCol);
    }
    // The status words read as whole numbers: the brake test's state, the SSM status.
    std::vector<int> wordColumns;
    if (m_szTypKey == s_keySBT && iCount >= 4)
        wordColumns.push_back(list.at(3).m_iDataCol);
    if (m_szTypKey == s_keySSM && namesSignal(m.m_SSM_StatusSignalId, iCount))
        wordColumns.push_back(list.at(m.m_SSM_StatusSignalId).m_iDataCol);
    std::optional<QoPekTraceCells::Columns> typed;
    if (m_pKept->describes(m_vecLogData))
        typed.emplace(m_vecLogData, *m_pKept, columns);
    else
        typed.emplace(m_vecLogData, columns, bitColumns, wordColumns);
    // Declared after typed, so it runs first on leaving and m_pColumns never points at a destroyed
    // copy.
    struct Release
    {
        QoPekTraceCells::Columns*& rp;
        ~Release() { rp = nullptr; }
    } release{m_pColumns};
    m_pColumns = &*typed;

    dumpTraceData();
    const int p = m.m_iPositionSignalId;
    if (namesSignal(p, iCount)) {
        // Taken before the modulo step, which overwrites the start position. With a start of 350
        // and a marker value of 352 this is 2.
        const double dTol = m_TraceSettings.m_dMarker_Y_Value - m.m_dStartPosition;
        if (m_TraceSettings.m_bDoModuloCorrection) {
            analyzeConvertModuloValues(list.at(p).m_iDataCol, m_TraceSettings);
            // Unrolling can move row 0, so its seeds are read again.
            list[p].m_dYMin = list[p].m_dYMax = numberColumn(list.at(p).m_iDataCol).at(0, nullptr);
        }
        if (m_szTypKey == s_keySBH) {
            // The marker keeps its distance to the moved start: a start of -6 and a distance of 2
            // give -4.
            m_TraceSettings.m_dMarker_Y_Value = m_TraceSettings.m_dStartPosition + dTol;
            m.m_dMarker_Y_Value = m_TraceSettings.m_dMarker_Y_Value;
        }
        const double dFactor = m_TraceSettings.m_dPositionScalingFactor;
        if (dFactor != 1.0 && dFactor != 0.0) {
            analyzeConvertValues(p, dFactor, list);
            list[p].m_dYMin /= dFactor;
            list[p].m_dYMax /= dFactor;
            // The position cells are doubles now. list was read before this and keeps the types it
            // has.
            m_szSignalDescriptorXML.replace(QStringLiteral("dataType=\"dword\""), QStringLiteral("dataType=\"float\""));
        }
    }
    dumpTraceData();
    const int s = m.m_iSpeedSignalId;
    const double dSpeedFactor = m_TraceSettings.m_dSpeedScalingFactor;
    if (namesSignal(s, iCount) && dSpeedFactor != 1.0 && dSpeedFactor != 0.0) {
        analyzeConvertValues(s, dSpeedFactor, list);
        list[s].m_dYMin /= dSpeedFactor;
        list[s].m_dYMax /= dSpeedFactor;
    }
    if (m_szTypKey == s_keySBC && iCount >= 3) {
        analyzeConvertValues(2, 0.001, list);
        list[2].m_dYMin /= 0.001;
        list[2].m_dYMax /= 0.001;
    }
    analyzeSetMinMaxValues(list);
    analyzeSetFirstSignalChange(list);
    analyzeSetLastSignalChange(list);

    // Start values that any real row beats: below n + 1 and above -1.
    int iXMin = n + 1;
    int iXMax = -1;
    int iStart = -1;
    int iEnd = -1;
    analyzeGetXMinMaxIdx(list, iXMin, iXMax, iStart, iEnd);
    if (m_szTypKey == s_keySBC) {
        m.m_iTestTimeStartIdx = iXMin;
        m.m_iTestTimeEndIdx = iXMax;
    }
    m.m_iMarker_idx[0] = iXMin;
    m.m_iMarker_idx[1] = -1;
    m.m_iMarker_idx[2] = -1;
    m.m_iMarker_idx[3] = iXMax;
    m.m_iScalingXStartIdx = iStart;
    m.m_iScalingXEndIdx = iEnd;
    m.m_dScalingXStartTime = rowTime(iStart);
    m.m_dScalingXEndTime = rowTime(iEnd);

    if (namesSignal(m.m_iMarker_Y_SignalId, iCount))
        m.m_iMarker_idx[1] =
            analyzeFindBMarkerIdx(list.at(m.m_iMarker_Y_SignalId).m_iDataCol, bDir, m.m_dMarker_Y_Value);
    const int iB = m.m_iMarker_idx[1];

    if (namesSignal(s, iCount)) {
        // In the negative direction the extreme is the minimum, so the value keeps its sign. With
        // an extreme of -500, a first speed above 5 in size takes marker A away for SLP.
        m.m_dMaxSpeed = bDir ? list.at(s).m_dYMax : list.at(s).m_dYMin;
        // Already faster than one percent of the extreme when the recording began.
        if (m_szTypKey == s_keySLP &&
            std::fabs(numberColumn(list.at(s).m_iDataCol).at(0, nullptr)) > std::fabs(m.m_dMaxSpeed / 100.0))
            m.m_iMarker_idx[0] = -1;
    }
    if (namesSignal(m.m_iMarker_C_SignalId, iCount)) {
        int iC = analyzeFindCMarkerIdx(iB, bDir, list.at(m.m_iMarker_C_SignalId));
        if (namesSignal(m.m_iMarker_C2_SignalId, iCount))
            iC = qMin(iC, analyzeFindCMarkerIdx(iB, bDir, list.at(m.m_iMarker_C2_SignalId)));
        m.m_iMarker_idx[2] = iC;
    }
    if (namesSignal(p, iCount)) {
        m.m_dMaxPosition = bDir ? list.at(p).m_dYMax : list.at(p).m_dYMin;
        // The error position is the marker value itself when B was searched in the position
        // signal, else the position at B. Without a B, or with B at row 0, the largest position in
        // the direction of travel is used.
        if (p == m.m_iMarker_Y_SignalId)
            m.m_dErrorPosition = m.m_dMarker_Y_Value;
        else if (iB > 0 && iB < n)
            m.m_dErrorPosition = numberColumn(list.at(p).m_iDataCol).at(iB, nullptr);
        else
            m.m_dErrorPosition = m.m_dMaxPosition;
    }

    if (m_szTypKey == s_keySBT) {
        int iTestStart = -1;
        int iTestEnd = -1;
        if (iCount >= 4) {
            const int iFound = analyzeBrakeTestTime(list.at(3), iTestStart, iTestEnd);
            // The torque curve is used only if the state signal does not yield both rows; it then
            // replaces both, even a start already found.
            if (iFound != 0 && namesSignal(m.m_iTorqueSignalId, iCount))
                analyzeBrakeData(list.at(m.m_iTorqueSignalId), iTestStart, iTestEnd);
        }
        m.m_iTestTimeStartIdx = iTestStart;
        m.m_iTestTimeEndIdx = iTestEnd;
    } else if (m_szTypKey == s_keySSM) {
        // All four markers are set anew here. A begins as the row at which the marker value was
        // reached, the B found above.
        int iA = iB;
        int iSsmB = -1;
        int iC = -1;
        int iD = -1;
        analyzeSSM_Data(list, iA, iSsmB, iC, iD);
        m.m_iMarker_idx[0] = iA;
        m.m_iMarker_idx[1] = iSsmB;
        m.m_iMarker_idx[2] = iC;
        m.m_iMarker_idx[3] = iD;
    }

    for (int k = 0; k < 4; ++k)
        m.m_dMarker_time[k] = rowInTimes(m.m_iMarker_idx[k]) ? m_vecLogTime.at(m.m_iMarker_idx[k]) : -10.0;
    // Comes after the maxima were read, because it can replace m_dYMin and m_dYMax of a bit signal
    // by 0 and 1.
    setYScalingValues(list);
    m_vecSignalInfo = list;
    PEK_TRC1("<-QoPekTraceSrvSignalInfos::analyzeData A=%d, B=%d, C=%d, D=%d", m.m_iMarker_idx[0], m.m_iMarker_idx[1],
             m.m_iMarker_idx[2], m.m_iMarker_idx[3]);
}
