#pragma once
// Trace lines of the library. A switched-off line costs the quick test on the
// cached words; the arguments are evaluated only inside it.

#include "qopeklogicbasics.h"

#include <qotrc.h>

enum : unsigned {
    PEK_TRC_QOPEK = 0x1u,
    PEK_TRC_DIALOG = 0x2u,
    PEK_TRC_ATCGEN = 0x4u,
    PEK_TRC_POLLING = 0x8u,
    PEK_TRC_AUTOMATED = 0x10u,
};

enum : unsigned {
    PEK_LVL0 = 0x00000000u,
    PEK_LVL1 = 0x10000000u,
    PEK_LVL2 = 0x20000000u,
    PEK_LVL3 = 0x30000000u,
};

inline bool pekTrcQuickIf(unsigned level, unsigned mask)
{
    const unsigned bits = *pekTrcCache.pBits;
    if ((bits & mask) != mask)
        return false;
    if (*pekTrcCache.pFlags & 1u)
        return false;
    if (bits < level)
        return false;
    return QoTrc::accurateIf(level, mask, &pekTrcCache, &pekTrcObj);
}

QOPEKLOGIC_EXPORT QoTrc::PrintfFunc pekTrcLine(int line, const char* file, unsigned word);

#define PEK_TRACE(level, mask, ...)                                                                          \
    do {                                                                                                     \
        if (pekTrcQuickIf((level), (mask)))                                                                  \
            pekTrcLine(__LINE__, __FILE__, (level) | (mask))(__VA_ARGS__);                                   \
    } while (0)

#define PEK_TRC0(...) PEK_TRACE(PEK_LVL0, PEK_TRC_QOPEK, __VA_ARGS__)
#define PEK_TRC1(...) PEK_TRACE(PEK_LVL1, PEK_TRC_QOPEK, __VA_ARGS__)
#define PEK_TRC2(...) PEK_TRACE(PEK_LVL2, PEK_TRC_QOPEK, __VA_ARGS__)
#define PEK_TRC3(...) PEK_TRACE(PEK_LVL3, PEK_TRC_QOPEK, __VA_ARGS__)

// 8-bit text of a QString argument, alive for the whole trace call.
#define PEK_CZ(s) QoTrc::QString2cz(s).constData()
