#include "RunRecorder.h"

#include <QCryptographicHash>

#include <ctime>

#include "RunLog.h"
#include "StateFolder.h"

namespace kestrel {

RunRecorder::RunRecorder() = default;
RunRecorder::~RunRecorder() = default;

const std::string& RunRecorder::BaseDigest(const WorkingImage& image) {
    // Digesting a large image costs as much as a run: once per base image.
    if (!digest_) {
        const QByteArrayView bytes(image.RomImage.data(), static_cast<qsizetype>(image.RomImage.bytes().size()));
        digest_ = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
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
