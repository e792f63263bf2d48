#pragma once
// The side file of a kept corruption: what the patch beside it cannot say
// about itself. A small JSON object with a format version, read back with a
// clear reason for every field that is missing or wrong.
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrel {

// The version this Kestrel writes and the only one it reads.
inline constexpr int KeptCorruptionFormatVersion = 1;

struct KeptCorruptionRecord {
    std::string name;             // shown in the list; the user may change it; never empty
    std::string baseSha256;       // of the base image the patch applies to, 64 lower-case hex digits
    std::string kept;             // when it was kept, as the run log writes a time
    std::string batchCommand;     // the run's kestrel-batch command; empty when there was none
    std::string lastPlayOutcome;  // how the last play ended; empty when never played
    friend bool operator==(const KeptCorruptionRecord&, const KeptCorruptionRecord&) = default;
};

// A side file that cannot be read, or a kept corruption that is not whole.
class KeptCorruptionUnreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The side file's text (UTF-8 JSON). The two optional fields are left out
// when empty.
std::string KeptCorruptionJson(const KeptCorruptionRecord& record);

// The record in a side file's text. Throws KeptCorruptionUnreadable naming
// the field and what is wrong with it. Fields this version does not know
// are passed over.
KeptCorruptionRecord ReadKeptCorruptionJson(std::string_view text);

}  // namespace kestrel
