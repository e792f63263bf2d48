#include "PlayLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "DurableFile.h"
#include "Failure.h"
#include "OneLineText.h"
#include "RunLog.h"
#include "WholeAppend.h"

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
    const std::int64_t sizeBefore = AppendWhole(log.fd, line, "play log");
    if (::fsync(log.fd) != 0) throw Failure::fromErrno(errno);
    // A log made just now keeps its name after a power cut too.
    if (sizeBefore == 0) SyncFolderOf(path);
}

}  // namespace kestrel
