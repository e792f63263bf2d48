/*
 * Reads a patch with bounds checks. Each read first asks need() whether enough bytes remain before
 * end_, and moves offset_ only when they do, so a refusal names the offset where the cut item
 * began.
 */
#include "PatchCursor.h"

#include <string>

#include "CountText.h"
#include "PatchErrors.h"

namespace kestrel::patch {

PatchCursor::PatchCursor(std::span<const std::uint8_t> patch, std::size_t end) : patch_(patch), end_(end) {}

void PatchCursor::need(std::size_t count, const char* what) const {
    if (count > left())
        throw PatchRefused(offset_, std::string("the patch ends inside ") + what + " (" + BytesText(count) +
                                        " wanted, " + std::to_string(left()) + " left)");
}

std::uint8_t PatchCursor::byte(const char* what) {
    need(1, what);
    return patch_[offset_++];
}

std::span<const std::uint8_t> PatchCursor::bytes(std::size_t count, const char* what) {
    need(count, what);
    const auto taken = patch_.subspan(offset_, count);
    offset_ += count;
    return taken;
}

std::uint32_t PatchCursor::bigEndian(int width, const char* what) {
    std::uint32_t value = 0;
    // Each byte shifts in below the earlier ones: bytes 01 02 03 give 0x010203.
    for (std::uint8_t b : bytes(static_cast<std::size_t>(width), what)) value = value << 8 | b;
    return value;
}

std::uint64_t PatchCursor::number(const char* what) {
    constexpr int LongestNumber = 9;
    const std::size_t start = offset_;
    std::uint64_t value = 0;
    std::uint64_t shift = 1;
    for (int read = 0; read < LongestNumber; ++read) {
        if (atEnd()) throw PatchRefused(start, std::string("the patch ends inside ") + what);
        const std::uint8_t b = patch_[offset_++];
        // Tracing bytes 00 81: the first byte adds 0, then shift becomes 128 and adds 128, then 1
        // times 128 gives 256. Bytes 00 80 give 128, one past FF's 127.
        value += (b & 0x7Fu) * shift;
        if (b & 0x80u) return value;
        shift <<= 7;
        value += shift;
    }
    throw PatchRefused(start, std::string(what) + " runs on past " + std::to_string(LongestNumber) +
                                  " bytes without its last byte");
}

// offset + 3 must lie inside patch, since the bytes are indexed directly.
std::uint32_t LittleEndian32(std::span<const std::uint8_t> patch, std::size_t offset) {
    return static_cast<std::uint32_t>(patch[offset]) | static_cast<std::uint32_t>(patch[offset + 1]) << 8 |
           static_cast<std::uint32_t>(patch[offset + 2]) << 16 | static_cast<std::uint32_t>(patch[offset + 3]) << 24;
}

}  // namespace kestrel::patch
