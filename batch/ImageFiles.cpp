#include "ImageFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <new>
#include <stop_token>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BatchOptions.h"
#include "DurableFile.h"
#include "EndingSignals.h"
#include "FileDescriptions.h"
#include "FileTransfer.h"
#include "StaleTemporaries.h"
#include "StandardStreams.h"

namespace kestrel::batch {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The temporary files being written, each removed if the run is stopped by
// a signal: OUTPUT's and the patch's are open at once. Only the main thread
// takes and frees a place; the handler, on whichever thread it runs, reads
// a name only while its place says it is whole.
struct PendingTemporary {
    std::atomic<bool> named{false};
    char path[4096] = {};
};
PendingTemporary pendingTemporaries[4];

// The place now holding path, or -1 (a name too long, or no place free:
// then only a signal leaves it behind, for a later run to remove).
int HoldPending(const std::string& path) {
    if (path.size() >= sizeof PendingTemporary::path) return -1;
    for (int place = 0; place < static_cast<int>(std::size(pendingTemporaries)); ++place) {
        PendingTemporary& pending = pendingTemporaries[place];
        if (pending.named.load(std::memory_order_acquire)) continue;
        std::memcpy(pending.path, path.c_str(), path.size() + 1);
        pending.named.store(true, std::memory_order_release);
        return place;
    }
    return -1;
}

void ReleasePending(int& place) {
    if (place >= 0) pendingTemporaries[place].named.store(false, std::memory_order_release);
    place = -1;
}

extern "C" void StopRun(int signal) {
    for (PendingTemporary& pending : pendingTemporaries)
        if (pending.named.load(std::memory_order_acquire)) ::unlink(pending.path);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void CatchStops() {
    for (int signal : EndingSignals)
        if (!IsIgnored(signal)) std::signal(signal, StopRun);
}

// A file that holds fewer bytes than it did when it was opened.
constexpr int Shrank = -1;

// Reads count bytes of the file at offset; 0, or the errno of the failure,
// or Shrank.
int ReadAt(int from, std::uint8_t* bytes, std::int64_t count, std::int64_t offset) {
    const std::int64_t held = ReadUpTo(from, bytes, count, offset);
    if (held == count) return 0;
    return held < 0 ? errno : Shrank;
}

std::string ReadFailure(const std::string& name, int code) {
    return "cannot read " + name + ": " + (code == Shrank ? "it became shorter while being read" : std::strerror(code));
}

// Where two paths (or "-", a standard stream) lead to one file.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The disk starts writing bytes [from, to) of the file, and the caller goes
// on: the flush before the rename then finds most of the file on its way.
// Without it, the whole file would only begin to go out at the flush.
void StartWriteBack(int fd, std::int64_t from, std::int64_t to) {
    if (to > from) ::sync_file_range(fd, from, to - from, SYNC_FILE_RANGE_WRITE);
}

// The bytes of one system call: small enough that the run's changes, and the
// disk's writes, can follow closely.
constexpr std::int64_t Piece = 2 << 20;

// The system copies the bytes from `begin` up to `end` of one file to the
// same place in the other; where it cannot (some file systems, older
// systems), they are read and written here. done(n) follows each piece: the
// bytes up to n are in place. Returns 0 or the errno of the failure (Shrank
// when the source ran out), with reading telling which side failed; a stop
// request ends it early, between pieces.
template <typename Done>
int CopyFile(int from, int to, std::int64_t begin, std::int64_t end, const std::stop_token& stop, bool& reading,
             Done&& done) {
    loff_t in = begin, out = begin;
    while (in < end && !stop.stop_requested()) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<std::size_t>(std::min(Piece, end - in)), 0);
        if (n <= 0) break;
        done(in);
    }
    std::vector<std::uint8_t> buffer;
    for (std::int64_t at = in; at < end && !stop.stop_requested(); at += Piece) {
        const std::int64_t n = std::min(Piece, end - at);
        buffer.resize(static_cast<std::size_t>(n));
        if (const int error = ReadAt(from, buffer.data(), n, at); error != 0) {
            reading = true;
            return error;
        }
        if (!WriteAll(to, buffer.data(), n, at)) return errno;
        done(at + n);
    }
    return 0;
}

}  // namespace

LoadedInput::LoadedInput(const std::string& path) : name_(Named("INPUT", path)) {
    const std::string cannot = "cannot read " + name_ + ": ";
    struct stat status {};
    if (path == StandardStream) {
        fd_ = StandardInputAsFile();
    } else {
        // What stands at the path decides whether it is opened at all: a
        // FIFO would block the open, a device could be disturbed by it.
        if (::stat(path.c_str(), &status) != 0) throw FileError(cannot + std::strerror(errno));
        if (!S_ISREG(status.st_mode)) throw FileError(cannot + "it is " + KindOf(status.st_mode) + ", not a regular file");
        // Should it have become one since, the open still does not wait.
        fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) throw FileError(cannot + std::strerror(errno));
    }
    const char* refusal = nullptr;
    if (::fstat(fd_, &status) != 0) {
        const int code = errno;
        ::close(fd_);
        throw FileError(cannot + std::strerror(code));
    }
    if (!S_ISREG(status.st_mode))
        refusal = "it is not a regular file";
    else if (status.st_size == 0)
        refusal = "it is empty, there is nothing to corrupt";
    else if (status.st_size > LargestImage)
        refusal = TooLarge;
    if (refusal != nullptr) {
        ::close(fd_);
        throw FileError(cannot + refusal);
    }
    size_ = static_cast<std::int32_t>(status.st_size);
    try {
        data_ = ImageMemory(static_cast<std::size_t>(size_), "room for INPUT");
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

void LoadedInput::load(const ByteSpan& span) {
    const ByteSpan inFile = ClampedTo(span, size_);
    if (Length(inFile) > 0)
        if (const int error = ReadAt(fd_, data_ + inFile.first, Length(inFile), inFile.first); error != 0)
            throw FileError(ReadFailure(name_, error));
    loaded_ = inFile;
}

LoadedInput::~LoadedInput() {
    FreeImageMemory(data_, static_cast<std::size_t>(size_));
    ::close(fd_);
}

// Large pages: a fault per 4 KiB page costs more than a whole run over it.
std::uint8_t* ImageMemory(std::size_t size, const std::string& purpose) {
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw FileError("cannot make " + purpose + ": " + std::strerror(errno));
    ::madvise(mapped, size, MADV_HUGEPAGE);
    return static_cast<std::uint8_t*>(mapped);
}

void FreeImageMemory(std::uint8_t* bytes, std::size_t size) { ::munmap(bytes, size); }

void CheckOutput(const std::string& input, const std::string& output, bool terminalAllowed, const char* role) {
    const std::string cannot = "cannot write " + Named(role, output) + ": ";
    const auto itIsInput = [&] {
        return FileError(Named(role, output) + " is the INPUT file itself; INPUT is only read, choose another " + role);
    };
    struct stat in {};
    const bool inputFound = input == StandardStream ? ::fstat(STDIN_FILENO, &in) == 0 : ::stat(input.c_str(), &in) == 0;

    if (output == StandardStream) {
        struct stat out {};
        if (::fstat(STDOUT_FILENO, &out) != 0) throw FileError(cannot + std::strerror(errno));
        if (inputFound && S_ISREG(out.st_mode) && SameFile(in, out)) throw itIsInput();
        // An image is binary: on a terminal it is noise, and can set the
        // terminal's modes.
        if (!terminalAllowed && ::isatty(STDOUT_FILENO))
            throw FileError(cannot + "it is a terminal; redirect it, or give --force to write the image there");
        return;
    }
    struct stat out {};
    if (::stat(output.c_str(), &out) == 0) {
        if (inputFound && SameFile(in, out)) throw itIsInput();
        // Never replaced: a rename would put a file where a device, a FIFO
        // or a link to one stood (as root, even /dev/stdout).
        if (!S_ISREG(out.st_mode)) throw FileError(cannot + "it is " + KindOf(out.st_mode) + ", not a regular file");
        // Refused as cp would refuse it, although the folder would let the
        // rename through.
        if (::faccessat(AT_FDCWD, output.c_str(), W_OK, AT_EACCESS) != 0) throw FileError(cannot + std::strerror(errno));
        return;
    }
    // Only a name that is free may be written: a link to nothing would have
    // the run create a file wherever the link points.
    if (errno != ENOENT) throw FileError(cannot + std::strerror(errno));
    if (::lstat(output.c_str(), &out) == 0)
        throw FileError(cannot + "it is " + KindOf(out.st_mode) + " to a file that does not exist");
    // Found out before the run, not after it.
    fs::path folder = fs::path(output).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw FileError(cannot + "its folder " + Quoted(folder.string()) + " does not exist");
}

ReplacedOutput::ReplacedOutput(const std::string& output, const char* role) : output_(output), role_(role) {
    CatchStops();
    const std::string cannot = "cannot write " + role_ + " " + Quoted(output) + ": ";
    std::error_code error;
    // Through a link, the file it names is replaced and the link stays.
    fs::path target = fs::weakly_canonical(output, error);
    if (error) target = output;
    target_ = target.string();
    RemoveStaleTemporaries(target.parent_path().string());
    temporary_ = TemporaryNameFor(target_);

    // A replaced file keeps its owner and permissions, where the system lets
    // it; a new one gets the usual ones.
    struct stat existing {};
    const bool replacing = ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    // Set-user-ID and set-group-ID bits are dropped: a changed image is not
    // the program someone made privileged.
    const mode_t mode = replacing ? existing.st_mode & 07777 & ~mode_t{S_ISUID | S_ISGID} : 0666;
    pending_ = HoldPending(temporary_);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd_ < 0) {
        const int code = errno;
        ReleasePending(pending_);
        throw FileError(cannot + std::strerror(code));
    }
    if (replacing) {
        // Ownership first: a change of owner clears the set-id bits.
        [[maybe_unused]] const int owned = ::fchown(fd_, existing.st_uid, existing.st_gid);
        ::fchmod(fd_, mode);  // the mode asked for at open was cut by the umask
    }
}

void ReplacedOutput::startCopy(const LoadedInput& input, const ByteSpan& written, const ByteSpan& changing) {
    size_ = input.size();
    inputName_ = input.name();
    const ByteSpan skipped = ClampedTo(written, size_);
    changing_ = Length(changing) > 0 ? ClampedTo(changing, size_) : skipped;
    copier_ = std::jthread([this, skipped, from = input.descriptor()](std::stop_token stop) {
        // The copied bytes outside those the run may change go to the disk
        // as they come; those inside go once fill() has written them, so
        // that no page is written out twice.
        std::int64_t sent = 0;
        auto done = [this, &sent](std::int64_t copied) {
            copied_.store(copied, std::memory_order_release);
            copied_.notify_all();
            if (copied == CopyEnded) return;
            StartWriteBack(fd_, sent, std::min(copied, changing_.first));
            StartWriteBack(fd_, std::max(sent, changing_.last + 1), copied);
            sent = copied;
        };
        int error = 0;
        bool reading = false;
        try {
            if (Length(skipped) == 0) {
                error = CopyFile(from, fd_, 0, size_, stop, reading, done);
            } else {
                // The run writes the skipped bytes itself: they count as in
                // place as soon as the copy has passed them.
                error = CopyFile(from, fd_, 0, skipped.first, stop, reading, done);
                if (error == 0 && !stop.stop_requested()) {
                    done(skipped.last + 1);
                    error = CopyFile(from, fd_, skipped.last + 1, size_, stop, reading, done);
                }
            }
        } catch (const std::bad_alloc&) {
            error = ENOMEM;
        }
        copyError_.store(error, std::memory_order_relaxed);
        copyReading_.store(reading, std::memory_order_relaxed);
        done(CopyEnded);
    });
}

void ReplacedOutput::fill(const std::uint8_t* work, const std::vector<ByteSpan>& changed) {
    // Each span is written as soon as the copy has passed it, while the
    // copy goes on. The spans come in rising order, and the bytes the run
    // may change go to the disk a piece at a time behind them.
    int error = 0;
    bool reading = false;
    std::int64_t sent = changing_.first;
    for (const ByteSpan& span : changed) {
        const ByteSpan inFile = ClampedTo(span, size_);
        if (Length(inFile) == 0) continue;
        for (std::int64_t copied = copied_.load(std::memory_order_acquire); copied <= inFile.last;
             copied = copied_.load(std::memory_order_acquire))
            copied_.wait(copied, std::memory_order_acquire);
        if (copyError_.load(std::memory_order_relaxed) != 0) break;
        for (std::int64_t at = inFile.first; at <= inFile.last; at += Piece) {
            const std::int64_t end = std::min(at + Piece, inFile.last + 1);
            if (!WriteAll(fd_, work + at, end - at, at)) {
                error = errno;
                break;
            }
            if (end - sent >= Piece && end <= changing_.last + 1) {
                StartWriteBack(fd_, sent, end);
                sent = end;
            }
        }
        if (error != 0) break;
    }
    copier_.join();
    if (error == 0) StartWriteBack(fd_, sent, changing_.last + 1);
    if (error == 0) {
        error = copyError_.load(std::memory_order_relaxed);
        reading = copyReading_.load(std::memory_order_relaxed);
    }
    if (error != 0 && reading) throw FileError(ReadFailure(inputName_, error));
    if (error != 0) throw FileError("cannot write " + role_ + " " + Quoted(output_) + ": " + std::strerror(error));
}

ReplacedOutput::~ReplacedOutput() {
    // A run that failed stops the copy before its file goes.
    if (copier_.joinable()) {
        copier_.request_stop();
        copier_.join();
    }
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlink(temporary_.c_str());
    ReleasePending(pending_);
}

void ReplacedOutput::write(const std::uint8_t* bytes, std::int64_t count) {
    for (std::int64_t at = 0; at < count; at += Piece) {
        const std::int64_t end = std::min(at + Piece, count);
        if (!WriteAll(fd_, bytes + at, end - at, at))
            throw FileError("cannot write " + role_ + " " + Quoted(output_) + ": " + std::strerror(errno));
        StartWriteBack(fd_, at, end);
    }
}

void ReplacedOutput::flush() {
    if (copier_.joinable()) copier_.join();  // never close the file under the copy
    if (flushed_) return;
    const std::string cannot = "cannot write " + role_ + " " + Quoted(output_) + ": ";
    const int fd = fd_;
    fd_ = -1;
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        throw FileError(cannot + std::strerror(code));
    }
    if (::close(fd) != 0) throw FileError(cannot + std::strerror(errno));
    flushed_ = true;
}

void ReplacedOutput::commit() {
    flush();
    const std::string cannot = "cannot write " + role_ + " " + Quoted(output_) + ": ";
    // Checked again at the last moment: whatever stands there now is
    // replaced only if it is a regular file.
    struct stat standing {};
    if (::lstat(target_.c_str(), &standing) == 0 && !S_ISREG(standing.st_mode))
        throw FileError(cannot + "it is " + KindOf(standing.st_mode) + " now, not a regular file");
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) throw FileError(cannot + std::strerror(errno));
    committed_ = true;
    ReleasePending(pending_);
    SyncFolderOf(target_);
}

}  // namespace kestrel::batch
