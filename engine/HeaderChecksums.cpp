/*
 * Computes the checksum fields of four console header formats and writes them into an image.
 * FixChecksums picks the system from the layout and returns the inclusive byte regions it changed.
 * Every sum is kept in 64 bits and cut to the field's width only at the end, so the result is the
 * sum modulo 100 or 10000 hex. An image too short to hold the fields a system touches is left
 * unwritten.
 */
#include "HeaderChecksums.h"

#include <bit>

namespace kestrel {

namespace {

std::uint64_t ByteSum(const std::uint8_t* bytes, std::int64_t size) {
    std::uint64_t sum = 0;
    for (std::int64_t i = 0; i < size; ++i) sum += bytes[i];
    return sum;
}

// The sum of the bytes as they stand once mirrored up to the next power of two.
std::uint64_t MirroredSum(const std::uint8_t* bytes, std::int64_t size) {
    if (size <= 0) return 0;
    const auto length = static_cast<std::uint64_t>(size);
    // A power-of-two size is its own mirror, so its sum is the plain one.
    if (std::has_single_bit(length)) return ByteSum(bytes, size);
    const auto part = static_cast<std::int64_t>(std::bit_floor(length));
    const std::int64_t rest = size - part;
    const auto restMirrored = static_cast<std::int64_t>(std::bit_ceil(static_cast<std::uint64_t>(rest)));
    // Example, 6 bytes: part 4, rest 2, rest mirrored 2, so bytes 0-3 plus twice bytes 4-5. With 7
    // bytes, the rest of 3 is itself mirrored to 4 (bytes 4 and 5 once, byte 6 twice) and counted
    // once, as 4 / 4 is 1.
    return ByteSum(bytes, part) + MirroredSum(bytes + part, rest) * static_cast<std::uint64_t>(part / restMirrored);
}

void PutBigEndian(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
}

void PutLittleEndian(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint8_t GameBoyHeaderChecksum(const std::uint8_t* bytes) {
    std::uint8_t x = 0;
    // The uint8_t cast wraps each step modulo 100 hex, which keeps exactly the low byte of x.
    for (int i = 0x134; i <= 0x14C; ++i) x = static_cast<std::uint8_t>(x - bytes[i] - 1);
    return x;
}

std::uint16_t GameBoyGlobalChecksum(const std::uint8_t* bytes, std::int64_t size) {
    // The checksum bytes are in the whole-image sum, so subtracting them removes them exactly,
    // even through unsigned wrap-around.
    const std::uint64_t sum = ByteSum(bytes, size) - bytes[0x14E] - bytes[0x14F];
    return static_cast<std::uint16_t>(sum);
}

std::uint8_t GameBoyAdvanceComplement(const std::uint8_t* bytes) {
    std::uint8_t x = 0;
    for (int i = 0xA0; i <= 0xBC; ++i) x = static_cast<std::uint8_t>(x - bytes[i]);
    return static_cast<std::uint8_t>(x - 0x19);
}

std::uint16_t MegaDriveChecksum(const std::uint8_t* bytes, std::int64_t size) {
    std::uint64_t sum = 0;
    std::int64_t i = 0x200;
    for (; i + 1 < size; i += 2) sum += (static_cast<unsigned>(bytes[i]) << 8) | bytes[i + 1];
    // With an odd size the last byte is the high byte of a word whose low byte is 0.
    if (i < size) sum += static_cast<unsigned>(bytes[i]) << 8;
    return static_cast<std::uint16_t>(sum);
}

std::uint16_t SnesChecksum(const std::uint8_t* cartridge, std::int64_t size) {
    return static_cast<std::uint16_t>(MirroredSum(cartridge, size));
}

std::vector<ByteRegion> FixChecksums(const SystemLayout& layout, std::uint8_t* bytes, std::int64_t size) {
    switch (layout.system) {
    case ConsoleSystem::GameBoy:
        // The header reaches $14F, so a shorter image gets no rewrite.
        if (size < 0x150) return {};
        // The header checksum first: the global checksum counts it.
        bytes[0x14D] = GameBoyHeaderChecksum(bytes);
        PutBigEndian(bytes + 0x14E, GameBoyGlobalChecksum(bytes, size));
        return {{0x14D, 0x14D}, {0x14E, 0x14F}};
    case ConsoleSystem::GameBoyAdvance:
        if (size < 0xC0) return {};
        bytes[0xBD] = GameBoyAdvanceComplement(bytes);
        return {{0xBD, 0xBD}};
    case ConsoleSystem::MegaDrive:
        if (size < 0x200) return {};
        PutBigEndian(bytes + 0x18E, MegaDriveChecksum(bytes, size));
        return {{0x18E, 0x18F}};
    case ConsoleSystem::Snes: {
        // Four bytes at snesHeader + 1C: the complement, then the checksum, each low byte first.
        const std::int64_t fields = layout.snesHeader + 0x1C;
        if (fields + 4 > size) return {};
        // Any valid pair's four bytes add up to 1FE, so the sum taken with
        // complement FFFF and checksum 0000 in place is the final one.
        PutLittleEndian(bytes + fields, 0xFFFF);
        PutLittleEndian(bytes + fields + 2, 0x0000);
        // Only bytes from romStart on are summed; any bytes before it are left out.
        const std::uint16_t checksum = SnesChecksum(bytes + layout.romStart, size - layout.romStart);
        // Example: checksum 1234 with complement EDCB is written 34 12 CB ED, which adds up to
        // 1FE, the same as FF FF 00 00, so the sum taken just before still holds.
        PutLittleEndian(bytes + fields, static_cast<std::uint16_t>(~checksum));
        PutLittleEndian(bytes + fields + 2, checksum);
        return {{fields, fields + 3}};
    }
    case ConsoleSystem::Nes:
    case ConsoleSystem::None: return {};
    }
    // Reached only for a value outside the enumeration.
    return {};
}

}  // namespace kestrel
