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

// A write over the working file that has begun and not yet ended: what it
// writes and what the file was as it began. A process killed in the middle
// of it leaves a file that holds neither the old bytes nor the new; with this
// the next start still knows it for Kestrel's own.
struct WriteUnderWay {
    std::string digest;            // of the bytes being written
    std::uint64_t size = 0;        // how many
    std::uint64_t sizeBefore = 0;  // the working file's size as the write began
    std::uint64_t device = 0;      // the working file's identity then
    std::uint64_t inode = 0;
    std::int64_t begunAt = 0;  // nanoseconds since the epoch, by the clock that stamps files

    bool operator==(const WriteUnderWay&) const = default;
};

// The digests of the last writes over the working file, oldest first, and
// the write under way, if any.
struct LastWrites {
    std::vector<std::string> digests;
    std::optional<WriteUnderWay> underWay;

    bool operator==(const LastWrites&) const = default;
};

std::string EncodeLastWrites(const LastWrites& writes);
std::optional<LastWrites> DecodeLastWrites(const std::string& text);

}  // namespace kestrel
