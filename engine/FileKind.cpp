/*
 * Turns a file mode into words a refusal can show, from one table of named kinds; NotARegularFile
 * gives a folder the system's own error and builds a sentence for every other kind.
 */
#include "FileKind.h"

#include <cerrno>

#include <sys/stat.h>

namespace kestrel {

namespace {

// Null for a kind without a name.
const char* NamedKind(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return nullptr;
}

}  // namespace

std::string KindOfFile(mode_t mode) {
    const char* kind = NamedKind(mode);
    return kind ? kind : "not a regular file";
}

Failure NotARegularFile(mode_t mode) {
    // A folder keeps the system's own errno wording instead of a built sentence.
    if (S_ISDIR(mode)) return Failure::fromErrno(EISDIR);
    const char* kind = NamedKind(mode);
    return Failure(Failure::FileError, kind ? std::string("it is ") + kind + ", not a regular file"
                                            : std::string("it is not a regular file"));
}

}  // namespace kestrel
