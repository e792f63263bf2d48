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

// Every place, best first. Nothing is created.
std::vector<RecoveryPlace> RecoveryPlaces();

}  // namespace kestrel
