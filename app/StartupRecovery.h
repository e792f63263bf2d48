#pragma once
// At every start, before the chooser: the recovery copies that a Kestrel no
// longer running left behind (RecoveryCopy.h) are put back, dropped or kept.
#include <string>

#include "Platform.h"

namespace kestrel {

// What the working file named in a left-over copy's record holds now.
enum class WorkingFileHolds {
    Gone,           // missing, or not a regular file any more
    Original,       // the copy's original (nothing to put back)
    LastWrite,      // one of Kestrel's own last writes, as recorded
    SomethingElse,  // changed since, by someone else
};

struct LeftoverFacts {
    bool ownerRunning = false;    // the session folder's lock is held
    bool recordPresent = false;   // its record file is there
    bool recordReadable = false;  // ...and passes its check
    bool copyIntact = false;      // the copy has the record's size and digest
    WorkingFileHolds file = WorkingFileHolds::Gone;
};

enum class LeftoverAction {
    LeaveAlone,   // a running Kestrel's copy
    Remove,       // nothing to put back: the copy goes, nothing is asked
    Restore,      // the original goes back over the working file, then the copy goes
    Keep,         // the file is not Kestrel's doing: it is left, the copy is kept
    KeepDamaged,  // the copy cannot be trusted: nothing is written, it is kept
};

LeftoverAction DecideLeftover(const LeftoverFacts& facts);

// Deals with every left-over copy below recoveryFolder. Kept originals move
// to keptFolder, and one message per kept copy names the working file and
// where its original now lies. A folder that is missing or cannot be read
// means there is nothing to recover; this never fails.
void RecoverLeftoverCopies(const std::string& recoveryFolder, const std::string& keptFolder, Platform& platform);

// keptFolder for RecoverLeftoverCopies: "kept" in the state folder.
std::string KeptOriginalsFolderPath();

}  // namespace kestrel
