#pragma once
// Running a campaign: INPUT is read once, each variant is made by a child
// process of its own (which shares INPUT's bytes with this one until it
// changes them), written without a flush, and, with --exec, played to the
// target in a process group of its own under a time limit; the children and
// the targets' groups end with the campaign, however it ends. Up to --jobs
// variants are under way at once. Each finished variant's report line is
// appended to the report and flushed before the next is taken, so the report
// of an interrupted campaign holds every variant it names; the variant files
// themselves can each be made again from their lines.
#include <functional>
#include <string>
#include <vector>

#include "BatchOptions.h"

namespace kestrel::batch {

// The target's words for one variant file (the program first).
using TargetWords = std::function<std::vector<std::string>(const std::string& variantPath)>;

// Runs the campaign the options describe and returns the exit status: 0
// once every variant is made and reported (a target that fails is a result,
// not an error), 1 when the range is refused. A variant that cannot be made
// stops the campaign with a FileError. An ending signal the process was
// not started ignoring stops it too: the variants under way are ended and
// the files written for them removed, the report keeps every line written,
// and the signal then ends the process.
int RunCampaign(const BatchOptions& options, const TargetWords& target);

}  // namespace kestrel::batch
