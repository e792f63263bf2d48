#include "TargetGuard.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EndingSignals.h"
#include "ImageFiles.h"

namespace kestrel::batch {

namespace {

// Each message is one process group id: positive when it starts, negated
// once the campaign has ended it. A packet socket keeps them whole, and a
// send to a guard that is gone fails without a SIGPIPE.
void Tell(int socket, pid_t message) noexcept {
    while (::send(socket, &message, sizeof message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

// The guard's whole life: it reads the groups until every sending end is
// closed, which happens when the campaign is done or dead, and then kills
// what is still listed.
[[noreturn]] void Guard(int fromCampaign) {
    ::setpgid(0, 0);
    // The terminal's keys and a hang-up reach the campaign, which ends its
    // targets itself; the guard stays for the case it cannot.
    for (int signal : EndingSignals) std::signal(signal, SIG_IGN);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, stream);
    // Only the campaign's socket stays open: a pipe to a reader must not
    // wait for the guard.
    if (fromCampaign != 3) {
        ::dup2(fromCampaign, 3);
        fromCampaign = 3;
    }
    ::close_range(4, ~0u, 0);
    std::vector<pid_t> listed;
    for (;;) {
        pid_t message = 0;
        const ssize_t n = ::recv(fromCampaign, &message, sizeof message, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof message)) break;
        if (message > 0)
            listed.push_back(message);
        else
            listed.erase(std::remove(listed.begin(), listed.end(), -message), listed.end());
    }
    for (pid_t group : listed) ::kill(-group, SIGKILL);
    ::_exit(0);
}

}  // namespace

TargetGuard::TargetGuard() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        throw FileError("cannot start a campaign's guard: " + std::string(std::strerror(errno)));
    guard_ = ::fork();
    if (guard_ == 0) {
        ::close(ends[0]);
        Guard(ends[1]);
    }
    const int code = errno;
    ::close(ends[1]);
    if (guard_ < 0) {
        ::close(ends[0]);
        throw FileError("cannot start a campaign's guard: " + std::string(std::strerror(code)));
    }
    toGuard_ = ends[0];
}

TargetGuard::~TargetGuard() {
    ::close(toGuard_);
    ::waitpid(guard_, nullptr, 0);
}

void TargetGuard::listThisGroup() const noexcept { Tell(toGuard_, ::getpid()); }

void TargetGuard::unlist(pid_t group) const noexcept { Tell(toGuard_, -group); }

void TargetGuard::leave() const noexcept { ::close(toGuard_); }

}  // namespace kestrel::batch
