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
    ReserveImageRoom(RomImage.bytes(), size);
    RomImage.bytes().assign(size, 0);
    slot.readFromStart(RomImage.data(), size);
    slot.close();
    if (observer) observer->BaseImageLoaded(*this);
    // The runs' copy gets its room now, and touches it once, so that no run
    // meets a fresh page; it holds two bytes until a run fills it.
    ReserveImageRoom(WorkCopy.bytes(), size);
    WorkCopy.bytes().resize(size);
    WorkCopy.bytes().resize(2);
}

ByteImage& WorkingImage::RefillWorkCopy() {
    ReserveImageRoom(WorkCopy.bytes(), RomImage.bytes().size());
    WorkCopy.bytes().assign(RomImage.bytes().begin(), RomImage.bytes().end());
    return WorkCopy;
}

void WorkingImage::WriteBaseImage() {
    if (observer) observer->WorkingFileWriting(*this, RomImage.data(), RomImage.bytes().size());
    slot.open(workingFilePath());
    slot.writeFromStart(RomImage.data(), RomImage.bytes().size());
    slot.close();
}

void WorkingImage::WriteWorkCopy(ByteImage& workCopy) {
    if (observer) observer->WorkingFileWriting(*this, workCopy.data(), workCopy.bytes().size());
    slot.open(workingFilePath());
    slot.writeFromStart(workCopy.data(), workCopy.bytes().size());
    slot.close();
    workCopy.bytes().resize(2);
}

void WorkingImage::ReloadBaseImage() {
    // Read aside first: a working file cut short since the load fails the
    // read, and the base image must then still be whole for the rescue copy.
    // The aside is the runs' room, which holds nothing between runs.
    std::vector<std::uint8_t>& present = WorkCopy.bytes();
    ReserveImageRoom(present, RomImage.bytes().size());
    present.resize(RomImage.bytes().size());
    slot.open(workingFilePath());
    slot.readFromStart(present.data(), present.size());
    slot.close();
    ChangeBaseImage([&](ByteImage& rom) { std::copy(present.begin(), present.end(), rom.bytes().begin()); });
    present.resize(2);
}

void WorkingImage::WriteRescueCopy() {
    slot.open(rescueCopyPath());
    slot.writeFromStart(RomImage.data(), RomImage.bytes().size());
    // The base image and nothing else, also where an older, longer file of
    // that name stood.
    slot.cutTo(RomImage.bytes().size());
    slot.close();
}

}  // namespace kestrel
