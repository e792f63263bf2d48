#pragma once
// Reading a whole file that must be a regular one: never waits on a FIFO or
// a device picked or planted where a file should be.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

enum class LastLink {
    Refused,   // a link at path is not read through (Kestrel's own files)
    Followed,  // a file the user picked may be reached through a link
};

// Every byte of the regular file at path. Throws Failure (the system's words).
std::vector<std::uint8_t> ReadRegularFile(const std::string& path, LastLink lastLink);

}  // namespace kestrel
