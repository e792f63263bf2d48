/*
 * Keeps one descriptor in a slot that is either open or empty (fd_ of -1), refuses a second open,
 * and turns every failing system call into a thrown Failure. Reads and writes go through ReadUpTo
 * and WriteAll at offset 0, so they start at the file's first byte whatever the descriptor's
 * position. setLength is the only call that shortens a file.
 */
#include "FileSlot.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Failure.h"
#include "FileTransfer.h"

namespace kestrel {

void FileSlot::open(const std::string& path) {
    if (isOpen()) throw Failure::fileAlreadyOpen();
    // No O_TRUNC, so an existing file keeps its length; 0644, cut by the umask, applies only when
    // the file is created.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw Failure::fromErrno(errno);
    fd_ = fd;
}

void FileSlot::openDuplicate(int fd) {
    if (isOpen()) throw Failure::fileAlreadyOpen();
    // The slot owns a copy closed on exec, so close() never closes the caller's descriptor.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) throw Failure::fromErrno(errno);
    fd_ = own;
}

void FileSlot::close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        // Reset so that a second close, or the destructor after close(), does not close a number
        // the system may have handed out again.
        fd_ = -1;
    }
}

std::int64_t FileSlot::length() const {
    struct stat st {};
    if (!isOpen()) throw Failure(Failure::FileError, "Bad file name or number");
    if (::fstat(fd_, &st) != 0) throw Failure::fromErrno(errno);
    return static_cast<std::int64_t>(st.st_size);
}

std::size_t FileSlot::readUpTo(std::uint8_t* into, std::size_t count) {
    if (!isOpen()) throw Failure(Failure::FileError, "Bad file name or number");
    const std::int64_t held = ReadUpTo(fd_, into, static_cast<std::int64_t>(count), 0);
    if (held < 0) throw Failure::fromErrno(errno);
    return static_cast<std::size_t>(held);
}

void FileSlot::readFromStart(std::uint8_t* into, std::size_t count) {
    // readUpTo returns a short count at the file's end rather than failing; here a short count is
    // the end-of-file failure.
    if (readUpTo(into, count) != count) throw Failure(Failure::FileError, "Input past end of file");
}

void FileSlot::sync() {
    if (!isOpen()) throw Failure(Failure::FileError, "Bad file name or number");
    if (::fsync(fd_) != 0) throw Failure::fromErrno(errno);
}

void FileSlot::writeFromStart(const std::uint8_t* from, std::size_t count) {
    if (!isOpen()) throw Failure(Failure::FileError, "Bad file name or number");
    if (!WriteAll(fd_, from, static_cast<std::int64_t>(count), 0)) throw Failure::fromErrno(errno);
}

void FileSlot::setLength(std::int64_t length) {
    if (!isOpen()) throw Failure(Failure::FileError, "Bad file name or number");
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) throw Failure::fromErrno(errno);
}

void deleteFileIfPresent(const std::string& path) {
    // ENOENT is the already-deleted case; errno is read straight after unlink fails.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw Failure::fromErrno(errno);
}

}  // namespace kestrel
