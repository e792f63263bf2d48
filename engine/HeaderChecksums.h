#pragma once
// The checksum fields that a system's start-up code or its games check, and
// their rewriting after a run, so that a corrupted image still starts.
#include <cstdint>
#include <vector>

#include "ByteRegion.h"
#include "SystemProfile.h"

namespace kestrel {

// Game Boy: x = 0, then x = x - byte - 1 for every byte of $134 to $14C;
// the low byte of x belongs at $14D.
std::uint8_t GameBoyHeaderChecksum(const std::uint8_t* bytes);
// Game Boy: the sum of every byte of the image but $14E and $14F, modulo
// 10000 hex; it belongs at $14E, high byte first.
std::uint16_t GameBoyGlobalChecksum(const std::uint8_t* bytes, std::int64_t size);
// Game Boy Advance: -(sum of $A0 to $BC) - 19 hex, modulo 100 hex; it
// belongs at $BD.
std::uint8_t GameBoyAdvanceComplement(const std::uint8_t* bytes);
// Mega Drive: the sum of the big-endian words from $200 to the image's end
// (a last odd byte is the high byte of a word whose low byte is 0), modulo
// 10000 hex; it belongs at $18E, high byte first.
std::uint16_t MegaDriveChecksum(const std::uint8_t* bytes, std::int64_t size);
// SNES: the sum of the cartridge's bytes modulo 10000 hex. A size that is
// not a power of two counts as its largest power of two P followed by the
// rest mirrored up to P again (the rest read by the same rule, then repeated):
// 3 MiB is the first 2 MiB plus twice the last 1 MiB.
std::uint16_t SnesChecksum(const std::uint8_t* cartridge, std::int64_t size);

// Rewrites the layout's checksum fields from the image's bytes and returns
// the fields written: Game Boy $14D, then $14E-$14F; Game Boy Advance $BD;
// Mega Drive $18E-$18F; SNES the complement and the checksum ($xFDC-$xFDF,
// low byte first), worked out with a valid pair in place. NES and None have
// no checksum.
std::vector<ByteRegion> FixChecksums(const SystemLayout& layout, std::uint8_t* bytes, std::int64_t size);

}  // namespace kestrel
