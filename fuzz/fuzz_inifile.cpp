// Any bytes as the user's ini file "qopek", read through the ini access and
// the settings service, then one entry written. Beyond "no crash": the
// written entry reads back as written, and every other entry of the sections
// the library reads keeps its value.

#include "qopekinifile.h"

#include <qohmifileaccessqt.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Has to stand ahead of the include for the header to see it.
#define QOPEK_FUZZ_MAX_LEN 4096
#include "fuzzmaxlen.h"

namespace {

// Aborts instead of returning, so that the fuzzer records the input as a crash and keeps it.
void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_inifile: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// Just these sections are compared before and after the write. "offline" must stay among them
// under this spelling, as the comparison below makes its exception by that name.
const char* const s_sections[] = {"debug", "alarm", "offline", "General", "PEKASettings"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    // Runs once per process. The ini calls below name no path, so the root has to be set before
    // the first of them.
    static const QString path = [] {
        QDir(dir.path()).mkpath(QStringLiteral("user/cfg"));
        QDir(dir.path()).mkpath(QStringLiteral("orvanta/korvan/hmi/cfg"));
        QoHmiFileAccessQt::setHmiRoot(dir.path());
        return dir.filePath(QStringLiteral("user/cfg/qopek.ini"));
    }();
    {
        // The inner block closes the file, and so flushes it, before the library reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail("cannot write the input");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // Taken as the library parses the input, not as raw bytes, so the write may change the layout
    // of the file but not its entries.
    QVector<QMap<QString, QString>> before;
    for (const char* szSection : s_sections)
        before << QoPekIniFile::ReadQopekIniSection(QLatin1String(szSection));
    // The result does not matter; the call runs the read of a single entry on the raw input.
    QoPekIniFile::ReadQopekIni(QStringLiteral("debug"), QStringLiteral("useDebugSettings"));

    const QString szValue = QStringLiteral("/fuzz/ncu 1");
    if (QoPekIniFile::WriteQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir"), szValue) != 0)
        fail("write refused");
    if (QoPekIniFile::ReadQopekIni(QStringLiteral("offline"), QStringLiteral("LastNcuDir")) != szValue)
        fail("written entry does not read back");
    for (int i = 0; i < before.size(); ++i) {
        QMap<QString, QString> after = QoPekIniFile::ReadQopekIniSection(QLatin1String(s_sections[i]));
        QMap<QString, QString> expected = before.at(i);
        if (qstrcmp(s_sections[i], "offline") == 0) {
            // The input may hold this entry with another value or not at all, so it is taken out
            // of both sides. {LastNcuDir=/a, X=1} and {LastNcuDir=/fuzz/ncu 1, X=1} both become
            // {X=1}.
            expected.remove(QStringLiteral("LastNcuDir"));
            after.remove(QStringLiteral("LastNcuDir"));
        }
        if (after != expected) {
            QString szDiff;
            // Lists changed entries, with a lost one shown as -> "" because value() returns an
            // empty string for it. The second loop adds the keys that are new.
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                if (after.value(it.key()) != it.value())
                    szDiff += QStringLiteral("\n  %1: \"%2\" -> \"%3\"").arg(it.key(), it.value(), after.value(it.key()));
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                if (!expected.contains(it.key()))
                    szDiff += QStringLiteral("\n  %1: new \"%2\"").arg(it.key(), it.value());
            fail("the write changed another entry of", QLatin1String(s_sections[i]) + szDiff);
        }
    }
    return 0;
}
