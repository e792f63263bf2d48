#include "WorkingImage.h"

#include <algorithm>

#include <limits>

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
    RomImage.bytes().assign(static_cast<std::size_t>(length), 0);
    slot.readFromStart(RomImage.data(), RomImage.bytes().size());
    slot.close();
    if (observer) observer->BaseImageLoaded(*this);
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
    workCopy.bytes().assign(2, 0);
    workCopy.bytes().shrink_to_fit();
}

void WorkingImage::ReloadBaseImage() {
    // Read aside first: a working file cut short since the load fails the
    // read, and the base image must then still be whole for the rescue copy.
    std::vector<std::uint8_t> present(RomImage.bytes().size());
    slot.open(workingFilePath());
    slot.readFromStart(present.data(), present.size());
    slot.close();
    ChangeBaseImage([&](ByteImage& rom) { std::copy(present.begin(), present.end(), rom.bytes().begin()); });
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
