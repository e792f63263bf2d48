// The WCAG contrast ratio and the ink chosen for Kestrel's fixed backgrounds.
#include <gtest/gtest.h>

#include "Contrast.h"

namespace kestrel {
namespace {

TEST(ContrastTest, RatiosOfKnownPairs) {
    struct Row {
        Rgb first;
        Rgb second;
        double ratio;
    };
    const Row rows[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 21.0},
        {RGB(255, 255, 255), RGB(0, 0, 0), 21.0},  // either order
        {RGB(50, 60, 100), RGB(50, 60, 100), 1.0},
        // The grey pair on either side of the 4.5 line on white.
        {RGB(118, 118, 118), RGB(255, 255, 255), 4.54},
        {RGB(119, 119, 119), RGB(255, 255, 255), 4.48},
        {RGB(255, 0, 0), RGB(255, 255, 255), 4.00},
        {RGB(0, 0, 255), RGB(255, 255, 255), 8.59},
        {RGB(0, 128, 0), RGB(255, 255, 255), 5.14},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(ContrastRatio(row.first, row.second), row.ratio, 0.01)
            << std::hex << row.first << " on " << row.second;
    }
    EXPECT_DOUBLE_EQ(RelativeLuminance(RGB(0, 0, 0)), 0.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(RGB(255, 255, 255)), 1.0);
}

TEST(ContrastTest, TheInkOnABackgroundIsWhicheverOfBlackAndWhiteReadsBetter) {
    struct Row {
        Rgb back;
        Rgb ink;
    };
    const Row rows[] = {
        {RGB(184, 206, 254), RGB(0, 0, 0)},        // the fields and the list
        {RGB(50, 60, 100), RGB(255, 255, 255)},    // the window, inactive fields, the busy list
        {RGB(0, 0, 0), RGB(255, 255, 255)},        // the hex window
        {RGB(255, 255, 255), RGB(0, 0, 0)},
        {RGB(255, 255, 0), RGB(0, 0, 0)},
        {RGB(0, 0, 128), RGB(255, 255, 255)},
    };
    for (const Row& row : rows) {
        const Rgb ink = ReadableInkOn(row.back);
        EXPECT_EQ(ink, row.ink) << std::hex << row.back;
        EXPECT_GE(ContrastRatio(ink, row.back), kReadableContrast) << std::hex << row.back;
    }
}

}  // namespace
}  // namespace kestrel
