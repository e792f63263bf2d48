#include "Intensity.h"

namespace kestrel {

std::uint64_t ChoiceSeed(std::uint64_t patternSeed) {
    // The seed's SplitMix64 sequence seeds the pattern's generator with its
    // first four numbers; the fifth is the choice's seed.
    SplitMix64 spread(patternSeed);
    for (int i = 0; i < 4; ++i) spread();
    return spread();
}

PositionChooser::PositionChooser(const Intensity& intensity, std::uint64_t patternSeed)
    : intensity_(intensity), choice_(Xoshiro256pp::FromSeed(ChoiceSeed(patternSeed))) {
    // r = m × 2^-53 is below 1/N exactly when m is below 2^53 / N, rounded up.
    constexpr std::uint64_t Whole = std::uint64_t{1} << 53;
    const std::uint64_t n = intensity.n == 0 ? 1 : intensity.n;
    takenBelow_ = (Whole + n - 1) / n;
}

bool PositionChooser::next() {
    if (intensity_.choosesAll()) return true;
    if (intensity_.kind == IntensityKind::EveryNth) {
        if (untilNext_ > 0) {
            --untilNext_;
            return false;
        }
        untilNext_ = intensity_.n - 1;
        return true;
    }
    return (choice_() >> 11) < takenBelow_;
}

}  // namespace kestrel
