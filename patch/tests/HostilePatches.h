#pragma once
// Small patches that claim a huge result, each well formed and sealed with
// the right CRC32s, so that only the size it claims can refuse it: a reader
// that takes room for the claim first would need gigabytes.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "LittleMemory.h"
#include "Crc32.h"
#include "PatchWriting.h"

namespace kestrel::patch::testing {

// The three CRC32s that close a BPS or UPS patch: before, after, itself.
inline std::vector<std::uint8_t> SealedPatch(std::vector<std::uint8_t> body, std::uint32_t beforeCrc,
                                             std::uint32_t afterCrc) {
    AppendLittleEndian32(body, beforeCrc);
    AppendLittleEndian32(body, afterCrc);
    AppendLittleEndian32(body, Crc32(body));
    return body;
}

// UPS from source to a file of resultSize bytes, source followed by zeros:
// no hunk at all, as XOR with nothing leaves the bytes. The result's CRC32
// is left 0: working it out would take the time the test must not.
inline std::vector<std::uint8_t> UpsClaiming(std::span<const std::uint8_t> source, std::uint64_t resultSize) {
    std::vector<std::uint8_t> body{'U', 'P', 'S', '1'};
    AppendNumber(body, source.size());
    AppendNumber(body, resultSize);
    return SealedPatch(std::move(body), Crc32(source), 0);
}

// BPS from source to the byte 0 followed by a TargetCopy of it that fills
// resultSize bytes: a run of one byte.
inline std::vector<std::uint8_t> BpsRunClaiming(std::span<const std::uint8_t> source, std::uint64_t resultSize) {
    std::vector<std::uint8_t> body{'B', 'P', 'S', '1'};
    AppendNumber(body, source.size());
    AppendNumber(body, resultSize);
    AppendNumber(body, 0);                             // no metadata
    AppendNumber(body, (0u << 2) | 1u);                // TargetRead of 1 byte
    body.push_back(0);
    AppendNumber(body, ((resultSize - 2) << 2) | 3u);  // TargetCopy of the rest
    AppendNumber(body, 0);                             // from target byte 0
    return SealedPatch(std::move(body), Crc32(source), 0);
}

// IPS whose only record is a run of 0xFFFF bytes of 0x55 at `offset`.
inline std::vector<std::uint8_t> IpsRunAt(std::uint32_t offset) {
    std::vector<std::uint8_t> patch{'P', 'A', 'T', 'C', 'H'};
    AppendBigEndian(patch, offset, 3);
    AppendBigEndian(patch, 0, 2);
    AppendBigEndian(patch, 0xFFFF, 2);
    patch.push_back(0x55);
    patch.insert(patch.end(), {'E', 'O', 'F'});
    return patch;
}

using kestrel::testing::RefusalInLittleMemory;

}  // namespace kestrel::patch::testing
