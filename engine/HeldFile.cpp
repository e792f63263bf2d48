#include "HeldFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Failure.h"

namespace kestrel {

void HeldFile::hold(int fd, const std::string& path) {
    struct stat file {};
    if (::fstat(fd, &file) != 0) throw Failure::fromErrno(errno);
    // Closed on exec: a Kestrel started by "&Open" holds nothing of this one.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) throw Failure::fromErrno(errno);
    release();
    fd_ = own;
    fileDevice_ = file.st_dev;
    fileInode_ = file.st_ino;
    permissions_ = file.st_mode & 0777;
    struct stat entry {};
    const bool named = ::lstat(path.c_str(), &entry) == 0;
    entryDevice_ = named ? entry.st_dev : file.st_dev;
    entryInode_ = named ? entry.st_ino : file.st_ino;
}

void HeldFile::release() noexcept {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}

std::int64_t HeldFile::size() const noexcept {
    struct stat file {};
    if (fd_ < 0 || ::fstat(fd_, &file) != 0) return -1;
    return static_cast<std::int64_t>(file.st_size);
}

HeldFile::PathNames HeldFile::whatPathNames(const std::string& path) const {
    struct stat entry {};
    // A name that cannot be looked at (a folder on the way gone, no search
    // permission) counts as naming nothing: making the file anew then fails
    // with the system's own words for why.
    if (::lstat(path.c_str(), &entry) != 0) return PathNames::Nothing;
    if (entry.st_dev != entryDevice_ || entry.st_ino != entryInode_) return PathNames::SomethingElse;
    if (S_ISREG(entry.st_mode)) return PathNames::HeldFile;
    // The same link as at the load: what it leads to must still be the file.
    struct stat file {};
    if (S_ISLNK(entry.st_mode) && ::stat(path.c_str(), &file) == 0 && file.st_dev == fileDevice_ &&
        file.st_ino == fileInode_)
        return PathNames::HeldFile;
    return PathNames::SomethingElse;
}

void HeldFile::holdNewFileAt(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions_);
    if (fd < 0) throw Failure::fromErrno(errno);
    // The file this Kestrel held was locked against a second Kestrel; so is
    // the one that takes its place. A file system without locks is no reason
    // to refuse the write.
    ::flock(fd, LOCK_EX | LOCK_NB);
    try {
        hold(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

}  // namespace kestrel
