#pragma once
// The working file and its base image: the file the user chose, held whole in
// memory, and the whole-file transfers between the two.
#include <cstdint>
#include <string>

#include "ByteImage.h"
#include "FileSlot.h"
#include "WorkingImageObserver.h"

namespace kestrel {

struct ChosenPath {
    std::string FileStem;
    std::string FileTail;
};

// Splits at the name's last "." so that stem + tail is always the chosen file;
// the tail keeps the dot. No extension (or only a leading dot): empty tail.
ChosenPath SplitChosenPath(const std::string& directory, const std::string& fileName);

class WorkingImage {
public:
    std::string FileStem;
    std::string FileTail;
    ByteImage RomImage;
    std::int32_t MaxAddress = 0;
    // A run's copy of the base image. Its room is taken once, at the load,
    // and kept for the whole session: every run refills it, so a run
    // allocates nothing and the memory in use stays the same from run to run.
    ByteImage WorkCopy;
    // File number 1: the only file Kestrel ever has open.
    FileSlot slot;
    // Told of every load, change and write; none when null.
    WorkingImageObserver* observer = nullptr;
    // Whether the working file may hold a run's bytes instead of the base
    // image: from a run's write until the base image is written back over it
    // or the file's content is adopted as the base image.
    bool holdsRunOutput = false;
    // Set when writing the base image back over a file that held a run's
    // bytes failed: the file keeps them, and the failure report says so.
    bool restoreFailed = false;

    std::string workingFilePath() const { return FileStem + FileTail; }
    // The rescue copy's own name beside the working file ("GAME .SMC").
    std::string rescueCopyPath() const { return FileStem + " " + FileTail; }

    // The base image stays empty unless the whole file was read.
    void LoadBaseImage();
    // Flushed to the disk before it returns: this is the write that puts the
    // user's original back.
    void WriteBaseImage();
    // WorkCopy made a copy of the base image again, in the room it already has.
    ByteImage& RefillWorkCopy();
    // Writes the run's copy over the working file, then cuts it to two bytes;
    // the room stays for the next run.
    void WriteWorkCopy(ByteImage& workCopy);
    // Adopts the working file's present content as the base image, in place.
    void ReloadBaseImage();
    // Changes the base image in place through change(RomImage), so that the
    // observer sees the change (saved hex edits).
    template <class Change>
    void ChangeBaseImage(Change&& change) {
        if (observer) observer->BaseImageChanging(*this);
        change(RomImage);
        if (observer) observer->BaseImageChanged(*this);
    }
};

}  // namespace kestrel
