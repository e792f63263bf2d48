#include "ImageMemory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace kestrel {

namespace {

// Only whole pages inside the room can take the advice.
void AdviseLargePages(std::uint8_t* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    // Advice only: where it is refused, the room works with small pages.
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace

void ReserveImageRoom(std::vector<std::uint8_t>& bytes, std::size_t size) {
    if (bytes.capacity() >= size) return;
    bytes.reserve(size);
    AdviseLargePages(bytes.data(), bytes.capacity());
}

}  // namespace kestrel
