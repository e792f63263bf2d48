#include "Settings.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DurableFile.h"
#include "FileSlot.h"
#include "FileTransfer.h"
#include "HandlerNames.h"
#include "MainWindow.h"
#include "RecoveryCopy.h"

namespace kestrel {
namespace {

std::string UnusableSettingsText(const std::string& path, const std::string& why) {
    return "Kestrel cannot use its settings file \"" + path + "\" (" + why +
           "), so it starts with the default settings.";
}

// Reading never writes: a settings file the user made read-only reads as
// well as any. A missing file is created empty, as a first start always left
// one behind, but only by an exclusive create, which never follows a link: a
// link to nothing reads as an empty file and creates nothing where it points.
// The open does not wait on a FIFO; anything but a regular file is refused.
std::size_t ReadSettingsBytes(const std::string& path, SettingsRecord::Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        if (openError != ENOENT) throw Failure::fromErrno(openError);
        const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (created >= 0) ::close(created);
        else if (errno != EEXIST) throw Failure::fromErrno(errno);
        return 0;
    }
    struct stat st {};
    const int statResult = ::fstat(fd, &st);
    const int statError = errno;
    std::int64_t length = -1;
    int readError = 0;
    if (statResult == 0 && S_ISREG(st.st_mode)) {
        length = ReadUpTo(fd, bytes.data(), static_cast<std::int64_t>(bytes.size()), 0);
        readError = errno;
    }
    ::close(fd);
    if (statResult != 0) throw Failure::fromErrno(statError);
    if (!S_ISREG(st.st_mode))
        throw Failure(Failure::FileError, S_ISDIR(st.st_mode) ? "Is a directory" : "Not a regular file");
    if (length < 0) throw Failure::fromErrno(readError);
    return static_cast<std::size_t>(length);
}

}  // namespace

SettingsRecord ReadSettingsFile(const Session& session, const std::string& path) {
    if (session.image.slot.isOpen()) throw Failure::fileAlreadyOpen();
    SettingsRecord::Bytes bytes{};
    const std::size_t length = ReadSettingsBytes(path, bytes);
    return SettingsRecord::decode(bytes.data(), length);
}

void ReadAndApplySettingsFile(MainWindow& mainWindow, const std::string& path) {
    SettingsRecord settings;
    try {
        settings = ReadSettingsFile(mainWindow.session, path);
    } catch (const Failure& failure) {
        if (failure.code() == Failure::FileAlreadyOpen) throw;
        mainWindow.session.image.slot.close();
        mainWindow.session.platform.showMessage(UnusableSettingsText(path, failure.description()), "Settings File",
                                                MessageIcon::Warning);
    }
    mainWindow.applySettings(settings);
}

void WriteSettingsFile(const SettingsRecord& settings, const std::string& path) {
    const SettingsRecord::Bytes bytes = settings.encode();
    try {
        struct stat st {};
        unsigned mode = 0644;
        if (::lstat(path.c_str(), &st) == 0) {
            // A link is replaced by the file itself, as deleting and writing
            // anew always did; nothing is written through it.
            if (S_ISLNK(st.st_mode)) deleteFileIfPresent(path);
            if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
        }
        WriteFileDurably(path, bytes.data(), bytes.size(), ExistingFile::Replace, mode);
    } catch (const Failure&) {
    }
}

void UnloadMainWindow(MainWindow& mainWindow, const std::string& settingsPath) {
    mainWindow.trap(handlerName::unloadMainWindow, [&] {
        emit mainWindow.workingFileWriting();
        mainWindow.session.image.WriteBaseImage(WorkingImage::LongerFile::Keep);
        EndRecovery(mainWindow.session);
        mainWindow.matches.ShrinkToOne();
        WriteSettingsFile(mainWindow.currentSettings(), settingsPath);
        mainWindow.session.platform.endProcess(0);
    });
}

}  // namespace kestrel
