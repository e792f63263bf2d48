/*
 * Places the hex window, 16 bytes per line, around a 1-based index and slides it to stay within
 * the image. It then prints the window's bytes and colours each pair of digits. FitHexWindow's
 * offsets feed HexWindowText, and WindowFrom decides which pair PairColours marks.
 */
#include "HexWindow.h"

#include <cstdlib>
#include <limits>

#include "HexText.h"

namespace kestrel {
namespace {

std::int16_t ToInt16(std::int32_t value) {
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        throw Failure::overflow();
    return static_cast<std::int16_t>(value);
}

}  // namespace

HexWindow FitHexWindow(std::int32_t a, std::int32_t n, std::uint8_t hexLines) {
    // Example, two lines: from -15 and to 16 make 32 bytes with a as the 16th, so n must be at
    // least 32.
    std::int32_t from = 1 - 8 * hexLines;
    std::int32_t to = 8 * hexLines;
    std::int32_t shift = 0;
    HexWindow window{false, ToInt16(from), ToInt16(to), 0};
    // With no lines the window is empty but still asks for two bytes.
    if (n < to + std::abs(from) + 1) return window;
    // Moving step by step until the window lies inside the image comes to
    // the same as moving it by the overhang at once.
    const std::int64_t below = 1 - (static_cast<std::int64_t>(a) + from);
    // Example: a = 3 with two lines gives a + from = -12, so below is 13; the window becomes bytes
    // 1 to 32 and shift is -13.
    if (below > 0) {
        from += static_cast<std::int32_t>(below);
        to += static_cast<std::int32_t>(below);
        shift -= static_cast<std::int32_t>(below);
    }
    // After a move right, a + to equals the window's size, at most n, so this second move cannot
    // undo the first.
    const std::int64_t above = static_cast<std::int64_t>(a) + to - n;
    if (above > 0) {
        from -= static_cast<std::int32_t>(above);
        to -= static_cast<std::int32_t>(above);
        shift += static_cast<std::int32_t>(above);
    }
    return HexWindow{true, ToInt16(from), ToInt16(to), ToInt16(shift)};
}

std::string HexWindowText(const ByteImage& image, std::int32_t a, const HexWindow& window) {
    std::string text;
    // A reversed window reserves nothing, and the loop below then runs zero times.
    if (window.WindowTo >= window.WindowFrom)
        text.reserve(static_cast<std::size_t>(window.WindowTo - window.WindowFrom + 1) * 2);
    for (std::int32_t offset = window.WindowFrom; offset <= window.WindowTo; ++offset)
        text += PadHex(HexText(image(a + offset)), 2);
    return text;
}

std::vector<PairColour> PairColours(int textLength, std::int16_t windowFrom, bool oneByteMode) {
    const int mark = 1 - windowFrom;
    std::vector<PairColour> colours;
    // Rounds up, so a lone last digit still gets a colour.
    const int pairs = textLength > 0 ? (textLength + 1) / 2 : 0;
    colours.reserve(static_cast<std::size_t>(pairs));
    for (int j = 1; j <= pairs; ++j) {
        PairColour colour = j % 2 == 0 ? PairColour::Alt : PairColour::Base;
        // Example: WindowFrom -15 marks pair 16, and also 17 in two-byte mode; the shifted window
        // of WindowFrom -2 marks pair 3.
        if (j == mark || (!oneByteMode && j == mark + 1)) colour = PairColour::Mark;
        colours.push_back(colour);
    }
    return colours;
}

}  // namespace kestrel
