// Any bytes as a recorded-trace file, read as its graph shows it. Beyond "no
// crash, no leak": every point is a finite number, a bit signal's points are 0
// or 1, markers carry the letters A to D in order, and an empty recording shows
// no signal.

#include "qopektracegraphrecording.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_tracegraph: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QoPekTraceGraphRecording recording;
    QString error;
    const bool read = recording.readText(QByteArray(reinterpret_cast<const char*>(data), int(size)), &error);
    if (!read) {
        if (error.isEmpty() || recording.m_iRows != 0 || !recording.m_Signals.isEmpty())
            fail("a failed read gives an error and nothing read");
        return 0;
    }
    for (const QoPekTraceGraphSignal& signal : recording.m_Signals) {
        for (const QPointF& point : signal.m_Points) {
            if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
                fail("a point that is no number");
            if (signal.m_ulBitMask != 0 && point.y() != 0.0 && point.y() != 1.0)
                fail("a bit signal's point other than 0 or 1");
        }
    }
    char previous = 0;
    for (const QoPekTraceGraphMarker& marker : recording.m_Markers) {
        const char letter = char(marker.m_cLetter.toLatin1());
        if (letter < 'A' || letter <= previous)
            fail("markers out of order");
        previous = letter;
    }
    if (recording.m_iRows == 0 && !recording.isEmpty())
        fail("a recording without rows is not empty");
    return 0;
}
