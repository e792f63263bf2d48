/*
 * Writes a whole file under a unique temporary name in the target folder, then gives it the real
 * name. lstat first checks what already stands at the name. The temporary then gets its mode and
 * bytes and is fsynced, and link (Keep) or rename (Replace) gives it the name. Last, the folder is
 * flushed. After the temporary exists, any failure closes and unlinks it before throwing.
 */
#include "DurableFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Failure.h"
#include "FileKind.h"
#include "FileTransfer.h"

namespace kestrel {
namespace {

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has an empty parent path; "." points the temporary and the folder flush at
    // the current folder.
    return folder.empty() ? "." : folder;
}

[[noreturn]] void failWith(int errnoValue, int fd, const std::string& temporary) {
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) ::unlink(temporary.c_str());
    throw Failure::fromErrno(errnoValue);
}

}  // namespace

void SyncFolderOf(const std::string& path) noexcept {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void WriteFileDurably(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                      ExistingFile existing, unsigned mode) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link at the name is refused rather than written
    // through.
    if (::lstat(path.c_str(), &st) == 0) {
        if (existing == ExistingFile::Keep) throw Failure::fromErrno(EEXIST);
        if (!S_ISREG(st.st_mode)) throw NotARegularFile(st.st_mode);
    } else if (errno != ENOENT) {
        throw Failure::fromErrno(errno);
    }

    std::string temporary = folderOf(path) + "/.kestrel-XXXXXX";
    // mkostemp overwrites the XXXXXX in place, which is why temporary is a mutable string.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) failWith(errno, -1, "");
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 ||
        !WriteAll(fd, bytes, static_cast<std::int64_t>(count), 0) || ::fsync(fd) != 0)
        failWith(errno, fd, temporary);
    // close can report a write error that was held back, so its result is checked too.
    if (::close(fd) != 0) failWith(errno, -1, temporary);

    if (existing == ExistingFile::Keep) {
        // link() never replaces what stands at the name, a dangling link included.
        if (::link(temporary.c_str(), path.c_str()) != 0) failWith(errno, -1, temporary);
        ::unlink(temporary.c_str());
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
        failWith(errno, -1, temporary);
    }
    SyncFolderOf(path);
}

void MakePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0) return;
    const int error = errno;
    struct stat st {};
    // EEXIST is accepted only when a folder stands at the path; anything else there becomes
    // ENOTDIR.
    if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    throw Failure::fromErrno(error == EEXIST ? ENOTDIR : error);
}

}  // namespace kestrel
