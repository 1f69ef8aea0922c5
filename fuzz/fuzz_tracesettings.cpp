// Any bytes as a trace settings file: read through the service's parser,
// rewritten for a test, and the recording time read. Beyond "no crash, no
// leak": the rewriting never grows a setup without bound, and a drive sample
// time is never below the default or off the 125 us grid.

#include "qopektracesettings.h"
#include "trace/qopektracesrvpriv_p.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define QOPEK_FUZZ_MAX_LEN 8192
#include "fuzzmaxlen.h"

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_tracesettings: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir s_dir;
    static QoPekTraceSrvPriv s_priv;
    const QString path = s_dir.filePath(QStringLiteral("settings.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString capture;
    QString display;
    s_priv.readTraceXmlFile(path, capture, display);
    QoPekTraceSettings settings;
    s_priv.parseSettings(path, settings);
    settings.m_dTimeLimit = 7.0;
    settings.m_iMemoryLimit = 16000;
    settings.m_dTriggerLevel = 0.5;
    settings.m_dStartTriggerDelay = 100.0;
    const double rate = s_priv.calculateDriveSampleRate(0.000125, 7.0, 16000, capture);
    if (rate < 0.000125)
        fail("sample time below the default");
    const double steps = rate / 0.000125;
    if (std::fabs(steps - std::round(steps)) > 1e-6 * steps)
        fail("sample time off the grid");
    const int before = capture.size() + display.size();
    s_priv.replaceSettings(capture, display, settings);
    // Every replacement puts a short value in place of another one.
    if (capture.size() + display.size() > 4 * before + 4096)
        fail("setup grew without bound");
    s_priv.canUseCompressedValues(capture);
    return 0;
}
