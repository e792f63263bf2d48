#include "RunRecorder.h"

#include <openssl/evp.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <new>

#include "RunLog.h"
#include "StateFolder.h"

namespace kestrel {
namespace {

constexpr std::size_t DigestChunk = 1 << 20;

// SHA-256 in lower-case hex; empty when asked to stop first. libcrypto's,
// which uses the processor's SHA instructions where it has them: about ten
// times Qt's own on a large image.
std::string Sha256(const std::uint8_t* bytes, std::size_t size, std::stop_token stop = {}) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
    for (std::size_t at = 0; at < size; at += DigestChunk) {
        if (stop.stop_requested()) return {};
        EVP_DigestUpdate(context.get(), bytes + at, std::min(DigestChunk, size - at));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += "0123456789abcdef"[digest[i] >> 4];
        hex += "0123456789abcdef"[digest[i] & 15];
    }
    return hex;
}

}  // namespace

RunRecorder::RunRecorder() = default;
RunRecorder::~RunRecorder() { DropDigest(); }

void RunRecorder::DropDigest() noexcept {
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
                std::string digest = Sha256(bytes, size, stop);
                if (digest.empty()) return;  // dropped: nobody waits for it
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
            digest_ = pending_.get();
        } catch (...) {
        }
        pending_ = {};
    }
    if (!digest_) {
        digest_ = Sha256(image.RomImage.data(), image.RomImage.bytes().size());
        ++digestsTaken_;
    }
    return *digest_;
}

void RunRecorder::Append(const WorkingImage& image, const RunRecipe& recipe) {
    const std::string folder = MakeStateFolder();
    if (folder.empty()) return;
    // The folder can change under a running Kestrel only through its
    // environment; a new one starts its own numbering.
    if (!log_ || folder != logFolder_) {
        log_ = std::make_unique<RunLog>(folder);
        logFolder_ = folder;
    }
    log_->Append(recipe, image.FileStem, image.FileTail, BaseDigest(image), std::time(nullptr));
}

}  // namespace kestrel
