#include "WorkingImage.h"

#include <algorithm>
#include <limits>
#include <sys/stat.h>

#include "ImageMemory.h"

namespace kestrel {

ChosenPath SplitChosenPath(const std::string& directory, const std::string& fileName) {
    std::string full = directory;
    if (full.empty() || full.back() != '/') full += '/';
    full += fileName;

    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos || dot == 0) return {full, ""};
    const std::size_t tailLength = fileName.size() - dot;
    return {full.substr(0, full.size() - tailLength), full.substr(full.size() - tailLength)};
}

void WorkingImage::LoadBaseImage() {
    slot.open(workingFilePath());
    const std::int64_t length = slot.length();
    if (length > std::numeric_limits<std::int32_t>::max()) throw Failure::overflow();
    MaxAddress = static_cast<std::int32_t>(length - 1);
    if (length < 1) throw Failure(Failure::OutOfRange, "Subscript out of range: the file is empty");
    const auto size = static_cast<std::size_t>(length);
    // Read aside, into the room the runs' copy keeps for the session: a read
    // that fails half-way must not leave zeros behind that the failure report
    // would take for the original and save, and this aside costs no memory
    // beyond what the session holds anyway.
    ReserveImageRoom(WorkCopy.bytes(), size);
    WorkCopy.bytes().assign(size, 0);
    slot.readFromStart(WorkCopy.data(), size);
    ReserveImageRoom(RomImage.bytes(), size);
    heldFile.hold(slot.descriptor(), workingFilePath());
    slot.close();
    std::swap(RomImage.bytes(), WorkCopy.bytes());
    heldFileHoldsBaseImage = true;
    // The runs' copy gets its memory once, so that no run meets a fresh
    // page; it holds two bytes until a run fills it. That comes before the
    // observer starts its threads on the base image, which would otherwise
    // take the processors from it while the window opens.
    TouchImageRoom(WorkCopy.bytes());
    WorkCopy.bytes().resize(2);
    if (observer) observer->BaseImageLoaded(*this);
}

ByteImage& WorkingImage::RefillWorkCopy() {
    ReserveImageRoom(WorkCopy.bytes(), RomImage.bytes().size());
    WorkCopy.bytes().assign(RomImage.bytes().begin(), RomImage.bytes().end());
    return WorkCopy;
}

bool WorkingImage::OpenHeldFile(MissingFile missing) {
    if (slot.isOpen()) throw Failure::fileAlreadyOpen();
    const std::string path = workingFilePath();
    if (!heldFile.held()) {
        struct stat entry {};
        if (missing == MissingFile::LeaveMissing && ::lstat(path.c_str(), &entry) != 0) return false;
        slot.open(path);
        heldFile.hold(slot.descriptor(), path);
        return true;
    }
    switch (heldFile.whatPathNames(path)) {
    case HeldFile::PathNames::HeldFile:
        break;
    case HeldFile::PathNames::Nothing:
        if (missing == MissingFile::LeaveMissing) return false;
        heldFileHoldsBaseImage = false;
        heldFile.holdNewFileAt(path);
        break;
    case HeldFile::PathNames::SomethingElse:
        heldFileHoldsBaseImage = false;
        throw Failure(Failure::FileError, FileReplacedDescription);
    }
    slot.openDuplicate(heldFile.descriptor());
    return true;
}

void WorkingImage::CutToImageSize(std::size_t imageSize) {
    // Through the slot, which holds the file the path was just found to
    // name: never a file put in its place.
    slot.setLength(static_cast<std::int64_t>(imageSize));
}

void WorkingImage::WriteBaseImage(LongerFile longer) {
    const std::size_t size = RomImage.bytes().size();
    if (observer) observer->WorkingFileWriting(*this, RomImage.data(), size);
    OpenHeldFile(MissingFile::MakeAnew);
    if (longer == LongerFile::Keep && slot.length() > static_cast<std::int64_t>(size)) {
        // What someone appended is theirs; the original goes to the rescue
        // copy instead, with the message that the file holds other bytes.
        slot.close();
        throw Failure(Failure::FileError, FileLengthenedDescription);
    }
    // A write that fails half-way over a file holding the base image leaves
    // it holding the base image: the bytes written are the ones it had.
    slot.writeFromStart(RomImage.data(), size);
    CutToImageSize(size);
    slot.sync();
    slot.close();
    heldFileHoldsBaseImage = true;
    if (observer) observer->WorkingFileWritten(*this);
}

void WorkingImage::WriteWorkCopy(ByteImage& workCopy) {
    if (observer) observer->WorkingFileWriting(*this, workCopy.data(), workCopy.bytes().size());
    OpenHeldFile(MissingFile::MakeAnew);
    heldFileHoldsBaseImage = false;  // even a write that fails half-way may have changed it
    slot.writeFromStart(workCopy.data(), workCopy.bytes().size());
    CutToImageSize(workCopy.bytes().size());
    slot.close();
    if (observer) observer->WorkingFileWritten(*this);
    workCopy.bytes().resize(2);
}

std::optional<std::string> WorkingImage::ReadWorkingFile(std::vector<std::uint8_t>& present) {
    present.resize(RomImage.bytes().size());
    if (!OpenHeldFile(MissingFile::LeaveMissing)) return WorkingFileGoneText(workingFilePath());
    const std::size_t held = slot.readUpTo(present.data(), present.size());
    slot.close();
    if (held < present.size()) return WorkingFileCutShortText(workingFilePath(), held, present.size());
    return std::nullopt;
}

std::optional<std::string> WorkingImage::ReloadBaseImage() {
    // Read aside first: the base image must stay whole, for the rescue copy
    // and the close, when the file cannot be read whole.
    // The aside is the runs' room, which holds nothing between runs.
    std::vector<std::uint8_t>& present = WorkCopy.bytes();
    ReserveImageRoom(present, RomImage.bytes().size());
    if (std::optional<std::string> refusal = ReadWorkingFile(present)) {
        present.resize(2);
        return refusal;
    }
    ChangeBaseImage([&](ByteImage& rom) { std::copy(present.begin(), present.end(), rom.bytes().begin()); });
    present.resize(2);
    heldFileHoldsBaseImage = true;
    return std::nullopt;
}

std::string WorkingFileGoneText(const std::string& path) {
    return "The working file \"" + path + "\" is gone; Refresh writes the original there again.";
}

std::string WorkingFileCutShortText(const std::string& path, std::size_t held, std::size_t whole) {
    return "The working file \"" + path + "\" holds " + std::to_string(held) + " bytes, fewer than the original's " +
           std::to_string(whole) + "; Refresh writes the original over it again.";
}

}  // namespace kestrel
