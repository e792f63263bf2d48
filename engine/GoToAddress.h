#pragma once
// Reading the address the user gives to "Go To".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The leading hex digits of the answer's first six characters (as many as
// maxAddress has digits when that is more), kept at most maxAddress; nothing for an empty answer or one that holds no address (reads
// 0 without beginning with "0").
std::optional<std::int32_t> GoToAddress(std::string_view answer, std::int32_t maxAddress);

// The list row that stands for the address: "$" and its address text.
std::string GoToRowText(std::int32_t address);

}  // namespace kestrel
