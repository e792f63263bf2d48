/*
 * Reads INPUT through a read-only mapping and keeps the run's changes in an anonymous private
 * mapping. OUTPUT is built as a temporary file beside it: the system copies INPUT's bytes, then
 * the changed spans are written, then a rename puts the file in place. MappedInput's constructor
 * installs the signal handlers. The pendingTemporary buffer is shared with the handler:
 * ReplacedOutput sets it before creating its file and clears it when it commits, fails to open, or
 * is destroyed. The calls must come in order: ReplacedOutput's constructor, then fill, then
 * commit.
 */
#include "ImageFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel::batch {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The temporary file being written, removed if the run is stopped by a signal.
char pendingTemporary[4096] = {};
// A fixed text whose length is known at compile time, so the handler can hand it to write()
// without building a string. The -1 drops the terminator.
constexpr char PageRefused[] = "kestrel-batch: a file could not be read or written while the run used it\n";

// The handler calls only unlink, write, _exit, signal and raise. For SIGINT, SIGTERM and SIGHUP it
// restores the default action and raises the signal again, so the process still ends with that
// signal's usual status.
extern "C" void StopRun(int signal) {
    if (pendingTemporary[0] != '\0') ::unlink(pendingTemporary);
    if (signal == SIGBUS) {
        // A mapped page the system could not supply (a disk that filled up,
        // a file cut short by someone else): report it like any file error.
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, PageRefused, sizeof PageRefused - 1);
        ::_exit(2);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CatchStops() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGBUS}) std::signal(signal, StopRun);
}

// The offset is both the index into bytes and the file position, so bytes must be laid out like
// the file. Short writes loop, EINTR retries, and an error or a zero-byte write gives false.
bool WriteRange(int to, const std::uint8_t* bytes, std::int64_t offset, std::int64_t count) {
    while (count > 0) {
        const ssize_t n = ::pwrite(to, bytes + offset, static_cast<std::size_t>(count), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        offset += n;
        count -= n;
    }
    return true;
}

// Ten random hex digits. The O_EXCL at open refuses a name that already exists, so a clash fails
// instead of overwriting.
std::string RandomSuffix() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string suffix;
    for (int i = 0; i < 10; ++i) suffix += "0123456789abcdef"[digit(device)];
    return suffix;
}

// The system copies count bytes at offset file to file; where it cannot,
// they are written from the mapped input.
bool CopyRange(int from, int to, const std::uint8_t* bytes, std::int64_t offset, std::int64_t count) {
    loff_t in = offset, out = offset;
    const std::int64_t end = offset + count;
    // copy_file_range advances in and out by itself. Whatever it cannot do stops the loop, and the
    // rest is written from the mapping. For example, with count 1000, if 600 bytes are copied and
    // the next call fails, WriteRange writes the last 400 from offset 600.
    while (in < end) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(end - in), 0);
        if (n <= 0) break;
    }
    return WriteRange(to, bytes, in, end - in);
}

}  // namespace

MappedInput::MappedInput(const std::string& path) {
    CatchStops();
    const std::string cannot = "cannot read INPUT " + Quoted(path) + ": ";
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A constructor that throws gets no destructor, so each later failure closes fd_ itself before
    // throwing.
    if (fd_ < 0) throw FileError(cannot + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        // errno is saved first because close may change it.
        const int code = errno;
        ::close(fd_);
        throw FileError(cannot + std::strerror(code));
    }
    const char* refusal = nullptr;
    if (S_ISDIR(status.st_mode))
        refusal = "it is a folder";
    else if (!S_ISREG(status.st_mode))
        refusal = "it is not a regular file";
    else if (status.st_size == 0)
        refusal = "it is empty, there is nothing to corrupt";
    else if (status.st_size > std::numeric_limits<std::int32_t>::max())
        refusal = "it is larger than 2 GiB, more than Kestrel's addresses reach";
    if (refusal != nullptr) {
        ::close(fd_);
        throw FileError(cannot + refusal);
    }
    size_ = static_cast<std::int32_t>(status.st_size);
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (mapped == MAP_FAILED) {
        const int code = errno;
        ::close(fd_);
        throw FileError(cannot + std::strerror(code));
    }
    data_ = static_cast<const std::uint8_t*>(mapped);
}

MappedInput::~MappedInput() {
    ::munmap(const_cast<std::uint8_t*>(data_), static_cast<std::size_t>(size_));
    ::close(fd_);
}

void CheckOutput(const std::string& input, const std::string& output) {
    const std::string cannot = "cannot write OUTPUT " + Quoted(output) + ": ";
    std::error_code error;
    // The error_code overloads give false instead of throwing when a path does not exist.
    if (fs::is_directory(output, error)) throw FileError(cannot + "it is a folder");
    // Found out before the run, not after it.
    fs::path folder = fs::path(output).parent_path();
    // A bare file name has an empty parent, which means the current folder.
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, error))
        throw FileError(cannot + "its folder " + Quoted(folder.string()) + " does not exist");
    // equivalent also gives false when OUTPUT does not exist yet, so a new OUTPUT passes. An
    // existing OUTPUT that names the same file through a link or another path is refused.
    if (fs::equivalent(input, output, error))
        throw FileError("OUTPUT " + Quoted(output) + " is the INPUT file itself; INPUT is only read, choose another OUTPUT");
}

WorkingCopy::WorkingCopy(const MappedInput& input) : input_(input), size_(static_cast<std::size_t>(input.size())) {
    // Anonymous pages read as zero until written. Only the spans that copy() fills hold INPUT's
    // bytes.
    void* mapped = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw FileError(std::string("cannot make the run's copy: ") + std::strerror(errno));
    data_ = static_cast<std::uint8_t*>(mapped);
    // Large pages: a page fault per 4 KiB costs more than the run itself.
    ::madvise(data_, size_, MADV_HUGEPAGE);
}

void WorkingCopy::copy(const ByteSpan& span) {
    // The span is clamped to the image. A span with last below first, like a default ByteSpan,
    // copies nothing.
    const std::int64_t first = std::max<std::int64_t>(span.first, 0);
    const std::int64_t last = std::min<std::int64_t>(span.last, input_.size() - 1);
    if (first <= last) std::memcpy(data_ + first, input_.data() + first, static_cast<std::size_t>(last - first + 1));
}

WorkingCopy::~WorkingCopy() { ::munmap(data_, size_); }

ReplacedOutput::ReplacedOutput(const std::string& output) : output_(output) {
    const std::string cannot = "cannot write OUTPUT " + Quoted(output) + ": ";
    std::error_code error;
    // Through a link, the file it names is replaced and the link stays.
    fs::path target = fs::weakly_canonical(output, error);
    if (error) target = output;
    target_ = target.string();
    // The temporary goes in the target's own folder so that rename stays within one filesystem.
    // For "out.bin" it is named ".out.bin.kestrel-" plus ten hex digits.
    temporary_ = (target.parent_path() / ("." + target.filename().string() + ".kestrel-" + RandomSuffix())).string();

    // A replaced file keeps its permissions; a new one gets the usual ones.
    struct stat existing {};
    const bool replacing = ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    const mode_t mode = replacing ? existing.st_mode & 07777 : 0666;
    // The path is registered before open, so a signal that comes just after the file is created
    // still removes it. A path too long for the buffer is not registered.
    if (temporary_.size() < sizeof pendingTemporary)
        std::memcpy(pendingTemporary, temporary_.c_str(), temporary_.size() + 1);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0) {
        pendingTemporary[0] = '\0';
        throw FileError(cannot + std::strerror(errno));
    }
    if (replacing) ::fchmod(fd_, mode);  // the mode asked for at open was cut by the umask
}

void ReplacedOutput::fill(const MappedInput& input, const std::uint8_t* work, const std::vector<ByteSpan>& changed) {
    const std::int64_t size = input.size();
    // The whole of INPUT goes in first, then each changed span overwrites its bytes from work,
    // clamped like copy(). After the first failure, no more spans are written.
    bool written = CopyRange(input.descriptor(), fd_, input.data(), 0, size);
    for (const ByteSpan& span : changed) {
        const std::int64_t first = std::max<std::int64_t>(span.first, 0);
        const std::int64_t last = std::min<std::int64_t>(span.last, size - 1);
        if (written && first <= last) written = WriteRange(fd_, work, first, last - first + 1);
    }
    if (!written) throw FileError("cannot write OUTPUT " + Quoted(output_) + ": " + std::strerror(errno));
}

ReplacedOutput::~ReplacedOutput() {
    if (fd_ >= 0) ::close(fd_);
    // Without a commit, the temporary file is removed and OUTPUT is left untouched.
    if (!committed_) ::unlink(temporary_.c_str());
    pendingTemporary[0] = '\0';
}

void ReplacedOutput::commit() {
    const std::string cannot = "cannot write OUTPUT " + Quoted(output_) + ": ";
    const int fd = fd_;
    // fd_ is cleared before close, so the destructor never closes it a second time, even when
    // close fails.
    fd_ = -1;
    // close can report a write error that was held back, so it is checked before the rename. If
    // anything throws, the destructor removes the temporary file.
    if (::close(fd) != 0) throw FileError(cannot + std::strerror(errno));
    // The rename replaces the target in one step, so OUTPUT is either the old file or the complete
    // new one.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw FileError(cannot + std::strerror(errno));
    committed_ = true;
    pendingTemporary[0] = '\0';
}

}  // namespace kestrel::batch
