#include "RecoveryPlaces.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "StateFolder.h"

namespace kestrel {
namespace fs = std::filesystem;
namespace {

// /var/tmp is shared by every user: anyone may put a folder or a link under
// the name Kestrel would use, so no folder is trusted there, nor anywhere
// else, before lstat has shown it to be this user's own.
enum class Folder { Missing, Own, Refused };

Folder CheckFolder(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Folder::Missing : Folder::Refused;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() ? Folder::Own : Folder::Refused;
}

// Missing folders up to folder are made private to the user.
bool MakePrivateFolders(const fs::path& folder) {
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    if (folder.empty() || folder.parent_path() == folder || !MakePrivateFolders(folder.parent_path())) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || (errno == EEXIST && fs::is_directory(folder, error));
}

std::string SharedTemporaryFolderPath() { return "/var/tmp/kestrel-" + std::to_string(::geteuid()); }

}  // namespace

std::vector<RecoveryPlace> RecoveryPlaces() {
    std::vector<RecoveryPlace> places;
    for (const std::string& own : {StateFolderPath(), CacheFolderPath(), SharedTemporaryFolderPath()}) {
        if (own.empty()) continue;
        const RecoveryPlace place{own + "/recovery", own + "/kept"};
        const bool refused = std::ranges::any_of(std::initializer_list<std::string>{own, place.recoveryFolder},
                                                 [](const std::string& f) { return CheckFolder(f) == Folder::Refused; });
        if (!refused) places.push_back(place);
    }
    return places;
}

bool MakeRecoveryFolder(const std::string& recoveryFolder) {
    if (recoveryFolder.empty()) return false;
    // The folder it lies in is checked before anything is made inside it.
    const fs::path folder(recoveryFolder);
    return MakePrivateFolders(folder.parent_path()) && CheckFolder(folder.parent_path()) == Folder::Own &&
           MakePrivateFolders(folder) && CheckFolder(recoveryFolder) == Folder::Own;
}

}  // namespace kestrel
