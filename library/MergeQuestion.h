#pragma once
// What the user is told and asked before kept corruptions are merged: the
// addresses where two of them disagree, and which of them wins there.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ChangeMerge.h"

namespace kestrel {

// At most this many conflicting addresses are named; the rest are counted.
inline constexpr std::size_t MergeConflictsNamed = 20;

// The conflicts as the message shows them: a line saying how many, then the
// addresses in hexadecimal, MergeConflictsNamed of them at most, then
// "and N more" when there are others. Empty when there are none.
std::string MergeConflictsText(const std::vector<std::uint32_t>& conflicts);

// The question asked after the conflicts, and its choices: the rule at the
// same index, then the one that merges nothing.
inline constexpr const char* MergeRuleQuestion = "Where they disagree, which wins?";
inline const std::vector<std::string> MergeRuleChoices{"&First wins", "&Last wins", "Cancel"};

// The rule of the choice at this index of MergeRuleChoices; none for Cancel.
std::optional<MergeRule> MergeRuleChosen(std::size_t choice);

}  // namespace kestrel
