/*
 * Computes a buffer's CRC by feeding it to zlib's running crc32 in chunks of at most 0x40000000
 * bytes, each call continuing from the last result.
 */
#include "framework/Crc32.h"

#include <zlib.h>

#include <cstring>

uint32_t Crc32(const void* bytes, size_t length) {
    if (length == static_cast<size_t>(-1)) length = std::strlen(static_cast<const char*>(bytes));
    // Starting value 0, which is also the result for an empty input.
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* p = static_cast<const Bytef*>(bytes);
    while (length > 0) {  // zlib takes 32-bit lengths
        uInt chunk = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        crc = crc32(crc, p, chunk);
        p += chunk;
        length -= chunk;
    }
    return static_cast<uint32_t>(crc);
}
