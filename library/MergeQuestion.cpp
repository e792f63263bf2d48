// The merge's message and the rule the user's choice names.
#include "MergeQuestion.h"

#include <algorithm>

#include "HexText.h"

namespace kestrel {

// With 25 conflicts the text is "They disagree at 25 addresses:", a line break, the first 20
// addresses in the given order joined by ", ", then a line "and 5 more". With 20 or fewer, no
// "more" line follows.
std::string MergeConflictsText(const std::vector<std::uint32_t>& conflicts) {
    if (conflicts.empty()) return {};
    std::string text = conflicts.size() == 1
                           ? std::string("They disagree at 1 address:")
                           : "They disagree at " + DecimalText(static_cast<std::int64_t>(conflicts.size())) +
                                 " addresses:";
    const std::size_t named = std::min(conflicts.size(), MergeConflictsNamed);
    for (std::size_t i = 0; i < named; ++i) {
        text += (i == 0 ? "\n" : ", ") + HexText(static_cast<std::int32_t>(conflicts[i]));
    }
    if (conflicts.size() > named) {
        text += "\nand " + DecimalText(static_cast<std::int64_t>(conflicts.size() - named)) + " more";
    }
    return text;
}

// Indices 0 and 1 follow MergeRuleChoices; Cancel's index 2, or any larger one, gives none.
std::optional<MergeRule> MergeRuleChosen(std::size_t choice) {
    if (choice == 0) return MergeRule::FirstWins;
    if (choice == 1) return MergeRule::LastWins;
    return std::nullopt;
}

}  // namespace kestrel
