#pragma once
// The window's side of the run log: after every run, one record of a
// kestrel-batch command that makes the same bytes. The log is a convenience;
// nothing that goes wrong with it reaches the run, its failure trap or the user.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "RunRecipe.h"
#include "WorkingImage.h"

namespace kestrel {

class RunLog;

class RunRecorder {
public:
    RunRecorder();
    ~RunRecorder();

    // End as the user left it, before the range check clamps it: the batch
    // clamps it again and then refuses or accepts the range alike.
    void KeepEndAsTyped(const QString& text) noexcept { endAsTyped_ = text; }
    const QString& endAsTyped() const noexcept { return endAsTyped_; }

    // Builds the recipe and appends the record. Never throws.
    template <class MakeRecipe>
    void Record(const WorkingImage& image, MakeRecipe&& makeRecipe) noexcept {
        try {
            Append(image, makeRecipe());
        } catch (...) {
            // A run never fails for its log.
        }
    }

    // The base image was read anew or edited: its digest must be taken again.
    void BaseImageChanged() noexcept { digest_.reset(); }

    // How many times the base image has been digested (once per base image).
    int digestsTaken() const noexcept { return digestsTaken_; }

private:
    void Append(const WorkingImage& image, const RunRecipe& recipe);
    const std::string& BaseDigest(const WorkingImage& image);

    QString endAsTyped_;
    std::optional<std::string> digest_;
    int digestsTaken_ = 0;
    std::unique_ptr<RunLog> log_;
    std::string logFolder_;
};

}  // namespace kestrel
