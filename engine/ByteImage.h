#pragma once
// Bytes indexed from 1, as the image is addressed throughout Kestrel:
// address A (0-based, as the user types it) is image(A + 1).
#include <cstdint>
#include <vector>

#include "Failure.h"

namespace kestrel {

class ByteImage {
public:
    ByteImage() = default;
    explicit ByteImage(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // 1-based access, checked: a bad index is a failure, never a stray write.
    std::uint8_t& operator()(std::int32_t index) {
        if (index < 1 || index > size()) throw Failure::outOfRange();
        return bytes_[static_cast<std::size_t>(index - 1)];
    }
    std::uint8_t operator()(std::int32_t index) const {
        if (index < 1 || index > size()) throw Failure::outOfRange();
        return bytes_[static_cast<std::size_t>(index - 1)];
    }

    std::int32_t size() const { return static_cast<std::int32_t>(bytes_.size()); }
    bool empty() const { return bytes_.empty(); }
    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    bool operator==(const ByteImage&) const = default;

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace kestrel
