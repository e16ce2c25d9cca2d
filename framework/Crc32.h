#pragma once
#include <cstddef>
#include <cstdint>

// The CRC-32 of zlib and ZIP; length (size_t)-1 means up to the terminating NUL.
uint32_t Crc32(const void* bytes, size_t length);
