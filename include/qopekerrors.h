#pragma once
// Error codes are 32-bit values. A long holds each sign-extended from its 32
// bits, so that a code with the top bit set is negative ("negative means
// failure") and the 0x800003ff mask keeps the sign and the low ten bits,
// whatever the width of long.

#include <cstdint>

// A 32-bit value sign-extended into a long: codes, handles and the other
// 32-bit values of the platform that the library holds in a long.
constexpr long qopekSignExtended(uint32_t value)
{
    return static_cast<long>(static_cast<int32_t>(value));
}

constexpr long qopekErrorCode(uint32_t code)
{
    return qopekSignExtended(code);
}

// The code with only the bits the callers compare: sign bit and the low ten bits.
constexpr long qopekMaskedCode(long code)
{
    return qopekErrorCode(static_cast<uint32_t>(code) & 0x800003ffu);
}

constexpr long QOPEK_ERR_INPUT_FILE_MISSING = qopekErrorCode(0x8310080au);
constexpr long QOPEK_ERR_FILE_NOT_READABLE = qopekErrorCode(0x83100901u);
// A file the library writes could not be written completely; the previous one stays.
constexpr long QOPEK_ERR_FILE_NOT_WRITABLE = qopekErrorCode(0x83100902u);
constexpr long QOPEK_ERR_SESSION_MISMATCH_ONLINE = qopekErrorCode(0x83100905u);
constexpr long QOPEK_ERR_SESSION_MISMATCH_OFFLINE = qopekErrorCode(0x83100909u);
constexpr long QOPEK_ERR_NOT_A_TEMPLATE = qopekErrorCode(0x83100907u);
constexpr long QOPEK_ERR_GENERATOR_BUSY = qopekErrorCode(0x83100801u);
