/*
 * Filters typed keys and pasted characters for the main window's fields; the paste path reuses
 * FilterKey, then drops Backspace, which pastes nothing.
 */
#include "KeyFilter.h"

#include "HexOverwrite.h"

namespace kestrel {

std::int16_t FilterKey(std::int16_t key, bool typingHexDigits) {
    if (key == BackspaceKey) return key;
    if (typingHexDigits && key >= 'A' && key <= 'F') return key;
    // Subtracting 32 makes the capital: 'b' (98) becomes 'B' (66).
    if (typingHexDigits && key >= 'a' && key <= 'f') return static_cast<std::int16_t>(key - 32);
    if (key >= '0' && key <= '9') return key;
    return 0;
}

char16_t FilterPastedCharacter(char16_t character, bool typingHexDigits) {
    if (character >= 0x80) return 0;
    const std::int16_t key = FilterKey(static_cast<std::int16_t>(character), typingHexDigits);
    return key == BackspaceKey ? 0 : static_cast<char16_t>(key);
}

}  // namespace kestrel
