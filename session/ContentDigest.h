#pragma once
// A digest that tells one file content from another: 128-bit XXH3, as 32
// lower-case hex digits. It only has to notice accidental change and damage,
// and it runs on every write of the working file, where a cryptographic hash
// of a large image would cost more than the write itself.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrel {

// Bytes in memory and the same bytes in a file have the same digest.
std::string ContentDigest(const std::uint8_t* bytes, std::size_t count);

// The digest of a whole open file, read from its first byte; empty when it
// cannot be read.
std::string FileContentDigest(int fd);

}  // namespace kestrel
