#pragma once
// Things that stand where a regular file should, for tests of refusals: each
// with the words a refusal must use for it.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "TempDir.h"

namespace kestrel::testing {

struct NonRegularFile {
    std::string path;
    std::string refusal;  // the whole description of the failure
};

// In dir: a folder, a link to a regular file, a FIFO nobody writes to and a
// socket nobody listens on; and /dev/null, a character device.
inline std::vector<NonRegularFile> MakeNonRegularFiles(const TempDir& dir) {
    writeBytes(dir.file("target.bin"), {7});
    std::filesystem::create_directory(dir.file("folder.bin"));
    std::filesystem::create_symlink(dir.file("target.bin"), dir.file("link.bin"));
    ::mkfifo(dir.file("fifo.bin").c_str(), 0600);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir.file("socket.bin");
    if (socketPath.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::close(fd);  // the socket's file stays
    }
    return {
        {dir.file("folder.bin"), "Is a directory"},
        {dir.file("link.bin"), "it is a link, not a regular file"},
        {dir.file("fifo.bin"), "it is a FIFO, not a regular file"},
        {dir.file("socket.bin"), "it is a socket, not a regular file"},
        {"/dev/null", "it is a character device, not a regular file"},
    };
}

}  // namespace kestrel::testing
