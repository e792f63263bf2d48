/*
 * Loops pread and pwrite until count bytes are moved, retrying calls a signal interrupted and
 * carrying on after partial transfers. Positioned calls leave the descriptor's own file offset
 * untouched.
 */
#include "FileTransfer.h"

#include <cerrno>

#include <unistd.h>

namespace kestrel {

std::int64_t ReadUpTo(int fd, std::uint8_t* bytes, std::int64_t count, std::int64_t offset) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd, bytes + done, static_cast<std::size_t>(count - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        // Zero is the file's end: the short count so far is returned, not an error.
        if (n == 0) break;
        done += n;
    }
    return done;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::int64_t count, std::int64_t offset) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pwrite(fd, bytes + done, static_cast<std::size_t>(count - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write that moves nothing would loop forever, so it is reported as an I/O error.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace kestrel
