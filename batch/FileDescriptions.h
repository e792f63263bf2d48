#pragma once
// How the batch tool's messages name its files and what stands at a path.
#include <string>

#include <sys/types.h>

namespace kestrel::batch {

// "INPUT \"game.bin\"", or "INPUT (standard input)" for "-".
std::string Named(const char* role, const std::string& path);

// What a file of this mode is, for a refusal: "a folder", "a FIFO", ...
std::string KindOf(mode_t mode);

}  // namespace kestrel::batch
