/*
 * Copies text byte by byte, writing control bytes and DEL as \xHH (a newline becomes \x0A) and, on
 * request, doubling backslashes; every other byte, UTF-8 included, passes unchanged.
 */
#include "OneLineText.h"

#include <cstdio>

namespace kestrel {

std::string OneLineText(std::string_view text, bool backslashesToo) {
    std::string line;
    for (const unsigned char c : text) {
        if (c == '\\' && backslashesToo) {
            line += "\\\\";
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            line += escaped;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}

}  // namespace kestrel
