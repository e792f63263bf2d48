// Reading UPS: the hunks are walked once to check them, then once to apply.
#include <algorithm>
#include <string>

#include "CountText.h"
#include "Crc32.h"
#include "ImageMemory.h"
#include "PatchCursor.h"
#include "PatchErrors.h"
#include "UpsPatch.h"

namespace kestrel::patch {

namespace {

constexpr std::uint8_t Magic[] = {'U', 'P', 'S', '1'};
// The three four-byte CRC32s that close the patch: the file before, the file after, the patch.
constexpr std::size_t FooterSize = 12;

// The hunks from the cursor to its end. Every XOR byte but a hunk's closing
// 0 lies inside the larger of the two files; with a target, the bytes are
// XORed onto it (those past its end dropped).
void RunHunks(PatchCursor& cursor, std::uint64_t largerSize, std::span<const std::uint8_t> source,
              std::span<std::uint8_t> target) {
    // at is the file position the next hunk's distance counts from; it only grows, so no file byte
    // is written twice.
    std::uint64_t at = 0;
    while (!cursor.atEnd()) {
        const std::size_t hunkAt = cursor.offset();
        const std::uint64_t skip = cursor.number("a hunk's distance");
        // The check comes before the addition, so at + skip cannot overflow. min keeps the
        // subtraction from wrapping once a hunk has closed on the byte just past largerSize. With
        // largerSize 4 and at 0, a skip of 4 is refused and a skip of 3 is allowed.
        if (skip >= largerSize - std::min(at, largerSize))
            throw PatchRefused(hunkAt, "a hunk starts " + BytesText(skip) + " after file byte " + std::to_string(at) +
                                           ", past the end of both files (" + BytesText(largerSize) + ")");
        at += skip;
        for (;;) {
            const std::size_t byteAt = cursor.offset();
            const std::uint8_t mask = cursor.byte("a hunk's XOR bytes");
            // Only a nonzero byte is refused there: a hunk's closing 0 may fall one byte past the
            // larger file's end.
            if (mask != 0 && at >= largerSize)
                throw PatchRefused(byteAt, "a hunk's XOR byte falls on file byte " + std::to_string(at) +
                                               ", past the end of both files (" + BytesText(largerSize) + ")");
            // With an empty target, as in the checking pass, nothing is written.
            if (at < target.size()) target[at] = static_cast<std::uint8_t>((at < source.size() ? source[at] : 0) ^ mask);
            ++at;
            if (mask == 0) break;
        }
    }
}

}  // namespace

AppliedPatch ApplyUpsPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                           std::uint64_t largestTarget) {
    if (patch.empty()) throw PatchRefused(0, "the patch is empty");
    {
        // The magic is checked before the size, so a short file that is not UPS is reported as not
        // UPS, rather than as a UPS patch missing its CRC32s.
        PatchCursor magic(patch, patch.size());
        const auto bytes = magic.bytes(sizeof Magic, "the header \"UPS1\"");
        if (!std::equal(bytes.begin(), bytes.end(), Magic))
            throw PatchRefused(0, "not a UPS patch: it does not begin with \"UPS1\"");
    }
    if (patch.size() < sizeof Magic + FooterSize)
        throw PatchRefused(patch.size(), "the patch ends before the 12 bytes of its three CRC32s");
    const std::size_t footer = patch.size() - FooterSize;

    // Ending the cursor at the footer makes atEnd stop the hunks before the CRC32s.
    PatchCursor cursor(patch, footer);
    cursor.bytes(sizeof Magic, "the header \"UPS1\"");
    const std::size_t sizesAt = cursor.offset();
    const std::uint64_t beforeSize = cursor.number("the size of the file before");
    const std::uint64_t afterSize = cursor.number("the size of the file after");
    const std::size_t hunksAt = cursor.offset();
    const std::uint64_t largerSize = std::max(beforeSize, afterSize);
    // Refused from the header, before a hunk is read: the result has the
    // other of the two sizes (for a source of neither, the larger: such a
    // source is refused in any case).
    const std::uint64_t claimedSize = source.size() == beforeSize  ? afterSize
                                      : source.size() == afterSize ? beforeSize
                                                                   : largerSize;
    if (claimedSize > largestTarget)
        throw PatchRefused(sizesAt, "the result would have " + BytesText(claimedSize) + ", more than the " +
                                        BytesText(largestTarget) + " an image may have");
    // This is the checking pass: every hunk is read and bounded before any CRC32 is worked out and
    // before any room is taken for the result.
    RunHunks(cursor, largerSize, {}, {});

    const std::uint32_t patchCrc = LittleEndian32(patch, footer + 8);
    // The patch's CRC32 covers every byte before its own four.
    if (const std::uint32_t actual = Crc32(patch.first(footer + 8)); actual != patchCrc)
        throw PatchRefused(footer + 8, "the patch's own CRC32 is " + Crc32Text(patchCrc) + ", but its bytes give " +
                                           Crc32Text(actual) + ": the patch is damaged");
    const std::uint32_t beforeCrc = LittleEndian32(patch, footer);
    const std::uint32_t afterCrc = LittleEndian32(patch, footer + 4);
    const std::uint32_t sourceCrc = Crc32(source);
    const bool forward = source.size() == beforeSize && sourceCrc == beforeCrc;
    // Forward wins when both directions would match, as for a patch that changes nothing. In the
    // UpsUndoes test, "abXd" has 4 bytes like the file before, but CRC32 D1302229 rather than
    // ED82CD11, so the patch is undone.
    const bool undone = !forward && source.size() == afterSize && sourceCrc == afterCrc;
    if (!forward && !undone)
        throw PatchRefused(footer, "the patch is for a file of " + BytesText(beforeSize) + " whose CRC32 is " +
                                       Crc32Text(beforeCrc) + " (or, to undo it, " + BytesText(afterSize) + " with CRC32 " +
                                       Crc32Text(afterCrc) + "), and this one has " + BytesText(source.size()) +
                                       " with CRC32 " + Crc32Text(sourceCrc));
    const std::uint64_t targetSize = undone ? beforeSize : afterSize;
    const std::uint32_t targetCrc = undone ? beforeCrc : afterCrc;
    AppliedPatch applied;
    if (undone) applied.notes.push_back("the file is the patch's result; the patch was undone");

    ReserveImageRoom(applied.image, targetSize);
    applied.image.resize(targetSize);
    // Bytes that no hunk reaches keep source's value. The room past source's end stays 0 from
    // resize, just as bytes past source's end read as 0.
    std::copy_n(source.begin(), std::min<std::size_t>(source.size(), targetSize), applied.image.begin());
    PatchCursor again(patch, footer);
    // Reading hunksAt bytes from the start puts the new cursor on the first hunk.
    again.bytes(hunksAt, "the header");
    RunHunks(again, largerSize, source, applied.image);
    // The offset named is that of the CRC32 the result was checked against: the after CRC32, or
    // the before one when the patch was undone.
    if (const std::uint32_t actual = Crc32(applied.image); actual != targetCrc)
        throw PatchRefused(footer + (undone ? 0 : 4),
                           "the result's CRC32 is " + Crc32Text(actual) + ", where the patch expects " + Crc32Text(targetCrc));
    return applied;
}

}  // namespace kestrel::patch
