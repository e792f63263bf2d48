#pragma once
// What the working image tells whoever keeps a safe copy of the original
// while the working file holds something else. The engine only reports; what
// is kept, and where, is the program's business.
#include <cstddef>
#include <cstdint>

namespace kestrel {

class WorkingImage;

class WorkingImageObserver {
public:
    virtual ~WorkingImageObserver() = default;
    // The base image has just been read whole from the working file.
    virtual void BaseImageLoaded(const WorkingImage& image) = 0;
    // The base image is about to change in place; nothing may read it from
    // another thread until BaseImageChanged.
    virtual void BaseImageChanging(const WorkingImage& image) = 0;
    virtual void BaseImageChanged(const WorkingImage& image) = 0;
    // These bytes are about to be written over the working file.
    virtual void WorkingFileWriting(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count) = 0;
    // The write announced last has ended whole. One that failed half-way is
    // never reported: the file may hold part of it.
    virtual void WorkingFileWritten(const WorkingImage& image) = 0;
};

}  // namespace kestrel
