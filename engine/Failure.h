#pragma once
// A failure that stops a handler. Kestrel never returns failures as values:
// every step that can fail throws one of these, and the handler's trap decides
// what happens next (retry on "file already open", rescue copy otherwise).
#include <stdexcept>
#include <string>

namespace kestrel {

class Failure : public std::runtime_error {
public:
    // Only FileAlreadyOpen matters by number; the others just keep kinds apart.
    static constexpr int Overflow = 6;
    static constexpr int OutOfRange = 9;
    static constexpr int FileAlreadyOpen = 55;
    static constexpr int FileError = 75;
    static constexpr int InvalidValue = 5;
    static constexpr int OutOfMemory = 7;

    Failure(int code, const std::string& description)
        : std::runtime_error(description), code_(code) {}

    int code() const noexcept { return code_; }
    std::string description() const { return what(); }

    static Failure overflow() { return Failure(Overflow, "Overflow"); }
    static Failure outOfRange() { return Failure(OutOfRange, "Subscript out of range"); }
    static Failure fileAlreadyOpen() { return Failure(FileAlreadyOpen, "File already open"); }
    // The system's own words for an errno value, e.g. "Is a directory".
    static Failure fromErrno(int errnoValue);

private:
    int code_;
};

}  // namespace kestrel
