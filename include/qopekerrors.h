#pragma once
// Error codes are 32-bit values held sign-extended in a long, so that
// "negative means failure" and the 0x800003ff mask mean on a 64-bit build
// what they meant on the original 32-bit platform.

#include <cstdint>

constexpr long qopekErrorCode(uint32_t code)
{
    return static_cast<long>(static_cast<int32_t>(code));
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
