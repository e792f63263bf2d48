// kestrel-batch: one corruption run from the command line, for scripts,
// reproducible corruptions and the benchmark. See HelpText for the options.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AddressRange.h"
#include "BatchOptions.h"
#include "BatchRun.h"
#include "Campaign.h"
#include "CampaignRun.h"
#include "EndingSignals.h"
#include "Failure.h"
#include "ImageFiles.h"
#include "PatchCommands.h"
#include "PathClashes.h"
#include "PlayCommand.h"
#include "StandardStreams.h"
#include "WorkingCopy.h"

namespace {

constexpr int Done = 0;
constexpr int RangeRefused = 1;
constexpr int CannotRun = 2;

// Every line the tool writes about itself starts with its name.
void Say(const std::string& message) { std::fprintf(stderr, "kestrel-batch: %s\n", message.c_str()); }

int Complain(const std::string& message) {
    Say(message);
    return CannotRun;
}

// Prints the listing and the caption; false when they could not be printed.
bool Print(const std::string& text, std::FILE* to) {
    return std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
}

// The --exec command's words for a variant, split as the Workbench splits
// its play command: as a shell would, with no shell.
kestrel::batch::TargetWords CampaignTarget(const kestrel::batch::BatchOptions& options) {
    if (options.exec.empty()) return {};
    const kestrel::PlayCommandWords checked = kestrel::SplitPlayCommand(options.exec, "");
    if (!checked.error.empty()) throw kestrel::batch::UsageError("--exec: " + checked.error);
    if (checked.words.empty()) throw kestrel::batch::UsageError("--exec needs a command");
    return [command = options.exec](const std::string& variant) {
        return kestrel::SplitPlayCommand(command, kestrel::batch::TargetPath(variant)).words;
    };
}

int Run(const std::vector<std::string>& arguments) {
    using namespace kestrel::batch;
    const BatchOptions options = ParseOptions(arguments);
    if (options.help || options.version) {
        if (!Print(options.help ? HelpText : VersionText, stdout))
            return Complain("cannot print: " + std::string(std::strerror(errno)));
        return Done;
    }
    if (IsPatchCommand(options)) {
        RunPatchCommand(options);
        return Done;
    }
    if (IsCampaign(options)) return RunCampaign(options, CampaignTarget(options));
    CheckOutput(options.input, options.output, options.force);
    RefuseRunClashes(options);
    LoadedInput input(options.input);
    // With --patch, INPUT is read whole before the run changes any of it.
    std::optional<RunPatch> patch;
    if (!options.patch.empty()) patch.emplace(options, input);

    const PreparedBatch prepared = PrepareBatch(options, input.size());
    if (prepared.rangeRefused) {
        Say(kestrel::RangeRefusedMessage);
        return RangeRefused;
    }
    // A file is copied while the run reads; standard output takes the image
    // in one pass once the run is done.
    const bool toStandardOutput = options.output == StandardStream;
    std::optional<ReplacedOutput> file;
    if (!toStandardOutput) {
        file.emplace(options.output);
        // A run changes bytes only in what it reads, or else in what it writes whole.
        file->startCopy(input, WrittenSpan(prepared), ReadSpan(prepared));
    }
    input.load(ReadSpan(prepared));
    WorkingCopy work(input);
    BatchReport report = RunBatch(options, prepared, input.data(), work, input.size());
    const WorkingCopy::Result result = work.finish();
    // The patch and OUTPUT are each written whole before either replaces
    // its old file: when one of them cannot be, both old files stay.
    if (patch) patch->write(result, RunCommandText(options, prepared, input.size()));
    if (file) {
        file->fill(result.bytes, result.changed);
        file->flush();
    } else {
        WriteToStandardOutput(input, result.bytes, result.changed);
    }
    if (patch) patch->commit();
    if (file) file->commit();

    // Without it, a run from the clock's seed could not be made again.
    if (prepared.seedFromClock) Say("seed " + std::to_string(prepared.seed));
    if (!report.profile.empty()) Say("profile " + report.profile);
    std::string printed = std::move(report.listing);
    printed.append(report.caption).append("\n");
    // With the image on standard output, what the run says goes beside it.
    if (!Print(printed, toStandardOutput ? stderr : stdout))
        return Complain("the changed image was written, but the run's report could not be printed: " +
                        std::string(std::strerror(errno)));
    return Done;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit then fails a write, which is reported, instead of
    // ending the program with a temporary file left behind.
    kestrel::batch::IgnoreFileSizeSignal();
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const kestrel::batch::UsageError& error) {
        return Complain(std::string(error.what()) + " (see kestrel-batch --help)");
    } catch (const kestrel::batch::FileError& error) {
        return Complain(error.what());
    } catch (const kestrel::Failure& failure) {
        return Complain("the run failed: " + failure.description());
    } catch (const std::exception& error) {
        return Complain(std::string("the run failed: ") + error.what());
    }
}
