#include "HexWindow.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kestrel {
namespace {

ByteImage Counting(int n) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return ByteImage(std::move(bytes));
}

// The shown byte is pair 8 x lines + MarkShift, always 1 - WindowFrom.
void ExpectMarkOnShownByte(const HexWindow& w, int lines) {
    EXPECT_EQ(1 - w.WindowFrom, 8 * lines + w.MarkShift);
}

TEST(FitHexWindow, PlacesTheWindowInsideTheImage) {
    const struct {
        std::int32_t a; std::int32_t n; int lines;
        bool fits; std::int16_t from; std::int16_t to; std::int16_t shift;
    } cases[] = {
        {6, 1000, 1, true, -5, 10, -2},        // address 5: moved right twice, indices 1 to 16
        {1000, 1000, 1, true, -15, 0, 8},      // the last address: moved left 8 times, 985 to 1000
        {1, 1000, 1, true, 0, 15, -7},         // address 0 starts the window
        {500, 1000, 1, true, -7, 8, 0},        // centred
        {500, 1000, 3, true, -23, 24, 0},
        {1, 1000, 9, true, 0, 143, -71},
        {1000, 1000, 9, true, -143, 0, 72},
        {1, 48, 3, true, 0, 47, -23},          // exactly 16 x lines bytes: the whole image ...
        {48, 48, 3, true, -47, 0, 24},
        {20, 48, 3, true, -19, 28, -4},        // ... whatever the address
        {20, 47, 3, false, -23, 24, 0},        // fewer: no window, the centred offsets stay
        {1, 15, 1, false, -7, 8, 0},
        {5, 10, 0, true, 1, 0, 0},             // no lines: an empty window
        {10, 10, 0, true, 1, 0, 0},
        {1, 1, 0, false, 1, 0, 0},             // no lines still asks for two bytes
    };
    for (const auto& c : cases) {
        const HexWindow w = FitHexWindow(c.a, c.n, static_cast<std::uint8_t>(c.lines));
        SCOPED_TRACE(testing::Message() << "a " << c.a << " n " << c.n << " lines " << c.lines);
        EXPECT_EQ(w.fits, c.fits);
        EXPECT_EQ(w.WindowFrom, c.from);
        EXPECT_EQ(w.WindowTo, c.to);
        EXPECT_EQ(w.MarkShift, c.shift);
        if (w.fits) {
            ExpectMarkOnShownByte(w, c.lines);
            EXPECT_GE(c.a + w.WindowFrom, 1);
            EXPECT_LE(c.a + w.WindowTo, c.n);
        }
    }
}

TEST(FitHexWindow, AWindowFarPastAShrunkenImageIsAnOverflow) {
    // A row left from a longer image: the offsets no longer fit their 16 bits.
    EXPECT_THROW(FitHexWindow(100000, 1000, 1), Failure);
    EXPECT_NO_THROW(FitHexWindow(20000, 1000, 1));
}

TEST(HexWindowText, TwoUpperCaseDigitsPerByteWithoutSeparators) {
    const ByteImage image = Counting(1000);
    const HexWindow first = FitHexWindow(6, 1000, 1);
    EXPECT_EQ(HexWindowText(image, 6, first), "000102030405060708090A0B0C0D0E0F");
    const HexWindow last = FitHexWindow(1000, 1000, 1);
    EXPECT_EQ(HexWindowText(image, 1000, last), "D8D9DADBDCDDDEDFE0E1E2E3E4E5E6E7");
    EXPECT_EQ(HexWindowText(image, 10, FitHexWindow(10, 1000, 0)), "");
    EXPECT_EQ(HexWindowText(image, 500, FitHexWindow(500, 1000, 9)).size(), 288u);
}

TEST(PairColours, AlternatesAndMarksOneOrTwoPairs) {
    using enum PairColour;
    const struct { int length; std::int16_t from; bool oneByte; std::vector<PairColour> colours; } cases[] = {
        {12, -3, true, {Base, Alt, Base, Mark, Base, Alt}},    // mark on an even pair wins over alt
        {12, -2, true, {Base, Alt, Mark, Alt, Base, Alt}},
        {12, -3, false, {Base, Alt, Base, Mark, Mark, Alt}},
        {12, 0, false, {Mark, Mark, Base, Alt, Base, Alt}},    // address 0
        {12, -5, false, {Base, Alt, Base, Alt, Base, Mark}},   // the last pair: no second mark
        {12, -5, true, {Base, Alt, Base, Alt, Base, Mark}},
        {12, -7, true, {Base, Alt, Base, Alt, Base, Alt}},     // the mark lies past a shorter text
        {0, -7, false, {}},
        {5, -1, true, {Base, Mark, Base}},                     // a lone last digit still gets a colour
    };
    for (const auto& c : cases)
        EXPECT_EQ(PairColours(c.length, c.from, c.oneByte), c.colours)
            << "length " << c.length << " from " << c.from << (c.oneByte ? " one-byte" : " two-byte");
}

}  // namespace
}  // namespace kestrel
