/*
 * Turns 0xRRGGBB colours into WCAG relative luminance by making each channel linear and weighting
 * the three, then compares two luminances as a ratio. ReadableInkOn picks black or white by that
 * ratio.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

// One sRGB channel (0-255) as linear light.
double LinearChannel(unsigned value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(Rgb colour) {
    return 0.2126 * LinearChannel((colour >> 16) & 0xFF) + 0.7152 * LinearChannel((colour >> 8) & 0xFF) +
           0.0722 * LinearChannel(colour & 0xFF);
}

double ContrastRatio(Rgb first, Rgb second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgb ReadableInkOn(Rgb background) {
    constexpr Rgb black = RGB(0, 0, 0);
    constexpr Rgb white = RGB(255, 255, 255);
    // The >= sends a tie to black.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

}  // namespace kestrel
