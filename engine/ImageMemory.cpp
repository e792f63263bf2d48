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

// Whole pages from the one that holds `data` to the one that holds its last byte.
struct PageSpan {
    void* begin;
    std::size_t length;
};

PageSpan PagesOf(const std::uint8_t* data, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size + page - 1) / page * page;
    return {reinterpret_cast<void*>(begin), end - begin};
}

}  // namespace

void TouchImageRoom(std::vector<std::uint8_t>& bytes) {
    if (bytes.capacity() == 0) return;
#ifdef MADV_POPULATE_WRITE
    // The system puts the pages in place, cleared, and the program does not
    // write over them once more with zeros.
    const PageSpan pages = PagesOf(bytes.data(), bytes.capacity());
    if (::madvise(pages.begin, pages.length, MADV_POPULATE_WRITE) == 0) return;
#endif
    // A system without it: the room is filled once.
    const std::size_t size = bytes.size();
    bytes.resize(bytes.capacity());
    bytes.resize(size);
}

void ReserveImageRoom(std::vector<std::uint8_t>& bytes, std::size_t size) {
    if (bytes.capacity() >= size) return;
    bytes.reserve(size);
    AdviseLargePages(bytes.data(), bytes.capacity());
}

}  // namespace kestrel
