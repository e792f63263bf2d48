#pragma once
// What the user is told and asked before kept corruptions are merged: the
// addresses where two of them disagree, then which of them wins there.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ChangeMerge.h"

namespace kestrel {

// At most this many conflicting addresses are named; the rest are counted.
inline constexpr std::size_t MergeConflictsNamed = 20;

// The conflicts as the message shows them: a line saying how many, then the
// addresses in hexadecimal, MergeConflictsNamed of them at most, then
// "and N more" when there are others. Empty when there are none.
std::string MergeConflictsText(const std::vector<std::uint32_t>& conflicts);

inline constexpr const char* MergeRuleQuestion = "Where they disagree, which wins? Type first or last.";

// The rule the user's answer names ("first", "first wins", "last",
// "last wins", in any case, spaces around ignored); none for an empty
// (cancelled) or any other answer.
std::optional<MergeRule> MergeRuleAnswer(std::string_view answer);

}  // namespace kestrel
