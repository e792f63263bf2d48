/*
 * Works out Kestrel's state folder from XDG_STATE_HOME or else HOME, accepting only absolute
 * values, and can create it private to the owner.
 */
#include "StateFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrel {
namespace {

std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // A missing, empty or relative value counts as unset; for an empty value, value[0] is the
    // terminating zero.
    if (!value || value[0] != '/') return {};
    return value;
}

}  // namespace

std::string StateFolderPath() {
    std::string base = absoluteVariable("XDG_STATE_HOME");
    if (base.empty()) {
        const std::string home = absoluteVariable("HOME");
        if (home.empty()) return {};
        base = home + "/.local/state";
    }
    return base + "/Kestrel";
}

std::string MakeStateFolder() {
    const std::string folder = StateFolderPath();
    if (folder.empty()) return {};
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Errors from create_directories are ignored: this check alone decides whether the path can be
    // used.
    if (!std::filesystem::is_directory(folder, error)) return {};
    // Sets owner_all even on a folder that already existed; a failure here still returns the path.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return folder;
}

}  // namespace kestrel
