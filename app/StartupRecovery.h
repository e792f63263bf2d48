#pragma once
// At every start, before the chooser, and again when a file is opened: the
// recovery copies that a Kestrel no longer running left behind
// (RecoveryCopy.h) are put back, dropped or kept, so that no Kestrel ever
// takes a crashed session's output for its original.
#include <string>
#include <vector>

#include "LeftoverDecision.h"
#include "Platform.h"
#include "RecoveryPlaces.h"

namespace kestrel {

// Deals with every left-over copy below every place's recovery folder, in
// one pass: two copies of one file are undone later one first. A copy whose
// working file another Kestrel holds is left to that Kestrel. Kept originals
// move to their place's kept folder, and one message lists every kept copy
// with its working file (and what earlier starts could not get answered).
// A folder that is missing or cannot be read means there is nothing to
// recover; this never fails.
void RecoverLeftoverCopies(const std::vector<RecoveryPlace>& places, Platform& platform);

// The same for the left-over copies of one file only, named by path or
// being the same file (device and inode), just before it is loaded. The
// caller holds the file's lock (WorkingFileLock), so the file is checked and
// put back under that lock, through workingFile.
void SettleLeftoverCopiesOf(const std::vector<RecoveryPlace>& places, const std::string& workingFile,
                            Platform& platform);

}  // namespace kestrel
