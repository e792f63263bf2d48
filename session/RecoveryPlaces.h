#pragma once
// The folders where a recovery copy may lie, each with the folder where an
// original found there is kept when it cannot simply be put back. The
// start-up scan reads every place, so a copy is found wherever it went.
#include <string>
#include <vector>

namespace kestrel {

struct RecoveryPlace {
    std::string recoveryFolder;
    std::string keptFolder;

    bool operator==(const RecoveryPlace&) const = default;
};

// Every place, best first; each outlives a reboot:
//   <state folder>/recovery            (StateFolder.h)
//   $XDG_CACHE_HOME/Kestrel/recovery   (~/.cache/Kestrel/recovery)
//   /var/tmp/kestrel-<uid>/recovery
// with "kept" beside each "recovery". A place whose folders stand but are not
// this user's own folders (a link, a file, another user's folder) is left
// out: nothing there is read or written. Nothing is created.
std::vector<RecoveryPlace> RecoveryPlaces();

// Makes recoveryFolder and the folders above it that are missing, private to
// the user. True when it and the folder it lies in are this user's own
// folders, not links; false (nothing to be written there) otherwise.
bool MakeRecoveryFolder(const std::string& recoveryFolder);

}  // namespace kestrel
