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
    // Read aside: a read that fails half-way must not leave zeros behind that
    // the failure report would take for the original and save.
    std::vector<std::uint8_t> whole(static_cast<std::size_t>(length));
    slot.readFromStart(whole.data(), whole.size());
    slot.close();
    RomImage.bytes() = std::move(whole);
}

void WorkingImage::WriteBaseImage() {
    restoreFailed = false;  // only the last attempt counts: a repeat after "file already open" may work
    try {
        slot.open(workingFilePath());
        slot.writeFromStart(RomImage.data(), RomImage.bytes().size());
        slot.sync();
        slot.close();
    } catch (...) {
        if (holdsRunOutput) restoreFailed = true;
        throw;
    }
    holdsRunOutput = false;
}

void WorkingImage::WriteWorkCopy(ByteImage& workCopy) {
    holdsRunOutput = true;  // even a write that fails half-way may have changed it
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
    std::copy(present.begin(), present.end(), RomImage.bytes().begin());
    holdsRunOutput = false;
}

}  // namespace kestrel
