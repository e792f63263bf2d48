#pragma once
// A number of things as a message says it, "1 byte" or "2 bytes", so that
// no message tells of "1 bytes".
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// The count, a space, then one or many.
std::string CountText(std::uint64_t count, std::string_view one, std::string_view many);

inline std::string BytesText(std::uint64_t count) { return CountText(count, "byte", "bytes"); }

}  // namespace kestrel
