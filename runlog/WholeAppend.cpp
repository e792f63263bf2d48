/*
 * Appends a text to a log so that either the whole text lands or the log is cut back to its
 * earlier size. AppendWhole refuses anything but a regular file, notes the size from fstat and
 * writes until every byte is out. On a failed write it truncates the log to that size.
 * AppendWholeAndSync opens the path, appends through AppendWhole and fsyncs, then syncs the folder
 * when the log was empty before.
 */
#include "WholeAppend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "DurableFile.h"
#include "Descriptor.h"
#include "Failure.h"

namespace kestrel {

std::int64_t AppendWhole(int fd, std::string_view text, const std::string& logName) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw Failure::fromErrno(errno);
    if (!S_ISREG(status.st_mode)) throw Failure(Failure::FileError, "the " + logName + " is not a regular file");
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal that arrives before anything is written only retries the write.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 makes no progress; it is reported as ENOSPC so the loop
            // cannot spin.
            const int error = n < 0 ? errno : ENOSPC;
            // The truncate result is not checked, so the error thrown is the write's own.
            [[maybe_unused]] const int cut = ::ftruncate(fd, status.st_size);
            throw Failure::fromErrno(error);
        }
        written += static_cast<std::size_t>(n);
    }
    return status.st_size;
}

void AppendWholeAndSync(const std::string& path, std::string_view text, const std::string& logName) {
    // O_NOFOLLOW makes a link in the last place fail, and O_WRONLY fails on a folder. O_NONBLOCK
    // makes a FIFO with no reader fail at once rather than block the open.
    Descriptor log{::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)};
    if (log.fd < 0) throw Failure::fromErrno(errno);
    const std::int64_t sizeBefore = AppendWhole(log.fd, text, logName);
    if (::fsync(log.fd) != 0) throw Failure::fromErrno(errno);
    // A log made just now keeps its name after a power cut too.
    if (sizeBefore == 0) SyncFolderOf(path);
}

}  // namespace kestrel
