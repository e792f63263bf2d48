#include "PlayLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "DurableFile.h"
#include "Failure.h"
#include "OneLineText.h"
#include "RunLog.h"

namespace kestrel {
namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;
};

}  // namespace

std::string PlayLogLine(const PlayRecord& record) {
    return LocalTimeText(record.started) + "\tsha256=" + (record.fileSha256.empty() ? "-" : record.fileSha256) + "\t" +
           OneLineText(PlayOutcomeText(record.outcome), false) + "\t" + OneLineText(record.command, false) + "\n";
}

void AppendPlayLine(const std::string& folder, const std::string& line) {
    const std::string path = folder + "/" + PlayLogName;
    // Opened without following a link and without waiting on a FIFO.
    Descriptor log{::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)};
    if (log.fd < 0) throw Failure::fromErrno(errno);
    struct stat status {};
    if (::fstat(log.fd, &status) != 0) throw Failure::fromErrno(errno);
    if (!S_ISREG(status.st_mode)) throw Failure(Failure::FileError, "the play log is not a regular file");
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(log.fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // No half line: a full disk leaves the log as it was.
            [[maybe_unused]] const int cut = ::ftruncate(log.fd, status.st_size);
            throw Failure::fromErrno(error);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(log.fd) != 0) throw Failure::fromErrno(errno);
    // A log made just now keeps its name after a power cut too.
    if (status.st_size == 0) SyncFolderOf(path);
}

}  // namespace kestrel
