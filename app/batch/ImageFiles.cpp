#include "ImageFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>

#include <unistd.h>

namespace kestrel::batch {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The temporary file being written, removed if the run is stopped by a signal.
char pendingTemporary[4096] = {};

extern "C" void RemovePendingTemporary(int signal) {
    if (pendingTemporary[0] != '\0') ::unlink(pendingTemporary);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class PendingTemporary {
public:
    explicit PendingTemporary(const fs::path& path) {
        const std::string text = path.string();
        if (text.size() < sizeof pendingTemporary) std::memcpy(pendingTemporary, text.c_str(), text.size() + 1);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, RemovePendingTemporary);
    }
    ~PendingTemporary() {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
        pendingTemporary[0] = '\0';
    }
    PendingTemporary(const PendingTemporary&) = delete;
    PendingTemporary& operator=(const PendingTemporary&) = delete;
};

std::string RandomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string suffix;
    for (int i = 0; i < 10; ++i) suffix += "0123456789abcdef"[digit(device)];
    return suffix;
}

}  // namespace

std::vector<std::uint8_t> ReadInput(const std::string& path) {
    const std::string cannot = "cannot read INPUT " + Quoted(path) + ": ";
    std::error_code error;
    if (fs::is_directory(path, error)) throw FileError(cannot + "it is a folder");
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) throw FileError(cannot + std::strerror(errno));

    // One transfer for a regular file; anything else (a pipe) in pieces.
    const auto size = fs::is_regular_file(path, error) ? fs::file_size(path, error) : 0;
    constexpr std::size_t Largest = std::numeric_limits<std::int32_t>::max();
    std::vector<std::uint8_t> bytes(error || size == 0 ? 1 << 16 : std::min<std::size_t>(size, Largest + 1));
    std::size_t used = 0;
    for (;;) {
        used += std::fread(bytes.data() + used, 1, bytes.size() - used, file.get());
        if (used < bytes.size()) break;
        if (used > Largest) throw FileError(cannot + "it is larger than 2 GiB, more than Kestrel's addresses reach");
        int next = std::fgetc(file.get());
        if (next == EOF) break;
        bytes.resize(std::min(bytes.size() * 2, Largest + 1));
        bytes[used++] = static_cast<std::uint8_t>(next);
    }
    bytes.resize(used);
    if (std::ferror(file.get())) throw FileError(cannot + std::strerror(errno));
    if (bytes.empty()) throw FileError("INPUT " + Quoted(path) + " is empty: there is nothing to corrupt");
    return bytes;
}

void CheckOutput(const std::string& input, const std::string& output) {
    std::error_code error;
    const std::string cannot = "cannot write OUTPUT " + Quoted(output) + ": ";
    if (fs::is_directory(output, error)) throw FileError(cannot + "it is a folder");
    // Found out before the run, not after it.
    fs::path folder = fs::path(output).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, error)) throw FileError(cannot + "its folder " + Quoted(folder.string()) + " does not exist");
    if (fs::equivalent(input, output, error))
        throw FileError("OUTPUT " + Quoted(output) + " is the INPUT file itself; INPUT is only read, choose another OUTPUT");
}

void ReplaceOutput(const std::string& output, const std::vector<std::uint8_t>& bytes) {
    const std::string cannot = "cannot write OUTPUT " + Quoted(output) + ": ";
    std::error_code error;
    // Through a link, the file it names is replaced and the link stays.
    fs::path target = fs::weakly_canonical(output, error);
    if (error) target = output;
    const fs::path temporary = target.parent_path() / ("." + target.filename().string() + ".kestrel-" + RandomSuffix());

    const PendingTemporary pending(temporary);
    File file(std::fopen(temporary.c_str(), "wbx"));
    if (!file) throw FileError(cannot + std::strerror(errno));
    auto fail = [&](int code) {
        file.reset();
        fs::remove(temporary, error);
        throw FileError(cannot + std::strerror(code));
    };
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
        fail(errno);
    if (std::fclose(file.release()) != 0) fail(errno);

    // A replaced file keeps its permissions.
    const auto existing = fs::status(target, error);
    if (!error && fs::is_regular_file(existing)) fs::permissions(temporary, existing.permissions(), error);
    fs::rename(temporary, target, error);
    if (error) {
        const int code = error.value();
        fs::remove(temporary, error);
        throw FileError(cannot + std::strerror(code));
    }
}

}  // namespace kestrel::batch
