#pragma once
// At every start, before the chooser: the recovery copies that a Kestrel no
// longer running left behind (RecoveryCopy.h) are put back, dropped or kept.
#include <string>

#include "LeftoverDecision.h"
#include "Platform.h"

namespace kestrel {

// Deals with every left-over copy below recoveryFolder. Kept originals move
// to keptFolder, and one message per kept copy names the working file and
// where its original now lies. A folder that is missing or cannot be read
// means there is nothing to recover; this never fails.
void RecoverLeftoverCopies(const std::string& recoveryFolder, const std::string& keptFolder, Platform& platform);

}  // namespace kestrel
