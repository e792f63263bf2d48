#pragma once
// The run log: one record per window run in runs.log, in Kestrel's state
// folder. A record is a comment line naming the time, the working file and
// the digest of the base image the run started from, then one kestrel-batch
// command that makes the same bytes from that image:
//
//   # 2026-12-13T15:39:12+01:00 /home/me/roms/GAME.SMC sha256=9f86...
//   kestrel-batch --start 8 --end 80 ... /home/me/roms/GAME.SMC -o /home/me/roms/GAME.run-1.SMC
//
// The log is bounded: past RotateAt bytes it becomes runs.log.1 (replacing the
// older one) and a new runs.log begins.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "RunRecipe.h"

namespace kestrel {

inline constexpr const char* RunLogName = "runs.log";
inline constexpr const char* OldRunLogName = "runs.log.1";
inline constexpr std::uint64_t RunLogRotateAt = 10u * 1024 * 1024;
// More protected addresses than this go to a file of their own beside the
// log, named as --protect @FILE, so that a record stays a usable line.
inline constexpr std::size_t InlineProtectLimit = 40;

// The local time in ISO 8601 with its offset from UTC: 2026-12-13T15:39:12+01:00.
std::string LocalTimeText(std::time_t when);

// The working file's name with ".run-<n>" before its extension (the tail,
// dot included, may be empty): /roms/GAME + .SMC, 3 -> /roms/GAME.run-3.SMC.
std::string RunOutputName(const std::string& fileStem, const std::string& fileTail, unsigned n);

struct RunRecordText {
    std::string workingFile;  // absolute
    std::string when;         // LocalTimeText
    std::string baseDigest;   // SHA-256 of the base image, lower-case hex
    std::string output;       // OUTPUT
    std::string protectFile;  // when set, --protect @protectFile instead of the list
};

// kestrel-batch's words for the recipe (the program's name first).
std::vector<std::string> BatchWords(const RunRecipe& recipe, const RunRecordText& record);

// The record's two lines, each ended by a newline. Control bytes and
// backslashes of the path in the comment are written as \xHH and \\, so the
// comment stays one line; the command quotes every word a shell would read
// otherwise.
std::string RunRecordLines(const RunRecipe& recipe, const RunRecordText& record);

// Protected addresses, one a line, as --protect @FILE reads them.
std::string ProtectFileText(const std::vector<std::int32_t>& addresses);

// Appends records to the log in one folder. Every failure throws; the caller
// decides that a run never fails for its log.
class RunLog {
public:
    explicit RunLog(std::string folder, std::uint64_t rotateAt = RunLogRotateAt);

    // Writes the record of a run on the working file FileStem + FileTail.
    // Picks the first OUTPUT name from the last one used on that isn't taken.
    // Returns the record's text.
    std::string Append(const RunRecipe& recipe, const std::string& fileStem, const std::string& fileTail,
                       const std::string& baseDigest, std::time_t when);

    std::string logPath() const { return folder_ + "/" + RunLogName; }
    std::string oldLogPath() const { return folder_ + "/" + OldRunLogName; }

private:
    std::string NextOutputName(const std::string& fileStem, const std::string& fileTail);
    std::string WriteProtectFile(const std::vector<std::int32_t>& addresses, std::time_t when);
    void RotateIfFull(std::uint64_t adding);
    void AppendToLog(const std::string& text);

    std::string folder_;
    std::uint64_t rotateAt_;
    unsigned nextRun_ = 1;
};

}  // namespace kestrel
