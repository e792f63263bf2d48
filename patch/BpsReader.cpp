// Reading BPS: the actions are walked twice, first only to check them and
// to learn the target's size, then to make the target.
#include <algorithm>
#include <cstring>
#include <string>

#include "BpsPatch.h"
#include "CountText.h"
#include "Crc32.h"
#include "ImageMemory.h"
#include "PatchCursor.h"
#include "PatchErrors.h"
#include "PatchSizes.h"

namespace kestrel::patch {

namespace {

// The four bytes every BPS patch must begin with.
constexpr std::uint8_t Magic[] = {'B', 'P', 'S', '1'};
constexpr std::size_t FooterSize = 12;  // the three CRC32s

// The low two bits of each coded action.
enum Action : std::uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

// Filled by the first walk over the patch. The *At fields hold patch offsets, so a refusal can
// point at the number it is about.
struct BpsHeader {
    std::uint64_t sourceSize = 0;
    std::size_t sourceSizeAt = 0;
    std::uint64_t targetSize = 0;
    std::size_t targetSizeAt = 0;
    std::string metadata;
    std::size_t actionsAt = 0;
    // Set during the first walk. When it is false, the second walk may build the target in the
    // source's own buffer.
    bool copiesFromSource = false;  // a SourceCopy reads the source out of order
};

// The actions from the cursor to its end, checked against the header's
// sizes; with a target they are carried out too. The target may be the
// source itself when no SourceCopy reads it: each action writes only bytes
// no action has written before, so a SourceRead finds its bytes in place.
void RunActions(PatchCursor& cursor, BpsHeader& header, std::span<const std::uint8_t> source,
                std::uint8_t* target) {
    // The target bytes made so far. A SourceRead reads the source at this same position.
    std::uint64_t made = 0;
    // Each copy kind keeps its own read position from one copy to the next. They are signed
    // because an offset may move backwards.
    std::int64_t sourceFrom = 0;  // the copies' own read positions
    std::int64_t targetFrom = 0;
    // A copy's offset moves its read position by a signed distance.
    const auto moved = [&](std::int64_t from, const char* what) {
        const std::uint64_t coded = cursor.number(what);
        const auto distance = static_cast<std::int64_t>(coded >> 1);  // below 2^62: never overflows
        // The low bit gives the direction. Coded 5 moves 2 back, and coded 4 moves 2 forward.
        return coded & 1 ? from - distance : from + distance;
    };
    while (!cursor.atEnd()) {
        const std::size_t at = cursor.offset();
        const std::uint64_t coded = cursor.number("an action");
        // The bits above the low two give the length minus one. Coded 13 is TargetRead (13 & 3 =
        // 1) of (13 >> 2) + 1 = 4 bytes.
        const std::uint64_t length = (coded >> 2) + 1;
        // made never exceeds targetSize, so this subtraction cannot wrap, and no action can write
        // past the header's target size.
        if (length > header.targetSize - made)
            throw PatchRefused(at, "an action writes " + BytesText(length) + " at target byte " + std::to_string(made) +
                                       ", past the target's end (" + BytesText(header.targetSize) + ")");
        switch (coded & 3) {
        case SourceRead:
            if (made + length > header.sourceSize)
                throw PatchRefused(at, "SourceRead reads source bytes " + std::to_string(made) + " to " +
                                           std::to_string(made + length - 1) + ", past the source's end (" +
                                           BytesText(header.sourceSize) + ")");
            // When the target is the source's own buffer, the bytes are already in place and
            // nothing is copied.
            if (target && target != source.data()) std::memcpy(target + made, source.data() + made, length);
            break;
        case TargetRead: {
            // The literal bytes follow the action's number in the patch.
            const auto bytes = cursor.bytes(length, "TargetRead's bytes");
            if (target) std::memcpy(target + made, bytes.data(), length);
            break;
        }
        case SourceCopy: {
            header.copiesFromSource = true;
            sourceFrom = moved(sourceFrom, "SourceCopy's offset");
            // sourceFrom is checked against sourceSize first, so the subtraction in the third test
            // cannot wrap.
            if (sourceFrom < 0 || static_cast<std::uint64_t>(sourceFrom) > header.sourceSize ||
                length > header.sourceSize - static_cast<std::uint64_t>(sourceFrom))
                throw PatchRefused(at, "SourceCopy reads " + BytesText(length) + " from source byte " +
                                           std::to_string(sourceFrom) + ", outside the source (" +
                                           BytesText(header.sourceSize) + ")");
            if (target) std::memcpy(target + made, source.data() + sourceFrom, length);
            sourceFrom += static_cast<std::int64_t>(length);
            break;
        }
        case TargetCopy: {
            targetFrom = moved(targetFrom, "TargetCopy's offset");
            // Only bytes already made may be read, so the first action of a patch can never be a
            // TargetCopy.
            if (targetFrom < 0 || static_cast<std::uint64_t>(targetFrom) >= made)
                throw PatchRefused(at, "TargetCopy reads from target byte " + std::to_string(targetFrom) +
                                           ", which is not yet made (" + BytesText(made) + " are)");
            if (target) {
                // Bytes it makes itself may be read again: a run of one byte.
                const auto from = static_cast<std::uint64_t>(targetFrom);
                // The regions do not overlap when from is at least length behind made. Otherwise
                // the copy goes byte by byte, so bytes this action wrote are read again. With made
                // 10, from 9 and length 5, byte 9 is repeated five times.
                if (made - from >= length)
                    std::memcpy(target + made, target + from, length);
                else
                    for (std::uint64_t i = 0; i < length; ++i) target[made + i] = target[from + i];
            }
            targetFrom += static_cast<std::int64_t>(length);
            break;
        }
        }
        made += length;
    }
    // Actions that stop short of the header's target size are refused as well.
    if (made != header.targetSize)
        throw PatchRefused(cursor.offset(), "the actions make " + BytesText(made) + ", but the header gives the target " +
                                                BytesText(header.targetSize));
}

// source is the image to patch; when `owned` holds it, the target is made in
// its room where the actions allow that.
AppliedPatch ApplyBps(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                      std::vector<std::uint8_t>* owned, std::uint64_t largestTarget) {
    // An empty patch is refused before anything else is read.
    if (patch.empty()) throw PatchRefused(0, "the patch is empty");
    {
        // The magic is read with a cursor that may reach the patch's last byte. A short patch is
        // therefore judged on its first bytes before the footer's size matters.
        PatchCursor magic(patch, patch.size());
        const auto bytes = magic.bytes(sizeof Magic, "the header \"BPS1\"");
        if (!std::equal(bytes.begin(), bytes.end(), Magic))
            throw PatchRefused(0, "not a BPS patch: it does not begin with \"BPS1\"");
    }
    // Even a patch with no header numbers needs the magic and the 12-byte footer.
    if (patch.size() < sizeof Magic + FooterSize)
        throw PatchRefused(patch.size(), "the patch ends before the 12 bytes of its three CRC32s");
    const std::size_t footer = patch.size() - FooterSize;

    // From here on, reads stop where the footer begins, so no header or action can be read from
    // the CRC32s.
    PatchCursor cursor(patch, footer);
    cursor.bytes(sizeof Magic, "the header \"BPS1\"");
    BpsHeader header;
    header.sourceSizeAt = cursor.offset();
    header.sourceSize = cursor.number("the source's size");
    header.targetSizeAt = cursor.offset();
    header.targetSize = cursor.number("the target's size");
    // Refused while only the header has been read, before any room is taken.
    if (header.targetSize > largestTarget)
        throw PatchRefused(header.targetSizeAt, "the target would have " + BytesText(header.targetSize) + ", more than the " +
                                                    BytesText(largestTarget) + " an image may have");
    const std::size_t metadataSizeAt = cursor.offset();
    const std::uint64_t metadataSize = cursor.number("the metadata's length");
    if (metadataSize > LargestBpsMetadata)
        throw PatchRefused(metadataSizeAt, "the metadata's length (" + BytesText(metadataSize) + ") is more than the " +
                                               BytesText(LargestBpsMetadata) + " Kestrel reads");
    // This check gives a message naming the metadata's length before the bytes are read.
    if (metadataSize > cursor.left())
        throw PatchRefused(cursor.offset(), "the metadata's length (" + BytesText(metadataSize) +
                                                ") runs past the patch's end");
    const auto metadata = cursor.bytes(metadataSize, "the metadata");
    header.metadata.assign(metadata.begin(), metadata.end());
    header.actionsAt = cursor.offset();
    // The first walk runs with no target. It only checks the actions and sets copiesFromSource.
    RunActions(cursor, header, source, nullptr);

    const std::uint32_t patchCrc = LittleEndian32(patch, footer + 8);
    // The patch's CRC32 covers every byte before its own four. It is checked before the source
    // checks, so a damaged patch is reported as damaged rather than as meant for another file.
    if (const std::uint32_t actual = Crc32(patch.first(footer + 8)); actual != patchCrc)
        throw PatchRefused(footer + 8, "the patch's own CRC32 is " + Crc32Text(patchCrc) + ", but its bytes give " +
                                           Crc32Text(actual) + ": the patch is damaged");
    if (source.size() != header.sourceSize)
        throw PatchRefused(header.sourceSizeAt, "the patch is for a file of " + BytesText(header.sourceSize) +
                                                    ", and this one has " + BytesText(source.size()));
    const std::uint32_t sourceCrc = LittleEndian32(patch, footer);
    if (const std::uint32_t actual = Crc32(source); actual != sourceCrc)
        throw PatchRefused(footer, "the patch is for a file whose CRC32 is " + Crc32Text(sourceCrc) +
                                       ", and this one's is " + Crc32Text(actual));

    AppliedPatch applied;
    applied.metadata = std::move(header.metadata);
    // A new cursor over the same bytes, moved past the header to the first action.
    PatchCursor again(patch, footer);
    again.bytes(header.actionsAt, "the header");
    // In place only when the caller handed over the source's vector and no SourceCopy reads the
    // source out of order.
    if (owned != nullptr && !header.copiesFromSource) {
        // No second image: the source's room becomes the target's.
        applied.image = std::move(*owned);
        // Room is reserved only when the target is larger than the source.
        if (header.targetSize > applied.image.size()) ReserveImageRoom(applied.image, header.targetSize);
        // The buffer keeps the source's size while the actions run and is cut to the target's size
        // only afterwards. The source bytes that later SourceReads need are therefore still there.
        applied.image.resize(std::max<std::size_t>(applied.image.size(), header.targetSize));
        RunActions(again, header, applied.image, applied.image.data());
        applied.image.resize(header.targetSize);
    } else {
        // Otherwise a new image of the target's size is made, and the source is only read.
        ReserveImageRoom(applied.image, header.targetSize);
        applied.image.resize(header.targetSize);
        RunActions(again, header, source, applied.image.data());
    }
    // The target's CRC32 is the middle of the three footer values.
    const std::uint32_t targetCrc = LittleEndian32(patch, footer + 4);
    if (const std::uint32_t actual = Crc32(applied.image); actual != targetCrc)
        throw PatchRefused(footer + 4, "the result's CRC32 is " + Crc32Text(actual) + ", where the patch expects " +
                                           Crc32Text(targetCrc));
    return applied;
}

}  // namespace

// The source is only read, and the target is always a new image.
AppliedPatch ApplyBpsPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                           std::uint64_t largestTarget) {
    return ApplyBps(patch, source, nullptr, largestTarget);
}

AppliedPatch ApplyBpsPatch(std::span<const std::uint8_t> patch, std::vector<std::uint8_t>&& source,
                           std::uint64_t largestTarget) {
    // The vector serves both as the source to read and as the buffer the target may take over.
    return ApplyBps(patch, source, &source, largestTarget);
}

}  // namespace kestrel::patch
