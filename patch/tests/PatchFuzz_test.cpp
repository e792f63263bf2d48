// The three readers on damaged and random patches: each input is applied or
// refused with PatchRefused, never anything else, and never a crash (the
// sanitized build also watches every read and allocation). A fixed seed, so
// a failure comes back; inputs of at most 4 KiB.
#include <gtest/gtest.h>

#include <algorithm>

#include "BpsPatch.h"
#include "IpsPatch.h"
#include "PatchBytes.h"
#include "PatchErrors.h"
#include "UpsPatch.h"

namespace kestrel::patch {
namespace {

using testing::Below;
using testing::Bytes;
using testing::Joined;
using testing::RandomBytes;
using testing::Sealed;
using testing::Text;
using testing::WithOwnCrc;

#if defined(__SANITIZE_ADDRESS__)
constexpr int Inputs = 10000;
#else
constexpr int Inputs = 100000;
#endif
constexpr std::size_t LargestInput = 4096;
// Small, so that a patch that lengthens the image far costs the loop nothing.
constexpr std::uint64_t LargestTarget = 1 << 16;

enum class Format { Ips, Bps, Ups };

// A UPS patch from before to after, one hunk for each stretch where they
// differ (Kestrel writes no UPS; the fuzz needs valid ones to damage).
Bytes UpsPatchOf(const Bytes& before, const Bytes& after) {
    Bytes body = Joined({Text("UPS1")});
    const auto number = [&](std::uint64_t value) {
        for (;;) {
            const auto low = static_cast<std::uint8_t>(value & 0x7F);
            value >>= 7;
            if (value == 0) return body.push_back(static_cast<std::uint8_t>(0x80 | low));
            body.push_back(low);
            --value;
        }
    };
    number(before.size());
    number(after.size());
    const std::size_t larger = std::max(before.size(), after.size());
    const auto at = [](const Bytes& bytes, std::size_t i) -> std::uint8_t { return i < bytes.size() ? bytes[i] : 0; };
    std::size_t last = 0;
    for (std::size_t i = 0; i < larger;) {
        if (at(before, i) == at(after, i)) {
            ++i;
            continue;
        }
        number(i - last);
        while (i < larger && at(before, i) != at(after, i)) {
            body.push_back(at(before, i) ^ at(after, i));
            ++i;
        }
        body.push_back(0);
        last = ++i;
    }
    return Sealed(body, before, after);
}

// A valid patch of a small random change, then damaged: bytes flipped, cut,
// lengthened or spliced, and for BPS and UPS often sealed again with a CRC32
// that fits, so that the damage reaches past the check of the patch itself.
// A few inputs are random bytes behind the right header.
Bytes FuzzInput(Xoshiro256pp& random, Format format, const Bytes& source) {
    Bytes target = source;
    for (std::size_t edits = 1 + Below(random, 6); edits > 0; --edits) {
        const std::size_t at = Below(random, target.size());
        const std::size_t length = std::min(target.size() - at, Below(random, 40));
        const auto value = static_cast<std::uint8_t>(random());
        for (std::size_t i = 0; i < length; ++i) target[at + i] = Below(random, 2) ? value : static_cast<std::uint8_t>(random());
    }
    if (Below(random, 3) == 0) target.resize(source.size() + Below(random, 64), 0x5A);
    if (format == Format::Bps && Below(random, 4) == 0) target.resize(Below(random, source.size() + 1));

    Bytes patch;
    if (Below(random, 16) == 0) {
        const char* head = format == Format::Ips ? "PATCH" : format == Format::Bps ? "BPS1" : "UPS1";
        patch = Joined({Text(head), RandomBytes(random, Below(random, LargestInput - 5))});
    } else if (format == Format::Ips) {
        patch = WriteIpsPatch(source, target);
    } else if (format == Format::Bps) {
        patch = WriteBpsPatch(source, target, Below(random, 2) ? "" : "metadata");
    } else {
        patch = UpsPatchOf(source, target);
    }
    for (std::size_t damage = Below(random, 4); damage > 0; --damage) {
        switch (Below(random, 5)) {
        case 0:
        case 1:
            if (!patch.empty()) patch[Below(random, patch.size())] ^= static_cast<std::uint8_t>(1 + Below(random, 255));
            break;
        case 2: patch.resize(Below(random, patch.size() + 1)); break;
        case 3: {
            const Bytes extra = RandomBytes(random, Below(random, 16));
            patch.insert(patch.begin() + static_cast<std::ptrdiff_t>(Below(random, patch.size() + 1)), extra.begin(),
                         extra.end());
            break;
        }
        default:
            if (patch.size() > 2) {
                const std::size_t from = Below(random, patch.size());
                patch.erase(patch.begin() + static_cast<std::ptrdiff_t>(from),
                            patch.begin() + static_cast<std::ptrdiff_t>(std::min(patch.size(), from + Below(random, 8))));
            }
        }
    }
    if (format != Format::Ips && Below(random, 2) == 0) patch = WithOwnCrc(std::move(patch));
    if (patch.size() > LargestInput) patch.resize(LargestInput);
    return patch;
}

class PatchFuzz : public ::testing::TestWithParam<Format> {};

TEST_P(PatchFuzz, EveryInputIsAppliedOrRefused) {
    const Format format = GetParam();
    auto random = Xoshiro256pp::FromSeed(2600 + static_cast<int>(format));
    int applied = 0;
    int refused = 0;
    for (int i = 0; i < Inputs; ++i) {
        const Bytes source = RandomBytes(random, 1 + Below(random, 300));
        const Bytes patch = FuzzInput(random, format, source);
        // Mostly the file the patch was made for, sometimes another.
        const Bytes appliedTo = Below(random, 8) == 0 ? RandomBytes(random, 1 + Below(random, 300)) : source;
        try {
            switch (format) {
            case Format::Ips: ApplyIpsPatch(patch, appliedTo, LargestTarget); break;
            case Format::Bps: ApplyBpsPatch(patch, appliedTo, LargestTarget); break;
            case Format::Ups: ApplyUpsPatch(patch, appliedTo, LargestTarget); break;
            }
            ++applied;
        } catch (const PatchRefused&) {
            ++refused;
        } catch (const std::exception& other) {
            FAIL() << "input " << i << " threw " << other.what();
        }
    }
    // Both ends were reached: damage that still applies, and damage refused.
    EXPECT_GT(applied, Inputs / 20);
    EXPECT_GT(refused, Inputs / 20);
}

INSTANTIATE_TEST_SUITE_P(Readers, PatchFuzz, ::testing::Values(Format::Ips, Format::Bps, Format::Ups),
                         [](const auto& info) {
                             return std::string(info.param == Format::Ips ? "Ips" : info.param == Format::Bps ? "Bps" : "Ups");
                         });

}  // namespace
}  // namespace kestrel::patch
