#pragma once
// The recovery copy: while Kestrel runs, a copy of the base image lies in one
// of the recovery places (RecoveryPlaces.h), so that a process killed with
// the working file corrupted leaves the original on disk. A place that cannot
// take the copy, at the load or later, passes it on to the next one; when
// none can, the user is told once for that file. Each process keeps its own
// session folder, locked for as long as it lives, holding
//   original.N  the base image (written durably before anything is written
//               over the working file),
//   record      the working file's path, size and the original's digest,
//   written     the digests of Kestrel's last writes over the working file,
//               and the write under way (from before it begins until it
//               has ended whole).
// The next start uses them to put the original back (StartupRecovery.h).
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RecoveryPlaces.h"
#include "RecoveryRecord.h"
#include "WorkingImageObserver.h"

namespace kestrel {

struct Session;
class Platform;

inline constexpr const char* NoRecoveryCopyTitle = "Kestrel: No Recovery Copy";

class RecoveryCopy final : public WorkingImageObserver {
public:
    // Session folders go below the first place's recovery folder that can
    // take them, made when first needed.
    explicit RecoveryCopy(const std::vector<RecoveryPlace>& places);
    // One place only; an empty path keeps no copy at all.
    explicit RecoveryCopy(const std::string& recoveryFolder);
    // Waits for the copy under way; the session folder stays, as after a crash.
    ~RecoveryCopy() override;
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    void BaseImageLoaded(const WorkingImage& image) override;
    void BaseImageChanging(const WorkingImage& image) override;
    void BaseImageChanged(const WorkingImage& image) override;
    void WorkingFileWriting(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count) override;
    void WorkingFileWritten(const WorkingImage& image) override;

    // The copy is no longer wanted: the session folder goes, and nothing is
    // kept from here on.
    void Remove();
    // Waits until the copy under way is on disk; one that could not be
    // written whole is dropped and made again in the next place. False when
    // no copy is kept (none was asked for, or no place could take it).
    bool Settle();
    // This process's session folder; empty when none.
    const std::string& sessionFolder() const { return session_; }
    // Where the user is told that no place could take the copy; without it
    // nobody is. The message comes from the calls above, on the window's
    // thread; when the process ends while it is up, they throw ProcessEnded.
    void TellUserThrough(Platform& platform) { platform_ = &platform; }

private:
    template <class Step>
    void Guarded(Step&& step) noexcept;
    void StartSession(const WorkingImage& image);
    void NoteWrite(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count);
    void HoldBackRestore();
    void FollowChange(const WorkingImage& image);
    bool OpenSession(std::size_t firstPlace);
    bool OpenSessionIn(const std::string& recoveryFolder);
    void StartCopy(const WorkingImage& image);
    void WriteWrittenDigests();
    void Drop();
    void TellIfUnprotected();

    std::vector<std::string> recoveryFolders_;
    std::size_t place_ = 0;  // the index in recoveryFolders_ of session_'s place
    std::string session_;
    bool sessionIsNew_ = false;  // no copy written to session_ yet
    const WorkingImage* copied_ = nullptr;  // the image of the last copy started
    bool unprotected_ = false;   // no place could take the copy, and the user is yet to hear it
    Platform* platform_ = nullptr;
    int lockFd_ = -1;
    std::thread worker_;
    std::atomic<bool> workerFailed_{false};
    int generation_ = 0;
    std::string workingFile_;
    std::string originalDigest_;
    std::vector<std::string> written_;
    std::optional<WriteUnderWay> underWay_;
    std::vector<std::string> writtenBeforeChange_;
};

// Puts a recovery copy in charge of session's working image; session's
// platform tells the user when no copy can be kept.
void KeepRecoveryCopy(Session& session, RecoveryCopy& copy);

// The working file needs no more putting back: the close or the rescue copy
// saved the original, or "&Open" leaves the file as it is. The recovery copy
// goes and the exit hook (RestoreAtExit.h) does nothing from now on.
void EndRecovery(Session& session) noexcept;

}  // namespace kestrel
