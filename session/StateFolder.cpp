/*
 * Builds Kestrel's state and cache folder paths from the XDG variables or HOME, and makes the
 * state folder private when asked to create it.
 */
#include "StateFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrel {
namespace {

std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

// $variable/Kestrel, or $HOME/underHome/Kestrel.
std::string KestrelFolderPath(const char* variable, const char* underHome) {
    // Example: with XDG_STATE_HOME unset or relative and HOME=/home/u, the state folder is
    // /home/u/.local/state/Kestrel.
    std::string base = absoluteVariable(variable);
    if (base.empty()) {
        const std::string home = absoluteVariable("HOME");
        if (home.empty()) return {};
        base = home + "/" + underHome;
    }
    return base + "/Kestrel";
}

}  // namespace

std::string StateFolderPath() { return KestrelFolderPath("XDG_STATE_HOME", ".local/state"); }

std::string CacheFolderPath() { return KestrelFolderPath("XDG_CACHE_HOME", ".cache"); }

std::string MakeStateFolder() {
    const std::string folder = StateFolderPath();
    if (folder.empty()) return {};
    std::error_code error;
    // A failed create_directories is not reported here; the is_directory test below decides.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return {};
    // Every run asks for the folder (the run log): it is made private once a
    // process, not again at each run.
    static std::string madePrivate;
    if (folder != madePrivate) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, error);
        // When the permission change fails, madePrivate is left as it was, so the next call tries
        // again.
        if (!error) madePrivate = folder;
    }
    return folder;
}

}  // namespace kestrel
