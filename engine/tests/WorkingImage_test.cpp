#include "WorkingImage.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

TEST(SplitChosenPath, StemAndTailAlwaysNameTheChosenFile) {
    const struct { const char* dir; const char* name; const char* stem; const char* tail; } cases[] = {
        {"/roms", "GAME.SMC", "/roms/GAME", ".SMC"},
        {"/", "A.BIN", "/A", ".BIN"},               // a folder ending in the separator gets no second one
        {"/roms", "GAME.GB", "/roms/GAME", ".GB"},
        {"/roms", "a.b.nes", "/roms/a.b", ".nes"},
        {"/roms", "README", "/roms/README", ""},
        {"/roms", ".hidden", "/roms/.hidden", ""},
        {"/roms", "X.Y", "/roms/X", ".Y"},
        {"/roms", "trailing.", "/roms/trailing", "."},
    };
    for (const auto& c : cases) {
        const ChosenPath p = SplitChosenPath(c.dir, c.name);
        EXPECT_EQ(p.FileStem, c.stem) << c.name;
        EXPECT_EQ(p.FileTail, c.tail) << c.name;
    }
}

class WorkingImageTest : public ::testing::Test {
protected:
    TempDir dir;
    WorkingImage image;
    void name(const std::string& file) {
        const ChosenPath p = SplitChosenPath(dir.path().string(), file);
        image.FileStem = p.FileStem;
        image.FileTail = p.FileTail;
    }
};

TEST_F(WorkingImageTest, LoadsWholeFileOneBasedAndWritesBackWithoutChangingLength) {
    name("GAME.SMC");
    writeBytes(dir.file("GAME.SMC"), {10, 20, 30, 40});
    image.LoadBaseImage();
    EXPECT_EQ(image.MaxAddress, 3);
    EXPECT_EQ(image.RomImage(1), 10);  // address 0
    EXPECT_EQ(image.RomImage(4), 40);
    EXPECT_THROW(image.RomImage(0), Failure);
    EXPECT_THROW(image.RomImage(5), Failure);
    EXPECT_FALSE(image.slot.isOpen());

    ByteImage copy = image.RomImage;
    copy(2) = 99;
    image.WriteWorkCopy(copy);
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), (std::vector<std::uint8_t>{10, 99, 30, 40}));

    image.WriteBaseImage();
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

TEST_F(WorkingImageTest, OneByteFile) {
    name("one.bin");
    writeBytes(dir.file("one.bin"), {7});
    image.LoadBaseImage();
    EXPECT_EQ(image.MaxAddress, 0);
    EXPECT_EQ(image.RomImage.size(), 1);
    EXPECT_EQ(image.RomImage(1), 7);
}

TEST_F(WorkingImageTest, EmptyFileFailsTheLoadAndStaysEmpty) {
    name("empty.bin");
    writeBytes(dir.file("empty.bin"), {});
    EXPECT_THROW(image.LoadBaseImage(), Failure);
    EXPECT_EQ(image.MaxAddress, -1);
    EXPECT_EQ(std::filesystem::file_size(dir.file("empty.bin")), 0u);
}

TEST_F(WorkingImageTest, MissingFileIsCreatedEmptyThenRefused) {
    name("new.bin");
    EXPECT_THROW(image.LoadBaseImage(), Failure);
    EXPECT_TRUE(std::filesystem::exists(dir.file("new.bin")));
}

TEST_F(WorkingImageTest, ReloadAdoptsCurrentContentInPlace) {
    name("r.bin");
    writeBytes(dir.file("r.bin"), {1, 2, 3});
    image.LoadBaseImage();
    writeBytes(dir.file("r.bin"), {4, 5, 6, 7});  // grew meanwhile: N stays
    image.ReloadBaseImage();
    EXPECT_EQ(image.RomImage.bytes(), (std::vector<std::uint8_t>{4, 5, 6}));
}

TEST_F(WorkingImageTest, ReloadOfAFileCutShortFailsAndKeepsTheBaseImageWhole) {
    name("r.bin");
    writeBytes(dir.file("r.bin"), {1, 2, 3, 4, 5, 6});
    image.LoadBaseImage();
    writeBytes(dir.file("r.bin"), {0xEE, 0xEE});  // cut short by another program
    try {
        image.ReloadBaseImage();
        FAIL() << "a short read was taken as the whole image";
    } catch (const Failure& f) {
        EXPECT_EQ(f.description(), "Input past end of file");
    }
    EXPECT_EQ(image.RomImage.bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(WorkingImageTest, OpeningABusySlotIsCode55) {
    name("a.bin");
    writeBytes(dir.file("a.bin"), {1, 2});
    image.slot.open(dir.file("a.bin"));
    try {
        image.LoadBaseImage();
        FAIL() << "second open succeeded";
    } catch (const Failure& f) {
        EXPECT_EQ(f.code(), Failure::FileAlreadyOpen);
    }
    image.slot.close();
    image.slot.close();  // closing an empty slot does nothing
    image.LoadBaseImage();
    EXPECT_EQ(image.RomImage.size(), 2);
}

TEST_F(WorkingImageTest, FileFaultsCarryTheSystemsWords) {
    name("folder.bin");
    std::filesystem::create_directory(dir.file("folder.bin"));
    try {
        image.WriteBaseImage();
        FAIL() << "writing over a directory succeeded";
    } catch (const Failure& f) {
        EXPECT_NE(f.code(), Failure::FileAlreadyOpen);
        EXPECT_EQ(f.description(), "Is a directory");
    }
    image.FileStem = dir.file("missing/folder/x");
    image.FileTail = ".bin";
    EXPECT_THROW(image.LoadBaseImage(), Failure);
    EXPECT_FALSE(image.slot.isOpen());
}

TEST_F(WorkingImageTest, WritesNeverShortenALongerFile) {
    name("long.bin");
    writeBytes(dir.file("long.bin"), {1, 2, 3, 4, 5});
    image.LoadBaseImage();
    image.RomImage.bytes().resize(3);  // stands for a rescue target longer than the image
    image.WriteBaseImage();
    EXPECT_EQ(readBytes(dir.file("long.bin")).size(), 5u);
}

TEST_F(WorkingImageTest, RescueCopyHasBlankBeforeTail) {
    name("GAME.SMC");
    EXPECT_EQ(image.rescueCopyPath(), dir.file("GAME .SMC"));
}

TEST_F(WorkingImageTest, AFailedWriteBackIsARestoreFailureOnlyWhileTheFileHoldsARunsBytes) {
    // What happened before the write-back of the base image fails.
    const struct {
        const char* before;
        bool run;
        bool adopted;  // "&Save" after the run
        bool restoreFailed;
    } cases[] = {
        {"no run", false, false, false},
        {"a run", true, false, true},
        {"a run, then its bytes adopted", true, true, false},
    };
    for (const auto& c : cases) {
        WorkingImage own;
        own.FileStem = dir.file(std::string("case-") + c.before);
        own.FileTail = ".bin";
        writeBytes(own.workingFilePath(), {1, 2, 3});
        own.LoadBaseImage();
        if (c.run) {
            ByteImage copy({4, 5, 6});
            own.WriteWorkCopy(copy);
        }
        if (c.adopted) own.ReloadBaseImage();
        std::filesystem::remove(own.workingFilePath());
        std::filesystem::create_directory(own.workingFilePath());  // cannot be written as a file
        EXPECT_THROW(own.WriteBaseImage(), Failure) << c.before;
        EXPECT_EQ(own.restoreFailed, c.restoreFailed) << c.before;
    }

    // A write-back refused as "file already open" and repeated: the repeat
    // that works clears both marks.
    name("ok.bin");
    writeBytes(dir.file("ok.bin"), {1, 2, 3});
    image.LoadBaseImage();
    ByteImage copy({4, 5, 6});
    image.WriteWorkCopy(copy);
    EXPECT_TRUE(image.holdsRunOutput);
    image.slot.open(dir.file("ok.bin"));
    EXPECT_THROW(image.WriteBaseImage(), Failure);
    image.slot.close();
    image.WriteBaseImage();
    EXPECT_FALSE(image.holdsRunOutput);
    EXPECT_FALSE(image.restoreFailed);
    EXPECT_EQ(readBytes(dir.file("ok.bin")), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace kestrel
