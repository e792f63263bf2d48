#pragma once
// The working file as the load opened it, held open read-write for the whole
// session. Every later transfer goes through this descriptor, never through a
// new open of the path: by then the path may name something else (a link put
// in its place, a file another program saved by renaming, a folder), and the
// user's bytes must not land in it.
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kestrel {

class HeldFile {
public:
    // What the path names now, next to the held file.
    enum class PathNames {
        HeldFile,       // the same entry as at the load, so the same file
        Nothing,        // deleted, or cannot be looked at
        SomethingElse,  // a link, another file, a folder, ...
    };

    HeldFile() = default;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { release(); }

    // Holds the file that fd has open, which path named when it was opened;
    // fd itself stays the caller's.
    void hold(int fd, const std::string& path);
    void release() noexcept;
    bool held() const noexcept { return fd_ >= 0; }
    int descriptor() const noexcept { return fd_; }
    // The held file's size now, whoever changed it; -1 when nothing is held
    // or the size cannot be known.
    std::int64_t size() const noexcept;

    // Looks at path without following a link. A path that was a link at the
    // load (the user chose one) still names the held file while it is that
    // same link and leads to the held file.
    PathNames whatPathNames(const std::string& path) const;

    // Makes a new file at path, exclusively and following no link, with the
    // held file's permissions, and holds it from now on (locked, as nobody
    // else may have it either). Throws Failure when it cannot.
    void holdNewFileAt(const std::string& path);

private:
    int fd_ = -1;
    // The held file, and the entry the path had at the load (the link's own
    // when it was a link).
    dev_t fileDevice_ = 0;
    ino_t fileInode_ = 0;
    dev_t entryDevice_ = 0;
    ino_t entryInode_ = 0;
    mode_t permissions_ = 0644;
};

}  // namespace kestrel
