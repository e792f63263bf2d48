// The base image's SHA-256: published vectors, images longer than one of the
// chunks it is taken in, and a stop request.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

#include "ImageSha256.h"

namespace kestrel {
namespace {

struct KnownDigest {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* sha256;
};

void PrintTo(const KnownDigest& known, std::ostream* out) { *out << known.name; }

std::vector<std::uint8_t> BytesOf(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

// i mod 251: no period that lines up with the 64-byte block or the chunk.
std::vector<std::uint8_t> Counting(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

class ImageSha256Known : public ::testing::TestWithParam<KnownDigest> {};

TEST_P(ImageSha256Known, GivesTheDigestInLowerCaseHex) {
    const KnownDigest& known = GetParam();
    EXPECT_EQ(ImageSha256(known.bytes.data(), known.bytes.size()), known.sha256);
}

// The first four are the standard's own examples; the counting images were
// digested with Python's hashlib.
INSTANTIATE_TEST_SUITE_P(
    Vectors, ImageSha256Known,
    ::testing::Values(
        KnownDigest{"empty", {}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        KnownDigest{"abc", BytesOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        KnownDigest{"two_blocks", BytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
                    "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        KnownDigest{"million_a", std::vector<std::uint8_t>(1000000, 'a'),
                    "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        KnownDigest{"one_chunk", Counting(1 << 20), "631b84027d6b9e52b539c4e8373622d23032dfadc64d60af87339c9037e4f769"},
        KnownDigest{"two_chunks_and_three_bytes", Counting((2 << 20) + 3),
                    "9d5bd11e1a0db7e737b58c7b3c0eaabeab2d7adb4b328b455607f2c50ad029d2"}),
    [](const ::testing::TestParamInfo<KnownDigest>& info) { return std::string(info.param.name); });

TEST(ImageSha256, AskedToStopGivesNothing) {
    const std::vector<std::uint8_t> bytes = Counting(3 << 20);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(ImageSha256(bytes.data(), bytes.size(), stop.get_token()), "");
    // A stop source that never stops changes nothing.
    EXPECT_EQ(ImageSha256(bytes.data(), bytes.size(), std::stop_source().get_token()),
              ImageSha256(bytes.data(), bytes.size()));
}

}  // namespace
}  // namespace kestrel
