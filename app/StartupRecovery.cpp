#include "StartupRecovery.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ContentDigest.h"
#include "DurableFile.h"
#include "FileTransfer.h"
#include "KeptOriginals.h"
#include "RecoveryRecord.h"

namespace kestrel {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSmallFileLimit = 64 * 1024;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

std::optional<std::string> ReadSmallFile(const std::string& path) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) return std::nullopt;
    std::string text(kSmallFileLimit, '\0');
    const std::int64_t got =
        ReadUpTo(fd.get(), reinterpret_cast<std::uint8_t*>(text.data()), static_cast<std::int64_t>(text.size()), 0);
    if (got < 0) return std::nullopt;
    text.resize(static_cast<std::size_t>(got));
    return text;
}

bool RegularFileOfSize(int fd, std::uint64_t size) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == size;
}

// One session folder and what its files say.
struct Leftover {
    std::string folder;
    std::optional<RecoveryRecord> record;
    std::string copyPath;
    Descriptor workingFile;  // open read-write when the file could be checked
    LeftoverFacts facts;
};

void CheckCopy(Leftover& leftover) {
    const RecoveryRecord& record = *leftover.record;
    leftover.copyPath = leftover.folder + "/" + record.copyName;
    const Descriptor copy(::open(leftover.copyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    leftover.facts.copyIntact = copy.valid() && RegularFileOfSize(copy.get(), record.size) &&
                                FileContentDigest(copy.get()) == record.originalDigest;
}

// The working file is opened as the close opens it (following a link), and
// the same descriptor is checked and written, so that what was checked is
// what gets the original back.
Descriptor CheckWorkingFile(Leftover& leftover, const std::vector<std::string>& lastWrites) {
    const RecoveryRecord& record = *leftover.record;
    struct stat st {};
    if (::stat(record.workingFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Missing, or something else in its place: no file of the user's to put back.
        leftover.facts.file = WorkingFileHolds::Gone;
        return Descriptor();
    }
    leftover.facts.file = WorkingFileHolds::SomethingElse;
    Descriptor fd(::open(record.workingFile.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Descriptor();
    const std::string digest = static_cast<std::uint64_t>(st.st_size) == record.size ? FileContentDigest(fd.get()) : "";
    if (!digest.empty() && digest == record.originalDigest)
        leftover.facts.file = WorkingFileHolds::Original;
    else if (!digest.empty() && std::find(lastWrites.begin(), lastWrites.end(), digest) != lastWrites.end())
        leftover.facts.file = WorkingFileHolds::LastWrite;
    else
        leftover.facts.file = WorkingFileHolds::SomethingElse;
    return fd;
}

void Examine(Leftover& leftover) {
    const std::optional<std::string> recordText = ReadSmallFile(leftover.folder + "/record");
    leftover.facts.recordPresent = recordText.has_value();
    if (!recordText) return;
    leftover.record = DecodeRecord(*recordText);
    leftover.facts.recordReadable = leftover.record.has_value();
    if (!leftover.record) return;
    CheckCopy(leftover);
    const std::optional<std::string> writtenText = ReadSmallFile(leftover.folder + "/written");
    // A list that cannot be read names no write: the file then counts as changed.
    const std::vector<std::string> lastWrites =
        writtenText ? DecodeWrittenDigests(*writtenText).value_or(std::vector<std::string>{})
                    : std::vector<std::string>{};
    leftover.workingFile = CheckWorkingFile(leftover, lastWrites);
}

bool Restore(const Leftover& leftover) {
    const RecoveryRecord& record = *leftover.record;
    std::vector<std::uint8_t> original(static_cast<std::size_t>(record.size));
    const Descriptor copy(::open(leftover.copyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!copy.valid() ||
        ReadUpTo(copy.get(), original.data(), static_cast<std::int64_t>(original.size()), 0) !=
            static_cast<std::int64_t>(original.size()) ||
        ContentDigest(original.data(), original.size()) != record.originalDigest)
        return false;
    return WriteAll(leftover.workingFile.get(), original.data(), static_cast<std::int64_t>(original.size()), 0) &&
           ::fsync(leftover.workingFile.get()) == 0;
}

void RemoveFolder(const std::string& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    SyncFolderOf(folder);
}

std::string KeptMessage(const Leftover& leftover, LeftoverAction action, const std::string& keptAt) {
    if (!leftover.record)
        return "Kestrel found a copy of an original that it cannot read, left by an earlier start.\n"
               "Kestrel has written nothing anywhere. The copy is kept in\n" +
               keptAt;
    std::string text = "Kestrel ended last time before it could put the original back into\n" +
                       leftover.record->workingFile + "\n\n";
    if (action == LeftoverAction::KeepDamaged)
        text += "Its copy of the original is damaged, so Kestrel has written nothing over that file.\n"
                "What is left of the copy is kept in\n";
    else if (leftover.facts.file == WorkingFileHolds::LastWrite)
        text += "Kestrel could not write the original back into that file.\nThe original is kept in\n";
    else if (leftover.facts.file == WorkingFileHolds::Gone)
        text += "That file is no longer there, so Kestrel has written nothing.\nThe original is kept in\n";
    else
        text += "That file has changed since, so Kestrel has left it as it is.\nThe original is kept in\n";
    return text + (keptAt.empty() ? "(no copy was left to keep)" : keptAt);
}

void Keep(const Leftover& leftover, LeftoverAction action, const std::string& keptFolder, Platform& platform) {
    std::string keptAt;
    bool moved = false;
    if (!leftover.record) {
        keptAt = MoveIntoKept(leftover.folder, keptFolder, "");
        moved = !keptAt.empty();
        if (!moved) keptAt = leftover.folder;
    } else {
        struct stat st {};
        const bool copyThere = ::lstat(leftover.copyPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (copyThere) keptAt = MoveIntoKept(leftover.copyPath, keptFolder, leftover.record->workingFile);
        moved = !copyThere || !keptAt.empty();
        if (copyThere && keptAt.empty()) keptAt = leftover.copyPath;
        if (moved) RemoveFolder(leftover.folder);
    }
    platform.showMessage(KeptMessage(leftover, action, keptAt), "Kestrel: Original Kept", MessageIcon::Warning);
}

void Handle(const std::string& folder, const std::string& keptFolder, Platform& platform) {
    // The owner holds this lock for as long as it runs; so does another
    // Kestrel that is sorting out the same folder right now.
    const Descriptor lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock.valid()) return;
    Leftover leftover;
    leftover.folder = folder;
    leftover.facts.ownerRunning = ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0;
    if (!leftover.facts.ownerRunning) Examine(leftover);

    const LeftoverAction action = DecideLeftover(leftover.facts);
    switch (action) {
    case LeftoverAction::LeaveAlone: return;
    case LeftoverAction::Remove: RemoveFolder(folder); return;
    case LeftoverAction::Restore:
        if (Restore(leftover)) {
            RemoveFolder(folder);
            return;
        }
        // The original could not be put back whole: it is kept and the user told.
        Keep(leftover, LeftoverAction::Keep, keptFolder, platform);
        return;
    case LeftoverAction::Keep:
    case LeftoverAction::KeepDamaged: Keep(leftover, action, keptFolder, platform); return;
    }
}

}  // namespace

void RecoverLeftoverCopies(const std::string& recoveryFolder, const std::string& keptFolder, Platform& platform) {
    if (recoveryFolder.empty()) return;
    std::vector<std::string> folders;
    std::error_code error;
    for (fs::directory_iterator it(recoveryFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Hidden names are session folders still being made.
        if (name.empty() || name.front() == '.') continue;
        if (it->is_directory(error) && !it->is_symlink(error)) folders.push_back(it->path().string());
    }
    std::sort(folders.begin(), folders.end());
    for (const std::string& folder : folders) {
        try {
            Handle(folder, keptFolder, platform);
        } catch (...) {
            // One copy that cannot be sorted out stays for the next start;
            // the start itself goes on.
        }
    }
}

}  // namespace kestrel
