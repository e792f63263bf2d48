// The key filter, code by code in both modes.
#include "KeyFilter.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(FilterKey, PassesRewritesOrDropsEachCodeByMode) {
    struct Row {
        int key;
        bool hex;
        int expected;
    };
    const Row rows[] = {
        {8, true, 8},      {8, false, 8},     // Backspace always
        {'0', true, '0'},  {'9', false, '9'},  // digits in either mode
        {'A', true, 'A'},  {'F', true, 'F'},   {'G', true, 0},   {'A', false, 0},
        {'a', true, 'A'},  {'f', true, 'F'},   {'g', true, 0},   {'a', false, 0},
        {13, true, 0},     {27, false, 0},     {1, true, 0},     {22, true, 0},  // Enter, Escape, Ctrl codes
        {' ', true, 0},    {'-', false, 0},    {'.', false, 0},  {127, true, 0},
        {'/', true, 0},    {':', true, 0},     {'@', true, 0},   {'`', true, 0},  // the digits' and letters' neighbours
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FilterKey(static_cast<std::int16_t>(row.key), row.hex), row.expected)
            << "key " << row.key << " hex " << row.hex;
    }
}

TEST(FilterPastedCharacter, ArrivesAsItsTypedKeyButBackspaceAndNonAsciiTypeNothing) {
    const struct {
        char16_t character;
        bool hex;
        char16_t expected;
    } rows[] = {
        {u'a', true, u'A'}, {u'7', false, u'7'}, {u'a', false, 0}, {u'\b', true, 0},
        {u'\u00e9', true, 0}, {u'\uff10', false, 0},  // beyond ASCII: an accented letter, a full-width 0
        {u'\u0141', true, 0},                         // its low byte alone would be 'A'
    };
    for (const auto& row : rows)
        EXPECT_EQ(FilterPastedCharacter(row.character, row.hex), row.expected)
            << "character " << static_cast<int>(row.character) << " hex " << row.hex;
}

}  // namespace
}  // namespace kestrel
