#pragma once
// Storing a number in an integer: round to nearest, an exact half to the even
// neighbour; a result outside the target's range is the overflow failure.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Failure.h"

namespace kestrel {

template <typename Int>
Int Narrow(double value) {
    if (std::isnan(value)) throw Failure::overflow();
    // nearbyint honours the current rounding mode, which is to-nearest-even by default.
    const double rounded = std::nearbyint(value);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max()))
        throw Failure::overflow();
    return static_cast<Int>(rounded);
}

inline std::int32_t NarrowToInt32(double value) { return Narrow<std::int32_t>(value); }
inline std::int16_t NarrowToInt16(double value) { return Narrow<std::int16_t>(value); }
inline std::uint8_t NarrowToByte(double value) { return Narrow<std::uint8_t>(value); }

}  // namespace kestrel
