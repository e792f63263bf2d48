#include "StaleTemporaries.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <random>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrel::batch {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Mark = ".kestrel-";
constexpr std::size_t SuffixDigits = 10;
// Leaves room for the mark, a process id and the suffix within the 255
// bytes a file name may have.
constexpr std::size_t KeptNameBytes = 200;
constexpr std::time_t StaleAfterSeconds = 60;

std::string RandomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string suffix;
    for (std::size_t i = 0; i < SuffixDigits; ++i) suffix += "0123456789abcdef"[digit(device)];
    return suffix;
}

// The process id in a name of ours, or 0 when the name is not one.
pid_t WriterOf(std::string_view name) {
    const std::size_t mark = name.rfind(Mark);
    if (!name.starts_with('.') || mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view tail = name.substr(mark + Mark.size());
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || tail.size() - dash - 1 != SuffixDigits) return 0;
    for (char c : tail.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(tail.data(), tail.data() + dash, pid);
    if (error != std::errc() || end != tail.data() + dash || pid <= 0) return 0;
    return pid;
}

// A process we may not signal still runs; only "no such process" means gone.
bool IsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

std::string TemporaryNameFor(const std::string& target) {
    const fs::path path(target);
    const std::string name = path.filename().string().substr(0, KeptNameBytes);
    return (path.parent_path() / ("." + name + std::string(Mark) + std::to_string(::getpid()) + "-" + RandomSuffix()))
        .string();
}

void RemoveStaleTemporaries(const std::string& folder) noexcept {
    const std::time_t now = std::time(nullptr);
    try {
        std::error_code error;
        for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
             entry.increment(error)) {
            const pid_t pid = WriterOf(entry->path().filename().native());
            if (pid == 0 || pid == ::getpid()) continue;
            struct stat status {};
            const std::string path = entry->path().string();
            if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
            if (now - status.st_mtime > StaleAfterSeconds && IsGone(pid)) ::unlink(path.c_str());
        }
    } catch (...) {
        // A folder that cannot be listed keeps what it holds.
    }
}

}  // namespace kestrel::batch
