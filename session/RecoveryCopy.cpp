#include "RecoveryCopy.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

#include "ContentDigest.h"
#include "DurableFile.h"
#include "FileTransfer.h"
#include "Session.h"
#include "Platform.h"
#include "RecoveryRecord.h"
#include "Trap.h"

namespace kestrel {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWrittenKept = 2;

std::string CopyName(int generation) { return "original." + std::to_string(generation); }

// Replaces a small file by rename, without flushing it: the list of last
// writes changes with every run, and a flush there would cost more than the
// run. A process killed at any moment leaves the old list or the new one;
// a power cut may leave a damaged one, which reads as "nothing written".
void ReplaceSmallFile(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string temporary = folder + "/." + name + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    const bool written = WriteAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()),
                                  static_cast<std::int64_t>(text.size()), 0);
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), (folder + "/" + name).c_str()) != 0)
        ::unlink(temporary.c_str());
}

bool IsBaseImage(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count) {
    return bytes == image.RomImage.data() && count == image.RomImage.bytes().size();
}

std::string NoRecoveryCopyText(const std::string& workingFile, const std::vector<std::string>& folders) {
    std::string text = "Kestrel could not keep a recovery copy of \"" + workingFile + "\"";
    if (folders.empty()) {
        text += ": there is no folder for it.";
    } else {
        text += " in any of these folders:";
        for (const std::string& folder : folders) text += "\r\n" + folder;
    }
    return text + "\r\n\r\nA crash or a kill while the file holds a run's bytes would now lose the original. "
                  "Closing Kestrel as usual still puts the original back.";
}

}  // namespace

RecoveryCopy::RecoveryCopy(const std::vector<RecoveryPlace>& places) {
    for (const RecoveryPlace& place : places) recoveryFolders_.push_back(place.recoveryFolder);
}

RecoveryCopy::RecoveryCopy(const std::string& recoveryFolder) {
    if (!recoveryFolder.empty()) recoveryFolders_.push_back(recoveryFolder);
}

RecoveryCopy::~RecoveryCopy() {
    if (worker_.joinable()) worker_.join();
    if (lockFd_ >= 0) ::close(lockFd_);
}

// The places from firstPlace on are asked in turn; when none can take a
// session, the user is to be told.
bool RecoveryCopy::OpenSession(std::size_t firstPlace) {
    for (std::size_t place = firstPlace; place < recoveryFolders_.size(); ++place) {
        if (OpenSessionIn(recoveryFolders_[place])) {
            place_ = place;
            return true;
        }
    }
    unprotected_ = true;
    return false;
}

bool RecoveryCopy::OpenSessionIn(const std::string& recoveryFolder) {
    if (!MakeRecoveryFolder(recoveryFolder)) return false;
    // Made under a hidden name and locked before it takes its real one, so
    // that a start-up scan never finds it unlocked while this process lives.
    std::string building = recoveryFolder + "/.new-XXXXXX";
    if (!::mkdtemp(building.data())) return false;
    const int fd = ::open(building.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0) ::close(fd);
        ::rmdir(building.c_str());
        return false;
    }
    const std::string session = recoveryFolder + "/" + std::to_string(::getpid()) + "-" +
                                building.substr(building.size() - 6);
    if (::rename(building.c_str(), session.c_str()) != 0) {
        ::close(fd);
        ::rmdir(building.c_str());
        return false;
    }
    lockFd_ = fd;
    session_ = session;
    sessionIsNew_ = true;
    return true;
}

// The copy is an addition: whatever goes wrong with it must never fail the
// load, a run or a save. It is dropped instead, and the user is told.
template <class Step>
void RecoveryCopy::Guarded(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
        try {
            Remove();
        } catch (...) {
        }
        unprotected_ = true;
    }
}

// Called on the window's thread once a step is done, never from the copy's
// own thread.
void RecoveryCopy::TellIfUnprotected() {
    if (!std::exchange(unprotected_, false) || !platform_) return;
    // Telling the user is no failure of the load or the run: whatever goes
    // wrong with the message, the work goes on.
    try {
        platform_->showMessage(NoRecoveryCopyText(workingFile_, recoveryFolders_), NoRecoveryCopyTitle,
                               MessageIcon::Warning);
    } catch (...) {
    }
    // As after any event loop inside a handler: once the process has ended
    // meanwhile, nothing more of the handler runs (no write after the close).
    if (platform_->hasEnded()) throw ProcessEnded{};
}

void RecoveryCopy::BaseImageLoaded(const WorkingImage& image) {
    Guarded([&] { StartSession(image); });
    TellIfUnprotected();
}

void RecoveryCopy::StartSession(const WorkingImage& image) {
    if (!session_.empty()) return;
    std::error_code error;
    workingFile_ = fs::absolute(image.workingFilePath(), error).lexically_normal().string();
    if (!OpenSession(0)) return;
    // The digest too is left to the copy's thread: the load does not wait for it.
    originalDigest_.clear();
    written_.clear();
    StartCopy(image);
}

// The copy is written on a thread of its own, so that it does not hold up the
// window; every write over the working file waits for it first.
void RecoveryCopy::StartCopy(const WorkingImage& image) {
    ++generation_;
    copied_ = &image;
    const bool first = std::exchange(sessionIsNew_, false);
    RecoveryRecord record{::getpid(), workingFile_, image.RomImage.bytes().size(), originalDigest_,
                          CopyName(generation_)};
    // The file as it is now: a later Kestrel opening it under another name still finds this copy.
    struct stat st {};
    if (::stat(workingFile_.c_str(), &st) == 0) {
        record.device = static_cast<std::uint64_t>(st.st_dev);
        record.inode = static_cast<std::uint64_t>(st.st_ino);
    }
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    record.takenAt = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    record.sequence = static_cast<std::uint64_t>(generation_);
    const std::string older = first ? std::string() : CopyName(generation_ - 1);
    const std::uint8_t* bytes = image.RomImage.data();
    const std::size_t count = image.RomImage.bytes().size();
    workerFailed_ = false;
    // originalDigest_ is only read again after the thread has been joined.
    worker_ = std::thread([this, record, older, bytes, count, session = session_, first]() mutable {
        try {
            if (record.originalDigest.empty()) originalDigest_ = record.originalDigest = ContentDigest(bytes, count);
            WriteFileDurably(session + "/" + record.copyName, bytes, count, ExistingFile::Replace, 0600);
            // The session folder's own name must last too.
            if (first) SyncFolderOf(session);
            const std::string text = EncodeRecord(record);
            WriteFileDurably(session + "/record", reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                             ExistingFile::Replace, 0600);
            if (!older.empty()) ::unlink((session + "/" + older).c_str());
        } catch (...) {
            workerFailed_ = true;
        }
    });
}

bool RecoveryCopy::Settle() {
    if (worker_.joinable()) worker_.join();
    // A copy that could not be written whole must not stand for the original:
    // its session goes, and the next place is asked to take the copy (the
    // write over the working file waits for it here anyway).
    while (workerFailed_) {
        workerFailed_ = false;
        const std::size_t failedPlace = place_;
        Drop();
        if (!OpenSession(failedPlace + 1)) break;
        StartCopy(*copied_);
        worker_.join();
    }
    return !session_.empty();
}

void RecoveryCopy::WriteWrittenDigests() {
    ReplaceSmallFile(session_, "written", EncodeLastWrites({written_, underWay_}));
}

void RecoveryCopy::WorkingFileWriting(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count) {
    Guarded([&] { NoteWrite(image, bytes, count); });
    // The original going back over the file (Refresh, the close, the exit
    // hook with no display left) puts nothing at risk: the word waits for the
    // next write of other bytes.
    if (!IsBaseImage(image, bytes, count)) TellIfUnprotected();
}

void RecoveryCopy::NoteWrite(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count) {
    underWay_.reset();
    if (!Settle()) return;
    const std::string digest = IsBaseImage(image, bytes, count) ? originalDigest_ : ContentDigest(bytes, count);
    if (written_.empty() || written_.back() != digest) written_.push_back(digest);
    if (written_.size() > kWrittenKept) written_.erase(written_.begin());
    // On disk before the first byte goes over the file: a kill in the middle
    // of the write leaves a file the next start must still know for Kestrel's.
    WriteUnderWay write{digest, count, 0, 0, 0, 0};
    struct stat st {};
    if (::stat(workingFile_.c_str(), &st) == 0) {
        write.sizeBefore = static_cast<std::uint64_t>(st.st_size);
        write.device = static_cast<std::uint64_t>(st.st_dev);
        write.inode = static_cast<std::uint64_t>(st.st_ino);
    }
    // The coarse clock is the one the kernel stamps files with: the write's
    // own stamp is never earlier than this.
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    write.begunAt = static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    underWay_ = write;
    WriteWrittenDigests();
}

void RecoveryCopy::WorkingFileWritten(const WorkingImage&) {
    Guarded([&] {
        if (!std::exchange(underWay_, std::nullopt) || session_.empty()) return;
        WriteWrittenDigests();
    });
}

void RecoveryCopy::BaseImageChanging(const WorkingImage&) {
    Guarded([&] {
        if (Settle()) HoldBackRestore();
    });
    TellIfUnprotected();
}

void RecoveryCopy::HoldBackRestore() {
    // Until the new original is on disk the old copy may not be put back
    // over what the working file holds: a crash meanwhile keeps it and asks.
    writtenBeforeChange_ = written_;
    written_.clear();
    underWay_.reset();
    WriteWrittenDigests();
}

void RecoveryCopy::BaseImageChanged(const WorkingImage& image) {
    Guarded([&] { FollowChange(image); });
    TellIfUnprotected();
}

void RecoveryCopy::FollowChange(const WorkingImage& image) {
    if (!Settle()) return;
    const std::string digest = ContentDigest(image.RomImage.data(), image.RomImage.bytes().size());
    if (digest == originalDigest_) {
        written_ = writtenBeforeChange_;
        WriteWrittenDigests();
        return;
    }
    originalDigest_ = digest;
    StartCopy(image);
}

void RecoveryCopy::Remove() {
    if (worker_.joinable()) worker_.join();
    Drop();
}

void RecoveryCopy::Drop() {
    if (session_.empty()) return;
    std::error_code error;
    fs::remove_all(session_, error);
    SyncFolderOf(session_);
    ::close(lockFd_);
    lockFd_ = -1;
    session_.clear();
}

void KeepRecoveryCopy(Session& session, RecoveryCopy& copy) {
    session.recovery = &copy;
    session.image.observer = &copy;
    copy.TellUserThrough(session.platform);
}

void EndRecovery(Session& session) noexcept {
    session.workingFileSettled = true;
    try {
        if (session.recovery) session.recovery->Remove();
    } catch (...) {
        // A copy that stays behind is found and sorted out by the next start.
    }
}

}  // namespace kestrel
