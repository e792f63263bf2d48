// Reading IPS: every record checked and the result's size known before the
// image is made.
#include <algorithm>
#include <cstring>
#include <string>

#include "CountText.h"
#include "ImageMemory.h"
#include "IpsPatch.h"
#include "PatchCursor.h"
#include "PatchErrors.h"

namespace kestrel::patch {

namespace {

// One record, kept until every record has been checked. A literal record keeps only the position
// of its bytes in the patch, and they are copied from there once the image is made.
struct IpsRecord {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    bool repeated = false;
    std::uint8_t value = 0;         // the repeated byte
    std::size_t dataAt = 0;         // where a literal record's bytes stand in the patch
};

constexpr std::uint8_t Header[] = {'P', 'A', 'T', 'C', 'H'};

}  // namespace

AppliedPatch ApplyIpsPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                           std::uint64_t largestTarget) {
    if (patch.empty()) throw PatchRefused(0, "the patch is empty");
    PatchCursor cursor(patch, patch.size());
    const auto header = cursor.bytes(sizeof Header, "the header \"PATCH\"");
    if (!std::equal(header.begin(), header.end(), Header))
        throw PatchRefused(0, "not an IPS patch: it does not begin with \"PATCH\"");

    AppliedPatch applied;
    std::vector<IpsRecord> records;
    // Starts at source's size and grows to the furthest record end, so a record past source's end
    // lengthens the result.
    std::size_t size = source.size();
    for (;;) {
        if (cursor.atEnd()) throw PatchRefused(cursor.offset(), "the patch ends without its \"EOF\" marker");
        const std::size_t recordAt = cursor.offset();
        IpsRecord record;
        record.offset = cursor.bigEndian(3, "a record's offset");
        // The three bytes "EOF" in an offset's place end the record list, so no record can begin
        // at that offset.
        if (record.offset == IpsEndMarker) break;
        record.length = cursor.bigEndian(2, "a record's length");
        // A zero length marks an RLE record: a run length and one byte follow, with no literal
        // data.
        if (record.length == 0) {
            record.repeated = true;
            record.length = cursor.bigEndian(2, "an RLE record's run length");
            record.value = cursor.byte("an RLE record's byte");
        } else {
            record.dataAt = cursor.offset();
            // Only checks that the bytes are present and steps over them; dataAt finds them again
            // for the copy.
            cursor.bytes(record.length, "a record's bytes");
        }
        // Summed in size_t, so the largest offset and length cannot wrap. For example, offset 256
        // with length 16 ends at 272, and a refusal would name byte 271.
        const std::size_t end = std::size_t{record.offset} + record.length;
        if (end > largestTarget)
            throw PatchRefused(recordAt, "a record reaches byte " + std::to_string(end - 1) + ", past the " +
                                             std::to_string(largestTarget) + " bytes an image may have");
        size = std::max(size, end);
        records.push_back(record);
    }
    // Exactly three bytes after "EOF" are read as a truncation size and only reported. Any other
    // nonempty remainder is refused.
    if (cursor.left() == 3) {
        const std::uint32_t cut = cursor.bigEndian(3, "the truncation size");
        applied.notes.push_back("the patch asks to cut the result to " + BytesText(cut) +
                                "; Kestrel keeps all " + std::to_string(size));
    } else if (!cursor.atEnd()) {
        throw PatchRefused(cursor.offset(), CountText(cursor.left(), "byte follows", "bytes follow") +
                                                " the \"EOF\" marker, where only a 3-byte truncation "
                                                "size may stand");
    }

    // The size is final here, so the image is allocated once. Resizing zero-fills it, which leaves
    // any gap past source's end as zeros before source is copied over the front.
    ReserveImageRoom(applied.image, size);
    applied.image.resize(size);
    std::copy(source.begin(), source.end(), applied.image.begin());
    // Records apply in patch order, so a later record overwrites an earlier one at the same
    // addresses. Every record end was checked to lie within size.
    for (const IpsRecord& record : records) {
        std::uint8_t* to = applied.image.data() + record.offset;
        if (record.repeated)
            std::memset(to, record.value, record.length);
        else
            std::memcpy(to, patch.data() + record.dataAt, record.length);
    }
    return applied;
}

}  // namespace kestrel::patch
