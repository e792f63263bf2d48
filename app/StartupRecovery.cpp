#include "StartupRecovery.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "ContentDigest.h"
#include "DurableFile.h"
#include "FileTransfer.h"
#include "KeptOriginals.h"
#include "RecoveryRecord.h"
#include "UnseenNotices.h"

namespace kestrel {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSmallFileLimit = 64 * 1024;
// A hidden folder younger than this may be one that a Kestrel has just made
// and not yet locked (RecoveryCopy::OpenSession); older ones are leftovers.
constexpr std::time_t kUnfinishedFolderAge = 60;
constexpr const char* kKeptTitle = "Kestrel: Original Kept";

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
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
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

// Nanoseconds since the epoch; 0 when there is no such file.
std::int64_t ModifiedAt(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A list that cannot be read names no write: the file then counts as changed.
std::optional<LastWrites> ReadLastWrites(const std::string& folder) {
    const std::optional<std::string> text = ReadSmallFile(folder + "/written");
    if (!text) return std::nullopt;
    return DecodeLastWrites(*text);
}

// Whether the file, as the open descriptor finds it, is what a write of
// Kestrel's that was cut off can leave: the same file, a size between the
// one it had and the one written, and last changed after the write began.
// Someone writing the same file in place after the crash would pass too; a
// save by a new file under the name, another size, or a file put back with
// an earlier time does not.
bool CutOffBy(const struct stat& st, const WriteUnderWay& write) {
    // The file system's stamp may trail the clock read by a tick; a second
    // covers any of them.
    constexpr std::int64_t kStampSlack = 1000000000;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::int64_t modifiedAt = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return static_cast<std::uint64_t>(st.st_dev) == write.device && static_cast<std::uint64_t>(st.st_ino) == write.inode &&
           size >= std::min(write.size, write.sizeBefore) && size <= std::max(write.size, write.sizeBefore) &&
           modifiedAt >= write.begunAt - kStampSlack;
}

void RemoveFolder(const std::string& folder) {
    std::error_code error;
    fs::remove_all(folder, error);
    SyncFolderOf(folder);
}

// What the scan reads of a session folder before taking its lock: enough to
// put the leftovers in order and to tell which are of the same file.
struct SessionFolder {
    std::string path;
    std::size_t place = 0;
    std::optional<RecoveryRecord> record;
    std::vector<std::string> lastWrites;
    std::int64_t takenAt = 0;
    std::uint64_t sequence = 0;
};

SessionFolder Look(const std::string& path, std::size_t place) {
    SessionFolder folder{path, place, std::nullopt, {}, 0, 0};
    if (const auto text = ReadSmallFile(path + "/record")) folder.record = DecodeRecord(*text);
    if (!folder.record) return folder;
    folder.lastWrites = ReadLastWrites(path).value_or(LastWrites{}).digests;
    // Records of earlier versions carry no time: the record was written
    // when its original was taken, so its own time stands in.
    folder.takenAt = folder.record->takenAt != 0 ? folder.record->takenAt : ModifiedAt(path + "/record");
    folder.sequence = folder.record->sequence;
    return folder;
}

bool SameWorkingFile(const RecoveryRecord& a, const RecoveryRecord& b) {
    return a.workingFile == b.workingFile || (a.inode != 0 && a.device == b.device && a.inode == b.inode);
}

// A hidden folder is one that a Kestrel was making: it takes its real name
// once it is locked. One whose maker is gone holds nothing and goes.
void RemoveIfUnfinished(const std::string& folder) {
    const Descriptor lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!lock.valid() || ::fstat(lock.get(), &st) != 0 || std::time(nullptr) - st.st_mtime < kUnfinishedFolderAge ||
        ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    RemoveFolder(folder);
}

// Every session folder of every place, the one whose original was taken
// last first: when two are of the same file, the later one's original is
// what the earlier one last wrote, so undoing them in that order gets back
// to the first original.
std::vector<SessionFolder> ScanPlaces(const std::vector<RecoveryPlace>& places) {
    std::vector<SessionFolder> folders;
    for (std::size_t place = 0; place < places.size(); ++place) {
        if (places[place].recoveryFolder.empty()) continue;
        std::error_code error;
        for (fs::directory_iterator it(places[place].recoveryFolder, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code kind;
            if (!it->is_directory(kind) || it->is_symlink(kind)) continue;
            const std::string name = it->path().filename().string();
            if (name.rfind(".new-", 0) == 0)
                RemoveIfUnfinished(it->path().string());
            else if (!name.empty() && name.front() != '.')
                folders.push_back(Look(it->path().string(), place));
        }
    }
    std::sort(folders.begin(), folders.end(), [](const SessionFolder& a, const SessionFolder& b) {
        return std::tie(b.takenAt, b.sequence, a.path) < std::tie(a.takenAt, a.sequence, b.path);
    });
    return folders;
}

// One session folder under its lock, and what its files say.
struct Leftover {
    std::string folder;
    std::optional<RecoveryRecord> record;
    std::string damagedRecord;  // the text of a record that failed its check
    std::string copyPath;
    Descriptor workingFile;  // open (read-write when it may be) when the file could be checked
    // The last writes were set aside for a new original ("Save", "Save
    // Changes") that was not yet recorded: the file holds Kestrel's own
    // content, which it can no longer prove.
    bool takingNewOriginal = false;
    // The copy's original is what an earlier Kestrel wrote over the file.
    bool copyIsEarlierOutput = false;
    LeftoverFacts facts;
};

void CheckCopy(Leftover& leftover) {
    const RecoveryRecord& record = *leftover.record;
    leftover.copyPath = leftover.folder + "/" + record.copyName;
    const Descriptor copy(::open(leftover.copyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    leftover.facts.copyIntact = copy.valid() && RegularFileOfSize(copy.get(), record.size) &&
                                FileContentDigest(copy.get()) == record.originalDigest;
}

// A copy is only given its name once it is whole ("original.N").
bool HoldsFinishedCopy(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (it->path().filename().string().rfind("original.", 0) == 0 && it->is_regular_file(kind) &&
            !it->is_symlink(kind))
            return true;
    }
    return false;
}

// The working file is opened as the close opens it (following a link), and
// the same descriptor is checked and written, so that what was checked is
// what gets the original back. At a start its lock is taken first; when the
// file is being opened (heldFile) the caller holds it already.
Descriptor CheckWorkingFile(Leftover& leftover, const LastWrites& lastWrites, const std::string& heldFile) {
    const RecoveryRecord& record = *leftover.record;
    const std::string& path = heldFile.empty() ? record.workingFile : heldFile;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Missing, or something else in its place: no file of the user's to put back.
        leftover.facts.file = WorkingFileHolds::Gone;
        return Descriptor();
    }
    leftover.facts.file = WorkingFileHolds::SomethingElse;
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    Descriptor fd(::open(path.c_str(), O_RDWR | kFlags));
    // A file that may not be written is still checked: the write back then
    // fails and says so, rather than taking Kestrel's output for a change.
    if (!fd.valid()) fd = Descriptor(::open(path.c_str(), O_RDONLY | kFlags));
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Descriptor();
    if (heldFile.empty() && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        leftover.facts.fileHeldElsewhere = true;
        return Descriptor();
    }
    const std::string digest = static_cast<std::uint64_t>(st.st_size) == record.size ? FileContentDigest(fd.get()) : "";
    if (!digest.empty() && digest == record.originalDigest)
        leftover.facts.file = WorkingFileHolds::Original;
    else if (!digest.empty() &&
             std::find(lastWrites.digests.begin(), lastWrites.digests.end(), digest) != lastWrites.digests.end())
        leftover.facts.file = WorkingFileHolds::LastWrite;
    else if (lastWrites.underWay && CutOffBy(st, *lastWrites.underWay))
        leftover.facts.file = WorkingFileHolds::CutOffWrite;
    else
        leftover.facts.file = WorkingFileHolds::SomethingElse;
    return fd;
}

void Examine(Leftover& leftover, const std::vector<SessionFolder>& others, const std::string& heldFile) {
    const std::optional<std::string> recordText = ReadSmallFile(leftover.folder + "/record");
    leftover.facts.recordPresent = recordText.has_value();
    if (!recordText) {
        leftover.facts.copyPresent = HoldsFinishedCopy(leftover.folder);
        return;
    }
    leftover.record = DecodeRecord(*recordText);
    leftover.facts.recordReadable = leftover.record.has_value();
    if (!leftover.record) {
        leftover.damagedRecord = *recordText;
        return;
    }
    const RecoveryRecord& record = *leftover.record;
    CheckCopy(leftover);
    const std::optional<LastWrites> lastWrites = ReadLastWrites(leftover.folder);
    // The list is emptied when a new original is about to be taken, and the
    // record rewritten once it is: a list not older than the record means
    // Kestrel ended in between.
    leftover.takingNewOriginal = lastWrites && lastWrites->digests.empty() && !lastWrites->underWay &&
                                 ModifiedAt(leftover.folder + "/written") >= ModifiedAt(leftover.folder + "/record");
    for (const SessionFolder& other : others)
        if (other.path != leftover.folder && other.record && SameWorkingFile(*other.record, record) &&
            other.record->originalDigest != record.originalDigest &&
            std::find(other.lastWrites.begin(), other.lastWrites.end(), record.originalDigest) !=
                other.lastWrites.end())
            leftover.copyIsEarlierOutput = true;
    leftover.workingFile = CheckWorkingFile(leftover, lastWrites.value_or(LastWrites{}), heldFile);
}

bool Restore(const Leftover& leftover) {
    const RecoveryRecord& record = *leftover.record;
    std::vector<std::uint8_t> original(static_cast<std::size_t>(record.size));
    const Descriptor copy(::open(leftover.copyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!copy.valid() ||
        ReadUpTo(copy.get(), original.data(), static_cast<std::int64_t>(original.size()), 0) !=
            static_cast<std::int64_t>(original.size()) ||
        ContentDigest(original.data(), original.size()) != record.originalDigest)
        return false;
    // A write cut off may have left the file longer than the original.
    return WriteAll(leftover.workingFile.get(), original.data(), static_cast<std::int64_t>(original.size()), 0) &&
           ::ftruncate(leftover.workingFile.get(), static_cast<off_t>(original.size())) == 0 &&
           ::fsync(leftover.workingFile.get()) == 0;
}

// The process that left the folder, from the record or else the folder's
// name (<pid>-<id>).
std::string OwnerOf(const Leftover& leftover) {
    if (leftover.record) return std::to_string(leftover.record->pid);
    const std::string name = fs::path(leftover.folder).filename().string();
    return name.substr(0, name.find('-'));
}

std::string UnplacedCopyMessage(const Leftover& leftover, const std::string& keptAt) {
    std::string text;
    if (!leftover.facts.recordPresent) {
        text = "Kestrel found a copy of a file that an earlier Kestrel (process " + OwnerOf(leftover) +
               ") had open,\nwithout the record of which file it was.\n";
    } else {
        text = "Kestrel found a copy of an original whose record it cannot read,\nleft by an earlier Kestrel (process " +
               OwnerOf(leftover) + ").\n";
        if (const auto file = WorkingFileOfDamagedRecord(leftover.damagedRecord))
            text += "The record seems to name\n" + *file + "\n";
    }
    return text + "Kestrel has written nothing anywhere. The copy is kept in\n" + keptAt;
}

std::string KeptMessage(const Leftover& leftover, LeftoverAction action, const std::string& keptAt) {
    if (!leftover.record) return UnplacedCopyMessage(leftover, keptAt);
    std::string text = "Kestrel ended last time before it could put the original back into\n" +
                       leftover.record->workingFile + "\n\n";
    std::string kept = "The original is kept in\n";
    if (leftover.copyIsEarlierOutput)
        kept = "Kestrel's copy holds what an earlier Kestrel had written over that file, not the original.\n"
               "That copy is kept in\n";
    if (action == LeftoverAction::KeepDamaged)
        text += "Its copy of the original is damaged, so Kestrel has written nothing over that file.\n";
    else if (leftover.facts.file == WorkingFileHolds::LastWrite || leftover.facts.file == WorkingFileHolds::CutOffWrite)
        text += "Kestrel could not write the original back into that file.\n";
    else if (leftover.facts.file == WorkingFileHolds::Gone)
        text += "That file is no longer there, so Kestrel has written nothing.\n";
    else if (leftover.takingNewOriginal)
        text += "Kestrel ended while it took new bytes as that file's original (\"Save\" or \"Save Changes\"),\n"
                "so it has left the file as it is.\n";
    else
        text += "That file has changed since, so Kestrel has left it as it is.\n";
    if (action == LeftoverAction::KeepDamaged) kept = "What is left of the copy is kept in\n";
    return text + kept + (keptAt.empty() ? "(no copy was left to keep)" : keptAt);
}

std::string Keep(const Leftover& leftover, LeftoverAction action, const std::string& keptFolder) {
    std::string keptAt;
    if (!leftover.record) {
        keptAt = MoveIntoKept(leftover.folder, keptFolder, "");
        if (keptAt.empty()) keptAt = leftover.folder;
    } else {
        struct stat st {};
        const bool copyThere = ::lstat(leftover.copyPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (copyThere) keptAt = MoveIntoKept(leftover.copyPath, keptFolder, leftover.record->workingFile);
        const bool moved = !copyThere || !keptAt.empty();
        if (copyThere && keptAt.empty()) keptAt = leftover.copyPath;
        if (moved) RemoveFolder(leftover.folder);
    }
    return KeptMessage(leftover, action, keptAt);
}

// Settles one session folder; a message for the user when a copy was kept.
std::optional<std::string> Handle(const SessionFolder& session, const std::vector<SessionFolder>& all,
                                  const RecoveryPlace& place, const std::string& heldFile) {
    // The owner holds this lock for as long as it runs; so does another
    // Kestrel that is sorting out the same folder right now.
    const Descriptor lock(::open(session.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!lock.valid()) return std::nullopt;
    Leftover leftover;
    leftover.folder = session.path;
    leftover.facts.ownerRunning = ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0;
    if (!leftover.facts.ownerRunning) Examine(leftover, all, heldFile);

    const LeftoverAction action = DecideLeftover(leftover.facts);
    switch (action) {
    case LeftoverAction::LeaveAlone: return std::nullopt;
    case LeftoverAction::Remove: RemoveFolder(session.path); return std::nullopt;
    case LeftoverAction::Restore:
        if (Restore(leftover)) {
            RemoveFolder(session.path);
            return std::nullopt;
        }
        // The original could not be put back whole: it is kept and the user told.
        return Keep(leftover, LeftoverAction::Keep, place.keptFolder);
    case LeftoverAction::Keep:
    case LeftoverAction::KeepDamaged: return Keep(leftover, action, place.keptFolder);
    }
    return std::nullopt;
}

// One box for every notice, those an earlier start could not get answered
// first. Each place's notices lie durably in its kept folder until OK.
void Tell(const std::vector<RecoveryPlace>& places, const std::vector<std::vector<std::string>>& fresh,
          Platform& platform) {
    std::vector<std::string> shown;
    std::vector<bool> waiting(places.size(), false);
    for (std::size_t place = 0; place < places.size(); ++place) {
        std::vector<std::string> notices = ReadUnseenNotices(places[place].keptFolder);
        notices.insert(notices.end(), fresh[place].begin(), fresh[place].end());
        if (notices.empty()) continue;
        if (!fresh[place].empty()) WriteUnseenNotices(places[place].keptFolder, notices);
        waiting[place] = true;
        shown.insert(shown.end(), notices.begin(), notices.end());
    }
    if (shown.empty()) return;
    std::string text;
    for (const std::string& notice : shown) text += (text.empty() ? "" : "\n\n") + notice;
    platform.showMessage(text, kKeptTitle, MessageIcon::Warning);
    for (std::size_t place = 0; place < places.size(); ++place)
        if (waiting[place]) ForgetUnseenNotices(places[place].keptFolder);
}

template <class Wanted>
void Settle(const std::vector<RecoveryPlace>& places, const std::string& heldFile, Wanted wanted,
            Platform& platform) {
    const std::vector<SessionFolder> folders = ScanPlaces(places);
    std::vector<std::vector<std::string>> notices(places.size());
    for (const SessionFolder& folder : folders) {
        if (!wanted(folder)) continue;
        try {
            if (auto notice = Handle(folder, folders, places[folder.place], heldFile))
                notices[folder.place].push_back(std::move(*notice));
        } catch (...) {
            // One copy that cannot be sorted out stays for the next start;
            // the start itself goes on.
        }
    }
    Tell(places, notices, platform);
}

}  // namespace

void RecoverLeftoverCopies(const std::vector<RecoveryPlace>& places, Platform& platform) {
    Settle(places, "", [](const SessionFolder&) { return true; }, platform);
}

void SettleLeftoverCopiesOf(const std::vector<RecoveryPlace>& places, const std::string& workingFile,
                            Platform& platform) {
    std::error_code error;
    const std::string path = fs::absolute(workingFile, error).lexically_normal().string();
    if (error || path.empty()) return;
    struct stat st {};
    const bool found = ::stat(path.c_str(), &st) == 0;
    // Only a copy whose record names this file: one without a readable
    // record is left to the next start, which keeps and reports it.
    Settle(
        places, path,
        [&](const SessionFolder& folder) {
            return folder.record &&
                   (folder.record->workingFile == path ||
                    (found && folder.record->inode != 0 &&
                     folder.record->device == static_cast<std::uint64_t>(st.st_dev) &&
                     folder.record->inode == static_cast<std::uint64_t>(st.st_ino)));
        },
        platform);
}

}  // namespace kestrel
