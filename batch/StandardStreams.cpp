#include "StandardStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileDescriptions.h"
#include "FileTransfer.h"

namespace kestrel::batch {

namespace {

const std::string Input = Named("INPUT", "-");
const std::string Output = Named("OUTPUT", "-");

[[noreturn]] void Fail(const std::string& what, int code) {
    throw FileError("cannot " + what + ": " + std::strerror(code));
}

// Writes count bytes in order, as a pipe takes them; false with errno set.
bool WriteInOrder(int to, const std::uint8_t* bytes, std::int64_t count) {
    while (count > 0) {
        const ssize_t n = ::write(to, bytes, static_cast<std::size_t>(count));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= n;
    }
    return true;
}

// INPUT's bytes [from, from + count) to standard output: by the system where
// it can (sendfile), read and written here where it cannot. systemCopies
// goes false for good once sendfile has failed.
void CopyInputBytes(const LoadedInput& input, std::int64_t from, std::int64_t count, bool& systemCopies) {
    off_t offset = from;
    const std::int64_t end = from + count;
    while (systemCopies && offset < end) {
        const ssize_t n = ::sendfile(STDOUT_FILENO, input.descriptor(), &offset, static_cast<std::size_t>(end - offset));
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (n == 0) throw FileError("cannot read " + input.name() + ": it became shorter while being read");
        // Some outputs take no sendfile (a file opened for appending), and
        // a failure does not say which side failed: reading and writing
        // here tell.
        systemCopies = false;
    }
    constexpr std::int64_t Piece = 1 << 20;
    std::vector<std::uint8_t> buffer;
    for (std::int64_t at = offset; at < end; at += Piece) {
        const std::int64_t n = std::min(Piece, end - at);
        buffer.resize(static_cast<std::size_t>(n));
        const std::int64_t held = ReadUpTo(input.descriptor(), buffer.data(), n, at);
        if (held < 0) Fail("read " + input.name(), errno);
        if (held < n) throw FileError("cannot read " + input.name() + ": it became shorter while being read");
        if (!WriteInOrder(STDOUT_FILENO, buffer.data(), n)) Fail("write " + Output, errno);
    }
}

}  // namespace

int StandardInputAsFile(std::int64_t most) {
    struct stat status {};
    if (::fstat(STDIN_FILENO, &status) != 0) Fail("read " + Input, errno);
    if (S_ISREG(status.st_mode) && ::lseek(STDIN_FILENO, 0, SEEK_CUR) == 0) {
        const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) Fail("read " + Input, errno);
        return fd;
    }
    const int fd = ::memfd_create("kestrel-batch INPUT", MFD_CLOEXEC);
    if (fd < 0) Fail("keep " + Input + " in memory", errno);
    // One byte more than an image may have is enough to refuse it.
    const std::int64_t enough = most + 1;
    std::vector<std::uint8_t> buffer(1 << 20);
    std::int64_t held = 0;
    while (held < enough) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(),
                                 static_cast<std::size_t>(std::min<std::int64_t>(buffer.size(), enough - held)));
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        if (n < 0 || !WriteAll(fd, buffer.data(), n, held)) {
            const int code = errno;
            ::close(fd);
            Fail(n < 0 ? "read " + Input : "keep " + Input + " in memory", code);
        }
        held += n;
    }
    if (held > most) {
        ::close(fd);
        throw FileError("cannot read " + Input + ": " + TooLarge);
    }
    return fd;
}

void WriteToStandardOutput(const LoadedInput& input, const std::uint8_t* work, const std::vector<ByteSpan>& changed) {
    bool systemCopies = true;
    std::int64_t written = 0;
    for (const ByteSpan& span : changed) {
        const ByteSpan inFile = ClampedTo(ByteSpan{std::max(span.first, written), span.last}, input.size());
        if (Length(inFile) == 0) continue;
        CopyInputBytes(input, written, inFile.first - written, systemCopies);
        if (!WriteInOrder(STDOUT_FILENO, work + inFile.first, Length(inFile))) Fail("write " + Output, errno);
        written = inFile.last + 1;
    }
    CopyInputBytes(input, written, input.size() - written, systemCopies);
}

void WriteBytesToStandardOutput(const std::uint8_t* bytes, std::int64_t count) {
    if (!WriteInOrder(STDOUT_FILENO, bytes, count)) Fail("write " + Output, errno);
}

}  // namespace kestrel::batch
