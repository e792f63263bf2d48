#pragma once
// Bytes for the patch tests: written as hex text, as text, random images,
// and patches with their trailing CRC32 made to fit again.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "Xoshiro256pp.h"

namespace kestrel::patch::testing {

using Bytes = std::vector<std::uint8_t>;

// "50 41 54" -> {0x50, 0x41, 0x54}.
inline Bytes Hex(std::string_view text) {
    Bytes bytes;
    std::istringstream in{std::string(text)};
    for (unsigned value; in >> std::hex >> value;) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

inline Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

inline std::uint32_t Crc(const Bytes& bytes) {
    return static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

inline void AppendCrc(Bytes& bytes, std::uint32_t crc) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
}

// A BPS or UPS patch whose last four bytes are made the CRC32 of the rest.
inline Bytes WithOwnCrc(Bytes patch) {
    if (patch.size() < 4) return patch;
    patch.resize(patch.size() - 4);
    AppendCrc(patch, Crc(patch));
    return patch;
}

// The body of a BPS or UPS patch, then the two files' CRC32s and its own.
inline Bytes Sealed(Bytes body, const Bytes& before, const Bytes& after) {
    AppendCrc(body, Crc(before));
    AppendCrc(body, Crc(after));
    AppendCrc(body, 0);
    return WithOwnCrc(std::move(body));
}

inline Bytes RandomBytes(Xoshiro256pp& random, std::size_t size) {
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random() >> 56);
    return bytes;
}

inline std::size_t Below(Xoshiro256pp& random, std::size_t bound) {
    return bound == 0 ? 0 : static_cast<std::size_t>(random() % bound);
}

}  // namespace kestrel::patch::testing
