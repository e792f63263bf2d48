#include "Campaign.h"

#include <cstdio>
#include <limits>
#include <string_view>

namespace kestrel::batch {

CampaignSeeds SeedsOf(std::optional<std::uint64_t> seed, std::optional<std::uint64_t> seedLast,
                      std::optional<std::uint64_t> count, std::uint64_t drawnSeed) {
    if (seedLast) return {*seed, *seedLast - *seed + 1};
    return {seed ? *seed : drawnSeed, count ? *count : 1};
}

bool SeedsFit(std::uint64_t first, std::uint64_t count) {
    return count == 0 || first <= std::numeric_limits<std::uint64_t>::max() - (count - 1);
}

namespace {

// Calls each(piece) for the pattern's pieces in order: "%n", "%s", "%%",
// or a single character that stands for itself.
template <typename Each>
void ForEachPiece(const std::string& pattern, Each each) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const char next = pattern[i + 1];
            if (next == 'n' || next == 's' || next == '%') {
                each(std::string_view(pattern).substr(i, 2));
                ++i;
                continue;
            }
        }
        each(std::string_view(pattern).substr(i, 1));
    }
}

}  // namespace

std::string VariantName(const std::string& pattern, std::uint64_t number, std::uint64_t seed) {
    std::string name;
    ForEachPiece(pattern, [&](std::string_view piece) {
        if (piece == "%n")
            name += std::to_string(number);
        else if (piece == "%s")
            name += std::to_string(seed);
        else
            name += piece == "%%" ? std::string_view("%") : piece;
    });
    return name;
}

bool NamesEachVariant(const std::string& pattern) {
    bool named = false;
    ForEachPiece(pattern, [&](std::string_view piece) { named = named || piece == "%n" || piece == "%s"; });
    return named;
}

std::string TargetPath(const std::string& variant) {
    return variant.starts_with('-') ? "./" + variant : variant;
}

const char* const ReportHeader = "seed\toutput\tsha256\texit_status\tsignal\tseconds\tcommand\n";

namespace {

std::string Field(const std::string& text) {
    std::string field;
    for (const char c : text) {
        switch (c) {
        case '\\': field += "\\\\"; break;
        case '\t': field += "\\t"; break;
        case '\n': field += "\\n"; break;
        case '\r': field += "\\r"; break;
        default: field += c;
        }
    }
    return field;
}

}  // namespace

std::string ReportLine(const VariantOutcome& outcome) {
    // Without a target the status columns stay empty; a time-out reads
    // "timeout" where the status would be.
    std::string status;
    if (outcome.played) status = outcome.timedOut ? "timeout" : outcome.signal != 0 ? "" : std::to_string(outcome.exitStatus);
    const std::string signal = outcome.played && outcome.signal != 0 ? std::to_string(outcome.signal) : "";
    char seconds[32] = "";
    if (outcome.played) std::snprintf(seconds, sizeof seconds, "%.3f", outcome.seconds);
    return std::to_string(outcome.seed) + "\t" + Field(outcome.output) + "\t" + outcome.sha256 + "\t" + status + "\t" +
           signal + "\t" + seconds + "\t" + Field(outcome.command) + "\n";
}

}  // namespace kestrel::batch
