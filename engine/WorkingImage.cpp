#include "WorkingImage.h"

#include <algorithm>

#include <limits>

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

void WorkingImage::OpenHeldFile() {
    if (slot.isOpen()) throw Failure::fileAlreadyOpen();
    const std::string path = workingFilePath();
    if (!heldFile.held()) {
        slot.open(path);
        heldFile.hold(slot.descriptor(), path);
        return;
    }
    switch (heldFile.whatPathNames(path)) {
    case HeldFile::PathNames::HeldFile:
        break;
    case HeldFile::PathNames::Nothing:
        heldFileHoldsBaseImage = false;
        heldFile.holdNewFileAt(path);
        break;
    case HeldFile::PathNames::SomethingElse:
        heldFileHoldsBaseImage = false;
        throw Failure(Failure::FileError, FileReplacedDescription);
    }
    slot.openDuplicate(heldFile.descriptor());
}

void WorkingImage::WriteBaseImage() {
    if (observer) observer->WorkingFileWriting(*this, RomImage.data(), RomImage.bytes().size());
    // A write that fails half-way over a file holding the base image leaves
    // it holding the base image: the bytes written are the ones it had.
    OpenHeldFile();
    slot.writeFromStart(RomImage.data(), RomImage.bytes().size());
    slot.sync();
    slot.close();
    heldFileHoldsBaseImage = true;
    if (observer) observer->WorkingFileWritten(*this);
}

void WorkingImage::WriteWorkCopy(ByteImage& workCopy) {
    if (observer) observer->WorkingFileWriting(*this, workCopy.data(), workCopy.bytes().size());
    OpenHeldFile();
    heldFileHoldsBaseImage = false;  // even a write that fails half-way may have changed it
    slot.writeFromStart(workCopy.data(), workCopy.bytes().size());
    slot.close();
    if (observer) observer->WorkingFileWritten(*this);
    workCopy.bytes().resize(2);
}

void WorkingImage::ReadWorkingFile(std::vector<std::uint8_t>& present) {
    present.resize(RomImage.bytes().size());
    OpenHeldFile();
    slot.readFromStart(present.data(), present.size());
    slot.close();
}

void WorkingImage::ReloadBaseImage() {
    // Read aside first: a working file cut short since the load fails the
    // read, and the base image must then still be whole for the rescue copy.
    // The aside is the runs' room, which holds nothing between runs.
    std::vector<std::uint8_t>& present = WorkCopy.bytes();
    ReserveImageRoom(present, RomImage.bytes().size());
    ReadWorkingFile(present);
    ChangeBaseImage([&](ByteImage& rom) { std::copy(present.begin(), present.end(), rom.bytes().begin()); });
    present.resize(2);
    heldFileHoldsBaseImage = true;
}

}  // namespace kestrel
