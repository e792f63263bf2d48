#pragma once
// Two or more corruptions of one base image made into one: where only one of
// them changes a byte, its change is taken; where two of them change it to
// different bytes, they conflict, and the user's rule decides which wins.
#include <cstdint>
#include <span>
#include <vector>

namespace kestrel {

enum class MergeRule {
    FirstWins,  // the first corruption, in the order given, that changes the byte
    LastWins,   // the last one
};

// The addresses, rising, where two of the changed images differ from the
// base and from each other. Every image must have the base's size (Failure
// otherwise).
std::vector<std::uint32_t> MergeConflicts(std::span<const std::uint8_t> base,
                                          std::span<const std::span<const std::uint8_t>> changed);

// The base with every change of every image, conflicts decided by rule.
std::vector<std::uint8_t> MergedImage(std::span<const std::uint8_t> base,
                                      std::span<const std::span<const std::uint8_t>> changed, MergeRule rule);

}  // namespace kestrel
