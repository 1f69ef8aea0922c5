// The evaluation of a recording of 8 signals per test type, against a
// baseline in the same run: one pass over the same rows that finds the
// minimum and maximum of every signal. The counter "ratio" is the evaluation's
// time over the baseline's for the same rows; the lines printed after the
// table give each ratio and the growth from one size to the next (10 times the
// rows), so that linear cost shows. "Modulo" evaluates a position on a modulo
// axis that wraps once every 1000 rows.
// The store is filled as the trace service fills it, in portions of 1000 rows
// through addTraceData, which types the columns while a portion is fresh.
// "Arrival" is that filling, each portion copied just before it is added as a
// fetched portion is, timed over addTraceData alone, against the same min/max
// pass: the part of the work that the evaluation no longer does.

#include "qopektracesrvsignalinfos.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>

#include <time.h>

namespace {

const int s_signals = 8;

// CPU time of this thread: other load on the machine does not count.
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Speed ramps up, holds and ramps down; the position follows; torque, the
// brake-test parameter (never 6, so the torque plateau is searched), an SSM
// status word, a bit word, a slow wave and a constant.
QVector<QVector<QVariant>> makeRows(int n)
{
    QVector<QVector<QVariant>> rows;
    rows.reserve(n);
    double dPosition = 10.0;
    for (int r = 0; r < n; ++r) {
        const double x = double(r) / n;
        const double dSpeed = x < 0.2 ? 500.0 * x : x < 0.6 ? 100.0 : x < 0.8 ? 100.0 - 500.0 * (x - 0.6) : 0.0;
        dPosition += dSpeed * 0.004;
        const double dTorque = (x > 0.3 && x < 0.7) ? 40.0 : 2.0;
        const uint uStatus = (x > 0.25 && x < 0.65) ? 0x0001u : 0x8001u;
        const uint uBits = (x > 0.3 && x < 0.7) ? 0x5u : 0x1u;
        rows.append({dSpeed, dPosition, dTorque, 2u, uStatus, uBits, std::sin(x * 6.28), 1.5});
    }
    return rows;
}

struct Recording
{
    QVector<QVector<QVariant>> rows;
    QVector<double> times;
    QVector<QVector<unsigned char>> ids;
    double dBaselineSeconds = 0.0;
};

void minMaxPass(const QVector<QVector<QVariant>>& rows, double* pMin, double* pMax)
{
    for (int c = 0; c < s_signals; ++c) {
        pMin[c] = std::numeric_limits<double>::max();
        pMax[c] = std::numeric_limits<double>::lowest();
    }
    for (const QVector<QVariant>& row : rows) {
        for (int c = 0; c < row.size() && c < s_signals; ++c) {
            bool bOk = false;
            const double v = row.at(c).toDouble(&bOk);
            if (!bOk)
                continue;
            pMin[c] = std::min(pMin[c], v);
            pMax[c] = std::max(pMax[c], v);
        }
    }
}

const int s_portionRows = 1000;

// Clears the store and adds the rows portion by portion, each through
// `portion` (the rows as given, or a fresh copy); returns the seconds spent in
// addTraceData.
template <typename Portion>
double fillStore(QoPekTraceSrvSignalInfos& store, const Recording& rec, const QVector<QVector<QVariant>>& rows,
                 Portion portion)
{
    store.clearTraceData();
    double dSeconds = 0.0;
    for (int from = 0; from < rows.size(); from += s_portionRows) {
        const QVector<QVector<QVariant>> values = portion(rows.mid(from, s_portionRows));
        const QVector<double> times = rec.times.mid(from, s_portionRows);
        const QVector<QVector<unsigned char>> ids = rec.ids.mid(from, s_portionRows);
        const double t0 = threadSeconds();
        store.addTraceData(values, times, ids);
        dSeconds += threadSeconds() - t0;
    }
    return dSeconds;
}

QVector<QVector<QVariant>> asGiven(const QVector<QVector<QVariant>>& rows)
{
    return rows;
}

// One recording per size, kept for all benchmarks of that size.
Recording& recording(int n)
{
    static std::map<int, Recording> s_recordings;
    auto it = s_recordings.find(n);
    if (it != s_recordings.end())
        return it->second;
    s_recordings.clear(); // one large recording at a time
    Recording& rec = s_recordings[n];
    rec.rows = makeRows(n);
    rec.times.resize(n);
    QVector<unsigned char> columnIds;
    for (int c = 0; c < s_signals; ++c)
        columnIds.append(static_cast<unsigned char>(c));
    rec.ids = QVector<QVector<unsigned char>>(n, columnIds);
    for (int r = 0; r < n; ++r)
        rec.times[r] = 0.004 * r;
    double dBest = std::numeric_limits<double>::max();
    for (int k = 0; k < 3; ++k) {
        double dMin[s_signals];
        double dMax[s_signals];
        const double t0 = threadSeconds();
        minMaxPass(rec.rows, dMin, dMax);
        benchmark::DoNotOptimize(dMin);
        benchmark::DoNotOptimize(dMax);
        dBest = std::min(dBest, threadSeconds() - t0);
    }
    rec.dBaselineSeconds = dBest;
    return rec;
}

QString descriptor()
{
    QString sz;
    for (int i = 0; i < s_signals; ++i)
        sz += QStringLiteral("<dataSignal id=\"f%1\" key=\"s%1\" dataType=\"float\"/>").arg(i);
    return sz;
}

QString displaySetup()
{
    QString sz = QStringLiteral("<traceDisplaySetup><signals>");
    for (int i = 0; i < s_signals; ++i)
        sz += i == 5 ? QStringLiteral("<signal bitMask=\"4\"/>") : QStringLiteral("<signal/>");
    sz += QStringLiteral("</signals>");
    for (int i = 0; i < s_signals; ++i)
        sz += QStringLiteral("<plot visible=\"true\"/>");
    return sz + QStringLiteral("</traceDisplaySetup>");
}

QoPekTraceSettings settingsFor(const QString& szKey)
{
    QoPekTraceSettings s;
    s.m_bDirIsPositive = true;
    s.m_bShowMarker = true;
    s.m_bScaleTogether = true;
    s.m_iSpeedSignalId = 0;
    s.m_iPositionSignalId = 1;
    s.m_iTorqueSignalId = 2;
    s.m_iMarker_C_SignalId = 0;
    s.m_SSM_StatusSignalId = 4;
    s.m_dStartPosition = 10.0;
    if (szKey == QLatin1String("SBH")) {
        s.m_iMarker_Y_SignalId = 1;
        s.m_dMarker_Y_Value = 10.5;
    } else {
        s.m_iMarker_Y_SignalId = 0;
        s.m_dMarker_Y_Value = 80.0;
    }
    return s;
}

QVector<QVector<QVariant>> deepCopy(const QVector<QVector<QVariant>>& rows)
{
    QVector<QVector<QVariant>> copy;
    copy.reserve(rows.size());
    for (const QVector<QVariant>& row : rows) {
        QVector<QVariant> r = row;
        r.detach();
        copy.append(r);
    }
    return copy;
}

// Seconds per evaluation and the ratio, by benchmark name and rows.
std::map<std::string, std::map<int, std::pair<double, double>>>& results()
{
    static std::map<std::string, std::map<int, std::pair<double, double>>> s_results;
    return s_results;
}

// The position of a modulo axis: 0 to 360 degrees, one wrap every 1000 rows.
void setModuloPositions(QVector<QVector<QVariant>>& rows)
{
    for (int r = 0; r < rows.size(); ++r)
        rows[r][1] = std::fmod(0.36 * r, 360.0);
}

void BM_MinMaxBaseline(benchmark::State& state)
{
    const Recording& rec = recording(int(state.range(0)));
    double dMin[s_signals];
    double dMax[s_signals];
    for (auto _ : state) {
        minMaxPass(rec.rows, dMin, dMax);
        benchmark::DoNotOptimize(dMin);
        benchmark::DoNotOptimize(dMax);
    }
}

void evaluate(benchmark::State& state, const char* szKey, bool bModulo = false)
{
    const Recording& rec = recording(int(state.range(0)));
    const QString szTypKey = QString::fromLatin1(szKey);
    const QString szDescriptor = descriptor();
    const QString szDisplay = displaySetup();
    // SBC rescales a column in place, the modulo correction rewrites the
    // position: each run starts from fresh rows.
    const bool bWritesRows = szTypKey == QLatin1String("SBC") || bModulo;
    QoPekTraceSettings settings = settingsFor(szTypKey);
    if (bModulo) {
        settings.m_bDoModuloCorrection = true;
        settings.m_dModuloRange = 360.0;
    }
    QoPekTraceSrvSignalInfos store;
    store.setMarkerSettings(settings);
    store.setTypKey(szTypKey);
    store.setSignalDescriptorInXML(szDescriptor);
    if (!bWritesRows)
        fillStore(store, rec, rec.rows, asGiven);
    double dSeconds = 0.0;
    for (auto _ : state) {
        if (bWritesRows) {
            state.PauseTiming();
            QVector<QVector<QVariant>> rows = deepCopy(rec.rows);
            if (bModulo)
                setModuloPositions(rows);
            fillStore(store, rec, rows, asGiven);
            state.ResumeTiming();
        }
        const double t0 = threadSeconds();
        store.analyzeData(szDisplay);
        dSeconds += threadSeconds() - t0;
        benchmark::DoNotOptimize(store.m_MarkerInfo.m_iMarker_idx[1]);
    }
    const double dPerRun = dSeconds / double(state.iterations());
    state.counters["ratio"] = dPerRun / rec.dBaselineSeconds;
    results()[std::string("Evaluate") + szKey + (bModulo ? " modulo" : "")][int(state.range(0))] = {
        dPerRun, dPerRun / rec.dBaselineSeconds};
}

void BM_Arrival(benchmark::State& state)
{
    const Recording& rec = recording(int(state.range(0)));
    QoPekTraceSrvSignalInfos store;
    store.setSignalDescriptorInXML(descriptor());
    double dSeconds = 0.0;
    for (auto _ : state)
        dSeconds += fillStore(store, rec, rec.rows, deepCopy);
    const double dPerRun = dSeconds / double(state.iterations());
    state.counters["ratio"] = dPerRun / rec.dBaselineSeconds;
    results()["Arrival"][int(state.range(0))] = {dPerRun, dPerRun / rec.dBaselineSeconds};
}

void BM_EvaluateSBH(benchmark::State& state)
{
    evaluate(state, "SBH");
}
void BM_EvaluateSBC(benchmark::State& state)
{
    evaluate(state, "SBC");
}
void BM_EvaluateSLP(benchmark::State& state)
{
    evaluate(state, "SLP");
}
void BM_EvaluateSBT(benchmark::State& state)
{
    evaluate(state, "SBT");
}
void BM_EvaluateSSM(benchmark::State& state)
{
    evaluate(state, "SSM");
}
void BM_EvaluateOther(benchmark::State& state)
{
    evaluate(state, "SG");
}

void BM_EvaluateModulo(benchmark::State& state)
{
    evaluate(state, "SG", true);
}

#define QOPEK_EVAL_BENCH(fn) BENCHMARK(fn)->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)
QOPEK_EVAL_BENCH(BM_MinMaxBaseline);
QOPEK_EVAL_BENCH(BM_EvaluateSBH);
QOPEK_EVAL_BENCH(BM_EvaluateSBC);
QOPEK_EVAL_BENCH(BM_EvaluateSLP);
QOPEK_EVAL_BENCH(BM_EvaluateSBT);
QOPEK_EVAL_BENCH(BM_EvaluateSSM);
QOPEK_EVAL_BENCH(BM_EvaluateOther);
QOPEK_EVAL_BENCH(BM_EvaluateModulo);
// Last: its many copies scatter the heap, and rows made after them would be
// slower to walk, for the baseline more than for the evaluation.
QOPEK_EVAL_BENCH(BM_Arrival);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    for (const auto& byName : results()) {
        const std::pair<double, double>* pPrevious = nullptr;
        int iPreviousRows = 0;
        for (const auto& byRows : byName.second) {
            std::printf("ratio %-24s %9d rows %6.2f\n", byName.first.c_str(), byRows.first, byRows.second.second);
            if (pPrevious && pPrevious->first > 0.0)
                std::printf("growth %-23s %9d -> %d rows: time x %.1f for rows x %.0f\n", byName.first.c_str(),
                            iPreviousRows, byRows.first, byRows.second.first / pPrevious->first,
                            double(byRows.first) / iPreviousRows);
            pPrevious = &byRows.second;
            iPreviousRows = byRows.first;
        }
    }
    benchmark::Shutdown();
    return 0;
}
