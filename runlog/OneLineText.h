#pragma once
// Text that a log keeps on one line of its own: control bytes (a line break
// in a file name, an escape) are written as \xHH, so that no name can start
// a line of its own or move the cursor of whoever reads the log.
#include <string>
#include <string_view>

namespace kestrel {

// With backslashesToo, a backslash is written \\ as well, so that the text
// can be read back exactly.
std::string OneLineText(std::string_view text, bool backslashesToo);

}  // namespace kestrel
