#include "AddressRange.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(CheckRange, AcceptsClampsAndRewritesEnd) {
    const struct { const char* start; const char* end; std::int32_t max; bool ok; const char* endAfter; } cases[] = {
        {"0", "10", 0xFF, true, "10"},
        {"0", "00ff", 0xFFF, true, "FF"},     // rewritten even when unchanged in value
        {"0", "100", 0xFF, true, "FF"},       // End = N clamps to MaxAddress
        {"0", "FF", 0xFF, true, "FF"},        // End = MaxAddress stays
        {"FF", "FFFFFF", 0xFF, true, "FF"},   // order test first: clamped to End = Start, still accepted
        {"10", "10", 0xFF, false, "10"},      // Start = End refused
        {"20", "10", 0xFF, false, "10"},
        {"", "", 0xFF, false, ""},
    };
    for (const auto& c : cases) {
        const RangeCheck r = CheckRange(c.start, c.end, c.max);
        EXPECT_EQ(r.accepted, c.ok) << c.start << ".." << c.end;
        EXPECT_EQ(r.endText, c.endAfter) << c.start << ".." << c.end;
    }
}

TEST(ShiftRange, MovesByOwnWidthAndClips) {
    const struct { int index; const char* start; const char* end; std::int32_t max; const char* newStart; const char* newEnd; } cases[] = {
        {1, "10", "20", 0xFFFF, "20", "30"},
        {1, "10", "20", 0x25, "20", "25"},       // clipped to MaxAddress
        {0, "5", "15", 0xFFFF, "0", "5"},        // 5 - 10 is negative
        {0, "8", "3", 0xFFFF, "0", "8"},         // D lies above the new End
        {0, "20", "30", 0xFFFF, "10", "20"},
        {1, "8", "3", 0xFFFF, "3", "FFFFFFFE"},  // negative width: left for the next check to refuse
        {1, "0", "0", 0xFFFF, "0", "0"},
    };
    for (const auto& c : cases) {
        const RangeTexts r = ShiftRange(c.index, c.start, c.end, c.max);
        EXPECT_EQ(r.startText, c.newStart) << c.index << ' ' << c.start << ".." << c.end;
        EXPECT_EQ(r.endText, c.newEnd) << c.index << ' ' << c.start << ".." << c.end;
    }
}

TEST(ShiftRange, CopiesTheOtherFieldCharacterForCharacter) {
    EXPECT_EQ(ShiftRange(1, "0010", "0020", 0xFFFF).startText, "0020");
    EXPECT_EQ(ShiftRange(0, "0020", "0030", 0xFFFF).endText, "0020");
}

}  // namespace
}  // namespace kestrel
