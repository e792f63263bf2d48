/*
 * Turns file contents into 32 lower-case hex digits of a 128-bit XXH3 hash. ContentDigest hashes a
 * buffer in one call. FileContentDigest feeds the same hash block by block from an open
 * descriptor, so equal bytes give equal text either way. An empty string marks a file that could
 * not be read or hashed.
 */
#include "ContentDigest.h"

#include <cstdio>
#include <memory>
#include <vector>
#include <xxhash.h>

#include "FileTransfer.h"

namespace kestrel {
namespace {

// A file is read this much at a time.
constexpr std::size_t kReadBlock = std::size_t{4} << 20;

std::string HexOf(const XXH128_hash_t& hash) {
    // 32 hex digits plus the terminating NUL that snprintf writes.
    char text[33];
    // The high 64 bits come first, each half zero-padded to 16 digits, so the text always has the
    // same length and order.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(hash.high64),
                  static_cast<unsigned long long>(hash.low64));
    return text;
}

}  // namespace

std::string ContentDigest(const std::uint8_t* bytes, std::size_t count) {
    return HexOf(XXH3_128bits(bytes, count));
}

std::string FileContentDigest(int fd) {
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), XXH3_freeState);
    // A state that cannot be made or reset gives the same empty result as an unreadable file.
    if (!state || XXH3_128bits_reset(state.get()) != XXH_OK) return {};
    std::vector<std::uint8_t> buffer(kReadBlock);
    std::int64_t offset = 0;
    for (;;) {
        // Each read names its offset explicitly, starting at 0, so the descriptor's current
        // position does not change where hashing begins.
        const std::int64_t got = ReadUpTo(fd, buffer.data(), static_cast<std::int64_t>(buffer.size()), offset);
        // A failed read drops the partial hash rather than return the digest of a prefix.
        if (got < 0) return {};
        if (got == 0) break;
        XXH3_128bits_update(state.get(), buffer.data(), static_cast<std::size_t>(got));
        offset += got;
    }
    return HexOf(XXH3_128bits_digest(state.get()));
}

}  // namespace kestrel
