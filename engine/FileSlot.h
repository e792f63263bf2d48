#pragma once
// The one file Kestrel may have open at a time. Every open is read-write,
// creates a missing file empty and never shortens an existing one; opening
// while the slot is busy is the "file already open" failure (code 55). The
// working file, once loaded, is not opened by its path again: the slot takes
// a duplicate of the descriptor Kestrel holds for it (HeldFile.h).
#include <cstdint>
#include <string>

namespace kestrel {

class FileSlot {
public:
    FileSlot() = default;
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;
    ~FileSlot() { close(); }

    void open(const std::string& path);
    // Opens the slot on a duplicate of a descriptor Kestrel holds.
    void openDuplicate(int fd);
    // Closing an empty slot does nothing.
    void close() noexcept;
    bool isOpen() const noexcept { return fd_ >= 0; }
    int descriptor() const noexcept { return fd_; }

    std::int64_t length() const;
    // Whole transfers from the file's first byte.
    void readFromStart(std::uint8_t* into, std::size_t count);
    // Reads up to count bytes; returns how many the file held.
    std::size_t readUpTo(std::uint8_t* into, std::size_t count);
    void writeFromStart(const std::uint8_t* from, std::size_t count);
    // Makes the file length bytes long: a longer one loses its bytes past
    // length. Opens themselves never shorten a file; only this does.
    void setLength(std::int64_t length);
    // Waits until what was written is on the disk, not just in the cache.
    void sync();

private:
    int fd_ = -1;
};

// Deleting a file (the settings file at shutdown). A file that is already gone
// is no failure; anything else that stops the deletion is.
void deleteFileIfPresent(const std::string& path);

}  // namespace kestrel
