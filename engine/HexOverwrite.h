#pragma once
// Editing in the hex window: typed digits overwrite the digit at the cursor,
// the text never changes its length, and the save puts each pair of digits
// back into the byte it came from.
#include <cstdint>
#include <string>

#include "ByteImage.h"

namespace kestrel {

inline constexpr std::int16_t BackspaceKey = 8;

struct OverwriteResult {
    bool textChanges = false;  // the text is set anew (and coloured again)
    std::string text;
    int cursor = 0;
};

// One key (already through the key filter; 0 is a dropped key) at the cursor.
// Backspace only moves the cursor left; a key at the end of the text leaves
// the text as it was.
OverwriteResult OverwriteStep(const std::string& text, int cursor, std::int16_t key);

// Stores the pairs of digits of text into image(x + windowFrom), image(x +
// windowFrom + 1), ... A lone last digit is not a byte and is left out.
void SaveHexText(ByteImage& image, std::int32_t x, std::int16_t windowFrom, const std::string& text);

}  // namespace kestrel
