#pragma once
// Texts of the trace service's session states and result codes, for the
// trace lines and the error details of a failed trace start.

#include "../foundation/qopekinternal_p.h"

#include <QString>

#include <cstdint>

struct QoPekTraceErrorEntry
{
    uint32_t code;
    const char* text;
};

// The name of a session state, "unknown" outside 1 to 8.
QOPEKLOGIC_INTERNAL QString getTraceStateText(int iState);
// The table's text of a code; else the class key and "(0x<CODE>)".
QOPEKLOGIC_INTERNAL QString getTraceErrorText(long lCode);
// The key of the code's class (the code masked with 0x7FF00000); empty when it has none.
QOPEKLOGIC_INTERNAL QString getTraceErrorClassText(long lCode);

// The whole table, sorted by code, for its checks.
QOPEKLOGIC_INTERNAL const QoPekTraceErrorEntry* traceErrorTable(int* count);
