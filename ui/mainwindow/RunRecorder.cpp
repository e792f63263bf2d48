/*
 * Takes the base image's SHA-256 on a background thread, or on the caller's thread when that
 * thread has nothing, and appends run records to a log in the state folder. BaseImageChanged
 * starts the thread and DropDigest stops it. BaseDigest either collects the thread's result or
 * computes the digest anew, and Append needs that digest for every record.
 */
#include "RunRecorder.h"

#include <ctime>

#include "ImageSha256.h"
#include "RunLog.h"
#include "StateFolder.h"

namespace kestrel {

RunRecorder::RunRecorder() = default;
RunRecorder::~RunRecorder() { DropDigest(); }

void RunRecorder::DropDigest() noexcept {
    // The thread is stopped and joined before the future is dropped, so once this returns nothing
    // still reads the image.
    digest_.reset();
    if (digester_.joinable()) {
        digester_.request_stop();
        digester_.join();
    }
    pending_ = {};
}

void RunRecorder::BaseImageChanged(const WorkingImage& image) noexcept {
    DropDigest();
    try {
        std::promise<std::string> promise;
        std::future<std::string> future = promise.get_future();
        const std::uint8_t* bytes = image.RomImage.data();
        const std::size_t size = image.RomImage.bytes().size();
        digester_ = std::jthread([this, promise = std::move(promise), bytes, size](std::stop_token stop) mutable {
            try {
                std::string digest = ImageSha256(bytes, size, stop);
                if (digest.empty()) return;  // dropped: nobody waits for it
                // Incremented on the digest thread, which is why the count is atomic.
                ++digestsTaken_;
                promise.set_value(std::move(digest));
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        });
        pending_ = std::move(future);
    } catch (...) {
        // No thread: the next record digests the image itself.
        pending_ = {};
    }
}

const std::string& RunRecorder::BaseDigest(const WorkingImage& image) {
    if (!digest_ && pending_.valid()) {
        try {
            // A thread that failed or was stopped is swallowed here; the empty optional below then
            // makes this call take the digest itself.
            digest_ = pending_.get();
        } catch (...) {
        }
        pending_ = {};
    }
    if (!digest_) {
        digest_ = ImageSha256(image.RomImage.data(), image.RomImage.bytes().size());
        ++digestsTaken_;
    }
    return *digest_;
}

void RunRecorder::Append(const WorkingImage& image, const RunRecipe& recipe) {
    const std::string folder = MakeStateFolder();
    // With no state folder nothing is logged, and lastBatchCommand stays as Record cleared it.
    if (folder.empty()) return;
    // The folder can change under a running Kestrel only through its
    // environment; a new one starts its own numbering.
    if (!log_ || folder != logFolder_) {
        log_ = std::make_unique<RunLog>(folder);
        logFolder_ = folder;
    }
    const std::string record = log_->Append(recipe, image.FileStem, image.FileTail, BaseDigest(image), std::time(nullptr));
    // The record's second line is the command.
    const std::size_t commandStart = record.find('\n') + 1;
    // The length also leaves out the record's last character. For "# x\nkestrel-batch a\n",
    // commandStart is 4, and 20 - 4 - 1 = 15 characters give "kestrel-batch a".
    lastBatchCommand_ = record.substr(commandStart, record.size() - commandStart - 1);
}

}  // namespace kestrel
