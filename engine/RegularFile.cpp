// Reading a whole file that must be a regular one.
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileKind.h"
#include "FileTransfer.h"

namespace kestrel {

namespace {

// Closes the descriptor however the read ends.
struct OpenFile {
    int fd;
    ~OpenFile() { ::close(fd); }
};

// Why the open failed: what stands at path when it is not a regular file (a
// link refused by O_NOFOLLOW, a socket that cannot be opened at all), the
// system's words otherwise.
Failure OpenFailure(const std::string& path, LastLink lastLink, int error) {
    struct stat st {};
    const int found = lastLink == LastLink::Refused ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (found == 0 && !S_ISREG(st.st_mode)) return NotARegularFile(st.st_mode);
    return Failure::fromErrno(error);
}

}  // namespace

FileTooLarge::FileTooLarge(std::uint64_t size, std::uint64_t mostBytes)
    : Failure(Failure::FileError, "it has " + std::to_string(size) + " bytes, more than the " +
                                      std::to_string(mostBytes) + " that are read from it"),
      size_(size), mostBytes_(mostBytes) {}

std::vector<std::uint8_t> ReadRegularFile(const std::string& path, LastLink lastLink, std::uint64_t mostBytes) {
    const int noFollow = lastLink == LastLink::Refused ? O_NOFOLLOW : 0;
    const int fd = ::open(path.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw OpenFailure(path, lastLink, errno);
    const OpenFile open{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw Failure::fromErrno(errno);
    if (!S_ISREG(st.st_mode)) throw NotARegularFile(st.st_mode);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > mostBytes) throw FileTooLarge(size, mostBytes);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::int64_t read = ReadUpTo(fd, bytes.data(), static_cast<std::int64_t>(size), 0);
    if (read < 0) throw Failure::fromErrno(errno);
    if (read != static_cast<std::int64_t>(size)) throw Failure::fromErrno(EIO);  // the file shrank under us
    return bytes;
}

}  // namespace kestrel
