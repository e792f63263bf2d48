#pragma once
// A campaign: many variants of one pattern run, one per seed, each written to
// its own OUTPUT and, with --exec, played to a target program that may fail
// on it. What a campaign is made of, without running anything: the seeds,
// the variants' names, and the report's lines.
#include <cstdint>
#include <optional>
#include <string>

namespace kestrel::batch {

struct CampaignSeeds {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
};

// --count N from --seed S (or from drawnSeed, which the user is told of), or
// --seed FIRST:LAST. A count that would run past the largest seed is
// refused with the options (SeedsFit), so the seeds never wrap round.
CampaignSeeds SeedsOf(std::optional<std::uint64_t> seed, std::optional<std::uint64_t> seedLast,
                      std::optional<std::uint64_t> count, std::uint64_t drawnSeed);

// OUTPUT for one variant: %n becomes its number (from 1), %s its seed, %% one
// %; any other % stays as typed.
std::string VariantName(const std::string& pattern, std::uint64_t number, std::uint64_t seed);

// True when the pattern holds %n or %s, so that the variants' names differ
// ("%%n" is a % and an n, the same for every variant).
bool NamesEachVariant(const std::string& pattern);

// True when count seeds from first all lie within the seeds there are.
bool SeedsFit(std::uint64_t first, std::uint64_t count);

// The variant's file as the target is given it: a relative name that starts
// with "-" gets "./" before it, so that the target cannot take it for an
// option.
std::string TargetPath(const std::string& variant);

// What became of one variant. A failure is an exit status other than 0, a
// signal, or a time-out; without a target nothing fails.
struct VariantOutcome {
    std::uint64_t seed = 0;
    std::string output;
    std::string sha256;
    bool played = false;
    int exitStatus = 0;
    int signal = 0;
    bool timedOut = false;
    double seconds = 0;
    std::string command;  // the single run that makes the same variant again
    bool failed() const { return played && (timedOut || signal != 0 || exitStatus != 0); }
};

// The report is tab-separated text, one line per variant after a header.
// In a field, a backslash, a tab, a line break and a carriage return are
// written \\, \t, \n and \r, so that every line stays one row.
extern const char* const ReportHeader;
std::string ReportLine(const VariantOutcome& outcome);

}  // namespace kestrel::batch
