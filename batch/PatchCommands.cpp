/*
 * Runs the two patch commands: applying a patch file to INPUT, or diffing INPUT against CHANGED
 * into a new patch. RunPatch writes a patch of one corrupting run's changes. Each command checks
 * its files against one another before reading any, reads whole files into memory, and writes each
 * result through ReplacedOutput, so a failure leaves the old file in place. RunPatch reads the
 * original when built, write() builds and flushes the patch, and commit() must come after write().
 * RunCommandText rebuilds a run's options as one shell command line.
 */
#include "PatchCommands.h"

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

#include "BpsPatch.h"
#include "FileDescriptions.h"
#include "HexText.h"
#include "IpsPatch.h"
#include "PatchErrors.h"
#include "PatchFormat.h"
#include "RunLog.h"
#include "ShellWords.h"
#include "StandardStreams.h"
#include "WholeFiles.h"

namespace kestrel::batch {

namespace {

using patch::PatchFormat;

// Every line the tool writes about itself starts with its name.
void Say(const std::string& message) { std::fprintf(stderr, "kestrel-batch: %s\n", message.c_str()); }

// IPS or BPS: --patch-format, or else the patch file's extension.
bool WritesBps(const BatchOptions& options) {
    // --patch-format wins over the extension; any value but "bps" gives IPS here.
    if (!options.patchFormat.empty()) return options.patchFormat == "bps";
    const auto format = patch::WrittenFormatNamed(options.patch);
    // A name without a patch extension is a usage error, raised before any file is checked.
    if (!format)
        throw UsageError("--patch needs a file name ending in .ips or .bps, or --patch-format ips|bps, not \"" +
                         options.patch + "\"");
    return *format == PatchFormat::Bps;
}

// Compared by device and inode, so a link or another spelling of a path counts as the same file;
// false when either path cannot be stat'ed, such as a name not yet created.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The patch file, checked as OUTPUT is, and never a file the command reads
// or OUTPUT itself.
void CheckPatchFile(const BatchOptions& options) {
    // Checked against INPUT, like OUTPUT, but a terminal is never allowed for a patch.
    CheckOutput(options.input, options.patch, false, "PATCH");
    // CHANGED as "-" is standard input, which a stat of the path cannot find, so it is skipped.
    if (!options.diff.empty() && options.diff != StandardStream && SameFile(options.diff, options.patch))
        throw FileError(Named("PATCH", options.patch) + " is the CHANGED file itself; CHANGED is only read, choose "
                                                        "another PATCH");
    // The string comparison catches an OUTPUT that does not exist yet, which SameFile cannot find.
    if (!options.output.empty() && (options.output == options.patch || SameFile(options.output, options.patch)))
        throw FileError(Named("PATCH", options.patch) + " is OUTPUT itself; choose another name for one of them");
}

// A patch writer's refusal becomes a FileError naming the patch path; only a BPS patch is given
// the command text.
std::vector<std::uint8_t> PatchBytes(bool bps, std::span<const std::uint8_t> original,
                                     std::span<const std::uint8_t> changed, const std::string& command,
                                     const std::string& path) {
    try {
        return bps ? patch::WriteBpsPatch(original, changed, command) : patch::WriteIpsPatch(original, changed);
    } catch (const patch::PatchNotWritable& refusal) {
        throw FileError("cannot write " + Named("PATCH", path) + ": " + refusal.what());
    }
}

// The temporary file is written, flushed and renamed; an exception before the commit leaves the
// old file, and the destructor removes the temporary one.
void WriteFile(const std::string& path, const char* role, const std::vector<std::uint8_t>& bytes) {
    ReplacedOutput file(path, role);
    file.write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    file.commit();
}

void ApplyPatchFile(const BatchOptions& options) {
    // --force lets OUTPUT be a terminal.
    CheckOutput(options.input, options.output, options.force);
    if (options.apply != StandardStream && SameFile(options.apply, options.output))
        throw FileError(Named("OUTPUT", options.output) + " is the PATCH file itself; choose another OUTPUT");
    // Both come from one stream, so one reader would get nothing.
    if (options.apply == StandardStream && options.input == StandardStream)
        throw UsageError("PATCH and INPUT cannot both be standard input");
    const std::vector<std::uint8_t> patchBytes = ReadWholeFile(options.apply, "PATCH");
    std::vector<std::uint8_t> input = ReadWholeFile(options.input, "INPUT");
    patch::AppliedPatch applied;
    try {
        // OUTPUT may be as large as an image, and no larger (--help says so):
        // a larger claim is refused from the patch's header, before any room is taken.
        applied = patch::ApplyPatch(patchBytes, std::move(input), LargestImage);
    } catch (const patch::PatchRefused& refusal) {
        throw FileError("cannot apply " + Named("PATCH", options.apply) + ": " + refusal.what());
    }
    // A note is reported and the command goes on.
    for (const std::string& note : applied.notes) Say(Named("PATCH", options.apply) + ": " + note);
    // Standard output has nothing to rename, so ReplacedOutput is not used.
    if (options.output == StandardStream) {
        WriteBytesToStandardOutput(applied.image.data(), static_cast<std::int64_t>(applied.image.size()));
        return;
    }
    WriteFile(options.output, "OUTPUT", applied.image);
}

void DiffFiles(const BatchOptions& options) {
    if (options.diff == StandardStream && options.input == StandardStream)
        throw UsageError("CHANGED and INPUT cannot both be standard input");
    // The format is settled first, so a bad patch name fails before any file is checked or read.
    const bool bps = WritesBps(options);
    CheckPatchFile(options);
    const std::vector<std::uint8_t> changed = ReadWholeFile(options.diff, "CHANGED");
    const std::vector<std::uint8_t> original = ReadWholeFile(options.input, "INPUT");
    // A diff has no run, so an empty command is recorded.
    WriteFile(options.patch, "PATCH", PatchBytes(bps, original, changed, "", options.patch));
}

}  // namespace

bool IsPatchCommand(const BatchOptions& options) { return !options.apply.empty() || !options.diff.empty(); }

void RunPatchCommand(const BatchOptions& options) {
    if (!options.apply.empty())
        ApplyPatchFile(options);
    else
        DiffFiles(options);
}

RunPatch::RunPatch(const BatchOptions& options, const LoadedInput& input) : path_(options.patch) {
    bps_ = WritesBps(options);
    CheckPatchFile(options);
    // Read through the run's own descriptor, so the patch compares against the file as the run
    // opened it.
    original_ = ReadWholeDescriptor(input.descriptor(), input.size(), input.name());
}

void RunPatch::write(const WorkingCopy::Result& result, const std::string& command) {
    // Only the changed spans are laid over a copy of the original. For example, span {10, 19} over
    // a 16-byte file clamps to {10, 15}, and 6 bytes are copied.
    std::vector<std::uint8_t> changed = original_;
    for (const ByteSpan& span : result.changed) {
        const ByteSpan inFile = ClampedTo(span, static_cast<std::int64_t>(changed.size()));
        std::copy(result.bytes + inFile.first, result.bytes + inFile.first + Length(inFile),
                  changed.begin() + inFile.first);
    }
    const std::vector<std::uint8_t> bytes = PatchBytes(bps_, original_, changed, command, path_);
    // Created only once the patch is built, and kept so commit() can rename it after every file is
    // flushed.
    file_.emplace(path_, "PATCH");
    file_->write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    file_->flush();
}

// file_ is empty until write() has run.
void RunPatch::commit() { file_->commit(); }

std::string RunCommandText(const BatchOptions& options, const PreparedBatch& prepared, std::int32_t imageSize) {
    RunRecipe recipe;
    recipe.start = options.start;
    // Without --end, the image size is written as the end, so the command stands on its own.
    recipe.end = options.end.empty() ? HexText(imageSize) : options.end;
    recipe.change = options.change;
    recipe.to = options.to;
    recipe.value = options.value;
    recipe.wrapValues = options.wrapValues;
    recipe.before = options.before;
    recipe.oneByte = options.oneByte;
    recipe.increase = options.increase;
    recipe.pattern = options.pattern;
    recipe.intensity = options.intensity;
    // The seed is recorded only when the run draws from it.
    if (DrawsFromSeed(options)) recipe.seed = prepared.seed;
    recipe.protect = options.protect;
    RunRecordText record;
    record.workingFile = options.input;
    record.output = options.output;
    std::vector<std::string> words = BatchWords(recipe, record);
    // The system profile, which the window's runs have no part in.
    if (options.profile.on())
        words.insert(words.end(), {"--profile", options.profile.detect ? "auto" : SystemName(options.profile.system)});
    if (options.profile.fixChecksums) words.emplace_back("--fix-checksums");
    return ShellCommand(words);
}

}  // namespace kestrel::batch
