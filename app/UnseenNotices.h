#pragma once
// The start-up's "Original Kept" notices must reach the user even when the
// display goes or a signal ends Kestrel while the box is up: each is written
// durably beside the kept originals before it shows, and removed only after OK.
#include <string>
#include <vector>

namespace kestrel {

// The notices not yet answered that lie in keptFolder, oldest first; none
// when there is no such file or it cannot be read.
std::vector<std::string> ReadUnseenNotices(const std::string& keptFolder);

// Stands for the whole list of notices not yet answered in keptFolder
// (made, private to the user, when missing). False when it could not be
// written; the notices are shown all the same.
bool WriteUnseenNotices(const std::string& keptFolder, const std::vector<std::string>& notices);

// The notices have been answered.
void ForgetUnseenNotices(const std::string& keptFolder);

}  // namespace kestrel
