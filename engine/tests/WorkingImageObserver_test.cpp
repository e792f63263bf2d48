/*
 * Checks the order in which WorkingImage tells its observer about loads, base-image changes and
 * working-file writes, and what the image and the file held at each call. At every callback,
 * NotingObserver records the event name, the base image's bytes and the working file's bytes on
 * disk at that moment, plus the bytes handed to a "writing" call. The expected table can then show
 * that "changing" and "writing" arrive before anything is touched, and that "changed" and
 * "written" arrive after. A second test checks that a write that throws is announced but never
 * reported as ended.
 */
#include "WorkingImageObserver.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WorkingImage.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::writeBytes;
using Bytes = std::vector<std::uint8_t>;

// Notes every event with what the base image and the working file held at
// that moment, so that "before" and "after" can be checked.
class NotingObserver final : public WorkingImageObserver {
public:
    // One callback as seen; written stays empty except for "writing", which carries the bytes
    // about to go to the file.
    struct Event {
        std::string what;
        Bytes image;
        Bytes file;
        Bytes written;
    };
    std::vector<Event> events;

    void BaseImageLoaded(const WorkingImage& image) override { note("loaded", image); }
    void BaseImageChanging(const WorkingImage& image) override { note("changing", image); }
    void BaseImageChanged(const WorkingImage& image) override { note("changed", image); }
    void WorkingFileWriting(const WorkingImage& image, const std::uint8_t* bytes, std::size_t count) override {
        note("writing", image, Bytes(bytes, bytes + count));
    }
    void WorkingFileWritten(const WorkingImage& image) override { note("written", image); }

private:
    void note(const char* what, const WorkingImage& image, Bytes written = {}) {
        // The file is read from disk at each event, so a file that is missing or cannot be read
        // shows as empty bytes.
        events.push_back({what, image.RomImage.bytes(), readBytes(image.workingFilePath()), std::move(written)});
    }
};

// The working image of dir's game.bin, told to observer.
void ObserveGameBin(WorkingImage& image, NotingObserver& observer, const testing::TempDir& dir) {
    // Stem plus tail give dir/game.bin as the working file; the observer is declared before the
    // image in each test, so it outlives every call the image makes to it.
    image.FileStem = dir.file("game");
    image.FileTail = ".bin";
    image.observer = &observer;
}

TEST(WorkingImageObserver, HearsOfEveryChangeBeforeTheFileOrTheImageIsTouchedAndOfEachWriteEnded) {
    testing::TempDir dir;
    const Bytes original{1, 2, 3, 4};
    const Bytes run{9, 9, 3, 4};
    writeBytes(dir.file("game.bin"), original);
    NotingObserver observer;
    WorkingImage image;
    ObserveGameBin(image, observer, dir);

    image.LoadBaseImage();
    ByteImage workCopy(run);
    // A run's write: "writing" comes while the file still holds the original, and "written" comes
    // once it holds {9, 9, 3, 4}.
    image.WriteWorkCopy(workCopy);
    // Reloading adopts the working file's bytes as the base image, which is why the table shows
    // the image go from original to run between "changing" and "changed".
    image.ReloadBaseImage();
    // Addresses are one-based, so rom(4) is the last of the four bytes: {9, 9, 3, 4} becomes {9,
    // 9, 3, 7}.
    image.ChangeBaseImage([](ByteImage& rom) { rom(4) = 7; });
    image.WriteBaseImage();

    const Bytes edited{9, 9, 3, 7};
    struct Expected {
        const char* what;
        Bytes image;
        Bytes file;
        Bytes written;
    };
    const Expected expected[] = {
        {"loaded", original, original, {}},
        {"writing", original, original, run},  // the file still as it was
        {"written", original, run, {}},        // and now whole
        {"changing", original, run, {}},       // "&Save": the image not yet changed
        {"changed", run, run, {}},
        {"changing", run, run, {}},
        {"changed", edited, run, {}},
        {"writing", edited, run, edited},
        {"written", edited, edited, {}},
    };
    // ASSERT rather than EXPECT, so the loop below never indexes past the recorded events.
    ASSERT_EQ(observer.events.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(observer.events[i].what, expected[i].what) << i;
        EXPECT_EQ(observer.events[i].image, expected[i].image) << i;
        EXPECT_EQ(observer.events[i].file, expected[i].file) << i;
        EXPECT_EQ(observer.events[i].written, expected[i].written) << i;
    }
    EXPECT_EQ(readBytes(dir.file("game.bin")), edited);
}

TEST(WorkingImageObserver, NeverHearsThatAFailedWriteEnded) {
    testing::TempDir dir;
    writeBytes(dir.file("game.bin"), {1, 2, 3, 4});
    NotingObserver observer;
    WorkingImage image;
    ObserveGameBin(image, observer, dir);
    image.LoadBaseImage();
    // Another file now stands at the working file's name: the write fails.
    std::filesystem::remove(dir.file("game.bin"));
    writeBytes(dir.file("game.bin"), {5, 6, 7, 8});

    ByteImage workCopy(Bytes{9, 9, 9, 9});
    // Both writes still announce themselves with "writing" before failing.
    EXPECT_ANY_THROW(image.WriteWorkCopy(workCopy));
    EXPECT_ANY_THROW(image.WriteBaseImage());
    std::vector<std::string> heard;
    for (const auto& event : observer.events) heard.push_back(event.what);
    // Exactly one "writing" for each attempted write, and no "written" after either of them.
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "writing", "writing"}));
}

}  // namespace
}  // namespace kestrel
