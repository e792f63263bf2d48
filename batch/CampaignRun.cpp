#include "CampaignRun.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AddressRange.h"
#include "BatchRun.h"
#include "Campaign.h"
#include "CountText.h"
#include "EndingSignals.h"
#include "Failure.h"
#include "ImageFiles.h"
#include "ImageSha256.h"
#include "PatchCommands.h"
#include "PathClashes.h"
#include "PatternRun.h"
#include "StaleTemporaries.h"
#include "TargetGuard.h"
#include "WholeAppend.h"
#include "WorkingCopy.h"

namespace kestrel::batch {
namespace {

using Clock = std::chrono::steady_clock;

void Say(const std::string& message) { std::fprintf(stderr, "kestrel-batch: %s\n", message.c_str()); }

std::string Errno() { return std::strerror(errno); }

bool WriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The report: a file whose lines are each flushed to the disk once written,
// or standard output.
class ReportFile {
public:
    explicit ReportFile(const BatchOptions& options) {
        if (options.report.empty()) {
            if (!WriteAll(STDOUT_FILENO, ReportHeader, std::strlen(ReportHeader)))
                throw FileError("cannot write the report to standard output: " + Errno());
            return;
        }
        CheckOutput(options.input, options.report, false, "REPORT");
        path_ = options.report;
        constexpr int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
        fd_ = ::open(path_.c_str(), flags | O_CREAT | O_EXCL, 0644);
        const bool created = fd_ >= 0;
        if (!created && errno == EEXIST) fd_ = ::open(path_.c_str(), flags);
        struct stat status {};
        if (fd_ < 0 || ::fstat(fd_, &status) != 0) throw Refused(Errno());
        if (!S_ISREG(status.st_mode)) throw Refused("not a regular file");
        // A report that has lines already takes the new ones after them. One
        // made now whose header cannot be written goes again, not left empty.
        if (status.st_size == 0) {
            try {
                append(ReportHeader);
            } catch (const FileError&) {
                if (created) ::unlink(path_.c_str());
                throw;
            }
        }
    }
    ~ReportFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // A line goes into the file whole or not at all, so that a full disk
    // leaves no half a row behind the ones the report keeps.
    void append(const std::string& line) {
        if (fd_ < 0) {
            if (!WriteAll(STDOUT_FILENO, line.data(), line.size()))
                throw FileError("cannot write the report to standard output: " + Errno());
            return;
        }
        try {
            AppendWhole(fd_, line, "report");
        } catch (const Failure& failure) {
            throw Refused(failure.description());
        }
        if (::fdatasync(fd_) != 0) throw Refused(Errno());
    }

private:
    FileError Refused(const std::string& why) const {
        return FileError("cannot write REPORT \"" + path_ + "\": " + why);
    }
    std::string path_;
    int fd_ = -1;
};

std::string CannotWriteVariant(const std::string& path, const std::string& why) {
    return "cannot write OUTPUT \"" + path + "\": " + why;
}

// A variant file, written whole to its temporary file but not flushed: its
// report line can make it again. The campaign renames it once the child
// that wrote it has ended well, so that a variant stopped half-way never
// takes the place of a file of that name.
void WriteVariant(const std::string& temporary, const std::string& path, const std::uint8_t* bytes,
                  std::int64_t size) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bool written = fd >= 0 && WriteAll(fd, reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    const std::string why = Errno();
    if (fd >= 0) written = ::close(fd) == 0 && written;
    if (!written) {
        if (fd >= 0) ::unlink(temporary.c_str());
        throw FileError(CannotWriteVariant(path, why));
    }
}

// In the child: makes one variant and tells the parent its SHA-256 and the
// command that makes it again, or why it could not be made.
[[noreturn]] void MakeVariant(const BatchOptions& options, LoadedInput& input, std::uint64_t seed,
                              const std::string& path, const std::string& temporary, int toParent) {
    std::string message;
    int status = 0;
    try {
        BatchOptions variant = options;
        variant.seed = seed;
        variant.count.reset();
        variant.seedLast.reset();
        variant.output = path;
        CheckOutput(options.input, path);
        const PreparedBatch prepared = PrepareBatch(variant, input.size());
        WorkingCopy work(input);
        RunBatch(variant, prepared, input.data(), work, input.size());
        const WorkingCopy::Result result = work.finish();
        WriteVariant(temporary, path, result.bytes, input.size());
        message = ImageSha256(result.bytes, static_cast<std::size_t>(input.size())) + "\t" +
                  RunCommandText(variant, prepared, input.size());
    } catch (const Failure& failure) {
        status = 2;
        message = "the run failed: " + failure.description();
    } catch (const std::exception& error) {
        status = 2;
        message = error.what();
    }
    WriteAll(toParent, message.data(), message.size());
    ::_exit(status);
}

// In a child, first thing: it is killed when the campaign dies, however it
// dies. Should the campaign be gone already, the child goes at once.
void DieWithCampaign(pid_t campaign) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != campaign) ::_exit(127);
}

// Starts the target on a variant in a process group of its own, which the
// guard lists before the target runs, its standard streams on /dev/null and
// its signals as the campaign found them. A program that cannot be started
// ends as a shell's "command not found" does, with 127.
pid_t StartTarget(const std::vector<std::string>& words, const sigset_t& childMask, const TargetGuard& guard) {
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const pid_t campaign = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        DieWithCampaign(campaign);
        ::setpgid(0, 0);
        guard.listThisGroup();
        RestoreFileSizeSignal();
        ::sigprocmask(SIG_SETMASK, &childMask, nullptr);
        const int nothing = ::open("/dev/null", O_RDWR);
        for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, stream);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid > 0) ::setpgid(pid, pid);
    return pid;
}

// A program name the target's words start with must be found, or every
// variant would fail for it.
void CheckTargetProgram(const std::string& program) {
    const auto runnable = [](const std::string& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (program.find('/') != std::string::npos) {
        if (runnable(program)) return;
    } else if (const char* path = std::getenv("PATH")) {
        const std::string folders = path;
        for (std::size_t start = 0; start <= folders.size();) {
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            const std::string folder = end > start ? folders.substr(start, end - start) : ".";
            if (runnable(folder + "/" + program)) return;
            start = end + 1;
        }
    }
    throw FileError("--exec: cannot run \"" + program + "\": no such program, or not one that may be run");
}

struct Slot {
    enum class Step { Idle, Making, Playing } step = Step::Idle;
    pid_t pid = 0;
    int fromChild = -1;
    std::string temporary;  // the variant's file until its child has ended well
    std::string said;  // what the making child wrote so far
    VariantOutcome outcome;
    Clock::time_point started;
    Clock::time_point deadline;
};

class Campaign {
public:
    Campaign(const BatchOptions& options, const TargetWords& target, LoadedInput& input, const CampaignSeeds& seeds)
        : options_(options), target_(target), input_(input), seeds_(seeds), report_(options),
          showProgress_(::isatty(STDERR_FILENO) == 1) {
        if (target_) guard_.emplace();
        unsigned jobs = options.jobs;
        if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
        slots_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(jobs, seeds.count)));
    }

    // The signal that stopped the campaign, or 0.
    int run();
    std::uint64_t done() const { return done_; }
    std::uint64_t failures() const { return failures_; }

private:
    void startMaking(Slot& slot);
    void childEnded(Slot& slot, int status);
    void finish(Slot& slot);
    void stopAll();
    void showProgress(bool last);

    const BatchOptions& options_;
    const TargetWords& target_;
    LoadedInput& input_;
    CampaignSeeds seeds_;
    ReportFile report_;
    std::optional<TargetGuard> guard_;  // with a target only
    bool showProgress_;
    std::vector<Slot> slots_;
    std::uint64_t next_ = 0;
    std::uint64_t done_ = 0;
    std::uint64_t failures_ = 0;
    sigset_t childMask_{};
    Clock::time_point began_ = Clock::now();
    Clock::time_point shown_{};
};

void Campaign::startMaking(Slot& slot) {
    const std::uint64_t number = next_++;
    slot.outcome = VariantOutcome{};
    slot.outcome.seed = seeds_.first + number;
    slot.outcome.output = VariantName(options_.output, number + 1, slot.outcome.seed);
    slot.said.clear();
    // Named after the campaign: should it be killed outright, a later run
    // finds the file's writer gone and removes it.
    slot.temporary = TemporaryNameFor(slot.outcome.output);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw FileError("cannot start a variant: " + Errno());
    std::fflush(nullptr);
    const pid_t campaign = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        DieWithCampaign(campaign);
        ::setpgid(0, 0);
        ::close(fds[0]);
        if (guard_) guard_->leave();
        ::sigprocmask(SIG_SETMASK, &childMask_, nullptr);
        MakeVariant(options_, input_, slot.outcome.seed, slot.outcome.output, slot.temporary, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        throw FileError("cannot start a variant: " + Errno());
    }
    ::setpgid(pid, pid);
    slot.step = Slot::Step::Making;
    slot.pid = pid;
    slot.fromChild = fds[0];
}

void Campaign::childEnded(Slot& slot, int status) {
    if (slot.step == Slot::Step::Making) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(slot.fromChild, buffer, sizeof buffer)) > 0;) slot.said.append(buffer, static_cast<std::size_t>(n));
        ::close(slot.fromChild);
        slot.fromChild = -1;
        slot.step = Slot::Step::Idle;
        const std::size_t tab = slot.said.find('\t');
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || tab == std::string::npos) {
            ::unlink(slot.temporary.c_str());
            throw FileError(slot.said.empty() ? "a variant's process ended unexpectedly" : slot.said);
        }
        if (::rename(slot.temporary.c_str(), slot.outcome.output.c_str()) != 0) {
            const std::string why = Errno();
            ::unlink(slot.temporary.c_str());
            throw FileError(CannotWriteVariant(slot.outcome.output, why));
        }
        slot.outcome.sha256 = slot.said.substr(0, tab);
        slot.outcome.command = slot.said.substr(tab + 1);
        if (!target_) {
            finish(slot);
            return;
        }
        slot.started = Clock::now();
        slot.deadline = slot.started + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(options_.timeout));
        slot.pid = StartTarget(target_(slot.outcome.output), childMask_, *guard_);
        if (slot.pid < 0) {
            const std::string why = Errno();
            ::unlink(slot.outcome.output.c_str());
            throw FileError("cannot start the target: " + why);
        }
        slot.step = Slot::Step::Playing;
        slot.outcome.played = true;
        return;
    }
    // The target ended; whatever it left running in its group goes with it.
    ::kill(-slot.pid, SIGKILL);
    guard_->unlist(slot.pid);
    slot.outcome.seconds = std::chrono::duration<double>(Clock::now() - slot.started).count();
    if (!slot.outcome.timedOut) {
        if (WIFEXITED(status)) slot.outcome.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) slot.outcome.signal = WTERMSIG(status);
    }
    slot.step = Slot::Step::Idle;
    finish(slot);
}

void Campaign::finish(Slot& slot) {
    const bool failed = slot.outcome.failed();
    if (target_ && !failed && !options_.keepAll) ::unlink(slot.outcome.output.c_str());
    report_.append(ReportLine(slot.outcome));
    ++done_;
    if (failed) ++failures_;
    showProgress(false);
}

void Campaign::showProgress(bool last) {
    if (!showProgress_) return;
    const Clock::time_point now = Clock::now();
    if (!last && now - shown_ < std::chrono::milliseconds(200)) return;
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - began_).count();
    std::fprintf(stderr, "\rkestrel-batch: %llu/%llu variants, %llu failed, %.1f/s%s",
                 static_cast<unsigned long long>(done_), static_cast<unsigned long long>(seeds_.count),
                 static_cast<unsigned long long>(failures_), seconds > 0 ? static_cast<double>(done_) / seconds : 0.0,
                 last ? "\n" : "");
    std::fflush(stderr);
}

// Ends every variant under way: its process group is killed, and the file
// it wrote, its temporary one or a played but unreported variant, removed.
// A file of the variant's name the campaign has not replaced yet stays.
void Campaign::stopAll() {
    for (Slot& slot : slots_) {
        if (slot.step == Slot::Step::Idle) continue;
        ::kill(-slot.pid, SIGKILL);
        ::waitpid(slot.pid, nullptr, 0);
        if (slot.fromChild >= 0) ::close(slot.fromChild);
        slot.fromChild = -1;
        if (slot.step == Slot::Step::Making) {
            ::unlink(slot.temporary.c_str());
        } else {
            guard_->unlist(slot.pid);
            ::unlink(slot.outcome.output.c_str());
        }
        slot.step = Slot::Step::Idle;
    }
}

int Campaign::run() {
    // The children and the ending signals are waited for, not handled: they
    // stay blocked, and the children start with the mask this process had.
    // A signal the campaign was started ignoring is left out: blocked, it
    // would be kept for the wait instead of thrown away.
    const sigset_t stops = HeededEndingSignals();
    sigset_t waited = stops;
    sigaddset(&waited, SIGCHLD);
    ::sigprocmask(SIG_BLOCK, &waited, &childMask_);
    int stoppedBy = 0;
    try {
        for (;;) {
            for (Slot& slot : slots_)
                if (slot.step == Slot::Step::Idle && next_ < seeds_.count) startMaking(slot);
            if (std::all_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.step == Slot::Step::Idle; }))
                break;

            // Wake for a child, a stop signal, the nearest time limit, or the progress line.
            Clock::time_point wake = Clock::now() + std::chrono::milliseconds(showProgress_ ? 250 : 1000);
            for (const Slot& slot : slots_)
                if (slot.step == Slot::Step::Playing && !slot.outcome.timedOut) wake = std::min(wake, slot.deadline);
            const auto wait = std::max(Clock::duration::zero(), wake - Clock::now());
            const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            const timespec timeout{static_cast<time_t>(nanoseconds / 1000000000), static_cast<long>(nanoseconds % 1000000000)};
            const int signal = ::sigtimedwait(&waited, nullptr, &timeout);
            if (signal > 0 && sigismember(&stops, signal) == 1) {
                stoppedBy = signal;
                break;
            }
            for (int status; ;) {
                const pid_t pid = ::waitpid(-1, &status, WNOHANG);
                if (pid <= 0) break;
                for (Slot& slot : slots_)
                    if (slot.step != Slot::Step::Idle && slot.pid == pid) childEnded(slot, status);
            }
            const Clock::time_point now = Clock::now();
            for (Slot& slot : slots_)
                if (slot.step == Slot::Step::Playing && !slot.outcome.timedOut && now >= slot.deadline) {
                    slot.outcome.timedOut = true;
                    ::kill(-slot.pid, SIGKILL);
                }
            showProgress(false);
        }
    } catch (...) {
        stopAll();
        ::sigprocmask(SIG_SETMASK, &childMask_, nullptr);
        throw;
    }
    stopAll();
    showProgress(true);
    ::sigprocmask(SIG_SETMASK, &childMask_, nullptr);
    return stoppedBy;
}

}  // namespace

int RunCampaign(const BatchOptions& options, const TargetWords& target) {
    if (target) CheckTargetProgram(target(options.input).at(0));
    LoadedInput input(options.input);
    input.load(ByteSpan{0, input.size() - 1});
    const std::uint64_t drawn = options.seed ? 0 : SeedFromSeconds(SecondsSinceMidnight());
    const CampaignSeeds seeds = SeedsOf(options.seed, options.seedLast, options.count, drawn);
    RefuseCampaignClashes(options, seeds);
    // One variant's preparation tells whether the range is refused for all.
    BatchOptions first = options;
    first.seed = seeds.first;
    if (PrepareBatch(first, input.size()).rangeRefused) {
        Say(RangeRefusedMessage);
        return 1;
    }
    if (!options.seed) Say("seed " + std::to_string(seeds.first));
    RemoveStaleTemporaries(FolderOf(VariantName(options.output, 1, seeds.first)));

    Campaign campaign(options, target, input, seeds);
    const int stoppedBy = campaign.run();
    if (stoppedBy != 0) {
        Say("stopped after " + std::to_string(campaign.done()) + " of " + CountText(seeds.count, "variant", "variants"));
        std::signal(stoppedBy, SIG_DFL);
        std::raise(stoppedBy);
    }
    Say(CountText(campaign.done(), "variant", "variants") + ", " + std::to_string(campaign.failures()) + " failed");
    return 0;
}

}  // namespace kestrel::batch
