#pragma once
// Whole transfers at an offset of an open file, carried on past interrupted
// or partial system calls.
#include <cstdint>

namespace kestrel {

// Reads up to count bytes; returns how many the file held from offset on, or
// -1 with errno set.
std::int64_t ReadUpTo(int fd, std::uint8_t* bytes, std::int64_t count, std::int64_t offset);
// Writes all count bytes; false with errno set.
bool WriteAll(int fd, const std::uint8_t* bytes, std::int64_t count, std::int64_t offset);

}  // namespace kestrel
