#pragma once
// The batch tool's two files. INPUT is only ever read, and only the stretch
// a run looks at comes into memory; OUTPUT is replaced whole or not at all:
// a temporary file beside OUTPUT gets INPUT's bytes, copied by the system,
// then the bytes the run changed, from the run's copy; once it is on the
// disk, a rename puts it where OUTPUT was. So a run costs little more than
// copying the file, and an interrupted run or a power cut leaves either the
// old OUTPUT or the complete new one.
#include <atomic>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kestrel::batch {

// A file that cannot be read or written: one line for the user, exit status 2.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most bytes an image may have: Kestrel's addresses are 32-bit, and
// how INPUT past it is refused.
inline constexpr std::int64_t LargestImage = std::numeric_limits<std::int32_t>::max();
inline constexpr const char* TooLarge = "it is larger than 2 GiB, more than Kestrel's addresses reach";

struct ByteSpan {
    std::int64_t first = 0;
    std::int64_t last = -1;
};

// The part of span inside a file of size bytes (empty when none is).
inline ByteSpan ClampedTo(const ByteSpan& span, std::int64_t size) {
    return ByteSpan{std::max<std::int64_t>(span.first, 0), std::min<std::int64_t>(span.last, size - 1)};
}
inline std::int64_t Length(const ByteSpan& span) { return std::max<std::int64_t>(span.last - span.first + 1, 0); }

// INPUT's bytes, addressed as in the file, in memory only where load() put
// them. They are read, not mapped: touching a mapped file costs a page fault
// per page, several times what reading the same bytes costs.
class LoadedInput {
public:
    // path "-" is standard input. Only a regular file is opened: a FIFO or a
    // device is refused before it could block or be disturbed.
    explicit LoadedInput(const std::string& path);
    ~LoadedInput();
    LoadedInput(const LoadedInput&) = delete;
    LoadedInput& operator=(const LoadedInput&) = delete;

    // Reads the span's bytes (clamped to the file) into memory.
    void load(const ByteSpan& span);
    ByteSpan loaded() const { return loaded_; }
    const std::uint8_t* data() const { return data_; }
    // Once a run has read them, the loaded bytes may take its result.
    std::uint8_t* data() { return data_; }
    std::int32_t size() const { return size_; }
    int descriptor() const { return fd_; }
    // How messages name it: INPUT "game.bin".
    const std::string& name() const { return name_; }

private:
    std::string name_;
    int fd_ = -1;
    std::uint8_t* data_ = nullptr;
    std::int32_t size_ = 0;
    ByteSpan loaded_;
};

// Fresh memory for an image of size bytes, and its release.
std::uint8_t* ImageMemory(std::size_t size, const std::string& purpose);
void FreeImageMemory(std::uint8_t* bytes, std::size_t size);

// Refuses an OUTPUT that is INPUT under another name (a link, "./", "..",
// standard output redirected to it), a folder, anything else that is not a
// regular file (a device, a FIFO, a link to one), a link to nothing, a file
// the user may not write, or a file in a folder that does not exist. "-" is
// standard output, refused on a terminal unless terminalAllowed. Messages
// name the file by its role (OUTPUT, or PATCH for a patch written).
void CheckOutput(const std::string& input, const std::string& output, bool terminalAllowed = false,
                 const char* role = "OUTPUT");

class ReplacedOutput {
public:
    // A new temporary file beside OUTPUT, after the leftovers of killed runs
    // there are gone. From here on, a signal that ends the process (INT,
    // TERM, HUP, PIPE, ALRM, USR1, USR2) first removes every temporary file
    // still open, this one among them; one the process was started ignoring
    // stays ignored.
    explicit ReplacedOutput(const std::string& output, const char* role = "OUTPUT");
    // Not committed: the temporary file goes, OUTPUT stays as it was.
    ~ReplacedOutput();
    ReplacedOutput(const ReplacedOutput&) = delete;
    ReplacedOutput& operator=(const ReplacedOutput&) = delete;

    // The system starts copying INPUT's file into the temporary one, on a
    // thread of its own: the run reads INPUT meanwhile. Bytes the run will
    // write whole (`written`, 0-based) are not copied. The disk starts
    // writing the copied bytes as they come, but for those the run may
    // change (`changing`, by default `written`), which wait for fill().
    void startCopy(const LoadedInput& input, const ByteSpan& written = {}, const ByteSpan& changing = {});
    // The spans the run changed ([first, last], 0-based) are written from
    // the run's copy, each once the copy has passed it; returns when the
    // whole file is in place.
    void fill(const std::uint8_t* work, const std::vector<ByteSpan>& changed);
    // Instead of a copy and fill: the whole file, count bytes, at once.
    void write(const std::uint8_t* bytes, std::int64_t count);
    // Flushes the finished file to the disk. Files replaced together are
    // each flushed before any is committed: one that cannot be written then
    // leaves every old file as it was.
    void flush();
    // Puts the finished file, flushed to the disk, in OUTPUT's place and
    // flushes the folder.
    void commit();

private:
    std::string output_;
    std::string role_;  // how messages name it: OUTPUT, PATCH
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    int pending_ = -1;  // its place among the files a stopping signal removes
    bool flushed_ = false;
    bool committed_ = false;
    std::int64_t size_ = 0;
    std::string inputName_;
    ByteSpan changing_;
    // How far the copy's thread has come; CopyEnded once it has ended, with
    // copyError_ then telling how (an errno, or InputShrank), and
    // copyReading_ whether INPUT failed rather than OUTPUT.
    static constexpr std::int64_t CopyEnded = std::numeric_limits<std::int64_t>::max();
    static constexpr int InputShrank = -1;
    std::atomic<std::int64_t> copied_ = 0;
    std::atomic<int> copyError_ = 0;
    std::atomic<bool> copyReading_ = false;
    std::jthread copier_;
};

}  // namespace kestrel::batch
