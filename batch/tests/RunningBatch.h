#pragma once
// The real kestrel-batch started in the background, to be signalled or
// killed while it runs: in a process group of its own, its standard output
// on a pipe the test holds (a reader that does not read makes a run with
// -o - wait there), its standard error kept. Conditions are polled often,
// up to a generous cap, never slept on.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BatchProcess.h"
#include "TempDir.h"

namespace kestrel::testing {

inline constexpr std::chrono::seconds PatienceCap{20};

// Whether condition became true within the cap.
inline bool WaitUntil(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + PatienceCap;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Whether the process has ended: gone, or a zombie its new parent has not
// reaped yet.
inline bool HasEnded(pid_t pid) {
    const std::string stat = TextOf("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name = stat.rfind(')');
    return name == std::string::npos || stat.compare(name + 1, 3, " Z ") == 0;
}

class RunningBatch {
public:
    // Starts the program in folder, with the signals in ignored ignored
    // from its start (as nohup does for SIGHUP).
    RunningBatch(const std::string& folder, const std::vector<std::string>& arguments,
                 const std::vector<int>& ignored = {}) {
        std::vector<std::string> words{KESTREL_BATCH_PROGRAM};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string errors = errors_.file("stderr");
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ})
                std::signal(signal, SIG_DFL);
            for (int signal : ignored) std::signal(signal, SIG_IGN);
            const int nothing = ::open("/dev/null", O_RDONLY);
            const int error = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (nothing < 0 || error < 0 || ::chdir(folder.c_str()) != 0) ::_exit(120);
            ::dup2(nothing, STDIN_FILENO);
            ::dup2(ends[1], STDOUT_FILENO);
            ::dup2(error, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(121);
        }
        ::close(ends[1]);
        output_ = ends[0];
    }
    ~RunningBatch() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    RunningBatch(const RunningBatch&) = delete;
    RunningBatch& operator=(const RunningBatch&) = delete;

    pid_t pid() const { return pid_; }

    // Bytes written to standard output and not read yet.
    int unreadOutput() const {
        int count = 0;
        return ::ioctl(output_, FIONREAD, &count) == 0 ? count : 0;
    }

    // Reads standard output until the program ends, and returns its wait
    // status; one still running at the cap is killed, and -1 returned.
    int wait() {
        const auto end = std::chrono::steady_clock::now() + PatienceCap;
        for (int status = 0; status_ < 0;) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                break;
            }
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                status_ = 0;
                return -1;
            }
            pollfd readable{output_, POLLIN, 0};
            if (::poll(&readable, 1, 2) > 0) {
                char buffer[65536];
                if (::read(output_, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        return status_;
    }

    std::string errors() const { return TextOf(errors_.file("stderr")); }

private:
    TempDir errors_;
    pid_t pid_ = -1;
    int output_ = -1;
    int status_ = -1;
};

}  // namespace kestrel::testing
