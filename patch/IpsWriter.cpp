// Writing IPS: stretches of changes, each split into literal and RLE records.
#include <algorithm>
#include <cstdio>
#include <string>

#include "CountText.h"
#include "IpsPatch.h"
#include "PatchErrors.h"
#include "PatchWriting.h"

namespace kestrel::patch {

namespace {

constexpr std::size_t LongestRecord = 0xFFFF;
constexpr std::size_t RecordHead = 5;  // offset and length
constexpr std::size_t RleRecord = 8;   // offset, 0, run length, byte
// Unchanged bytes between two changes that still go into one record: up to
// four of them cost less than the five bytes of a new record's head.
constexpr std::size_t MergedGap = RecordHead - 1;

std::string Hex(std::size_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%zX", value);
    return text;
}

class IpsWriter {
public:
    IpsWriter(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target)
        : source_(source), target_(target) {
        patch_ = {'P', 'A', 'T', 'C', 'H'};
    }

    std::vector<std::uint8_t> write() {
        if (target_.size() < source_.size())
            throw PatchNotWritable("IPS cannot make a file shorter (the result has " + BytesText(target_.size()) +
                                   ", the original " + std::to_string(source_.size()) + "); write BPS instead");
        const std::size_t size = target_.size();
        for (std::size_t at = 0; at < size;) {
            if (!changed(at)) {
                ++at;
                continue;
            }
            if (at >= IpsReach)
                throw PatchNotWritable("IPS reaches only the first 16 MiB, and the change at " + Hex(at) +
                                       " lies past it; write BPS instead");
            std::size_t last = at;
            for (std::size_t next = at + 1; next < size && next < IpsReach && next <= last + MergedGap + 1; ++next)
                if (changed(next)) last = next;
            writeStretch(at, last);
            at = last + 1;
        }
        patch_.insert(patch_.end(), {'E', 'O', 'F'});
        return std::move(patch_);
    }

private:
    bool changed(std::size_t at) const { return at >= source_.size() || target_[at] != source_[at]; }

    // [first, last]: literal records, and RLE records for the runs of one
    // byte that make the patch shorter.
    void writeStretch(std::size_t first, std::size_t last) {
        std::size_t literalFrom = first;
        for (std::size_t at = first; at <= last;) {
            const std::uint8_t value = target_[at];
            std::size_t run = 1;
            while (at + run <= last && run < LongestRecord && target_[at + run] == value) ++run;
            // An RLE record in place of the run's bytes, and the head of the
            // literal record that must then start after it.
            const bool literalBefore = at > literalFrom;
            const bool literalAfter = at + run <= last;
            if (run > RleRecord - RecordHead + (literalBefore ? RecordHead : 0) + (literalAfter ? RecordHead : 0)) {
                writeLiteral(literalFrom, at - literalFrom);
                writeRecord(at, run, true);
                literalFrom = at + run;
            }
            at += run;
        }
        writeLiteral(literalFrom, last + 1 - literalFrom);
    }

    void writeLiteral(std::size_t at, std::size_t length) {
        while (length > 0) {
            const std::size_t piece = std::min(length, LongestRecord);
            writeRecord(at, piece, false);
            at += piece;
            length -= piece;
        }
    }

    // A record at the end marker's offset would end the patch for a reader:
    // it starts a byte earlier instead, as two bytes of its own.
    void writeRecord(std::size_t at, std::size_t length, bool repeated) {
        if (at == IpsEndMarker) {
            AppendBigEndian(patch_, static_cast<std::uint32_t>(at - 1), 3);
            AppendBigEndian(patch_, 2, 2);
            patch_.push_back(target_[at - 1]);
            patch_.push_back(target_[at]);
            if (--length == 0) return;
            ++at;
        }
        AppendBigEndian(patch_, static_cast<std::uint32_t>(at), 3);
        if (repeated) {
            AppendBigEndian(patch_, 0, 2);
            AppendBigEndian(patch_, static_cast<std::uint32_t>(length), 2);
            patch_.push_back(target_[at]);
        } else {
            AppendBigEndian(patch_, static_cast<std::uint32_t>(length), 2);
            patch_.insert(patch_.end(), target_.begin() + static_cast<std::ptrdiff_t>(at),
                          target_.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
    }

    std::span<const std::uint8_t> source_;
    std::span<const std::uint8_t> target_;
    std::vector<std::uint8_t> patch_;
};

}  // namespace

std::vector<std::uint8_t> WriteIpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
    return IpsWriter(source, target).write();
}

}  // namespace kestrel::patch
