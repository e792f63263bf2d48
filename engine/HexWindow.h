#pragma once
// The hex window: which bytes of the base image are shown around the byte at
// index a (1-based), how they read as text, and the colour of each pair of
// digits.
#include <cstdint>
#include <string>
#include <vector>

#include "ByteImage.h"

namespace kestrel {

struct HexWindow {
    // False when the image is smaller than the window: nothing is shown.
    bool fits = false;
    // Offsets from a of the first and the last byte shown.
    std::int16_t WindowFrom = 0;
    std::int16_t WindowTo = 0;
    // How far the window was moved left of its centred place (negative: right).
    std::int16_t MarkShift = 0;
};

// 16 x hexLines bytes centred on a (8 x hexLines - 1 before it), moved just
// far enough to lie inside an image of n bytes. When it cannot fit, the
// centred offsets are kept and fits is false.
HexWindow FitHexWindow(std::int32_t a, std::int32_t n, std::uint8_t hexLines);

// Two upper-case digits per byte of image(a + WindowFrom) to image(a + WindowTo).
std::string HexWindowText(const ByteImage& image, std::int32_t a, const HexWindow& window);

enum class PairColour { Base, Alt, Mark };

// One colour per pair of digits of a text of textLength characters: odd pairs
// base, even pairs alt; the pair of the shown byte (1 - windowFrom) marked, in
// two-byte mode also the pair after it. The mark wins over alt.
std::vector<PairColour> PairColours(int textLength, std::int16_t windowFrom, bool oneByteMode);

}  // namespace kestrel
