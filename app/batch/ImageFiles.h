#pragma once
// The batch tool's two files. INPUT is only ever read (mapped, not copied
// into memory); OUTPUT is replaced whole or not at all: a temporary file
// beside OUTPUT gets INPUT's bytes, copied by the system, then the bytes the
// run changed, from the run's copy; a rename then puts it where OUTPUT was. So a run costs little more than copying the file, and an interrupted
// run leaves either the old OUTPUT or the complete new one.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel::batch {

// A file that cannot be read or written: one line for the user, exit status 2.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ByteSpan {
    std::int64_t first = 0;
    std::int64_t last = -1;
};

class MappedInput {
public:
    explicit MappedInput(const std::string& path);
    ~MappedInput();
    MappedInput(const MappedInput&) = delete;
    MappedInput& operator=(const MappedInput&) = delete;

    const std::uint8_t* data() const { return data_; }
    std::int32_t size() const { return size_; }
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
    const std::uint8_t* data_ = nullptr;
    std::int32_t size_ = 0;
};

// Refuses an OUTPUT that is INPUT under another name (a link, "./", ".."),
// a folder, or a file in a folder that does not exist.
void CheckOutput(const std::string& input, const std::string& output);

// The run's copy of the image, addressed like INPUT but holding INPUT's
// bytes only where copy() put them: only the bytes a run changes are read
// back, so the rest costs neither copying nor memory.
class WorkingCopy {
public:
    explicit WorkingCopy(const MappedInput& input);
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    std::uint8_t* data() { return data_; }
    // INPUT's bytes in the span.
    void copy(const ByteSpan& span);

private:
    const MappedInput& input_;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

class ReplacedOutput {
public:
    // A new temporary file beside OUTPUT.
    explicit ReplacedOutput(const std::string& output);
    // Not committed: the temporary file goes, OUTPUT stays as it was.
    ~ReplacedOutput();
    ReplacedOutput(const ReplacedOutput&) = delete;
    ReplacedOutput& operator=(const ReplacedOutput&) = delete;

    // The system copies INPUT's bytes, then the spans the run changed
    // ([first, last], 0-based) are written from the run's copy.
    void fill(const MappedInput& input, const std::uint8_t* work, const std::vector<ByteSpan>& changed);
    // Puts the finished file in OUTPUT's place.
    void commit();

private:
    std::string output_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace kestrel::batch
