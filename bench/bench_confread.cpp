// A whole configuration read of a large simulated machine (4 control units,
// 60 drives with drive-based safety, 60 axes with NC-based safety) against a
// baseline in the same run: the same machine-data requests, answered by the
// simulated control, with nothing built from them. The ratio is printed after
// the table; what the read costs beyond the requests is the reader's records,
// the attributes, the model and the report sections. The ratios come from
// BM_Read_Pairs, where each read is timed right next to the baselines.

#include "config/qopekconfdata_p.h"
#include "qopekconfdata.h"

#include "benchconsole.h"
#include "benchpairs.h"

#include <benchmark/benchmark.h>

#include <qomd.h>
#include <qomdtext.h>
#include <qosimcontrol.h>
#include <qosimdrives.h>
#include <qosimmd.h>
#include <qosimtexts.h>

#include <QMetaObject>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int s_iUnits = 4;
constexpr int s_iDrivesPerUnit = 15;

void buildMachine()
{
    QoSim::control().reset();
    QoSim::control().setNcType(16000);
    QoSim::MachineData& md = QoSim::machineData();
    long lUnit = 1;
    for (int u = 0; u < s_iUnits; ++u) {
        QoSim::DriveObject unit;
        unit.handle = 0x1000000ul * (u + 1);
        unit.typeId = 5;
        unit.name = QStringLiteral("CU_3.%1:1").arg(u + 3);
        QoSim::drives().addObject(QoSim::Drives::ControlUnitList, unit);
        md.setHandle(static_cast<long>(unit.handle), QoSim::MD_AREA_CU, u + 1);
        md.setParam(static_cast<long>(unit.handle), QStringLiteral("3988"), QStringLiteral("800"));
        QoSim::drives().setTopologyText(unit.handle, 1, QStringLiteral("Control Unit"));
        QoSim::DriveObject module;
        module.handle = unit.handle + 0x100;
        module.typeId = 205;
        module.name = QStringLiteral("TM%1").arg(u + 1);
        module.cuHandle = unit.handle;
        QoSim::drives().addObject(QoSim::Drives::DriveObjectList, module);
        md.setHandle(static_cast<long>(module.handle), QoSim::MD_AREA_DRIVE, lUnit++);
        for (int d = 0; d < s_iDrivesPerUnit; ++d) {
            const int iAxis = u * s_iDrivesPerUnit + d + 1;
            QoSim::DriveObject drive;
            drive.handle = unit.handle + 1 + static_cast<unsigned long>(d);
            drive.typeId = 11;
            drive.name = QStringLiteral("SERVO_%1").arg(iAxis);
            drive.cuHandle = unit.handle;
            drive.cuBusNr = 3;
            drive.axisNumber = static_cast<unsigned long>(iAxis);
            drive.label = QStringLiteral("AX%1").arg(iAxis);
            drive.doLabel = QStringLiteral("SERVO_AX%1").arg(iAxis);
            drive.doView = 2;
            QoSim::drives().addObject(QoSim::Drives::DriveObjectList, drive);
            md.setHandle(static_cast<long>(drive.handle), QoSim::MD_AREA_DRIVE, lUnit++);
            for (const char* name : {"108", "9501", "9601", "121[0]", "9328[0]", "9331[0]", "9722"})
                md.setParam(static_cast<long>(drive.handle), QString::fromLatin1(name), 1);
            QoSim::Axis axis;
            axis.number = static_cast<unsigned long>(iAxis);
            axis.name = QStringLiteral("AX%1").arg(iAxis);
            QoSim::drives().addAxis(axis);
            md.setMd(QOMD_ACC_AXIS, iAxis, QStringLiteral("$MA_SAFE_FUNCTION_ENABLE"), 1);
            md.setMd(QOMD_ACC_AXIS, iAxis, QStringLiteral("$MA_NUM_ENCS"), 2);
            md.setMd(QOMD_ACC_AXIS, iAxis, QStringLiteral("$MA_SAFE_VELO_LIMIT[0]"), 2000.0);
        }
    }
    QoSim::texts().setDriveParamDescription(QoSim::MD_AREA_DRIVE, 9328, 1, 2);
    QoSim::texts().setUnitNr(QString(), 9328, 11);
}

struct Request
{
    bool byHandle;
    long first; // handle, or access area
    long unit;
    QStringList names;
};

// A request of the machine-data service's descriptions or of its text
// service, replayed by the wider baseline: the read asks one unit and one
// description per value it has read.
struct DescriptionRequest
{
    enum Kind { DriveTexts, MdTexts, Address, DriveDescription, MdDescription } kind;
    long a;
    long b;
    long c;
    QByteArray language;
};

QoPekConfigData* configData()
{
    static QoPekConfigData* s_pConfig = [] {
        buildMachine();
        QoPekConfigData* pConfig = QoPekConfigData::getInstance();
        pConfig->setLanguage(QStringLiteral("eng"));
        return pConfig;
    }();
    return s_pConfig;
}

long runRead()
{
    long lResult = 0;
    QMetaObject::invokeMethod(configData(), "doJob", Qt::DirectConnection, Q_RETURN_ARG(long, lResult));
    return lResult;
}

QVector<Request> loggedRequests();
QVector<DescriptionRequest> s_descriptions;

// The machine-data requests of one read, as the call log shows them. The
// machine answers every name the read asks for, as a commissioned one does.
const QVector<Request>& requests()
{
    static const QVector<Request> s_requests = [] {
        configData();
        for (const Request& request : loggedRequests()) {
            for (const QString& name : request.names) {
                if (request.byHandle)
                    QoSim::machineData().setParam(request.first, name, name.startsWith(QLatin1String("93")) ? 2.5 : 1);
                else if (!name.startsWith(QLatin1String("$MA_NUM_ENCS")))
                    QoSim::machineData().setMd(request.first, request.unit, name, 1);
            }
        }
        return loggedRequests();
    }();
    return s_requests;
}

QVector<Request> loggedRequests()
{
    {
        QoSim::control().setCallLogEnabled(true);
        QoSim::control().setCallLogLimit(1000000);
        QoSim::control().clearCallLog();
        runRead();
        QVector<Request> list;
        for (const QString& entry : QoSim::control().callLog(QStringLiteral("QoMd::GetMd"))) {
            const QStringList parts = entry.split(QLatin1Char(' '));
            Request request;
            request.byHandle = parts.at(0) == QLatin1String("QoMd::GetMdByHdl");
            request.first = parts.value(1).toLong();
            request.unit = request.byHandle ? 0 : parts.value(2).toLong();
            request.names = parts.value(request.byHandle ? 2 : 3).split(QLatin1Char(','), Qt::SkipEmptyParts);
            list.append(request);
        }
        s_descriptions.clear();
        for (const QString& entry : QoSim::control().callLog()) {
            const QStringList parts = entry.split(QLatin1Char(' '));
            const QString& call = parts.at(0);
            DescriptionRequest request{DescriptionRequest::Address, 0, 0, 0, QByteArray()};
            if (call == QLatin1String("QoMdText::init") && parts.value(1) == QLatin1String("area"))
                request = {DescriptionRequest::MdTexts, parts.value(2).toLong(), parts.value(4).toLong(),
                           parts.value(5).toLong(), parts.value(6).toLatin1()};
            else if (call == QLatin1String("QoMdText::init"))
                request = {DescriptionRequest::DriveTexts, parts.value(1).toLong(), parts.value(3).toLong(), 0,
                           parts.value(2).toLatin1()};
            else if (call == QLatin1String("QoMd::GetAccTypeAndUnitFromHandle"))
                request.a = parts.value(1).toLong();
            else if (call == QLatin1String("QoMd::AcxGetDrivePdElemNr") ||
                     call == QLatin1String("QoMd::AcxGetTeaElemNr"))
                request = {call.endsWith(QLatin1String("PdElemNr")) ? DescriptionRequest::DriveDescription
                                                                    : DescriptionRequest::MdDescription,
                           parts.value(1).toLong(), parts.value(2).toLong(), parts.value(3).toLong(), QByteArray()};
            else
                continue;
            s_descriptions.append(request);
        }
        QoSim::control().setCallLogEnabled(false);
        return list;
    }
}

void BM_ConfigurationRead(benchmark::State& state)
{
    requests();
    for (auto _ : state)
        benchmark::DoNotOptimize(runRead());
    state.counters["drives"] = configData()->getDrives().size();
    state.counters["axes"] = configData()->getAxes().size();
}

void askValues(QoMd* pMd, const QVector<Request>& list)
{
    QVector<QVariant> values;
    for (const Request& request : list) {
        if (request.byHandle)
            pMd->GetMdByHdl(request.first, request.names, values);
        else
            pMd->GetMd(static_cast<QomdAccEnum>(request.first), request.unit, request.names, values, 0);
        benchmark::DoNotOptimize(values.size());
    }
}

void sameRequests()
{
    QoMd* pMd = QoMd::createObject("bench");
    askValues(pMd, requests());
    QoMd::deleteObject(pMd);
}

void BM_Baseline_SameRequests(benchmark::State& state)
{
    for (auto _ : state)
        sameRequests();
    state.counters["requests"] = requests().size();
}

// The same value requests and, in the read's order, every description and
// unit the read asks the machine-data service and its text service for, with
// nothing built from the answers. The enumeration texts the read asks for the
// integer values are not replayed (they depend on the values).
void sameRequestsWithDescriptions()
{
    QoMd* pMd = QoMd::createObject("bench");
    QoMdText* pText = QoMdText::createObject("bench");
    askValues(pMd, requests());
    long lAnswers = 0;
    for (const DescriptionRequest& request : qAsConst(s_descriptions)) {
        switch (request.kind) {
        case DescriptionRequest::DriveTexts:
            lAnswers += pText->init(request.a, request.language.constData(), request.b);
            break;
        case DescriptionRequest::MdTexts:
            lAnswers += pText->init(static_cast<QOACX_AREA>(request.a), static_cast<QOLIST_ENUM>(request.b), request.c,
                                    request.language.constData(), 0, true);
            break;
        case DescriptionRequest::Address: {
            QomdAccEnum accType = QOMD_ACC_NONE;
            long lUnit = 0;
            lAnswers += pMd->GetAccTypeAndUnitFromHandle(request.a, accType, lUnit);
            break;
        }
        case DescriptionRequest::DriveDescription:
            lAnswers += pText->GetUnitNr(request.b);
            lAnswers += pMd->AcxGetDrivePdElemNr(static_cast<QomdAccEnum>(request.a), request.b, request.c) != nullptr;
            break;
        case DescriptionRequest::MdDescription:
            lAnswers += pText->GetUnitNr(request.b);
            lAnswers += pMd->AcxGetTeaElemNr(static_cast<QomdAccEnum>(request.a), request.b, request.c) != nullptr;
            break;
        }
    }
    benchmark::DoNotOptimize(lAnswers);
    QoMdText::deleteObject(pText);
    QoMd::deleteObject(pMd);
}

void BM_Baseline_SameRequestsWithDescriptions(benchmark::State& state)
{
    for (auto _ : state)
        sameRequestsWithDescriptions();
    state.counters["requests"] = requests().size();
    state.counters["descriptions"] = s_descriptions.size();
}

void readOnce()
{
    benchmark::DoNotOptimize(runRead());
}

// One read and both baselines per iteration, the three in turns which goes
// first; the counters are the medians of the read's ratios to each and of
// each one's time. A shared machine's speed can change in phases of seconds,
// so rows of the table measured one after the other can land in different
// phases.
void BM_Read_Pairs(benchmark::State& state)
{
    requests();
    void (*const jobs[3])() = {readOnce, sameRequests, sameRequestsWithDescriptions};
    std::vector<double> toValues;
    std::vector<double> toAll;
    std::vector<double> milliseconds[3];
    int iFirst = 0;
    for (auto _ : state) {
        double dSeconds[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int j = (iFirst + k) % 3;
            dSeconds[j] = benchSeconds(jobs[j]);
        }
        iFirst = (iFirst + 1) % 3;
        for (int j = 0; j < 3; ++j)
            milliseconds[j].push_back(dSeconds[j] * 1e3);
        toValues.push_back(dSeconds[0] / dSeconds[1]);
        toAll.push_back(dSeconds[0] / dSeconds[2]);
        state.SetIterationTime(dSeconds[0] + dSeconds[1] + dSeconds[2]);
    }
    state.counters["ratio_values"] = benchMedian(toValues);
    state.counters["ratio_all"] = benchMedian(toAll);
    state.counters["read_ms"] = benchMedian(milliseconds[0]);
    state.counters["values_ms"] = benchMedian(milliseconds[1]);
    state.counters["all_ms"] = benchMedian(milliseconds[2]);
}

BENCHMARK(BM_ConfigurationRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_SameRequests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_SameRequestsWithDescriptions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Pairs)->MinTime(6)->UseManualTime()->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(benchConsoleOptions()) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            for (const char* counter : {"ratio_values", "ratio_all"}) {
                const auto it = run.counters.find(counter);
                if (it != run.counters.end())
                    m_ratios[counter] = it->second.value;
            }
            m_pairs = run.iterations;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Each ratio and, from it, the building's share beyond the requests.
    void printRatio(const char* counter, const char* what, const char* beyond) const
    {
        const auto it = m_ratios.find(counter);
        if (it == m_ratios.end())
            return;
        std::printf("ratio %-50s %6.2f  (median of %lld pairs)\n", what, it->second, static_cast<long long>(m_pairs));
        std::printf("ratio %-50s %6.2f\n", beyond, it->second - 1.0);
    }

private:
    std::map<std::string, double> m_ratios;
    benchmark::IterationCount m_pairs = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Not waited for: the read runs without an entry object.
    QoPekConfigDataPriv::s_sleep = [](unsigned long) {};
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("ratio_values", "read / the same value requests",
                        "building beyond the value requests / requests");
    reporter.printRatio("ratio_all", "read / the same requests with descriptions",
                        "building beyond all requests / requests");
    QoPekConfigData::destroyInstance();
    benchmark::Shutdown();
    return 0;
}
