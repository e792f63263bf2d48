#pragma once
// The narrowing log, narrowings.log in Kestrel's state folder: one line for
// each step of a narrowing in the Workbench, so that a narrowing can be
// repeated after Kestrel has closed: the same seed with the same answers on
// the same changes tries the same halves. Tab-separated, in this order:
//
//   2026-12-13T15:39:12+01:00  sha256=9f86…  seed=1234  yes  16 changes left
//
// the local time, the SHA-256 of the base image, the seed, the step (start,
// yes, no, undo or stop) and where the narrowing then stands ("N changes
// left", or "found" and the address of the one change).
#include <cstdint>
#include <ctime>
#include <string>

namespace kestrel {

inline constexpr const char* NarrowingLogName = "narrowings.log";

struct NarrowingStep {
    std::time_t when = 0;
    std::string baseSha256;  // lower-case hex
    std::uint64_t seed = 0;
    std::string step;
    std::string standing;
};

// The step's line, newline included.
std::string NarrowingLogLine(const NarrowingStep& step);

// Appends the line to narrowings.log in folder, as the play log is appended
// to. Throws Failure; a line is written whole or not at all.
void AppendNarrowingLine(const std::string& folder, const std::string& line);

}  // namespace kestrel
