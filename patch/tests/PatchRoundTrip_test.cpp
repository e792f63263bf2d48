// A patch made from two images, applied to the first, gives the second: over
// random images of up to 64 KiB and random changes (a fixed seed, so a
// failure comes back), for IPS and BPS, for all the changes and for a subset.
#include <gtest/gtest.h>

#include <algorithm>

#include "BpsPatch.h"
#include "ByteChanges.h"
#include "IpsPatch.h"
#include "PatchBytes.h"

namespace kestrel::patch {
namespace {

using testing::Below;
using testing::Bytes;
using testing::RandomBytes;

constexpr int Cases = 1000;
constexpr std::size_t LargestImage = 64 * 1024;

// An image with the stretches real ROMs have: random bytes, and runs of one byte.
Bytes RandomImage(Xoshiro256pp& random, std::size_t size) {
    Bytes image = RandomBytes(random, size);
    for (std::size_t runs = Below(random, 8); runs > 0; --runs) {
        const std::size_t at = Below(random, size);
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at), std::min(size - at, Below(random, 3000)),
                    static_cast<std::uint8_t>(random()));
    }
    return image;
}

// A corruption of original: scattered bytes, runs of one byte, random
// stretches; sometimes longer, and (when shorter is allowed) sometimes shorter.
Bytes Corrupted(Xoshiro256pp& random, const Bytes& original, bool mayShorten) {
    Bytes changed = original;
    const std::size_t size = changed.size();
    for (std::size_t edits = 1 + Below(random, 20); edits > 0; --edits) {
        const std::size_t at = Below(random, size);
        const std::size_t length = std::min(size - at, 1 + Below(random, Below(random, 2) ? 8 : 600));
        switch (Below(random, 3)) {
        case 0: changed[at] = static_cast<std::uint8_t>(random()); break;
        case 1:
            std::fill_n(changed.begin() + static_cast<std::ptrdiff_t>(at), length, static_cast<std::uint8_t>(random()));
            break;
        default:
            for (std::size_t i = 0; i < length; ++i) changed[at + i] = static_cast<std::uint8_t>(random());
        }
    }
    switch (Below(random, 6)) {
    case 0: {
        const Bytes tail = RandomBytes(random, Below(random, 2000));
        changed.insert(changed.end(), tail.begin(), tail.end());
        break;
    }
    case 1: changed.resize(size + Below(random, 300), 0); break;
    case 2:
        if (mayShorten) changed.resize(Below(random, size));
        break;
    default: break;
    }
    return changed;
}

enum class Format { Ips, Bps };

Bytes RoundTrip(Format format, const Bytes& source, const Bytes& target) {
    if (format == Format::Ips) return ApplyIpsPatch(WriteIpsPatch(source, target), source).image;
    return ApplyBpsPatch(WriteBpsPatch(source, target, "round trip"), source).image;
}

class PatchRoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(PatchRoundTrip, AppliedPatchOfAllChangesGivesTheChangedImage) {
    const Format format = GetParam();
    auto random = Xoshiro256pp::FromSeed(format == Format::Ips ? 2501 : 2502);
    for (int i = 0; i < Cases; ++i) {
        const Bytes original = RandomImage(random, 1 + Below(random, LargestImage));
        const Bytes changed = Corrupted(random, original, format == Format::Bps);
        ASSERT_EQ(RoundTrip(format, original, changed), changed) << "case " << i;
    }
}

TEST_P(PatchRoundTrip, AppliedPatchOfASubsetMakesOnlyThoseChanges) {
    const Format format = GetParam();
    auto random = Xoshiro256pp::FromSeed(format == Format::Ips ? 2503 : 2504);
    for (int i = 0; i < Cases; ++i) {
        const Bytes original = RandomImage(random, 1 + Below(random, LargestImage));
        const ChangeList all = ChangesBetween(original, Corrupted(random, original, false));
        ChangeList kept;
        std::copy_if(all.begin(), all.end(), std::back_inserter(kept), [&](const ByteChange&) { return random() & 1; });
        const Bytes narrowed = WithChanges(original, kept);
        const Bytes applied = RoundTrip(format, original, narrowed);
        ASSERT_EQ(applied, narrowed) << "case " << i;
        ASSERT_EQ(ChangesBetween(original, applied), kept) << "case " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PatchRoundTrip, ::testing::Values(Format::Ips, Format::Bps),
                         [](const auto& info) { return std::string(info.param == Format::Ips ? "Ips" : "Bps"); });

}  // namespace
}  // namespace kestrel::patch
