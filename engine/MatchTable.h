#pragma once
// The records of a run's replacements (Matches) and the protection they
// carry into the next search run (the exclusion list).
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "ByteRegion.h"

namespace kestrel {

// The 16-bit truth values of check marks and Protected.
inline constexpr std::int16_t True = -1;
inline constexpr std::int16_t False = 0;

struct MatchRecord {
    std::int32_t Address = 0;
    std::int32_t Value = 0;
    std::int16_t Protected = 0;  // True = -1, False = 0
    bool operator==(const MatchRecord&) const = default;
};

inline constexpr std::int32_t MaxRecordedMatches = 99999;

class ExclusionList {
public:
    // The protected addresses' texts in record order (six digits up to FFFFFF,
    // all digits above); "FFFFFF" alone when none, which excludes nothing.
    std::vector<std::string> entries;
    bool IsExcluded(std::int32_t address) const { return set_.contains(address); }
    // Also excludes every occurrence that would write a byte of these
    // regions (0-based): those beginning in one, and in two-byte mode those
    // just before one. The entries stay the protected records' own.
    void LeaveAlone(const std::vector<ByteRegion>& regions, bool oneByte);

private:
    friend class MatchTable;
    std::unordered_set<std::int32_t> set_;  // built once per run
};

class MatchTable {
public:
    MatchTable() { Reset(); }

    std::vector<MatchRecord> records;  // indices 0 to U

    std::int32_t UpperBound() const { return static_cast<std::int32_t>(records.size()) - 1; }
    // 12 empty records, whatever was held before.
    void Reset();
    // Room for the most records a run keeps, taken once for the session, so
    // that no run grows the table record by record.
    void ReserveForLargestRun();
    ExclusionList TakeExclusionList() const;
    // k counts replacements from 1; only the first 99,999 are kept.
    void Record(std::int32_t k, std::int32_t address, std::int32_t value);
    // At least 12 records, the added ones empty.
    void Pad();
    void SetProtection(std::int32_t index, std::int16_t flag);
    // Every record, empty ones included: True becomes False, anything else True.
    void ReverseSelection();
    // What the window's unload leaves: one record.
    void ShrinkToOne();
    // The drawn scroller's scale height after a run.
    double ScrollerExtentAfterRun(bool listing) const;
};

}  // namespace kestrel
