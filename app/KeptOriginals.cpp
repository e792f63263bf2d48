/*
 * Moves an original into the kept folder under a name built from the working file and a timestamp,
 * trying numbered names until one is free.
 */
#include "KeptOriginals.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include "DurableFile.h"
#include "Failure.h"

namespace kestrel {
namespace {

std::time_t LastChanged(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
}

}  // namespace

std::string MoveIntoKept(const std::string& path, const std::string& keptFolder, const std::string& workingFile) {
    try {
        MakeKeptFolder(keptFolder);
    } catch (const Failure&) {
        return {};
    }
    const std::time_t when = LastChanged(path);
    // RENAME_NOREPLACE fails with EEXIST on a taken name, so n counts up; another error or 999
    // taken names gives empty.
    for (int n = 1; n < 1000; ++n) {
        const std::string target = keptFolder + "/" + KeptOriginalName(workingFile, when, n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            SyncFolderOf(target);
            SyncFolderOf(path);
            return target;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace kestrel
