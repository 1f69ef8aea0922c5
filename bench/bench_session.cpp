// Saving and loading the session file of a large machine (4 control units,
// 60 drives with drive-based safety and their parameter lists) with 100, 1,000
// and 10,000 test instances, each against a baseline in the same run: a plain
// write of the same bytes, and the element-list read of the same file. The
// ratios and the growth per tenfold instances are printed after the table.
// The ratios come from pairs: each save or load is timed right next to its
// baseline, in turns which goes first, and the median of the pairs' ratios is
// printed. A shared machine's speed can change in phases of seconds, so two rows of
// the table measured one after the other can land in different phases.

#include "config/qopekconfdata_p.h"
#include "qopekconfdata.h"
#include "qopeklogic.h"
#include "qopektest.h"
#include "qopekxmlutils.h"
#include "sequence/qopeklogicpriv_p.h"

#include "benchconsole.h"
#include "benchpairs.h"

#include <benchmark/benchmark.h>
#include <qohmifileaccessqt.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Times saving and loading of session files at three sizes. A fixture built on first use holds one
// logic, its machine data and a temporary directory; all benchmarks share its single instance
// list, so each one that depends on the list's content sets it before the timed part. The table
// benchmarks time one job alone, while the pair benchmarks go through runPairs, which leaves
// medians in the counters. RatioReporter collects these as the runs are reported, and main prints
// them once all benchmarks are done.
class QoPekLogicTestPeer
{
public:
    static QoPekLogicPriv* priv(QoPekLogic& logic) { return QoPekLogicPriv::of(logic); }
};

namespace {

// A section filled with made-up but repeatable entries: name CtrlDrvDev with seed 2 and i = 3
// gives the key CtrlDrvDevEntry03 and the value "65.3 mm/min". Seeds are 31 apart, so sections of
// up to 31 entries share no leading number.
class NamedSection : public QoPekStringBasedMap
{
public:
    NamedSection(const QString& szName, int iEntries, int iSeed)
    {
        m_sectionName = szName;
        for (int i = 0; i < iEntries; ++i)
            setData(QStringLiteral("%1Entry%2").arg(szName).arg(i, 2, 10, QLatin1Char('0')),
                    QStringLiteral("%1.%2 mm/min").arg(iSeed * 31 + i).arg(i % 10));
    }
};

// Writes straight into the private configuration data, with no request to a control. The sections
// are appended, so a second call on the same object would double them.
void buildLargeMachine(QoPekConfigData* pConfigData)
{
    QoPekConfigDataPriv* d = QoPekConfigDataPriv::get(pConfigData);
    d->m_controlInformation = new NamedSection(QStringLiteral("ControlInformation"), 12, 0);
    for (int cu = 0; cu < 4; ++cu) {
        d->m_ctrlDrvDev.append(new NamedSection(QStringLiteral("CtrlDrvDev"), 10, cu));
        d->m_checkSumsDrvDev.append(new NamedSection(QStringLiteral("CheckSumDrvDev"), 8, cu));
        d->m_functionsPerAxisKX31.append(new NamedSection(QStringLiteral("FunctionsPerAxisKX31"), 20, cu));
    }
    for (int drive = 0; drive < 60; ++drive) {
        d->m_configurationPlanDbGL.append(new NamedSection(QStringLiteral("ConfigurationPlanDbGL"), 15, drive));
        d->m_functionsPerAxisDbGL.append(new NamedSection(QStringLiteral("FunctionsPerAxisDbGL"), 25, drive));
        d->m_checkSumsAxDrvSpecDbGL.append(new NamedSection(QStringLiteral("CheckSumsAxDrvSpecDbGL"), 6, drive));
        d->m_functionsPerAxisDBGL.append(new NamedSection(QStringLiteral("FctDbGL"), 25, drive));
        QoPekDbGLParameterList list;
        list.driveIdentifier = QStringLiteral("SERVO_%1").arg(drive);
        list.axisSpindle = QStringLiteral("AX%1").arg(drive);
        list.cuIdentifier = QStringLiteral("CU_%1").arg(drive % 4);
        list.mtnFctDriveIdentifier = list.driveIdentifier;
        // Thirty parameters per drive, p9500 to p9529, with values from 0 to 14.5; p = 3 gives
        // p9503 with the value 1.5.
        for (int p = 0; p < 30; ++p)
            list.parameters.append({QStringLiteral("SI parameter %1").arg(p),
                                    QStringLiteral("p%1").arg(9500 + p),
                                    QString::number(p * 0.5, 'g', 6),
                                    {QoPekXmlAttribute("unit", "mm")}});
        d->m_dbGLParameterList.insert(list.driveIdentifier, list);
    }
    d->m_communicationOK = true;
}

// One logic with the shipped catalogue and test cases on the large machine.
struct Fixture
{
    Fixture()
    {
        // QCoreApplication keeps references to argc and argv, so they have to live as long as the
        // application does and cannot be plain locals.
        static int argc = 1;
        static char name[] = "bench_session";
        static char* argv[] = {name, nullptr};
        app.reset(new QCoreApplication(argc, argv));
        QDir root(dir.path());
        // QFile::copy creates no directories, so the tree has to exist before the catalogue and
        // the plug-in are copied into it.
        root.mkpath(QStringLiteral("orvanta/korvan/hmi/appl"));
        root.mkpath(QStringLiteral("user"));
        const QString appl = dir.filePath(QStringLiteral("orvanta/korvan/hmi/appl/"));
        QFile::copy(QStringLiteral(QOPEK_SOURCE_DIR "/data/appl/pek_testtypes.xml"), appl + "pek_testtypes.xml");
        QFile::copy(QStringLiteral(QOPEK_TESTCASES_PLUGIN), appl + QFileInfo(QOPEK_TESTCASES_PLUGIN).fileName());
        // The root is set after the files are in place and before the logic is constructed, so
        // that initLogic finds the copied tree.
        QoHmiFileAccessQt::setHmiRoot(dir.path());
        logic.reset(new QoPekLogic(nullptr));
        logic->initLogic();
        buildLargeMachine(logic->getConfigData());
        d = QoPekLogicTestPeer::priv(*logic);
    }

    // The list holds exactly n instances, spread over the types.
    void setInstances(int n)
    {
        // The root entries are gathered after the old instances are gone and before new ones are
        // added, so no pointer to a deleted test and no new instance gets among them.
        d->deleteAllTestInstances();
        QVector<QoPekTest*> roots;
        for (QoPekTest* pTest : qAsConst(d->m_Tests))
            if (pTest->getIsRootItem() && pTest->getTestBasePtr())
                roots.append(pTest);
        // Takes the roots in turn: with 5 roots, instances 0, 5 and 10 come from the first. A
        // count above zero needs at least one root, since the modulo divides by their number; a
        // count of zero just leaves the list empty.
        for (int i = 0; i < n; ++i) {
            QoPekTest* pTest = d->insertNewTest(roots.at(i % roots.size()), false);
            // Every third instance passes, which makes 34 of 100 OK and 66 not OK.
            pTest->setTestState(i % 3 == 0 ? QOPEKTEST_RESULT_OK : QOPEKTEST_RESULT_NOT_OK);
        }
        d->updateModelIndex();
    }

    // The session file of n instances, written once per size.
    QString sessionFile(int n)
    {
        // Writing the file leaves n instances in the shared list, but finding it already there
        // leaves the list as it was. Callers that need n instances must therefore still call
        // setInstances.
        const QString file = dir.filePath(QStringLiteral("atcert_%1.xml").arg(n));
        if (!QFile::exists(file)) {
            setInstances(n);
            logic->saveSession(file);
        }
        return file;
    }

    // Members are destroyed in reverse order: the logic goes first, while its directory and the
    // application still exist. The pointer d belongs to the logic and is not deleted here.
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir dir;
    std::unique_ptr<QoPekLogic> logic;
    QoPekLogicPriv* d = nullptr;
};

// Built by the first benchmark that asks for it, so a run that stops at a wrong argument never
// pays for the set-up.
Fixture& fixture()
{
    static Fixture s_fixture;
    return s_fixture;
}

QByteArray readAll(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void BM_Save_Session(benchmark::State& state)
{
    Fixture& f = fixture();
    const int n = int(state.range(0));
    f.sessionFile(n);
    // Needed even after sessionFile, because the file may exist from an earlier benchmark while
    // the list holds another size.
    f.setInstances(n);
    const QString out = f.dir.filePath(QStringLiteral("save.xml"));
    for (auto _ : state)
        benchmark::DoNotOptimize(f.logic->saveSession(out));
}

// QSaveFile writes to a temporary file and renames it on commit, so the baseline includes that
// step. A failed write makes commit return false and leaves the old target in place.
bool writePlain(const QString& out, const QByteArray& bytes)
{
    QSaveFile file(out);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.commit();
}

void BM_Save_BaselinePlainWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    // The bytes are read ahead of the loop, so the baseline times the writing alone.
    const QByteArray bytes = readAll(f.sessionFile(int(state.range(0))));
    const QString out = f.dir.filePath(QStringLiteral("plain.xml"));
    for (auto _ : state)
        benchmark::DoNotOptimize(writePlain(out, bytes));
}

void BM_Load_Session(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.sessionFile(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Instances left by the previous iteration are removed while the clock is stopped, so
        // their deletion is not charged to the load.
        f.setInstances(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.d->loadSession(file));
    }
}

// Stops at the element list: no test instance is made from it, which leaves the load's further
// work as the difference between the two.
bool readElementList(QoPekXmlUtils& utils, const QString& file)
{
    QVector<QoPekXmlTplElement*> elements;
    QString error;
    return utils.readXmlFile(file, elements, error);
}

void BM_Load_BaselineElementList(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.sessionFile(int(state.range(0)));
    QoPekXmlUtils utils;
    for (auto _ : state)
        benchmark::DoNotOptimize(readElementList(utils, file));
}

// One pair per iteration: the job and its baseline, the one that goes first
// alternating. "before" runs untimed ahead of the job. The iteration's time
// is both; the counters are the median ratio and the medians of each's time.
void runPairs(benchmark::State& state, const std::function<void()>& before, const std::function<void()>& job,
              const std::function<void()>& baseline)
{
    std::vector<double> ratios;
    std::vector<double> jobSeconds;
    std::vector<double> baselineSeconds;
    bool bJobFirst = true;
    for (auto _ : state) {
        double dBaseline = 0.0;
        // Exactly one of the two baseline branches runs per iteration, so dBaseline is always
        // measured before the division.
        if (!bJobFirst)
            dBaseline = benchSeconds(baseline);
        // Lies outside both measurements in either order, and directly ahead of the job even when
        // the baseline went first.
        before();
        const double dJob = benchSeconds(job);
        if (bJobFirst)
            dBaseline = benchSeconds(baseline);
        bJobFirst = !bJobFirst;
        // The ratio is taken within the pair, so a slow phase that covers both cancels out: 30 ms
        // over 10 ms and 60 ms over 20 ms both give 3. The median then keeps a single disturbed
        // pair from moving the result.
        ratios.push_back(dJob / dBaseline);
        jobSeconds.push_back(dJob);
        baselineSeconds.push_back(dBaseline);
        // Takes effect through UseManualTime at the registration; the untimed step thus does not
        // count towards the minimum time.
        state.SetIterationTime(dJob + dBaseline);
    }
    state.counters["ratio"] = benchMedian(ratios);
    state.counters["job_ms"] = benchMedian(jobSeconds) * 1e3;
    state.counters["baseline_ms"] = benchMedian(baselineSeconds) * 1e3;
}

void BM_Save_Pairs(benchmark::State& state)
{
    Fixture& f = fixture();
    const int n = int(state.range(0));
    const QByteArray bytes = readAll(f.sessionFile(n));
    // Set after sessionFile, which may itself have refilled the list. Saves repeat on this same
    // list, so the step before each job is empty.
    f.setInstances(n);
    const QString out = f.dir.filePath(QStringLiteral("save.xml"));
    const QString plain = f.dir.filePath(QStringLiteral("plain.xml"));
    runPairs(
        state, [] {}, [&] { benchmark::DoNotOptimize(f.logic->saveSession(out)); },
        [&] { benchmark::DoNotOptimize(writePlain(plain, bytes)); });
}

void BM_Load_Pairs(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.sessionFile(int(state.range(0)));
    QoPekXmlUtils utils;
    runPairs(
        state, [&] { f.setInstances(0); }, [&] { benchmark::DoNotOptimize(f.d->loadSession(file)); },
        [&] { benchmark::DoNotOptimize(readElementList(utils, file)); });
}

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(benchConsoleOptions()) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            // Built from function and argument only, for example BM_Save_Pairs/1000, because the
            // full run name also carries the minimum-time and manual-time suffixes and would not
            // match the lookup in pair.
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            const auto ratio = run.counters.find("ratio");
            const auto job = run.counters.find("job_ms");
            // Only the pair benchmarks set these counters, so rows of the plain benchmarks drop
            // out here. With repetitions, the last one reported replaces those before it.
            if (ratio != run.counters.end() && job != run.counters.end())
                m_pairs[name] = {ratio->second.value, job->second.value, run.iterations};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The median ratio of the pairs, the job's median time and the growth of
    // that time per tenfold instances.
    void printRatios(const char* what, const std::string& pairs) const
    {
        // A size that a filter left out has no entry and is skipped.
        for (int n : {100, 1000, 10000}) {
            const Pair* p = pair(pairs, n);
            if (p)
                std::printf("ratio %-28s %6d instances %6.2f  (median of %lld pairs)\n", what, n, p->ratio,
                            static_cast<long long>(p->count));
        }
        for (int n : {100, 1000}) {
            const Pair* a = pair(pairs, n);
            const Pair* b = pair(pairs, n * 10);
            // Both sizes must have run. A job going from 2 ms to 20 ms prints x10.0, which is
            // linear cost; x100 would be quadratic.
            if (a && b && a->jobMs > 0)
                std::printf("growth %-27s %6d -> %6d  x%.1f\n", what, n, n * 10, b->jobMs / a->jobMs);
        }
    }

private:
    struct Pair
    {
        double ratio;
        double jobMs;
        benchmark::IterationCount count;
    };

    // Returns null when that size has no recorded run. The pointer refers into m_pairs and is used
    // only while the map stays unchanged.
    const Pair* pair(const std::string& name, int n) const
    {
        const auto it = m_pairs.find(name + "/" + std::to_string(n));
        return it == m_pairs.end() ? nullptr : &it->second;
    }

    std::map<std::string, Pair> m_pairs;
};

} // namespace

BENCHMARK(BM_Save_Session)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_BaselinePlainWrite)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Session)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_BaselineElementList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// The sizes here have to match those in printRatios, or their results stay unprinted. A longer
// minimum time yields more pairs for the median.
BENCHMARK(BM_Save_Pairs)->Arg(100)->Arg(1000)->Arg(10000)->MinTime(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Pairs)->Arg(100)->Arg(1000)->Arg(10000)->MinTime(6)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The second argument must equal the benchmark's function name, since it forms the first half
    // of the lookup key.
    reporter.printRatios("save / plain write", "BM_Save_Pairs");
    reporter.printRatios("load / element list", "BM_Load_Pairs");
    benchmark::Shutdown();
    return 0;
}
