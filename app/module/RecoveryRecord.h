#pragma once
// The two small files that go with a recovery copy, as text a person can read:
// the record (which working file, its size, the original's digest, the name of
// the copy) and the list of digests of what Kestrel last wrote over the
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

    bool operator==(const RecoveryRecord&) const = default;
};

std::string EncodeRecord(const RecoveryRecord& record);
std::optional<RecoveryRecord> DecodeRecord(const std::string& text);

// The digests of the last writes over the working file, oldest first.
std::string EncodeWrittenDigests(const std::vector<std::string>& digests);
std::optional<std::vector<std::string>> DecodeWrittenDigests(const std::string& text);

}  // namespace kestrel
