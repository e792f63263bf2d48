#include "LeftoverDecision.h"

namespace kestrel {

LeftoverAction DecideLeftover(const LeftoverFacts& facts) {
    if (facts.ownerRunning) return LeftoverAction::LeaveAlone;
    // The record is written once the copy is whole, and nothing goes over the
    // working file before that: without it the file was never touched. A
    // finished copy is still the only word of what the file held, so it is
    // kept; a half-written one is nothing.
    if (!facts.recordPresent) return facts.copyPresent ? LeftoverAction::KeepDamaged : LeftoverAction::Remove;
    if (!facts.recordReadable) return LeftoverAction::KeepDamaged;
    // The Kestrel holding the file settled this copy when it opened the file,
    // or will answer for the file when it closes: writing under it would be
    // taken for its original.
    if (facts.fileHeldElsewhere) return LeftoverAction::LeaveAlone;
    if (facts.file == WorkingFileHolds::Original) return LeftoverAction::Remove;
    if (!facts.copyIntact) return LeftoverAction::KeepDamaged;
    // A write cut off is Kestrel's own as much as one that ended: the original
    // goes back over it as after a run.
    if (facts.file == WorkingFileHolds::LastWrite || facts.file == WorkingFileHolds::CutOffWrite)
        return LeftoverAction::Restore;
    return LeftoverAction::Keep;
}

}  // namespace kestrel
