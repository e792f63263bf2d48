// kestrel-batch: one corruption run from the command line, for scripts,
// reproducible corruptions and the benchmark. See HelpText for the options.
#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "AddressRange.h"
#include "BatchOptions.h"
#include "BatchRun.h"
#include "Failure.h"
#include "ImageFiles.h"

namespace {

// These exit statuses match the ones listed in HelpText.
constexpr int Done = 0;
constexpr int RangeRefused = 1;
constexpr int CannotRun = 2;

int Complain(const std::string& message) {
    std::fprintf(stderr, "kestrel-batch: %s\n", message.c_str());
    return CannotRun;
}

// OUTPUT is checked before INPUT is opened or the run starts, so a bad destination fails early.
int Run(const std::vector<std::string>& arguments) {
    using namespace kestrel::batch;
    const BatchOptions options = ParseOptions(arguments);
    if (options.help) {
        std::fputs(HelpText, stdout);
        return Done;
    }
    CheckOutput(options.input, options.output);
    LoadedInput input(options.input);

    const PreparedBatch prepared = PrepareBatch(options, input.size());
    // This returns before ReplacedOutput is created, so a refused range leaves no temporary file
    // and writes nothing.
    if (prepared.rangeRefused) {
        std::fprintf(stderr, "%s\n", kestrel::RangeRefusedMessage);
        return RangeRefused;
    }
    ReplacedOutput output(options.output);
    output.startCopy(input, WrittenSpan(prepared));
    input.load(ReadSpan(prepared));
    WorkingCopy work(input);
    BatchReport report = RunBatch(options, prepared, input.data(), work, input.size());
    const WorkingCopy::Result result = work.finish();
    output.fill(result.bytes, result.changed);
    // The caption is printed only after OUTPUT is in place. Any failure before this point throws
    // and prints nothing on stdout.
    output.commit();

    std::string printed = std::move(report.listing);
    printed.append(report.caption).append("\n");
    std::fwrite(printed.data(), 1, printed.size(), stdout);
    return Done;
}

}  // namespace

int main(int argc, char** argv) {
    // UsageError and FileError derive from std::runtime_error, so their handlers must come before
    // the std::exception one. Only usage errors get the pointer to --help.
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
