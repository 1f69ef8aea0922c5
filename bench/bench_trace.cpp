// The cost of a trace line that is switched off, against a loop that does
// the same work without it. A switched-off line may cost only the quick test
// on the cached words: its QString argument is never converted.

#include "foundation/qopektrace_p.h"

#include "benchconsole.h"

#include <benchmark/benchmark.h>

#include <qotrc.h>

#include <QString>

namespace {

void switchTracingOff()
{
    // Registers the module, then switches every component off.
    if (QoTrc* trc = pekTrcObj())
        trc->setBits(0);
    pekTrcIf(PEK_LVL1, PEK_TRC_QOPEK);
}

void BM_Baseline(benchmark::State& state)
{
    const QString text = QStringLiteral("X1 axis under test");
    int counter = 0;
    for (auto _ : state) {
        ++counter;
        benchmark::DoNotOptimize(counter);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Baseline);

void BM_SwitchedOffLine(benchmark::State& state)
{
    switchTracingOff();
    const QString text = QStringLiteral("X1 axis under test");
    int counter = 0;
    for (auto _ : state) {
        ++counter;
        PEK_TRC1("->QoPekTest::setTestState, szName=%s, iState=%d", PEK_CZ(text), counter);
        benchmark::DoNotOptimize(counter);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SwitchedOffLine);

// For scale: the same line switched on, written into the capture only.
void BM_SwitchedOnLine(benchmark::State& state)
{
    if (QoTrc* trc = pekTrcObj())
        trc->setBits(0x7FFFFFFF);
    const QString text = QStringLiteral("X1 axis under test");
    int counter = 0;
    for (auto _ : state) {
        ++counter;
        PEK_TRC1("->QoPekTest::setTestState, szName=%s, iState=%d", PEK_CZ(text), counter);
        if ((counter & 1023) == 0)
            QoTrc::clearCapture();
    }
    QoTrc::clearCapture();
    switchTracingOff();
}
BENCHMARK(BM_SwitchedOnLine);

// Ratio of the switched-off line to the baseline, printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(benchConsoleOptions()) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_name.function_name == "BM_Baseline")
                m_baseline = run.GetAdjustedRealTime();
            else if (run.run_name.function_name == "BM_SwitchedOffLine")
                m_off = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_baseline > 0)
            std::printf("switched-off line / baseline: %.2f (%.2f ns more per line)\n", m_off / m_baseline,
                        m_off - m_baseline);
    }

private:
    double m_baseline = 0;
    double m_off = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
