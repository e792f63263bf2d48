// The merge's message and the reading of the user's answer.
#include "MergeQuestion.h"

#include <algorithm>
#include <cctype>

#include "HexText.h"

namespace kestrel {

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

std::optional<MergeRule> MergeRuleAnswer(std::string_view answer) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!answer.empty() && isSpace(answer.front())) answer.remove_prefix(1);
    while (!answer.empty() && isSpace(answer.back())) answer.remove_suffix(1);
    std::string lower(answer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (lower == "first" || lower == "first wins") return MergeRule::FirstWins;
    if (lower == "last" || lower == "last wins") return MergeRule::LastWins;
    return std::nullopt;
}

}  // namespace kestrel
