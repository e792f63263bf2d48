#pragma once
// The key filter every character typed into the main window passes: the
// address fields and the hex view take hex digits, the value fields decimal
// digits, and Backspace works everywhere.
#include <cstdint>

namespace kestrel {

// Hex digits (a-f made capitals) or decimal digits only, and Backspace; any
// other key becomes 0, which types nothing.
std::int16_t FilterKey(std::int16_t key, bool typingHexDigits);

// A pasted or dropped character, as its typed key would arrive; 0 drops it.
// Backspace, which the filter passes, types nothing, and nothing beyond ASCII
// passes.
char16_t FilterPastedCharacter(char16_t character, bool typingHexDigits);

}  // namespace kestrel
