#pragma once
// An open file descriptor that is closed when it goes, whichever way the
// function that opened it ends: the logs throw on a failed write.
#include <unistd.h>

namespace kestrel {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    const int fd;  // negative when the open failed
};

}  // namespace kestrel
