#include "LeftoverDecision.h"

namespace kestrel {

LeftoverAction DecideLeftover(const LeftoverFacts& facts) {
    if (facts.ownerRunning) return LeftoverAction::LeaveAlone;
    // The record is written once the copy is whole, and nothing goes over the
    // working file before that: without it the file was never touched.
    if (!facts.recordPresent) return LeftoverAction::Remove;
    if (!facts.recordReadable) return LeftoverAction::KeepDamaged;
    if (facts.file == WorkingFileHolds::Original) return LeftoverAction::Remove;
    if (!facts.copyIntact) return LeftoverAction::KeepDamaged;
    if (facts.file == WorkingFileHolds::LastWrite) return LeftoverAction::Restore;
    return LeftoverAction::Keep;
}

}  // namespace kestrel
