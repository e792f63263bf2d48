#pragma once
// What stands at a path when it is not the regular file Kestrel wanted, in
// words a refusal can show: "Invalid argument" tells a user nothing.
#include <string>

#include <sys/types.h>

#include "Failure.h"

namespace kestrel {

// "a regular file", "a folder", "a FIFO", "a character device", "a block
// device", "a socket", "a link".
std::string KindOfFile(mode_t mode);

// The failure of finding a file of this mode where a regular one must be:
// the system's "Is a directory" for a folder, otherwise "it is a FIFO, not a
// regular file" and the like.
Failure NotARegularFile(mode_t mode);

}  // namespace kestrel
