// Nettle's SHA-256: it uses the processor's SHA instructions where it has
// them (about ten times Qt's own on a large image) and, unlike libcrypto,
// adds next to nothing to the window's memory.
#include "ImageSha256.h"

#include <nettle/base16.h>
#include <nettle/sha2.h>

#include <algorithm>

namespace kestrel {
namespace {

// Small enough that a stop request is seen within a millisecond or so.
constexpr std::size_t DigestChunk = 1 << 20;

}  // namespace

std::string ImageSha256(const std::uint8_t* bytes, std::size_t size, std::stop_token stop) {
    sha256_ctx context;
    sha256_init(&context);
    for (std::size_t at = 0; at < size; at += DigestChunk) {
        if (stop.stop_requested()) return {};
        sha256_update(&context, std::min(DigestChunk, size - at), bytes + at);
    }
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&context, sizeof digest, digest);
    std::string hex(BASE16_ENCODE_LENGTH(sizeof digest), '\0');
    base16_encode_update(hex.data(), sizeof digest, digest);
    return hex;
}

}  // namespace kestrel
