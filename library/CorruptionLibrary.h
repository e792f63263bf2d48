#pragma once
// The kept corruptions: a folder "corruptions" in the state folder, apart
// from "kept" (kept originals). Each corruption is two files of one stem, a
// BPS patch of its changes (<stem>.bps) and its side file (<stem>.json),
// both written durably, the patch first: a side file stands only beside a
// whole patch, and a patch alone is a keep that did not finish.
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "KeptCorruptionRecord.h"

namespace kestrel {

inline constexpr const char* CorruptionsFolderName = "corruptions";

// "corruptions" in the state folder; empty when there is no state folder.
std::string CorruptionsFolderPath(const std::string& stateFolder);

struct KeptCorruption {
    std::string patchPath;
    std::string recordPath;
    KeptCorruptionRecord record;
};

// The name a corruption of workingFile kept at the time when gets until the
// user gives it another: the file's name and the local time,
// "GAME.SMC 2026-12-13 15:39:12".
std::string DefaultCorruptionName(const std::string& workingFile, std::time_t when);

// Keeps the changes that make working from base in folder (made, private to
// the user, when missing; its parent must exist). The record's name,
// command and play outcome are the caller's (an empty name becomes
// DefaultCorruptionName); its base digest and time are taken here. The stem
// is <working file's name>.corruption-<date>-<time>, with "-n" for the n-th of
// one second. Throws Failure (the system's words) when a file cannot be
// written; nothing is left behind then.
KeptCorruption KeepCorruption(const std::string& folder, std::span<const std::uint8_t> base,
                              std::span<const std::uint8_t> working, KeptCorruptionRecord record,
                              const std::string& workingFile, std::time_t when);

// The kept corruption whose side file is at recordPath. Throws
// KeptCorruptionUnreadable, its text beginning with the file's path, when
// the side file cannot be read or is malformed, or its patch is missing.
KeptCorruption ReadKeptCorruption(const std::string& recordPath);

struct KeptCorruptionListing {
    std::vector<KeptCorruption> kept;  // those for the base image, oldest first
    std::vector<std::string> unreadable;  // why each unreadable one could not be read
};

// The corruptions kept in folder for the base image with this SHA-256. A
// folder that does not exist holds none; one that cannot be read throws
// Failure.
KeptCorruptionListing ListKeptCorruptions(const std::string& folder, const std::string& baseSha256);

// Gives the corruption a new name, written durably into its side file.
// Throws Failure for an empty name or when the side file cannot be written.
void RenameKeptCorruption(KeptCorruption& corruption, const std::string& name);

// Removes both files, the side file first, so that the corruption leaves the
// list whole even when the patch cannot be removed. Throws Failure when
// either cannot be removed (a patch that is gone already is no failure).
void DeleteKeptCorruption(const KeptCorruption& corruption);

// The image the corruption makes of base: the base with its changes. Throws
// Failure when the patch cannot be read and patch::PatchRefused when it does
// not apply to base (another file, or a damaged patch).
std::vector<std::uint8_t> ApplyKeptCorruption(const KeptCorruption& corruption, std::span<const std::uint8_t> base);

}  // namespace kestrel
