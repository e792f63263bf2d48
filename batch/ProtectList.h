#pragma once
// The addresses of --protect: written out as HEX[,HEX...], or kept in a file
// named as @FILE, one address a line, for lists too long for a command line.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::batch {

// Addresses are 1 to 8 hexadecimal digits, up to the largest address an
// image can have. Throws UsageError for a malformed list or line, FileError
// for a file that cannot be read.
std::vector<std::int32_t> ProtectedAddresses(const std::string& value);

}  // namespace kestrel::batch
