#pragma once
// How well one colour reads on another, by the WCAG 2 formula: the relative
// luminances L1 >= L2 of the two sRGB colours give (L1 + 0.05) / (L2 + 0.05),
// from 1 (the same colour) to 21 (black on white). Text wants 4.5 or more.
#include "Rgb.h"

namespace kestrel {

inline constexpr double kReadableContrast = 4.5;

// 0 for black, 1 for white.
double RelativeLuminance(Rgb colour);
double ContrastRatio(Rgb first, Rgb second);

// Black or white, whichever reads better on the background.
Rgb ReadableInkOn(Rgb background);

}  // namespace kestrel
