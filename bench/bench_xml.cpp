// Writing and reading a session-sized file through the XML writer and the
// element-list reader, each against a baseline of the same bytes in the same
// run: a plain QFile/QTextStream write, and a SAX parse with a handler that
// does nothing. The ratios are printed after the table.

#include "qopekxmlutils.h"

#include "benchconsole.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QXmlDefaultHandler>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <cstdio>
#include <map>
#include <string>

namespace {

// One recorded writer call. Keeping the calls as plain data means that building the strings is no
// part of the timed write, only the passing of them to the writer.
struct Call
{
    // sessionCalls pairs each 0 with a later 1 of the same name, the opening and the closing call,
    // and uses 2 for an entry that is complete in one call.
    int mode;
    QString name;
    // Reaches the writer only through writeElement. A call with attributes goes to
    // writeElementWithAttributes, which takes no type index, so the number given there has no
    // effect.
    int typeIndex;
    QVector<QoPekXmlAttribute> attributes;
    QString value;
};

// A session of 400 tests with 52 elements each (about 21,000 elements), with
// the attributes and escapes such a file has.
QVector<Call> sessionCalls()
{
    QVector<Call> calls;
    const QVector<QoPekXmlAttribute> textId{QoPekXmlAttribute("textid", "True")};
    const QVector<QoPekXmlAttribute> skip{QoPekXmlAttribute("type", "SkipElement")};
    const QVector<QoPekXmlAttribute> png{QoPekXmlAttribute("type", "PNG")};
    calls.append({0, QStringLiteral("AcceptanceTestResults"), 1, {}, QString()});
    for (int t = 0; t < 400; ++t) {
        // The test number is padded to three digits at the end: t = 7 gives
        // "T7_1_SBC_2024.05.13_10:20:30:007". Each test so gets a key of its own.
        const QString key =
            QStringLiteral("T%1_1_SBC_2024.05.13_10:20:30:%2").arg(t).arg(t % 1000, 3, 10, QLatin1Char('0'));
        calls.append({0, QStringLiteral("Test"), 3, {}, QString()});
        calls.append(
            {0, QStringLiteral("SBC"), 0, {QoPekXmlAttribute("key", key), QoPekXmlAttribute("state", "0")}, QString()});
        calls.append({2, QStringLiteral("Key"), 1, {}, key});
        calls.append({2, QStringLiteral("SBCSuccessText"), 0, textId, QStringLiteral("SESS_ELEM_TYPE_YES")});
        calls.append({2, QStringLiteral("SBCSkipLibraryElements"), 0, skip, QString()});
        calls.append({2, QStringLiteral("SBCGraph"), 0, png, QStringLiteral("trace_%1.png").arg(t)});
        calls.append({2,
                      QStringLiteral("SBCTestDescription"),
                      1,
                      {},
                      QStringLiteral("Brake test of axis X%1: torque < limit & hold > 2 s").arg(t)});
        // The values differ by test and by position: t = 2 and i = 3 give Value3 the text
        // "23.250".
        for (int i = 0; i < 44; ++i)
            calls.append({2, QStringLiteral("Value%1").arg(i), 1, {}, QStringLiteral("%1.250").arg(i * 7 + t)});
        // Closing calls come in the reverse order of the opening ones, SBC before Test and the
        // root last, or the file would not be well-formed. One test adds 53 calls, so the whole
        // list has 400 * 53 + 2 = 21,202.
        calls.append({1, QStringLiteral("SBC"), 0, {}, QString()});
        calls.append({1, QStringLiteral("Test"), 0, {}, QString()});
    }
    calls.append({1, QStringLiteral("AcceptanceTestResults"), 0, {}, QString()});
    return calls;
}

// Runs the full cycle from opening to closing the file, so each timed pass includes what openFile
// and closeFile cost, not just the elements.
void writeThroughUtils(QoPekXmlUtils& utils, const QString& path, const QVector<Call>& calls)
{
    utils.openFile(path, true);
    utils.writeLine(g_szPekXmlDeclaration);
    utils.writeText(g_szPekXmlGeneratorComment);
    for (const Call& c : calls) {
        if (c.attributes.isEmpty())
            utils.writeElement(c.mode, c.name, c.typeIndex, c.value, false);
        else
            utils.writeElementWithAttributes(c.mode, c.name, c.attributes, c.value, false);
    }
    utils.writeLine(QString());
    // A failed close is reported on stderr and the run goes on, so the table and the ratios still
    // appear after such a message.
    if (!utils.closeFile())
        std::fprintf(stderr, "closeFile failed\n");
}

// The members are initialised in the order of their declaration, before the constructor body runs:
// path is built from dir and must stay below it. The temporary folder is removed with the fixture,
// at the end of the process.
struct Fixture
{
    QTemporaryDir dir;
    QVector<Call> calls = sessionCalls();
    QString path = dir.filePath(QStringLiteral("atcert.xml"));
    QStringList lines; // the written file, line by line
    int elementCount = 0;

    Fixture()
    {
        QoPekXmlUtils utils;
        // Writes the file once outside any timing, so the read benchmarks find it even when a
        // filter leaves out the write benchmarks.
        writeThroughUtils(utils, path, calls);
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // split() drops the line ends, so they are put back on every piece but the last. "a\nb\n"
        // splits into "a", "b" and "", and becomes "a\n", "b\n" and "", which joined give the
        // file's text again.
        for (int i = 0; i + 1 < lines.size(); ++i)
            lines[i] += QLatin1Char('\n');
        QVector<QoPekXmlTplElement*> elements;
        QString error;
        utils.readXmlFile(path, elements, error);
        elementCount = elements.size();
    }
};

// Built on the first call and shared from then on. The benchmarks call it ahead of their state
// loop, so the set-up is not timed. The write benchmarks replace the file at the shared path,
// which is why they must all write the same content.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Leaves the file open, because the two callers finish differently: close() for a QFile, commit()
// for a QSaveFile.
template <class File> void writeLines(File& file, const QStringList& lines)
{
    file.open(QIODevice::WriteOnly);
    QTextStream stream(&file);
    // The fixture decoded the lines as UTF-8. With the locale's codec, text beyond ASCII could
    // come out as other bytes than the writer's.
    stream.setCodec("UTF-8");
    for (const QString& line : lines)
        stream << line;
    stream.flush();
}

void BM_Write_XmlUtils(benchmark::State& state)
{
    Fixture& f = fixture();
    QoPekXmlUtils utils;
    for (auto _ : state)
        writeThroughUtils(utils, f.path, f.calls);
    state.counters["elements"] = f.elementCount;
}

void BM_Write_BaselineQFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        writeLines(file, f.lines);
        file.close();
    }
}

// The same bytes through a QSaveFile: what the atomic replace itself costs.
void BM_Write_BaselineQSaveFile(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QSaveFile file(f.path);
        writeLines(file, f.lines);
        // Until the commit the data is in a temporary file, which then takes the place of the one
        // at the path. Without it the destructor would discard everything written.
        file.commit();
    }
}

void BM_Read_XmlFile(benchmark::State& state)
{
    Fixture& f = fixture();
    QoPekXmlUtils utils;
    for (auto _ : state) {
        // Declared inside the loop, so no pass starts with the entries or the capacity of the one
        // before.
        QVector<QoPekXmlTplElement*> elements;
        QString error;
        benchmark::DoNotOptimize(utils.readXmlFile(f.path, elements, error));
    }
    state.counters["elements"] = f.elementCount;
}

void BM_Read_BaselineNoOpSax(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        // The file is not opened here: the input source opens a closed device itself and fetches
        // the data piece by piece during the parse.
        QXmlInputSource source(&file);
        QXmlSimpleReader reader;
        QXmlDefaultHandler handler;
        reader.setContentHandler(&handler);
        reader.setErrorHandler(&handler);
        benchmark::DoNotOptimize(reader.parse(&source, false));
    }
}

// The no-op parse over the file's bytes read at once, as the reader does: what
// the element list itself adds.
void BM_Read_BaselineNoOpSaxInMemory(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        QXmlInputSource source;
        // setData() also decodes the bytes into a QString, so that conversion belongs to the
        // measured time.
        source.setData(file.readAll());
        QXmlSimpleReader reader;
        QXmlDefaultHandler handler;
        reader.setContentHandler(&handler);
        reader.setErrorHandler(&handler);
        benchmark::DoNotOptimize(reader.parse(&source, false));
    }
}

// The same without namespace processing, which the element list leaves out:
// what the element list adds to the parse it really runs.
void BM_Read_BaselineNoOpSaxNoNamespaces(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        QXmlInputSource source;
        source.setData(file.readAll());
        QXmlSimpleReader reader;
        // Namespace processing is on by default and has to be switched off before parse(). The
        // string is just the feature's identifier; nothing is fetched.
        reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
        QXmlDefaultHandler handler;
        reader.setContentHandler(&handler);
        reader.setErrorHandler(&handler);
        benchmark::DoNotOptimize(reader.parse(&source, false));
    }
}

// Registered before main() runs. main() looks the results up by these function names, so a rename
// must be made there too. Keep one unit for all: the stored times are scaled to it, and a row in
// microseconds against one in milliseconds would put the ratio off by 1000.
BENCHMARK(BM_Write_XmlUtils)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_BaselineQFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_BaselineQSaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_XmlFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_BaselineNoOpSax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_BaselineNoOpSaxInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_BaselineNoOpSaxNoNamespaces)->Unit(benchmark::kMillisecond);

// Keeps the mean time of every run so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(benchConsoleOptions()) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median counts, else the single run.
        for (const Run& run : runs) {
            // A failed run stores no time, and printRatio then leaves out the ratios that need it.
            if (run.error_occurred)
                continue;
            // The bare function name, without suffixes such as the repetition count, so that the
            // lookups from main() match with any options.
            const std::string& name = run.run_name.function_name;
            // With five repetitions the single runs overwrite each other until the median arrives
            // and replaces them. The flag, which despite its name marks a median, keeps later
            // single runs from overwriting it.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[name] = run.GetAdjustedRealTime(), m_haveMean[name] = true;
            else if (run.run_type == Run::RT_Iteration && !m_haveMean[name])
                m_times[name] = run.GetAdjustedRealTime();
        }
        // The base class prints the table, so the call must stay for the rows to appear.
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char* what, const std::string& measured, const std::string& baseline) const
    {
        const auto m = m_times.find(measured);
        const auto b = m_times.find(baseline);
        // Prints nothing when a filter left out one of the two benchmarks, or when the baseline's
        // time cannot be divided by. Times of 30 and 20 give 1.50, so a value above 1 means slower
        // than the baseline.
        if (m == m_times.end() || b == m_times.end() || b->second <= 0)
            return;
        std::printf("ratio %-40s %6.2f  (%s / %s)\n", what, m->second / b->second, measured.c_str(), baseline.c_str());
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, bool> m_haveMean;
};

} // namespace

int main(int argc, char** argv)
{
    // Takes the benchmark options out of argv; whatever remains is unknown and ends the program
    // with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // If the filter matched no benchmark, this call is the one that builds the fixture.
    std::printf("\nsession file: %d elements read back\n", fixture().elementCount);
    reporter.printRatio("writer / plain QFile write", "BM_Write_XmlUtils", "BM_Write_BaselineQFile");
    reporter.printRatio("writer / QSaveFile write", "BM_Write_XmlUtils", "BM_Write_BaselineQSaveFile");
    reporter.printRatio("QSaveFile / plain QFile write", "BM_Write_BaselineQSaveFile", "BM_Write_BaselineQFile");
    reporter.printRatio("element list / no-op SAX parse", "BM_Read_XmlFile", "BM_Read_BaselineNoOpSax");
    reporter.printRatio("element list / no-op SAX parse in memory", "BM_Read_XmlFile",
                        "BM_Read_BaselineNoOpSaxInMemory");
    reporter.printRatio("element list / no-op parse, no namespaces", "BM_Read_XmlFile",
                        "BM_Read_BaselineNoOpSaxNoNamespaces");
    benchmark::Shutdown();
    return 0;
}
