/*
 * Turns a role and path into the name messages use, and a file mode into its kind.
 */
#include "FileDescriptions.h"

#include <string_view>

#include <sys/stat.h>

#include "BatchOptions.h"
#include "FileKind.h"

namespace kestrel::batch {

std::string Named(const char* role, const std::string& path) {
    if (path == StandardStream)
        return std::string(role) + (std::string_view(role) == "INPUT" ? " (standard input)" : " (standard output)");
    return std::string(role) + " \"" + path + "\"";
}

std::string KindOf(mode_t mode) { return KindOfFile(mode); }

}  // namespace kestrel::batch
