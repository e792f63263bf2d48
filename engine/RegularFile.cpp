// Reading a whole file that must be a regular one.
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Failure.h"
#include "FileTransfer.h"

namespace kestrel {

std::vector<std::uint8_t> ReadRegularFile(const std::string& path, LastLink lastLink) {
    const int noFollow = lastLink == LastLink::Refused ? O_NOFOLLOW : 0;
    const int fd = ::open(path.c_str(), O_RDONLY | noFollow | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Failure::fromErrno(errno == ELOOP ? EINVAL : errno);
    struct stat st {};
    const int statError = ::fstat(fd, &st) != 0 ? errno : 0;
    if (statError != 0 || !S_ISREG(st.st_mode)) {
        const int error = statError != 0 ? statError : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        throw Failure::fromErrno(error);
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
    const auto size = static_cast<std::int64_t>(bytes.size());
    const std::int64_t read = ReadUpTo(fd, bytes.data(), size, 0);
    const int error = read < 0 ? errno : EIO;  // short: the file shrank under us
    ::close(fd);
    if (read != size) throw Failure::fromErrno(error);
    return bytes;
}

}  // namespace kestrel
