/*
 * Keeps copies of an original image in a private "kept" folder under the state folder. Each copy
 * gets a name built from the working file's name and the local time. Before writing, KeepOriginal
 * scans the folder: when it finds a regular file of the same size, it compares digests, and a
 * match returns the existing path instead of writing again. Otherwise it tries numbered names for
 * the same second until it finds one nothing holds, writes the copy durably with mode 0600, and
 * returns that path.
 */
#include "KeptOriginalStore.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "ContentDigest.h"
#include "DurableFile.h"
#include "Failure.h"
#include "StateFolder.h"

namespace kestrel {
namespace fs = std::filesystem;
namespace {

// Two Kestrels keeping the same second's original of one file get -2, -3, ...
constexpr int kMostOfOneSecond = 999;

// Formats as year, month and day, a dash, then hour, minute and second in local time, all digits.
std::string Timestamp(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The digest of the file at path when it is a regular file of count bytes;
// empty otherwise. Never follows a link and never waits on a FIFO.
std::string DigestIfSize(const std::string& path, std::size_t count) {
    // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps a FIFO from blocking the
    // open. Anything that fails to open counts as no match.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    std::string digest;
    // The size test comes first, so only files of exactly count bytes are hashed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == count)
        digest = FileContentDigest(fd);
    ::close(fd);
    return digest;
}

}  // namespace

std::string KeptOriginalsFolderPath() {
    const std::string state = StateFolderPath();
    return state.empty() ? std::string() : state + "/kept";
}

std::string KeptOriginalName(const std::string& workingFile, std::time_t when, int n) {
    const fs::path name = fs::path(workingFile).filename();
    // A path with no final name (one ending in a slash, say) gives the stem "unknown" and no
    // extension.
    const std::string stem = name.empty() ? "unknown" : name.stem().string();
    const std::string extension = name.empty() ? "" : name.extension().string();
    // For /roms/game.smc and n = 2 this gives game.original-<timestamp>-2.smc; with n = 1 the "-1"
    // is left out.
    return stem + ".original-" + Timestamp(when) + (n > 1 ? "-" + std::to_string(n) : "") + extension;
}

void MakeKeptFolder(const std::string& keptFolder) { MakePrivateFolder(keptFolder); }

std::string KeptCopyOf(const std::uint8_t* bytes, std::size_t count, const std::string& keptFolder) {
    std::error_code error;
    fs::directory_iterator entries(keptFolder, error);
    std::string digest;  // taken only when a file of the same size turns up
    // An error opening or stepping through the folder ends the scan as though no copy exists, so
    // the caller writes a new one.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path& path = entries->path();
        // Names with a leading dot are files still being written.
        const std::string name = path.filename().string();
        if (name.empty() || name.front() == '.') continue;
        const std::string theirs = DigestIfSize(path.string(), count);
        if (theirs.empty()) continue;
        // The digest of the bytes is taken at most once, and only when some file's size already
        // matches.
        if (digest.empty()) digest = ContentDigest(bytes, count);
        if (theirs == digest) return path.string();
    }
    return {};
}

std::string KeepOriginal(const std::uint8_t* bytes, std::size_t count, const std::string& keptFolder,
                         const std::string& workingFile, std::time_t when) {
    if (keptFolder.empty()) throw Failure(Failure::FileError, "there is no state folder: neither XDG_STATE_HOME nor HOME names one");
    // The folder is made before the scan, so a missing folder is created rather than counted as
    // empty.
    MakeKeptFolder(keptFolder);
    const std::string already = KeptCopyOf(bytes, count, keptFolder);
    if (!already.empty()) return already;
    // Up to 999 names for one second are tried in order, from no suffix through -999.
    for (int n = 1; n <= kMostOfOneSecond; ++n) {
        const std::string target = keptFolder + "/" + KeptOriginalName(workingFile, when, n);
        struct stat st {};
        // lstat sees any entry, a link included, so a name held by anything at all is skipped
        // rather than written through.
        if (::lstat(target.c_str(), &st) == 0) continue;
        // ExistingFile::Keep is passed so an existing file at the target is not replaced.
        WriteFileDurably(target, bytes, count, ExistingFile::Keep, 0600);
        return target;
    }
    // When all 999 names are taken, the failure is reported with the system's words for EEXIST.
    throw Failure::fromErrno(EEXIST);
}

std::string OriginalNotKeptMessage(const std::string& keptFolder, const std::string& reason) {
    // With no kept folder, the message leaves out where the copy would have gone.
    const std::string where = keptFolder.empty() ? std::string() : " in \"" + keptFolder + "\"";
    return "Kestrel could not keep a copy of the original" + where + " (" + reason +
           "), so it has left the file and the image as they are.";
}

}  // namespace kestrel
