#pragma once
// What to do with a recovery copy that an earlier Kestrel left behind, from
// what the start-up scan found out about it (StartupRecovery.h). Nothing is
// ever written over a file that Kestrel cannot prove it wrote itself.

namespace kestrel {

// What the working file named in a left-over copy's record holds now.
enum class WorkingFileHolds {
    Gone,           // missing, or not a regular file any more
    Original,       // the copy's original (nothing to put back)
    LastWrite,      // one of Kestrel's own last writes, as recorded
    CutOffWrite,    // part-way through the write Kestrel recorded as begun and not ended
    SomethingElse,  // changed since, by someone else
};

struct LeftoverFacts {
    bool ownerRunning = false;    // the session folder's lock is held
    bool recordPresent = false;   // its record file is there
    bool recordReadable = false;  // ...and passes its check
    bool copyIntact = false;      // the copy has the record's size and digest
    WorkingFileHolds file = WorkingFileHolds::Gone;
    bool fileHeldElsewhere = false;  // another Kestrel holds the working file's lock
    bool copyPresent = false;        // a finished copy lies in the folder, whatever the record says
};

enum class LeftoverAction {
    LeaveAlone,   // a running Kestrel's copy, or one of a file a running Kestrel holds
    Remove,       // nothing to put back: the copy goes, nothing is asked
    Restore,      // the original goes back over the working file, then the copy goes
    Keep,         // the file is not Kestrel's doing: it is left, the copy is kept
    KeepDamaged,  // the copy cannot be trusted or placed: nothing is written, it is kept
};

LeftoverAction DecideLeftover(const LeftoverFacts& facts);

}  // namespace kestrel
