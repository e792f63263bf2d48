// What the change index costs: the scan of a 64 MiB image where every byte
// changed, against memcmp of the base with an equal copy (memcmp of the two
// changed images would stop at the first byte, so the equal copy gives the
// cost of reading both images once), and what a table of 16 million changes
// waits for: the index of a 16 MiB image where every byte changed, and a
// page of 50 rows from its middle.
//
//   build/bench/changes_bench [ROUNDS]    one line per figure: the median
//                                          milliseconds, and for the scan the
//                                          median of the per-round ratios
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "ChangeIndex.h"
#include "Xoshiro256pp.h"

namespace {

double MillisecondsOf(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<std::uint8_t> Noise(std::size_t size) {
    kestrel::Xoshiro256pp random = kestrel::Xoshiro256pp::FromSeed(1);
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, std::min<std::size_t>(8, size - i));
    }
    return bytes;
}

std::vector<std::uint8_t> EveryByteChanged(const std::vector<std::uint8_t>& base) {
    std::vector<std::uint8_t> changed(base);
    for (std::uint8_t& byte : changed) byte = static_cast<std::uint8_t>(byte + 1);
    return changed;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    constexpr std::size_t Big = 64u << 20;
    constexpr std::size_t Sixteen = 16u << 20;
    const std::vector<std::uint8_t> base = Noise(Big);
    const std::vector<std::uint8_t> equal(base);
    const std::vector<std::uint8_t> changed = EveryByteChanged(base);
    const std::vector<std::uint8_t> base16(base.begin(), base.begin() + Sixteen);
    const std::vector<std::uint8_t> changed16 = EveryByteChanged(base16);

    volatile int compared = 0;
    volatile std::uint64_t seen = 0;
    std::vector<double> memcmpMs, scanMs, ratios, index16Ms, pageMs;
    for (int round = -1; round < rounds; ++round) {
        const double m = MillisecondsOf([&] { compared = std::memcmp(base.data(), equal.data(), Big); });
        const double s = MillisecondsOf([&] { seen = kestrel::ChangeIndex(base, changed).count(); });
        double page = 0;
        const double i16 = MillisecondsOf([&] {
            const kestrel::ChangeIndex index(base16, changed16);
            page = MillisecondsOf([&] {
                for (std::uint64_t row = index.count() / 2; row < index.count() / 2 + 50; ++row)
                    seen = seen + index.at(row).address;
            });
        }) - page;
        if (round < 0) continue;  // a warm-up round
        memcmpMs.push_back(m);
        scanMs.push_back(s);
        ratios.push_back(s / m);
        index16Ms.push_back(i16);
        pageMs.push_back(page);
    }
    std::printf("memcmp %.2f\n", Median(memcmpMs));
    std::printf("scan %.2f %.2f\n", Median(scanMs), Median(ratios));
    std::printf("index16 %.2f\n", Median(index16Ms));
    std::printf("page %.3f\n", Median(pageMs));
}
