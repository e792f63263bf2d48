#pragma once
// A colour as the 0xRRGGBB value Kestrel compares and stores, shared by the
// session state and the widgets that paint with it.
#include <cstdint>

namespace kestrel {

using Rgb = std::uint32_t;  // 0xRRGGBB
constexpr Rgb RGB(int r, int g, int b) {
    return (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) | static_cast<Rgb>(b);
}

}  // namespace kestrel
