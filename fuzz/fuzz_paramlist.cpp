// Any bytes as the drive parameter list file. Beyond "no crash, no leak", it
// checks what the drive reader and the record builder rely on: the sorted
// list holds exactly the names of both sections, in order, and a second read
// of each section gives the same names.

#include "qopekparameterlistfilereader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define QOPEK_FUZZ_MAX_LEN 4096
#include "fuzzmaxlen.h"

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_paramlist: %s\n", what);
    std::abort();
}

struct Files
{
    QTemporaryDir dir{QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/qopekfuzz-XXXXXX")
                                                : QDir::tempPath() + QStringLiteral("/qopekfuzz-XXXXXX")};
    QString input = dir.filePath(QStringLiteral("qopekparamconfig.xml"));
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Files files;
    {
        QFile file(files.input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            fail("cannot write input");
    }
    QoPekParameterListFileReader reader(files.input);
    const QVector<QString> all = reader.getParameterList();
    const QVector<QString> common = reader.getCommonParameterList();
    const QVector<QString> device = reader.getDeviceParameterList();
    if (all.size() != common.size() + device.size())
        fail("whole list is not both sections");
    if (!std::is_sorted(all.cbegin(), all.cend(), lessByParameterNumber))
        fail("whole list not sorted");
    QVector<QString> both = common + device;
    QVector<QString> sorted = all;
    std::sort(both.begin(), both.end());
    std::sort(sorted.begin(), sorted.end());
    if (both != sorted)
        fail("whole list holds other names");
    if (reader.readParameterSection(QStringLiteral("common")) != common ||
        reader.readParameterSection(QStringLiteral("Kolt_2")) != device)
        fail("second read differs");
    return 0;
}
