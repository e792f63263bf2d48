#include "FileKind.h"

#include <cerrno>

#include <sys/stat.h>

namespace kestrel {

std::string KindOfFile(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return "not a regular file";
}

Failure NotARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) return Failure::fromErrno(EISDIR);
    const std::string kind = KindOfFile(mode);
    if (kind == "not a regular file") return Failure(Failure::FileError, "it is not a regular file");
    return Failure(Failure::FileError, "it is " + kind + ", not a regular file");
}

}  // namespace kestrel
