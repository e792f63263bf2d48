#pragma once
// The working file and its base image: the file the user chose, held whole in
// memory, and the whole-file transfers between the two.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "FileSlot.h"
#include "HeldFile.h"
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
    // The working file as the load opened it; every later transfer goes
    // through it. Before a load, the first transfer holds what it opens.
    HeldFile heldFile;
    // Told of every load, change and write; none when null.
    WorkingImageObserver* observer = nullptr;
    // Whether the held file is known to hold exactly the base image: after
    // the load, a write of the base image or the adoption of the file's
    // content. A run's write (even one that fails half-way), a change of the
    // base image, and a path found naming another file clear it.
    bool heldFileHoldsBaseImage = false;

    std::string workingFilePath() const { return FileStem + FileTail; }
    // Whether the file the user finds at the path holds the base image now:
    // the held file, still named by the path, with nothing else written over
    // it since and nothing added behind it.
    bool workingFileHoldsBaseImage() const {
        return heldFileHoldsBaseImage && heldFile.held() &&
               heldFile.size() == static_cast<std::int64_t>(RomImage.bytes().size()) &&
               heldFile.whatPathNames(workingFilePath()) == HeldFile::PathNames::HeldFile;
    }
    // The rescue copy's own name beside the working file ("GAME .SMC").
    std::string rescueCopyPath() const { return FileStem + " " + FileTail; }

    // What a write of the base image does with a working file that someone
    // made longer than the image since Kestrel last wrote it.
    enum class LongerFile {
        CutBack,  // the file becomes the image's size, as after every write
        Keep,     // nothing is written and the write fails: the close, which
                  // would otherwise cut bytes it never wrote and say nothing
    };

    // The base image stays empty unless the whole file was read.
    void LoadBaseImage();
    // Flushed to the disk before it returns: this is the write that puts the
    // user's original back. The file is left exactly the image's size.
    void WriteBaseImage(LongerFile longer = LongerFile::CutBack);
    // WorkCopy made a copy of the base image again, in the room it already has.
    ByteImage& RefillWorkCopy();
    // Writes the run's copy over the working file, leaving the file exactly
    // its size, then cuts the copy to two bytes; the room stays for the next
    // run.
    void WriteWorkCopy(ByteImage& workCopy);
    // Adopts the working file's present content as the base image, in place.
    // A file cut short or gone since the load is refused as ReadWorkingFile
    // refuses it, and the base image stays as it was.
    std::optional<std::string> ReloadBaseImage();
    // The working file's present content, as many bytes as the base image
    // has, read into present (whose room is reused); the base image is not
    // touched. A file cut short or gone since the load is no failure: the
    // answer is the one line that tells the user so, and a gone file is not
    // made anew. Read whole, the answer is empty.
    [[nodiscard]] std::optional<std::string> ReadWorkingFile(std::vector<std::uint8_t>& present);
    // Changes the base image in place through change(RomImage), so that the
    // observer sees the change (saved hex edits).
    template <class Change>
    void ChangeBaseImage(Change&& change) {
        if (observer) observer->BaseImageChanging(*this);
        change(RomImage);
        heldFileHoldsBaseImage = false;
        if (observer) observer->BaseImageChanged(*this);
    }

private:
    enum class MissingFile { MakeAnew, LeaveMissing };
    // Opens the slot on the held working file once the path still names it.
    // A deleted file is made anew in its place for a write; for a read it is
    // left missing, the slot stays closed and the answer is false. A path
    // that names anything else is never written through, and the transfer
    // fails.
    bool OpenHeldFile(MissingFile missing);
    // Cuts what someone appended behind the bytes just written, so that the
    // file holds exactly them.
    void CutToImageSize(std::size_t imageSize);
};

// The failure of a transfer whose path names another file than the one
// Kestrel loaded and holds.
inline constexpr const char* FileReplacedDescription = "File replaced while Kestrel had it open";
// The failure of the close's write over a working file that someone made
// longer since Kestrel last wrote it.
inline constexpr const char* FileLengthenedDescription = "File lengthened while Kestrel had it open";

// The one line that refuses a step reading the working file once it is gone,
// or holds fewer bytes (held) than the base image (whole).
std::string WorkingFileGoneText(const std::string& path);
std::string WorkingFileCutShortText(const std::string& path, std::size_t held, std::size_t whole);

}  // namespace kestrel
