#pragma once
// Originals Kestrel would otherwise lose for good are kept in the state
// folder's "kept" folder until the user removes them: the original as loaded,
// before "&Save", "&Open" or a saved hex edit gives it up, and (by the
// start-up) an original that could not simply be put back after a crash.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace kestrel {

// "kept" in the state folder; empty when there is no state folder.
std::string KeptOriginalsFolderPath();

// The name an original of workingFile gets when kept at the time when:
// <name>.original-<date>-<time><extension> (local time), with "-n" after the
// time for the n-th of the same second (n > 1). "unknown" stands for the name
// when workingFile has none.
std::string KeptOriginalName(const std::string& workingFile, std::time_t when, int n);

// Makes the kept folder, private to the user, when it is missing. Throws
// Failure (the system's words) when it cannot be made or is not a folder.
void MakeKeptFolder(const std::string& keptFolder);

// A regular file directly in keptFolder that holds exactly these bytes (the
// same size and digest); empty when there is none.
std::string KeptCopyOf(const std::uint8_t* bytes, std::size_t count, const std::string& keptFolder);

// Keeps bytes, the original of workingFile, in keptFolder under a name of
// KeptOriginalName that nothing holds yet, written durably and readable by
// the user alone; content that the folder already holds is not written
// again. Returns the file that holds it. Throws Failure (the system's words)
// when it cannot be written; nothing is left behind then.
std::string KeepOriginal(const std::uint8_t* bytes, std::size_t count, const std::string& keptFolder,
                         const std::string& workingFile, std::time_t when);

// The one line shown when the original could not be kept and the step that
// would have given it up is therefore not taken.
std::string OriginalNotKeptMessage(const std::string& keptFolder, const std::string& reason);
inline constexpr const char* OriginalNotKeptTitle = "Kestrel: Original Not Kept";

}  // namespace kestrel
