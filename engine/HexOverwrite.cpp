/*
 * Applies one key to hex text in overwrite mode, keeping its length, and stores the finished text
 * into the image two digits per byte through ReadHex and NarrowToByte.
 */
#include "HexOverwrite.h"

#include <algorithm>

#include "HexText.h"
#include "Narrowing.h"

namespace kestrel {

OverwriteResult OverwriteStep(const std::string& text, int cursor, std::int16_t key) {
    const int length = static_cast<int>(text.size());
    // A cursor outside the text is pulled inside for the edit; a dropped key returns the cursor as
    // it was given.
    const int at = std::clamp(cursor, 0, length);
    if (key == 0) return {false, text, cursor};
    if (key == BackspaceKey) return {false, text, at > 0 ? at - 1 : at};
    std::string typed = text.substr(0, static_cast<std::size_t>(at));
    typed += static_cast<char>(key);
    if (at + 1 < length) typed += text.substr(static_cast<std::size_t>(at) + 1);
    // A key at the end appends one character too many, which this drops: "AB" with the cursor at 2
    // becomes "ABx", then "AB" again, with the cursor kept at 2.
    typed.resize(static_cast<std::size_t>(length));
    return {true, typed, std::min(at + 1, length)};
}

void SaveHexText(ByteImage& image, std::int32_t x, std::int16_t windowFrom, const std::string& text) {
    std::int32_t n = 0;
    for (std::size_t p = 0; p + 1 < text.size(); p += 2) {
        image(x + windowFrom + n) = NarrowToByte(ReadHex(std::string_view(text).substr(p, 2)));
        ++n;
    }
}

}  // namespace kestrel
