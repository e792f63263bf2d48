#pragma once
// What goes wrong with a patch: one that cannot be applied (malformed, or
// made for another file), named by the byte of the patch where it went
// wrong, and one that cannot be written in the format asked for.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kestrel::patch {

class PatchRefused : public std::runtime_error {
public:
    // "at byte 12 (0xC) of the patch: " followed by what is wrong there.
    PatchRefused(std::uint64_t offset, const std::string& what);
    std::uint64_t offset() const { return offset_; }

private:
    std::uint64_t offset_;
};

class PatchNotWritable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kestrel::patch
