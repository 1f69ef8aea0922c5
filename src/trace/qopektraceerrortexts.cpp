/*
 * Turns numeric session states and result codes of the trace service into text. A result code is
 * looked up in a table sorted by code; without an exact hit, the class key from its upper bits is
 * put before the code in hexadecimal. The tables are constant, so the functions can be called in
 * any order.
 */
#include "qopektraceerrortexts_p.h"

#include <algorithm>
#include <iterator>

namespace {

// Must be in ascending order of code, as getTraceErrorText searches it by halving.
const QoPekTraceErrorEntry s_errors[] = {
#include "qopektraceerrortexts_table.inc"
};

struct ClassKey
{
    uint32_t mask;
    const char* key;
};

const ClassKey s_classes[] = {
    {0x00100000u, "QO_ERR_FRAMEWORK"},
    {0x00200000u, "QO_ERR_RESOURCESERVICE"},
    {0x00300000u, "QO_ERR_CAP"},
    {0x00400000u, "QO_ERR_LUMODOS_ERRNO"},
    {0x00500000u, "QO_ERR_EDITOR"},
    {0x00600000u, "QO_ERR_COS_NEGRESPONSE"},
    {0x00700000u, "QO_ERR_ONLINE_REJECT"},
    {0x00800000u, "QO_ERR_SFW"},
    {0x00900000u, "QO_HMI_UTILITIES"},
    {0x00A00000u, "QO_ERR_FILEVIEWER"},
    {0x00C00000u, "QO_ERR_AE"},
    {0x00D00000u, "QO_ERR_HELP"},
    {0x00E00000u, "QO_ERR_STDEDIT_DLG"},
    {0x00F00000u, "QO_ERR_TXTSVC"},
    {0x01000000u, "QO_ERR_NCDDE"},
    {0x01100000u, "QO_ERR_SIM_DIALOG"},
    {0x01200000u, "QO_ERR_SYSMAN"},
    {0x01300000u, "QO_ERR_TM"},
    {0x01400000u, "QO_ERR_DC"},
    {0x01500000u, "QO_ERR_FS"},
    {0x01600000u, "QO_ERR_MA_PA"},
    {0x01700000u, "QO_ERR_CRIA"},
    {0x01800000u, "QO_ERR_MD"},
    {0x01900000u, "QO_ERR_SP"},
    {0x01B00000u, "QO_ERR_TRACE"},
    {0x01C00000u, "QO_ERR_PMLOGIC"},
    {0x01D00000u, "QO_ERR_STEP_EDITOR"},
    {0x01E00000u, "QO_ERR_TRP"},
    {0x01F00000u, "QO_ERR_DRV"},
    {0x02000000u, "QO_ERR_LUMODOS"},
    {0x02100000u, "QO_ERR_GV_WIDGET"},
    {0x02200000u, "QO_ERR_MBS"},
    {0x03000000u, "QO_ERR_NCU"},
    {0x05000000u, "QO_ERR_NCU_ACCESS"},
};

// State 1 is entry 0, so the order here is the numbering.
const char* const s_states[] = {"traceStateReserved",     "traceStateReady",   "traceStateArmed",
                                "traceStateRecording",    "traceStateStopped", "traceStateUnloaded",
                                "traceStateUnloadedData", "traceStateFault"};

} // namespace

QString getTraceStateText(int iState)
{
    if (iState < 1 || iState > int(std::size(s_states)))
        return QStringLiteral("unknown");
    return QString::fromLatin1(s_states[iState - 1]);
}

QString getTraceErrorText(long lCode)
{
    // long can have 64 bits; only the low 32 are compared and printed.
    const uint32_t code = static_cast<uint32_t>(lCode);
    const auto end = std::end(s_errors);
    const auto it = std::lower_bound(std::begin(s_errors), end, code,
                                     [](const QoPekTraceErrorEntry& e, uint32_t c) { return e.code < c; });
    if (it != end && it->code == code)
        return QString::fromLatin1(it->text);
    // For 0x01B12345 without an entry this gives QO_ERR_TRACE(0x1B12345); a code of no known class
    // gives only the part in brackets.
    return getTraceErrorClassText(lCode) + QStringLiteral("(0x%1)").arg(QString::number(code, 16).toUpper());
}

QString getTraceErrorClassText(long lCode)
{
    // Drops the top bit and the low 20: 0x81B00005 becomes 0x01B00000, the same class as without
    // the top bit.
    const uint32_t mask = static_cast<uint32_t>(lCode) & 0x7FF00000u;
    for (const ClassKey& entry : s_classes)
        if (entry.mask == mask)
            return QString::fromLatin1(entry.key);
    return QString();
}

const QoPekTraceErrorEntry* traceErrorTable(int* count)
{
    *count = int(std::size(s_errors));
    return s_errors;
}
