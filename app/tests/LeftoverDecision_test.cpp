/*
 * Checks DecideLeftover row by row: each LeftoverFacts, built by position, with fields left out of
 * shorter rows taking their defaults, must give the listed LeftoverAction. The rows pin the order
 * the decision keeps. A running owner, or a readable record whose working file another Kestrel
 * holds, leaves the session alone. A damaged copy gives KeepDamaged unless the file already holds
 * the original, and so does an unreadable record. An intact copy is restored only when the file
 * holds the last write or a cut-off one. Without a record the session is removed, unless a
 * finished copy is there.
 */
#include "LeftoverDecision.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(DecideLeftover, FollowsWhatTheFileAndTheCopyHold) {
    using H = WorkingFileHolds;
    using A = LeftoverAction;
    struct Case {
        const char* what;
        LeftoverFacts facts;
        A expected;
    };
    const Case cases[] = {
        {"owner still running", {true, true, true, true, H::LastWrite}, A::LeaveAlone},
        {"owner running, nothing readable", {true, false, false, false, H::Gone}, A::LeaveAlone},
        {"no record: the file was never written", {false, false, false, false, H::SomethingElse}, A::Remove},
        {"unchanged since the last write", {false, true, true, true, H::LastWrite}, A::Restore},
        {"cut off part-way through a write", {false, true, true, true, H::CutOffWrite}, A::Restore},
        {"cut off, copy damaged", {false, true, true, false, H::CutOffWrite}, A::KeepDamaged},
        {"cut off, the file held by another Kestrel", {false, true, true, true, H::CutOffWrite, true},
         A::LeaveAlone},
        {"the original already there", {false, true, true, true, H::Original}, A::Remove},
        {"the original there, copy damaged", {false, true, true, false, H::Original}, A::Remove},
        {"changed since", {false, true, true, true, H::SomethingElse}, A::Keep},
        {"gone", {false, true, true, true, H::Gone}, A::Keep},
        {"damaged copy, file as last written", {false, true, true, false, H::LastWrite}, A::KeepDamaged},
        {"damaged copy, file changed", {false, true, true, false, H::SomethingElse}, A::KeepDamaged},
        {"unreadable record", {false, true, false, false, H::Gone}, A::KeepDamaged},
        {"the file held by another Kestrel", {false, true, true, true, H::LastWrite, true}, A::LeaveAlone},
        {"held, and changed since", {false, true, true, true, H::SomethingElse, true}, A::LeaveAlone},
        {"no record but a finished copy", {false, false, false, false, H::Gone, false, true}, A::KeepDamaged},
        {"unreadable record, whatever holds the file", {false, true, false, false, H::Gone, true, true},
         A::KeepDamaged},
    };
    // Streaming c.what names the failing row, which the expected action alone would not.
    for (const Case& c : cases) EXPECT_EQ(DecideLeftover(c.facts), c.expected) << c.what;
}

}  // namespace
}  // namespace kestrel
