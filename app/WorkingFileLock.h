#pragma once
// An advisory lock on the working file for as long as this Kestrel holds it.
// A second Kestrel on the same file would take the first one's run output
// for the original, and whichever closed last would decide what stays.
//
// flock, not fcntl record locks: every transfer opens and closes a
// descriptor of the working file (a duplicate of the one held since the
// load, HeldFile.h), and closing any descriptor of a file drops all of the
// process's fcntl locks on it. The lock's own descriptor is closed on exec,
// so a Kestrel started by "&Open" does not inherit it. A file made anew
// after a deletion is locked by the engine's held file instead.
#include <string>

namespace kestrel {

class WorkingFileLock {
public:
    WorkingFileLock() = default;
    WorkingFileLock(const WorkingFileLock&) = delete;
    WorkingFileLock& operator=(const WorkingFileLock&) = delete;
    ~WorkingFileLock() { release(); }

    // False only when another holder has the file locked. A file that cannot
    // be opened (the load reports why), one that is not a regular file, or a
    // file system without locks is no reason to refuse it.
    bool take(const std::string& path);
    void release() noexcept;
    bool held() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace kestrel
