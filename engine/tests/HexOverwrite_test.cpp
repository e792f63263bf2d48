#include "HexOverwrite.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(OverwriteStep, ReplacesTheDigitAtTheCursorAndKeepsTheLength) {
    const struct {
        const char* text; int cursor; char key;
        bool changes; const char* result; int newCursor;
    } cases[] = {
        {"0A1B", 0, 'F', true, "FA1B", 1},
        {"0A1B", 2, '7', true, "0A7B", 3},
        {"0A1B", 3, 'C', true, "0A1C", 4},     // the last digit
        {"0A1B", 4, 'C', true, "0A1B", 4},     // at the end nothing changes
        {"0A1B", 9, 'C', true, "0A1B", 4},     // a cursor past the end stands at the end
        {"0A1B", 2, '\b', false, "0A1B", 1},   // Backspace only moves
        {"0A1B", 0, '\b', false, "0A1B", 0},   // and not past the start
        {"0A1B", 2, '\0', false, "0A1B", 2},   // a dropped key does nothing
        {"", 0, 'A', true, "", 0},
    };
    for (const auto& c : cases) {
        const OverwriteResult r = OverwriteStep(c.text, c.cursor, static_cast<std::int16_t>(c.key));
        SCOPED_TRACE(testing::Message() << c.text << " at " << c.cursor << " key " << int(c.key));
        EXPECT_EQ(r.textChanges, c.changes);
        EXPECT_EQ(r.text, c.result);
        EXPECT_EQ(r.cursor, c.newCursor);
    }
}

TEST(OverwriteStep, AnySequenceOfKeysKeepsTheLength) {
    std::string text = "00112233445566778899AABBCCDDEEFF";
    int cursor = 30;
    const std::int16_t keys[] = {'1', '2', '3', 8, 8, 8, 8, 'A', 0, 'F', '9', '9', '9', '9', 8, 'E'};
    for (std::int16_t key : keys) {
        const OverwriteResult r = OverwriteStep(text, cursor, key);
        text = r.text;
        cursor = r.cursor;
        ASSERT_EQ(text.size(), 32u);
    }
    EXPECT_EQ(text, "00112233445566778899AABBCCDDAF9E");
    EXPECT_EQ(cursor, 32);
}

TEST(SaveHexText, PutsEachPairBackWhereTheWindowBegan) {
    ByteImage image(std::vector<std::uint8_t>(8, 0x11));
    SaveHexText(image, 5, -2, "A0B1C2");  // bytes 3 to 5
    EXPECT_EQ(image.bytes(), (std::vector<std::uint8_t>{0x11, 0x11, 0xA0, 0xB1, 0xC2, 0x11, 0x11, 0x11}));
    SaveHexText(image, 1, 0, "ff0");      // lower case reads too; the lone digit is no byte
    EXPECT_EQ(image(1), 0xFF);
    EXPECT_EQ(image(2), 0x11);
    SaveHexText(image, 8, 0, "");         // an empty editor stores nothing
    EXPECT_EQ(image(8), 0x11);
}

TEST(SaveHexText, AWindowReachingPastTheImageIsAFailureNotAStrayWrite) {
    ByteImage image(std::vector<std::uint8_t>(4, 0));
    EXPECT_THROW(SaveHexText(image, 4, 0, "0102"), Failure);
    EXPECT_EQ(image(4), 1);  // the pairs before the failing one are stored
}

}  // namespace
}  // namespace kestrel
