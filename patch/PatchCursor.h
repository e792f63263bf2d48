#pragma once
// Reading a patch from its first byte on. Every read says what it reads, so
// that a patch that ends too soon is refused naming the byte where the cut
// item began and what it was; nothing is read past the end given.
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrel::patch {

class PatchCursor {
public:
    // Reads patch up to end (a footer after it is read by position).
    PatchCursor(std::span<const std::uint8_t> patch, std::size_t end);

    std::size_t offset() const { return offset_; }
    std::size_t left() const { return end_ - offset_; }
    bool atEnd() const { return offset_ == end_; }

    std::uint8_t byte(const char* what);
    std::span<const std::uint8_t> bytes(std::size_t count, const char* what);
    // A number stored high byte first in `width` bytes (IPS).
    std::uint32_t bigEndian(int width, const char* what);
    // A BPS and UPS number: seven bits a byte, low first, the last byte
    // marked by its high bit, each further byte also adding one to the
    // rest so that every number has one spelling. One that runs on past
    // nine bytes is refused: no size or length Kestrel reads comes near it.
    std::uint64_t number(const char* what);

private:
    void need(std::size_t count, const char* what) const;

    std::span<const std::uint8_t> patch_;
    std::size_t end_;
    std::size_t offset_ = 0;
};

// Four bytes, low first, at offset (the CRC32s of BPS and UPS).
std::uint32_t LittleEndian32(std::span<const std::uint8_t> patch, std::size_t offset);

}  // namespace kestrel::patch
