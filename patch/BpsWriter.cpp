// Writing BPS from the front of the target to its end.
#include <cstring>
#include <string>

#include "BpsPatch.h"
#include "Crc32.h"
#include "PatchErrors.h"
#include "PatchSizes.h"
#include "PatchWriting.h"

namespace kestrel::patch {

namespace {

enum Action : std::uint64_t { SourceRead = 0, TargetRead = 1, TargetCopy = 3 };

// A run this long of one byte costs less as the byte and a TargetCopy (its
// action, its offset and the next TargetRead's action, a few bytes) than
// as literal bytes.
constexpr std::size_t RepeatWorthCopying = 8;

// The first index from `from` on where a and b differ, up to `end`; a word
// at a time, as most of an image is unchanged.
std::size_t FirstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t from, std::size_t end) {
    while (from + 8 <= end) {
        std::uint64_t x, y;
        std::memcpy(&x, a + from, 8);
        std::memcpy(&y, b + from, 8);
        if (x != y) break;
        from += 8;
    }
    while (from < end && a[from] == b[from]) ++from;
    return from;
}

class BpsWriter {
public:
    BpsWriter(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) : source_(source), target_(target) {}

    std::vector<std::uint8_t> write(std::string_view metadata) {
        if (metadata.size() > LargestBpsMetadata)
            throw PatchNotWritable("the metadata has " + std::to_string(metadata.size()) + " bytes, more than the " +
                                   std::to_string(LargestBpsMetadata) + " a BPS patch may carry");
        patch_ = {'B', 'P', 'S', '1'};
        AppendNumber(patch_, source_.size());
        AppendNumber(patch_, target_.size());
        AppendNumber(patch_, metadata.size());
        patch_.insert(patch_.end(), metadata.begin(), metadata.end());

        const std::size_t size = target_.size();
        const std::size_t common = std::min(size, source_.size());
        std::size_t literalFrom = 0;
        for (std::size_t at = 0; at < size;) {
            if (at < common && target_[at] == source_[at]) {
                const std::size_t end = FirstDifference(target_.data(), source_.data(), at, common);
                writeLiteral(literalFrom, at);
                writeAction(SourceRead, end - at);
                at = literalFrom = end;
                continue;
            }
            std::size_t run = 1;
            while (at + run < size && target_[at + run] == target_[at]) ++run;
            if (run >= RepeatWorthCopying) {
                // The byte itself, then a copy of it that overlaps itself.
                writeLiteral(literalFrom, at + 1);
                writeAction(TargetCopy, run - 1);
                const auto distance = static_cast<std::int64_t>(at) - static_cast<std::int64_t>(targetCopyFrom_);
                AppendNumber(patch_, static_cast<std::uint64_t>(distance < 0 ? -distance : distance) << 1 |
                                         (distance < 0 ? 1u : 0u));
                targetCopyFrom_ = at + run - 1;
                at = literalFrom = at + run;
                continue;
            }
            at += run;
        }
        writeLiteral(literalFrom, size);

        AppendLittleEndian32(patch_, Crc32(source_));
        AppendLittleEndian32(patch_, Crc32(target_));
        AppendLittleEndian32(patch_, Crc32(patch_));
        return std::move(patch_);
    }

private:
    void writeAction(Action action, std::size_t length) { AppendNumber(patch_, (std::uint64_t{length} - 1) << 2 | action); }

    void writeLiteral(std::size_t from, std::size_t end) {
        if (end <= from) return;
        writeAction(TargetRead, end - from);
        patch_.insert(patch_.end(), target_.begin() + static_cast<std::ptrdiff_t>(from),
                      target_.begin() + static_cast<std::ptrdiff_t>(end));
    }

    std::span<const std::uint8_t> source_;
    std::span<const std::uint8_t> target_;
    std::vector<std::uint8_t> patch_;
    std::size_t targetCopyFrom_ = 0;  // where the next TargetCopy's offset counts from
};

}  // namespace

std::vector<std::uint8_t> WriteBpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                                        std::string_view metadata) {
    return BpsWriter(source, target).write(metadata);
}

}  // namespace kestrel::patch
