#include "KeptOriginals.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include "DurableFile.h"
#include "StateFolder.h"

namespace kestrel {
namespace fs = std::filesystem;
namespace {

std::string Timestamp(const std::string& path) {
    struct stat st {};
    std::time_t when = ::stat(path.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    std::tm local {};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool MakePrivateFolder(const std::string& folder) {
    std::error_code error;
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(folder, error));
}

}  // namespace

std::string KeptOriginalsFolderPath() {
    const std::string state = StateFolderPath();
    return state.empty() ? std::string() : state + "/kept";
}

std::string MoveIntoKept(const std::string& path, const std::string& keptFolder, const std::string& workingFile) {
    if (!MakePrivateFolder(keptFolder)) return {};
    const fs::path name = fs::path(workingFile).filename();
    const std::string stem = name.empty() ? "unknown" : name.stem().string();
    const std::string extension = name.empty() ? "" : name.extension().string();
    const std::string base = keptFolder + "/" + stem + ".original-" + Timestamp(path);
    for (int n = 1; n < 1000; ++n) {
        const std::string target = base + (n > 1 ? "-" + std::to_string(n) : "") + extension;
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
