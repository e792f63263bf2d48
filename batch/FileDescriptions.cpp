#include "FileDescriptions.h"

#include <string_view>

#include <sys/stat.h>

#include "BatchOptions.h"

namespace kestrel::batch {

std::string Named(const char* role, const std::string& path) {
    if (path == StandardStream)
        return std::string(role) + (std::string_view(role) == "INPUT" ? " (standard input)" : " (standard output)");
    return std::string(role) + " \"" + path + "\"";
}

std::string KindOf(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a link";
    return "not a regular file";
}

}  // namespace kestrel::batch
