#pragma once
// A campaign killed outright (SIGKILL, a crash) cannot end its targets
// itself. A guard process of its own, outside the campaign's process group,
// keeps the list of the targets' process groups and kills those still
// listed once the campaign is gone, with every process the targets started.
#include <sys/types.h>

namespace kestrel::batch {

class TargetGuard {
public:
    // Starts the guard. Throws FileError when it cannot.
    TargetGuard();
    // The campaign is done: the guard ends, with nothing listed, and is reaped.
    ~TargetGuard();
    TargetGuard(const TargetGuard&) = delete;
    TargetGuard& operator=(const TargetGuard&) = delete;

    // In a target's child, between fork and exec, once it leads a process
    // group of its own: lists that group before the target can start anyone.
    void listThisGroup() const noexcept;
    // In the campaign, once it has ended the group itself.
    void unlist(pid_t group) const noexcept;
    // In a child that runs no target: the campaign alone tells the guard.
    void leave() const noexcept;

private:
    int toGuard_ = -1;
    pid_t guard_ = -1;
};

}  // namespace kestrel::batch
