#pragma once
// A stretch of an image's bytes, 0-based and inclusive at both ends: the
// header fields and vectors a run leaves alone, the checksum fields a fix writes.
#include <cstdint>
#include <vector>

namespace kestrel {

struct ByteRegion {
    std::int64_t first = 0;
    std::int64_t last = -1;
    bool operator==(const ByteRegion&) const = default;
};

inline bool InAnyRegion(const std::vector<ByteRegion>& regions, std::int64_t index) {
    for (const ByteRegion& region : regions)
        if (index >= region.first && index <= region.last) return true;
    return false;
}

}  // namespace kestrel
