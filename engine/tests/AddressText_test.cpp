#include "AddressText.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(AddressText, SixDigitsUpTo16MiBAndEveryDigitAbove) {
    const struct { std::int32_t address; const char* text; } cases[] = {
        {0, "000000"},          {0x10, "000010"},         {0xFFFFFF, "FFFFFF"},
        {0x1000000, "1000000"}, {0x1000010, "1000010"},   {0x7FFFFFFF, "7FFFFFFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddressText(c.address), c.text);
        // A row made from the text reads back as the same address.
        EXPECT_EQ(RowAddress("$" + std::string(c.text) + " = 66($42)"), c.address) << c.text;
    }
}

TEST(AddressText, RowAddressTakesEveryDigitAfterTheDollar) {
    const struct { const char* row; std::int32_t address; } cases[] = {
        {"$000010 = 66($42)", 0x10},
        {"$1000010 = 66($42)", 0x1000010},
        {"$00FFFF = 4660($1234)", 0xFFFF},  // six digits never read as a 16-bit -1
        {"$1000010", 0x1000010},             // a Go To row
        {"", 0},
        {"$", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RowAddress(c.row), c.address) << '"' << c.row << '"';
}

}  // namespace
}  // namespace kestrel
