#pragma once
// Reading a whole file that must be a regular one: never waits on a FIFO or
// a device picked or planted where a file should be, and never takes in more
// of a file than its reader can use.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Failure.h"

namespace kestrel {

enum class LastLink {
    Refused,   // a link at path is not read through (Kestrel's own files)
    Followed,  // a file the user picked may be reached through a link
};

// A file larger than its reader takes, refused by its size before any of it
// is read.
class FileTooLarge : public Failure {
public:
    FileTooLarge(std::uint64_t size, std::uint64_t mostBytes);
    std::uint64_t size() const { return size_; }
    std::uint64_t mostBytes() const { return mostBytes_; }

private:
    std::uint64_t size_;
    std::uint64_t mostBytes_;
};

// Every byte of the regular file at path. A file of more than mostBytes is
// refused (FileTooLarge); one that grows while it is read is read only as
// far as its size when opened. Throws Failure: the system's words, or what
// stands at path when it is not a regular file ("it is a FIFO, not a
// regular file").
std::vector<std::uint8_t> ReadRegularFile(const std::string& path, LastLink lastLink,
                                          std::uint64_t mostBytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace kestrel
