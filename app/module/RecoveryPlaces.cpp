/*
 * Gives one place, the state folder's recovery and kept folders, or none without a state folder.
 */
#include "RecoveryPlaces.h"

#include "StateFolder.h"

namespace kestrel {

std::vector<RecoveryPlace> RecoveryPlaces() {
    const std::string state = StateFolderPath();
    if (state.empty()) return {};
    return {RecoveryPlace{state + "/recovery", state + "/kept"}};
}

}  // namespace kestrel
