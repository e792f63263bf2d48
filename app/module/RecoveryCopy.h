#pragma once
// The recovery copy: while Kestrel runs, a copy of the base image lies in the
// state folder, so that a process killed with the working file corrupted
// leaves the original on disk. Each process keeps its own session folder,
// locked for as long as it lives, holding
//   original.N  the base image (written durably before anything is written
//               over the working file),
//   record      the working file's path, size and the original's digest,
//   written     the digests of Kestrel's last writes over the working file.
// The next start uses them to put the original back (StartupRecovery.h).
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "WorkingImageObserver.h"

namespace kestrel {

struct Module1;

class RecoveryCopy final : public WorkingImageObserver {
public:
    // Session folders go below recoveryFolder, made when first needed; an
    // empty path keeps no copy at all.
    explicit RecoveryCopy(std::string recoveryFolder);
    // Waits for the copy under way; the session folder stays, as after a crash.
    ~RecoveryCopy() override;
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    void BaseImageLoaded(const WorkingImage& image) override;
    void BaseImageChanging(const WorkingImage& image) override;
    void BaseImageChanged(const WorkingImage& image) override;
    void WorkingFileWriting(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count) override;

    // The copy is no longer wanted: the session folder goes, and nothing is
    // kept from here on.
    void Remove();
    // Waits until the copy under way is on disk. False when no copy is kept
    // (none was asked for, or one could not be written and was dropped).
    bool Settle();
    // This process's session folder; empty when none.
    const std::string& sessionFolder() const { return session_; }

private:
    template <class Step>
    void Guarded(Step&& step) noexcept;
    void StartSession(const WorkingImage& image);
    void NoteWrite(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count);
    void HoldBackRestore();
    void FollowChange(const WorkingImage& image);
    bool OpenSession();
    void StartCopy(const WorkingImage& image);
    void WriteWrittenDigests();
    void Drop();

    std::string recoveryFolder_;
    std::string session_;
    int lockFd_ = -1;
    std::thread worker_;
    std::atomic<bool> workerFailed_{false};
    int generation_ = 0;
    std::string workingFile_;
    std::string originalDigest_;
    std::vector<std::string> written_;
    std::vector<std::string> writtenBeforeChange_;
};

// The recovery folder inside the state folder ("" when there is none); made
// only when a copy is first kept.
std::string RecoveryFolderPath();

// Puts a recovery copy in charge of module's working image.
void KeepRecoveryCopy(Module1& module, RecoveryCopy& copy);

// The working file needs no more putting back: the close or the rescue copy
// saved the original, or "&Open" leaves the file as it is. The recovery copy
// goes and the exit hook (RestoreAtExit.h) does nothing from now on.
void EndRecovery(Module1& module) noexcept;

}  // namespace kestrel
