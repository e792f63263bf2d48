#pragma once
// The one line Kestrel shows when a chosen file cannot be opened (it is
// empty, too big, unreadable, or another Kestrel holds it). Nothing was
// loaded, so nothing was repaired either: the user is simply back at the
// chooser.
#include <cstdint>
#include <string>

#include "Failure.h"

namespace kestrel {

inline constexpr const char* CannotOpenTitle = "Cannot Open";
inline constexpr const char* HeldByAnotherKestrel = "another Kestrel has it open";

// "Kestrel cannot open "PATH": WHY."
std::string CannotOpenText(const std::string& path, const std::string& why);

// Why the load stopped before the base image existed, in plain words where
// Kestrel knows better than the system; maxAddress is the load's (−1 for an
// empty file).
std::string WhyNotLoaded(const Failure& failure, std::int32_t maxAddress);

}  // namespace kestrel
