/*
 * Reads a patch or an image whole into memory, but only from a regular file no larger than
 * LargestImage. ReadWholeFile checks the name with stat before opening it, checks the open
 * descriptor again with fstat, and passes that descriptor and its size to ReadWholeDescriptor,
 * which sizes the buffer once and fills it. Every refusal is a FileError whose message starts
 * "cannot read" and the role-qualified name.
 */
#include "WholeFiles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BatchOptions.h"
#include "FileDescriptions.h"
#include "FileTransfer.h"
#include "ImageFiles.h"
#include "ImageMemory.h"
#include "StandardStreams.h"

namespace kestrel::batch {

namespace {

// Closes the descriptor however the read ends.
struct OpenFile {
    int fd;
    ~OpenFile() { ::close(fd); }
};

}  // namespace

// The vector is resized to the file's size before the read, so ReadUpTo fills it in place and
// never grows it.
std::vector<std::uint8_t> ReadWholeDescriptor(int fd, std::int64_t size, const std::string& name) {
    std::vector<std::uint8_t> bytes;
    ReserveImageRoom(bytes, static_cast<std::size_t>(size));
    bytes.resize(static_cast<std::size_t>(size));
    const std::int64_t held = ReadUpTo(fd, bytes.data(), size, 0);
    if (held < 0) throw FileError("cannot read " + name + ": " + std::strerror(errno));
    // A short count means the file shrank after fstat; it is refused rather than returned cut
    // short.
    if (held < size) throw FileError("cannot read " + name + ": it became shorter while being read");
    return bytes;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const char* role) {
    const std::string name = Named(role, path);
    const std::string cannot = "cannot read " + name + ": ";
    struct stat status {};
    int fd = -1;
    // Standard input still has to pass the fstat checks below, so it is read only when it is a
    // regular file.
    if (path == StandardStream) {
        fd = StandardInputAsFile();
    } else {
        // Refused before it is opened: a FIFO would block the open, a device
        // could be disturbed by it.
        if (::stat(path.c_str(), &status) != 0) throw FileError(cannot + std::strerror(errno));
        if (!S_ISREG(status.st_mode)) throw FileError(cannot + "it is " + KindOf(status.st_mode) + ", not a regular file");
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) throw FileError(cannot + std::strerror(errno));
    }
    // From here on, every throw and the return close the descriptor.
    const OpenFile open{fd};
    // The name may point at something else by the time it is opened, so the kind and size that
    // count are those of the open descriptor.
    if (::fstat(fd, &status) != 0) throw FileError(cannot + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw FileError(cannot + "it is not a regular file");
    // Checked before ReadWholeDescriptor allocates anything.
    if (status.st_size > LargestImage) throw FileError(cannot + TooLarge);
    return ReadWholeDescriptor(fd, status.st_size, name);
}

}  // namespace kestrel::batch
