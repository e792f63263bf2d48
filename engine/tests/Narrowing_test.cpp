#include "Narrowing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Failure.h"

namespace kestrel {
namespace {

// Values where rounding can go wrong: exact halves (ties to even), the
// doubles on either side of them, and the ends of the range the inline
// rounding covers (2^51), with the library's nearbyint as the measure.
std::vector<double> EdgeValues() {
    std::vector<double> values{0.0, -0.0, 0.49999999999999994, -0.49999999999999994, 0x1p-1074, 1.0 - 0x1p-53,
                               0x1p51, -0x1p51, 0x1p51 + 1, 0x1p51 - 0.5, 0x1p51 + 0.5, -0x1p51 + 0.5,
                               0x1p52 - 0.5, 0x1p52 - 1.5, 0x1p52, 0x1p52 + 1, 0x1p53 + 2, 4294967295.5, 2147483647.5,
                               -2147483648.5, 1e300, -1e300};
    for (double whole = -300; whole <= 300; ++whole) {
        for (double base : {whole, whole + 0.5}) {
            values.push_back(base);
            values.push_back(std::nextafter(base, -INFINITY));
            values.push_back(std::nextafter(base, INFINITY));
        }
    }
    for (double whole : {1e6, 65535.0, 2147483646.0, 0x1p40, 0x1p50 + 3}) {
        for (double base : {whole + 0.5, whole - 0.5}) {
            values.push_back(base);
            values.push_back(std::nextafter(base, -INFINITY));
            values.push_back(std::nextafter(base, INFINITY));
        }
    }
    return values;
}

TEST(RoundHalfEven, AgreesWithTheLibrarysRoundingWhereItApplies) {
    for (double value : EdgeValues()) {
        if (std::fabs(value) > 0x1p51) continue;
        EXPECT_EQ(RoundHalfEven(value), std::nearbyint(value)) << std::hexfloat << value;
    }
    EXPECT_EQ(RoundHalfEven(2.5), 2.0);
    EXPECT_EQ(RoundHalfEven(3.5), 4.0);
    EXPECT_EQ(RoundHalfEven(-2.5), -2.0);
    EXPECT_EQ(RoundHalfEven(0.49999999999999994), 0.0) << "not 1, as adding a half and cutting would give";
}

template <typename Int>
void ExpectNarrowLikeTheLibrary(double value) {
    const double rounded = std::nearbyint(value);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        EXPECT_THROW(Narrow<Int>(value), Failure) << std::hexfloat << value;
    } else {
        EXPECT_EQ(Narrow<Int>(value), static_cast<Int>(rounded)) << std::hexfloat << value;
    }
}

TEST(Narrow, RoundsAndRefusesAsTheLibraryRoundingWouldOnEveryEdge) {
    for (double value : EdgeValues()) {
        ExpectNarrowLikeTheLibrary<std::uint8_t>(value);
        ExpectNarrowLikeTheLibrary<std::int16_t>(value);
        ExpectNarrowLikeTheLibrary<std::int32_t>(value);
    }
    EXPECT_THROW(NarrowToByte(std::nan("")), Failure);
    EXPECT_THROW(NarrowToInt32(INFINITY), Failure);
    EXPECT_THROW(NarrowToByte(255.5), Failure) << "255.5 rounds to 256";
    EXPECT_EQ(NarrowToByte(254.5), 254);
    EXPECT_EQ(NarrowToByte(-0.5), 0);
}

TEST(Narrow, RandomBytesRoundAsBeforeAtEveryHalfway) {
    // Random stores r × 255 for r a multiple of 2^-53 below 1; near each
    // halfway point k + 0.5 the products of the neighbouring multiples must
    // round as the library rounds them.
    for (int k = 0; k < 255; ++k) {
        const double middle = std::floor((k + 0.5) / 255 * 0x1p53);
        for (double multiple = middle - 4; multiple <= middle + 4; ++multiple) {
            const double product = multiple * 0x1p-53 * 255.0;
            EXPECT_EQ(NarrowToByte(product), static_cast<std::uint8_t>(std::nearbyint(product))) << k << ' ' << multiple;
        }
    }
    EXPECT_EQ(NarrowToByte((1.0 - 0x1p-53) * 255.0), 255);
    EXPECT_EQ(NarrowToByte(0.0 * 255.0), 0);
}

}  // namespace
}  // namespace kestrel
