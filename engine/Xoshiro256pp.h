#pragma once
// xoshiro256++ (Blackman and Vigna), the uniform generator behind Random and
// Scramble, with SplitMix64 to spread a 64-bit seed over its 256-bit state.
// A few additions, shifts and rotations per number: a pattern over millions
// of bytes draws millions of numbers, and the generator must cost little
// next to writing the bytes.
#include <array>
#include <bit>
#include <cstdint>

namespace kestrel {

// SplitMix64: each call gives the next number of the sequence that starts at
// the seed. Used only to seed xoshiro256++, whose state must not be all zero.
class SplitMix64 {
public:
    explicit constexpr SplitMix64(std::uint64_t seed) : state_(seed) {}
    constexpr std::uint64_t operator()() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

class Xoshiro256pp {
public:
    using State = std::array<std::uint64_t, 4>;

    // The state as given (tests use the published states); never all zero.
    explicit constexpr Xoshiro256pp(const State& state) : s_(state) {}
    // The usual seeding: four numbers of SplitMix64 from the seed.
    static constexpr Xoshiro256pp FromSeed(std::uint64_t seed) {
        SplitMix64 spread(seed);
        State state{};
        for (std::uint64_t& word : state) word = spread();
        return Xoshiro256pp(state);
    }

    constexpr std::uint64_t operator()() {
        const std::uint64_t result = std::rotl(s_[0] + s_[3], 23) + s_[0];
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = std::rotl(s_[3], 45);
        return result;
    }

    // A number in [0, 1): the top 53 bits, each of the 2^53 multiples of
    // 2^-53 equally likely.
    constexpr double unit() { return static_cast<double>((*this)() >> 11) * 0x1.0p-53; }

private:
    State s_;
};

}  // namespace kestrel
