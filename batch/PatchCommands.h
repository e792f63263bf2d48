#pragma once
// kestrel-batch's patches: a run's changes written as a patch as well as
// OUTPUT (--patch), a patch applied to INPUT (--apply), and the patch from
// INPUT to another copy of it (--diff). A patch file is written as OUTPUT
// is, whole or not at all, and a patch that cannot be read or written is
// one line and exit status 2, with nothing written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "BatchRun.h"
#include "ImageFiles.h"
#include "WorkingCopy.h"

namespace kestrel::batch {

// --apply or --diff: the command is a patch command, not a run.
bool IsPatchCommand(const BatchOptions& options);

// Carries out --apply or --diff. Throws FileError or UsageError.
void RunPatchCommand(const BatchOptions& options);

// The patch of a run given --patch FILE: INPUT as it is before the run,
// then the run's result, written as FILE in the format asked for.
class RunPatch {
public:
    // Checks FILE as OUTPUT is checked, and reads INPUT whole.
    RunPatch(const BatchOptions& options, const LoadedInput& input);

    // Makes the patch from the run's result (addressed like INPUT, changed
    // in the spans given), with the run's own command in a BPS patch's
    // metadata, and writes it to its temporary file, flushed to the disk.
    // Throws FileError when it cannot.
    void write(const WorkingCopy::Result& result, const std::string& command);
    // Once OUTPUT is whole too: the written patch replaces FILE. Until then
    // FILE stays as it was, and a run stopped before leaves it so.
    void commit();

private:
    std::string path_;
    bool bps_ = false;
    std::vector<std::uint8_t> original_;
    std::optional<ReplacedOutput> file_;
};

// The kestrel-batch command that makes the run again: its options as the
// run used them (the drawn seed included), INPUT and OUTPUT.
std::string RunCommandText(const BatchOptions& options, const PreparedBatch& prepared, std::int32_t imageSize);

}  // namespace kestrel::batch
