#pragma once
// The two small files that go with a recovery copy, as text a person can read:
// the record (which working file, its size, the original's digest, the name of
// the copy, and when that original was taken) and the list of digests of what Kestrel last wrote over the
// working file. Each ends in a check line, so a file cut short or damaged
// reads as absent, never as something else.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrel {

struct RecoveryRecord {
    std::int64_t pid = 0;
    std::string workingFile;  // absolute path
    std::uint64_t size = 0;
    std::string originalDigest;
    std::string copyName;  // the copy's file name beside the record
    // The working file's identity when the original was taken, so that the
    // file is found under another name too. Both 0 in records that predate them.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // When this record's original was taken (nanoseconds since the epoch) and
    // which copy of the session it is (1, then one more at each new original):
    // of two leftovers for one file, the later one is undone first. Both 0 in
    // records that predate them; the record file's own time stands in then.
    std::int64_t takenAt = 0;
    std::uint64_t sequence = 0;

    bool operator==(const RecoveryRecord&) const = default;
};

std::string EncodeRecord(const RecoveryRecord& record);
std::optional<RecoveryRecord> DecodeRecord(const std::string& text);
// The working file's path from a record that does not pass its check, when
// its line is still there: enough to name the file in a message, never to
// write anything.
std::optional<std::string> WorkingFileOfDamagedRecord(const std::string& text);

// The digests of the last writes over the working file, oldest first.
std::string EncodeWrittenDigests(const std::vector<std::string>& digests);
std::optional<std::vector<std::string>> DecodeWrittenDigests(const std::string& text);

}  // namespace kestrel
