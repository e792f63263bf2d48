#pragma once
// The window's side of the run log: after every run, one record of a
// kestrel-batch command that makes the same bytes. The log is a convenience;
// nothing that goes wrong with it reaches the run, its failure trap or the user.
#include <QString>

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "RunRecipe.h"
#include "WorkingImage.h"

namespace kestrel {

class RunLog;

class RunRecorder {
public:
    RunRecorder();
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // End as the user left it, before the range check clamps it: the batch
    // clamps it again and then refuses or accepts the range alike.
    void KeepEndAsTyped(const QString& text) noexcept { endAsTyped_ = text; }
    const QString& endAsTyped() const noexcept { return endAsTyped_; }

    // Builds the recipe and appends the record. Never throws.
    template <class MakeRecipe>
    void Record(const WorkingImage& image, MakeRecipe&& makeRecipe) noexcept {
        lastBatchCommand_.clear();
        try {
            Append(image, makeRecipe());
        } catch (...) {
            // A run never fails for its log.
        }
    }

    // The kestrel-batch command of the last run recorded, while the working
    // file still holds that run's bytes made from the present base image;
    // empty otherwise (no run yet, no log, or something wrote since).
    const std::string& lastBatchCommand() const noexcept { return lastBatchCommand_; }
    // Something other than a run wrote over the working file.
    void ForgetLastBatchCommand() noexcept { lastBatchCommand_.clear(); }

    // The base image is about to change in place: its digest is dropped, and
    // a digest still being taken is stopped before any byte changes.
    void BaseImageChanging() noexcept {
        lastBatchCommand_.clear();
        DropDigest();
    }
    // The base image was read anew or edited. Its digest is taken again on a
    // thread of its own, straight from the image (a copy would double the
    // memory a large file takes): digesting a large image costs many times
    // what a run does, and the user is seldom that quick to run. Runs only
    // read the image; anything that changes it calls BaseImageChanging first.
    void BaseImageChanged(const WorkingImage& image) noexcept;

    // Waits until the digest of the present base image is taken.
    void SettleDigest() noexcept {
        if (!digest_ && pending_.valid()) pending_.wait();
    }

    // The SHA-256 of the present base image: the one the thread took, or
    // taken now when there is none.
    const std::string& baseDigest(const WorkingImage& image) { return BaseDigest(image); }

    // How many base images have been digested.
    int digestsTaken() const noexcept { return digestsTaken_; }

private:
    void Append(const WorkingImage& image, const RunRecipe& recipe);
    const std::string& BaseDigest(const WorkingImage& image);
    void DropDigest() noexcept;

    QString endAsTyped_;
    std::string lastBatchCommand_;
    std::optional<std::string> digest_;
    std::future<std::string> pending_;
    std::atomic<int> digestsTaken_ = 0;
    std::unique_ptr<RunLog> log_;
    std::string logFolder_;
    // Last, so that it stops and joins before what it reports to goes.
    std::jthread digester_;
};

}  // namespace kestrel
