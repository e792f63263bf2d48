#pragma once
// Room for a whole image that is set up once and then reused: asked for
// before it is touched, and marked for large pages where the system offers
// them, so that filling it costs one fault per 2 MiB instead of one per 4 KiB
// page, and the copies that refill it later touch no fresh page at all.
#include <cstdint>
#include <vector>

namespace kestrel {

// Gives bytes room for at least `size` bytes. Room it already has stays
// (and so do its contents); new room is marked for large pages before it is
// first touched.
void ReserveImageRoom(std::vector<std::uint8_t>& bytes, std::size_t size);

// Gives all of bytes' room (its capacity) its memory now, so that no later
// fill meets a fresh page, and leaves its contents and size as they were.
void TouchImageRoom(std::vector<std::uint8_t>& bytes);

}  // namespace kestrel
