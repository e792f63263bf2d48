#pragma once
// Storing a number in an integer: round to nearest, an exact half to the even
// neighbour; a result outside the target's range is the overflow failure.
#include <cmath>
#include <cstdint>
#include <limits>

#include "Failure.h"

namespace kestrel {

// Round to nearest, ties to even, as nearbyint does under the default
// rounding mode, for |value| up to 2^51, without a library call: a pattern
// rounds one number per byte. Past 1.5 × 2^52 a double has no bits below its
// units, so the addition itself rounds (to nearest even, the default mode),
// and taking the constant off again is exact.
inline double RoundHalfEven(double value) {
    constexpr double Shift = 0x1.8p52;
    return (value + Shift) - Shift;
}

// Kept out of line, so that the rounding itself is small enough to be
// inlined into the loops that round a number per byte.
[[noreturn]] [[gnu::noinline]] inline void NarrowingOverflow() { throw Failure::overflow(); }

template <typename Int>
Int Narrow(double value) {
    constexpr double Lowest = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double Highest = static_cast<double>(std::numeric_limits<Int>::max());
    // Beyond 2^51 the library's nearbyint; from 2^52 on every double is whole anyway.
    // A NaN fails every comparison, so it ends as an overflow too.
    const double rounded = std::fabs(value) <= 0x1p51 ? RoundHalfEven(value) : std::nearbyint(value);
    if (!(rounded >= Lowest && rounded <= Highest)) NarrowingOverflow();
    return static_cast<Int>(rounded);
}

inline std::int32_t NarrowToInt32(double value) { return Narrow<std::int32_t>(value); }
inline std::int16_t NarrowToInt16(double value) { return Narrow<std::int16_t>(value); }
inline std::uint8_t NarrowToByte(double value) { return Narrow<std::uint8_t>(value); }

}  // namespace kestrel
