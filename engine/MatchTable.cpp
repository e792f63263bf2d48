#include "MatchTable.h"

#include <algorithm>

#include "AddressText.h"
#include "Failure.h"

namespace kestrel {

namespace {
constexpr std::size_t EmptyTableSize = 12;
}  // namespace

void MatchTable::Reset() { records.assign(EmptyTableSize, MatchRecord{}); }

void MatchTable::ReserveForLargestRun() { records.reserve(MaxRecordedMatches); }

ExclusionList MatchTable::TakeExclusionList() const {
    ExclusionList list;
    for (const MatchRecord& record : records) {
        if (record.Protected == False) continue;
        list.entries.push_back(AddressText(record.Address));
        // The set answers the run's question for each occurrence without
        // walking the list again, by the address's own value.
        list.set_.insert(record.Address);
    }
    // The placeholder of an empty list is only text: in a file over 16 MiB
    // FFFFFF is a real address that nothing protected.
    if (list.entries.empty()) list.entries.push_back("FFFFFF");
    return list;
}

void ExclusionList::LeaveAlone(const std::vector<ByteRegion>& regions, bool oneByte) {
    for (const ByteRegion& region : regions)
        for (std::int64_t address = std::max<std::int64_t>(region.first - (oneByte ? 0 : 1), 0); address <= region.last;
             ++address)
            set_.insert(static_cast<std::int32_t>(address));
}

void MatchTable::Record(std::int32_t k, std::int32_t address, std::int32_t value) {
    if (k < 1 || k > MaxRecordedMatches) return;
    records.resize(static_cast<std::size_t>(k));
    records[static_cast<std::size_t>(k - 1)] = MatchRecord{address, value, False};
}

void MatchTable::Pad() {
    if (records.size() < EmptyTableSize) records.resize(EmptyTableSize);
}

void MatchTable::SetProtection(std::int32_t index, std::int16_t flag) {
    if (index < 0 || index > UpperBound()) throw Failure::outOfRange();
    records[static_cast<std::size_t>(index)].Protected = flag;
}

void MatchTable::ReverseSelection() {
    for (MatchRecord& record : records) record.Protected = record.Protected == True ? False : True;
}

void MatchTable::ShrinkToOne() { records.resize(1); }

double MatchTable::ScrollerExtentAfterRun(bool listing) const {
    if (!listing) return 1;
    return std::max(UpperBound() - 10, 1);
}

}  // namespace kestrel
