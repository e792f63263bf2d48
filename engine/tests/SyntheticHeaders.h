#pragma once
// Small made-up images with just enough of a system's header to be read as
// that system: no commercial data, no vendor logo. Each is zeros except for
// the bytes named, so the checksums can be worked out by hand.
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kestrel::testing {

using Bytes = std::vector<std::uint8_t>;

inline void Put(Bytes& image, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) image.at(at++) = b;
}

// Game Boy: "AB" at $134 (title), ROM size code 0; header checksum at $14D
// worked out as 0 - (41 + 42) - 25 x 1 = -9C = 64 hex (25 bytes $134-$14C).
inline Bytes GameBoyImage() {
    Bytes image(0x200, 0);
    Put(image, 0x134, {0x41, 0x42});
    image[0x14D] = 0x64;
    return image;
}

// Game Boy Advance: a branch at the entry (xx xx xx EA), "A" at $A0, 96 at
// $B2; complement -(41 + 96) - 19 = -F0 = 10 hex at $BD.
inline Bytes GameBoyAdvanceImage() {
    Bytes image(0xC0, 0);
    Put(image, 0x00, {0x2E, 0x00, 0x00, 0xEA});
    image[0xA0] = 0x41;
    image[0xB2] = 0x96;
    image[0xBD] = 0x10;
    return image;
}

// Mega Drive: "SEGA" at $100 (or " SEGA"), 0x205 bytes.
inline Bytes MegaDriveImage(bool leadingBlank = false) {
    Bytes image(0x205, 0);
    Put(image, leadingBlank ? 0x101 : 0x100, {'S', 'E', 'G', 'A'});
    return image;
}

// SNES: the internal header at $7FC0 (LoROM) or $FFC0 (HiROM) after an
// optional 512-byte copier header: map mode 20 or 21, reset vector $8000,
// and a valid checksum pair (any pair that adds up to FFFF: here 1234/EDCB).
inline Bytes SnesImage(bool hiRom, bool copier, std::size_t cartridgeSize) {
    const std::size_t start = copier ? 512 : 0;
    Bytes image(start + cartridgeSize, 0);
    const std::size_t header = start + (hiRom ? 0xFFC0 : 0x7FC0);
    image[header + 0x15] = hiRom ? 0x21 : 0x20;
    Put(image, header + 0x1C, {0xCB, 0xED, 0x34, 0x12});
    Put(image, header + 0x3C, {0x00, 0x80});
    return image;
}

// iNES: the tag, PRG ROM of prgUnits x 16 KiB, and the file that long.
inline Bytes NesImage(std::uint8_t prgUnits, bool trainer = false) {
    Bytes image(16 + (trainer ? 512 : 0) + prgUnits * 16384u, 0);
    Put(image, 0, {'N', 'E', 'S', 0x1A, prgUnits, 0, static_cast<std::uint8_t>(trainer ? 0x04 : 0)});
    return image;
}

}  // namespace kestrel::testing
