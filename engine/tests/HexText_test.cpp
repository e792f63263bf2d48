/*
 * Checks the text helpers against tables of inputs and expected values: ReadHex and ReadDecimal
 * read a leading number and stop at the first character that does not belong, HexText prints a
 * value's two's complement in upper case, PadHex fixes a width, and the Narrow functions round
 * half to even. Each narrowing that leaves its type's range throws Failure, and for the 32-bit
 * case its description is "Overflow".
 */
#include "HexText.h"
#include "Narrowing.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(ReadHex, ReadsLeadingDigitsWithTheWidthRule) {
    // How wide the reading is depends on the digits: "FFFF" runs to the end and reads as 65535,
    // but "FFFFG" stops after four digits and reads as -1. "12345G" stops after five digits and
    // keeps 0x12345, so only four digits or fewer followed by other text narrow to 16 bits.
    const struct { const char* text; std::int32_t value; } cases[] = {
        {"", 0}, {"xyz", 0}, {"0", 0}, {"ff", 255}, {"FF", 255}, {"00ff", 255},
        {"FFFF", 65535},        // digits to the end: 32-bit reading
        {"FFFFFFF6", -10}, {"7FFFFFFF", 2147483647}, {"80000000", -2147483647 - 1},
        {"12G4", 0x12},         // stops at the first non-digit
        {"FFFFG", -1},          // up to 4 digits and something follows: 16-bit
        {"8000 ", -32768}, {"12345G", 0x12345}, {"FFFFFG", 0xFFFFF}, {"1A2B3C", 0x1A2B3C},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadHex(c.text), c.value) << '"' << c.text << '"';
}

TEST(ReadDecimal, ReadsLeadingNumber) {
    // Only a leading minus sign followed by a digit counts, so "-", "-x1" and "--1" give 0. A
    // leading point is no number either, so ".5" gives 0.
    const struct { const char* text; double value; } cases[] = {
        {"", 0}, {"abc", 0}, {"0", 0}, {"4660", 4660}, {"99999", 99999}, {"12.5", 12.5},
        {"300&", 300}, {"7x9", 7}, {".5", 0}, {"-3", -3}, {"-", 0}, {"-x1", 0}, {"--1", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(HexText, PrintsUpperCaseTwoComplementAtTypeWidth) {
    EXPECT_EQ(HexText(std::uint8_t{255}), "FF");
    EXPECT_EQ(HexText(std::uint8_t{5}), "5");
    EXPECT_EQ(HexText(std::int32_t{0}), "0");
    EXPECT_EQ(HexText(std::int32_t{255}), "FF");
    EXPECT_EQ(HexText(std::int32_t{-10}), "FFFFFFF6");
    EXPECT_EQ(HexText(std::int16_t{-1}), "FFFF");
    EXPECT_EQ(HexText(std::int16_t{4660}), "1234");
    // A double is rounded half to even and then printed at 32 bits: 2.5 prints "2", 3.5 prints
    // "4", and -2.0 prints "FFFFFFFE".
    EXPECT_EQ(HexText(2.5), "2");    // half to even
    EXPECT_EQ(HexText(3.5), "4");
    EXPECT_EQ(HexText(-2.0), "FFFFFFFE");
    EXPECT_THROW(HexText(4294967296.0), Failure);
}

TEST(PadHex, KeepsRightmostCharacters) {
    // Keeps the rightmost characters and pads on the left with zeros: "1869F" at width 4 loses its
    // leading 1 and becomes "869F".
    EXPECT_EQ(PadHex("1869F", 4), "869F");
    EXPECT_EQ(PadHex("A", 6), "00000A");
    EXPECT_EQ(PadHex("", 2), "00");
    EXPECT_EQ(PadHex("FFFFFFF6", 6), "FFFFF6");
    EXPECT_EQ(PadHex("12", 2), "12");
}

TEST(Narrowing, RoundsHalfToEvenAndOverflows) {
    const struct { double in; std::int32_t out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3},
        {2147483647.0, 2147483647}, {-2147483648.0, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(NarrowToInt32(c.in), c.out) << c.in;

    EXPECT_EQ(NarrowToInt16(32767.4), 32767);
    EXPECT_EQ(NarrowToByte(254.5), 254);
    EXPECT_EQ(NarrowToByte(255.4), 255);

    // Both values lie just outside the int32 range, one on each side.
    for (double bad : {2147483648.0, -2147483649.0}) {
        try {
            NarrowToInt32(bad);
            ADD_FAILURE() << bad << " did not overflow";
        } catch (const Failure& f) {
            EXPECT_EQ(f.description(), "Overflow");
        }
    }
    EXPECT_THROW(NarrowToInt16(32767.5), Failure);  // rounds to 32768
    EXPECT_THROW(NarrowToByte(-0.6), Failure);
    EXPECT_THROW(NarrowToByte(255.5), Failure);      // rounds to 256
}

}  // namespace
}  // namespace kestrel
