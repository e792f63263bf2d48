#include "GoToAddress.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(GoToAddress, ReadsTheFirstSixCharactersAsHex) {
    constexpr std::int32_t none = -1;
    const struct { const char* answer; std::int32_t max; std::int32_t address; } cases[] = {
        {"", 0xFFFF, none},            // empty or cancelled
        {"xyz", 0xFFFF, none},         // no address
        {"G12", 0xFFFF, none},
        {"0", 0xFFFF, 0},
        {"0xyz", 0xFFFF, 0},
        {"000", 0xFFFF, 0},
        {"12G", 0xFFFF, 0x12},
        {"1a2b", 0xFFFF, 0x1A2B},
        {"1A2B3C4", 0x1A2B3C, 0x1A2B3C},   // only six characters count up to 16 MiB
        {"1A2B3C4", 0xFFFFFF, 0x1A2B3C},
        {"1A2B3C4", 0x2000000, 0x1A2B3C4}, // a bigger file's addresses take all their digits
        {"10000105", 0x1000010, 0x1000010},
        {"1000010", 0x1000010, 0x1000010},
        {"FFFFFFFF", 0x1000010, 0x1000010}, // past any file: its last address
        {"FFFF", 0x3FF, 0x3FF},        // above MaxAddress: MaxAddress
        {"3FF", 0x3FF, 0x3FF},
        {"FFFFG", 0xFFFFF, 0xFFFF},    // four digits and more text: still the digits' value
        {"8000 ", 0xFFFFF, 0x8000},
    };
    for (const auto& c : cases) {
        const auto address = GoToAddress(c.answer, c.max);
        EXPECT_EQ(address.value_or(none), c.address) << '"' << c.answer << '"';
    }
}

TEST(GoToRowText, DollarAndTheAddressText) {
    EXPECT_EQ(GoToRowText(0), "$000000");
    EXPECT_EQ(GoToRowText(0x12), "$000012");
    EXPECT_EQ(GoToRowText(0x1A2B3C), "$1A2B3C");
    EXPECT_EQ(GoToRowText(0x1000010), "$1000010");
}

}  // namespace
}  // namespace kestrel
