/*
 * Tests WorkingImage, which loads a chosen file as a one-based byte image and then writes run
 * copies or the base image back over it and reads it again. It also tests SplitChosenPath, which
 * turns a folder and a file name into the stem and tail that WorkingImage joins into the working
 * file's path. The tests cover the address range, empty and missing files, a single slot that
 * refuses a second open, and keeping the file at its loaded length through every write. They also
 * check that nothing is written through a path swapped for another file, link or folder, and
 * whether the held file still holds the base image after each transfer. That last check includes
 * writes cut short by a file size limit inside a child process.
 */
#include "WorkingImage.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace kestrel {
namespace {

using testing::FileSizeLimit;
using testing::readBytes;
using testing::RunInChildProcess;
using testing::TempDir;
using testing::writeBytes;

TEST(SplitChosenPath, StemAndTailAlwaysNameTheChosenFile) {
    // The split is at the last dot of the name, except for a leading dot, which stays part of the
    // stem: "a.b.nes" gives ".nes", ".hidden" gives no tail, and "trailing." gives the tail ".".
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

// Each test gets a fresh folder, and name() points the image at a file in it through the same
// split a chosen path goes through.
class WorkingImageTest : public ::testing::Test {
protected:
    TempDir dir;
    WorkingImage image;
    // Only the stem and tail are set, and the file is neither created nor loaded here.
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
    // Four bytes give MaxAddress 3, the last zero-based address, while RomImage is indexed 1 to 4
    // and throws Failure outside that range.
    EXPECT_EQ(image.MaxAddress, 3);
    EXPECT_EQ(image.RomImage(1), 10);  // address 0
    EXPECT_EQ(image.RomImage(4), 40);
    EXPECT_THROW(image.RomImage(0), Failure);
    EXPECT_THROW(image.RomImage(5), Failure);
    // The file is not kept open in the slot between transfers.
    EXPECT_FALSE(image.slot.isOpen());

    // This is a copy of the base image, so changing its second byte leaves RomImage at {10, 20,
    // 30, 40}.
    ByteImage copy = image.RomImage;
    copy(2) = 99;
    image.WriteWorkCopy(copy);
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), (std::vector<std::uint8_t>{10, 99, 30, 40}));

    // Writing the base image back restores the byte the run changed.
    image.WriteBaseImage();
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), (std::vector<std::uint8_t>{10, 20, 30, 40}));
}

TEST_F(WorkingImageTest, OneByteFile) {
    name("one.bin");
    writeBytes(dir.file("one.bin"), {7});
    image.LoadBaseImage();
    // MaxAddress is the size minus one: 0 here, and -1 for the empty file below.
    EXPECT_EQ(image.MaxAddress, 0);
    EXPECT_EQ(image.RomImage.size(), 1);
    EXPECT_EQ(image.RomImage(1), 7);
}

TEST_F(WorkingImageTest, EmptyFileFailsTheLoadAndStaysEmpty) {
    name("empty.bin");
    writeBytes(dir.file("empty.bin"), {});
    // An empty file is refused, MaxAddress keeps its empty value of -1, and the file is left at 0
    // bytes.
    EXPECT_THROW(image.LoadBaseImage(), Failure);
    EXPECT_EQ(image.MaxAddress, -1);
    EXPECT_EQ(std::filesystem::file_size(dir.file("empty.bin")), 0u);
}

TEST_F(WorkingImageTest, MissingFileIsCreatedEmptyThenRefused) {
    name("new.bin");
    // The load makes the missing file, which is then empty and so refused like the case above.
    EXPECT_THROW(image.LoadBaseImage(), Failure);
    EXPECT_TRUE(std::filesystem::exists(dir.file("new.bin")));
}

TEST_F(WorkingImageTest, ReloadAdoptsCurrentContentInPlace) {
    name("r.bin");
    writeBytes(dir.file("r.bin"), {1, 2, 3});
    image.LoadBaseImage();
    writeBytes(dir.file("r.bin"), {4, 5, 6, 7});  // grew meanwhile: N stays
    image.ReloadBaseImage();
    // Only as many bytes as were first loaded are read, so the appended 7 is ignored: {4, 5, 6}.
    EXPECT_EQ(image.RomImage.bytes(), (std::vector<std::uint8_t>{4, 5, 6}));
}

TEST_F(WorkingImageTest, ReadingTheWorkingFileTakesWhatTheLastTransferLeftThereAndChangesNothing) {
    name("r.bin");
    writeBytes(dir.file("r.bin"), {1, 2, 3, 4});
    image.LoadBaseImage();
    std::vector<std::uint8_t> present{9};
    // A successful read returns nullopt and replaces present's contents rather than appending to
    // them: {9} becomes the file's four bytes.
    ASSERT_EQ(image.ReadWorkingFile(present), std::nullopt);
    EXPECT_EQ(present, (std::vector<std::uint8_t>{1, 2, 3, 4}));

    // The work copy is refilled from the base image, so after one byte is changed the file holds
    // {1, 0xAA, 3, 4}.
    ByteImage& run = image.RefillWorkCopy();
    run(2) = 0xAA;
    image.WriteWorkCopy(run);
    ASSERT_EQ(image.ReadWorkingFile(present), std::nullopt);
    EXPECT_EQ(present, (std::vector<std::uint8_t>{1, 0xAA, 3, 4}));
    EXPECT_EQ(image.RomImage.bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4})) << "the base image stays";
    // After a run's write, the held file no longer holds the base image, even though the base
    // image itself is unchanged.
    EXPECT_FALSE(image.heldFileHoldsBaseImage);

    writeBytes(dir.file("r.bin"), {5, 6});  // cut short by another program
    // A file cut short since the last transfer is refused with a message, which the non-empty
    // optional carries.
    EXPECT_NE(image.ReadWorkingFile(present), std::nullopt);
    EXPECT_EQ(image.RomImage.bytes(), (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// Reads of the working file: the Workbench's, and "Save"'s, which adopts
// what it read as the base image.
const struct {
    const char* name;
    // Captureless lambdas convert to this plain function pointer; nullopt means the read succeeded
    // and a string is the refusal shown to the user.
    std::optional<std::string> (*read)(WorkingImage& image, std::vector<std::uint8_t>& present);
} Reads[] = {
    {"a read", [](WorkingImage& image, std::vector<std::uint8_t>& present) { return image.ReadWorkingFile(present); }},
    {"Save", [](WorkingImage& image, std::vector<std::uint8_t>&) { return image.ReloadBaseImage(); }},
};

// Every change is paired with both reads on a 1024-byte image of 0x5A whose first byte a run has
// just overwritten. A file emptied to 0 bytes gets the same "fewer than" text as one cut to 100,
// while a removed file gets its own text.
TEST_F(WorkingImageTest, AReadOfAFileCutShortOrGoneIsRefusedInOneLineAndMakesNoFile) {
    const std::vector<std::uint8_t> original(1024, 0x5A);
    const std::string path = dir.file("GAME.SMC");
    const std::string cutShort = "The working file \"" + path +
                                 "\" holds 100 bytes, fewer than the original's 1024; Refresh writes the original "
                                 "over it again.";
    const std::string emptied = "The working file \"" + path +
                                "\" holds 0 bytes, fewer than the original's 1024; Refresh writes the original over "
                                "it again.";
    const std::string gone = "The working file \"" + path + "\" is gone; Refresh writes the original there again.";
    const struct {
        const char* what;
        void (*change)(const std::string& path);
        const std::string& refusal;
    } changes[] = {
        {"cut to 100 bytes", [](const std::string& at) { std::filesystem::resize_file(at, 100); }, cutShort},
        {"emptied", [](const std::string& at) { std::filesystem::resize_file(at, 0); }, emptied},
        {"removed", [](const std::string& at) { std::filesystem::remove(at); }, gone},
    };
    for (const auto& c : changes) {
        for (const auto& r : Reads) {
            const std::string at = std::string(c.what) + ", then " + r.name;
            WorkingImage loaded;
            const ChosenPath chosen = SplitChosenPath(dir.path().string(), "GAME.SMC");
            loaded.FileStem = chosen.FileStem;
            loaded.FileTail = chosen.FileTail;
            writeBytes(path, original);
            loaded.LoadBaseImage();
            ByteImage& run = loaded.RefillWorkCopy();
            run(1) = 0x11;
            loaded.WriteWorkCopy(run);
            c.change(path);
            // For the removed case this records 0, but that value is only compared in the cases
            // where the file still exists.
            const std::uintmax_t sizeLeft = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;

            std::vector<std::uint8_t> present;
            EXPECT_EQ(r.read(loaded, present), c.refusal) << at;
            EXPECT_EQ(loaded.RomImage.bytes(), original) << at << ": the base image stays whole";
            EXPECT_FALSE(loaded.slot.isOpen()) << at;
            // refusal is a reference to one of the three strings, so comparing addresses picks out
            // the removed case.
            if (&c.refusal == &gone) {
                // symlink_status also detects a dangling link, so this checks that the read left
                // nothing at all at the path.
                EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path))) << at << ": a read made it";
            } else {
                EXPECT_EQ(std::filesystem::file_size(path), sizeLeft) << at;
            }

            // Refresh puts the original back whole, and the same read takes it.
            loaded.WriteBaseImage();
            EXPECT_EQ(r.read(loaded, present), std::nullopt) << at;
            EXPECT_EQ(readBytes(path), original) << at;
            // Removing it means the next pair loads from a newly written file rather than the one
            // this image held.
            std::filesystem::remove(path);
        }
    }
}

// Only one file may be open in the slot at a time. This test opens it first, so the load fails
// with FileAlreadyOpen.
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
    // Once the slot is closed, the same load succeeds and reads both bytes.
    image.LoadBaseImage();
    EXPECT_EQ(image.RomImage.size(), 2);
}

TEST_F(WorkingImageTest, FileFaultsCarryTheSystemsWords) {
    name("folder.bin");
    std::filesystem::create_directory(dir.file("folder.bin"));
    try {
        // Writing onto a directory fails, and the Failure's description is the operating system's
        // own error text rather than a fixed message.
        image.WriteBaseImage();
        FAIL() << "writing over a directory succeeded";
    } catch (const Failure& f) {
        EXPECT_NE(f.code(), Failure::FileAlreadyOpen);
        EXPECT_EQ(f.description(), "Is a directory");
    }
    // The folders on this path do not exist, so the load cannot make the file, and the slot must
    // still be closed afterwards.
    image.FileStem = dir.file("missing/folder/x");
    image.FileTail = ".bin";
    EXPECT_THROW(image.LoadBaseImage(), Failure);
    EXPECT_FALSE(image.slot.isOpen());
}

TEST_F(WorkingImageTest, RescueCopyHasBlankBeforeTail) {
    name("GAME.SMC");
    // The rescue copy's path puts a blank between the stem and the tail: "GAME" + " " + ".SMC".
    EXPECT_EQ(image.rescueCopyPath(), dir.file("GAME .SMC"));
}

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// A working file loaded from a folder of its own.
struct LoadedFile {
    TempDir dir;
    WorkingImage image;
    // This initializer calls dir.file, which relies on dir being declared, and so constructed,
    // before path.
    std::string path = dir.file("GAME.SMC");
    explicit LoadedFile(const Bytes& original) {
        writeBytes(path, original);
        image.FileStem = dir.file("GAME");
        image.FileTail = ".SMC";
        // Each LoadedFile starts with the base image equal to original and the file holding it.
        image.LoadBaseImage();
    }
};

// The writes over the working file: a run's, and the base image's (Refresh,
// a saved hex edit, the close).
const struct {
    const char* name;
    void (*write)(WorkingImage& image);
    // This is what the file must hold after the write; both writers write five bytes, the same
    // length as the original.
    Bytes written;  // over the original {1, 2, 3, 4, 5}
} Writes[] = {
    {"a run's write",
     [](WorkingImage& image) {
         ByteImage copy({9, 9, 9, 9, 9});
         image.WriteWorkCopy(copy);
     },
     {9, 9, 9, 9, 9}},
    {"the base image written back", [](WorkingImage& image) { image.WriteBaseImage(); }, {1, 2, 3, 4, 5}},
};

// Bytes another program adds behind the working file while Kestrel has it.
void Append(const std::string& path, const Bytes& bytes) {
    // The temporary stream is closed at the end of this statement, so the appended bytes are on
    // disk before the next step of the test.
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Whether 3 bytes or 64 KiB are appended, or the file is cut to 2 bytes, both writes leave exactly
// the five loaded bytes: extra bytes are cut off and a short file is filled back out.
TEST_F(WorkingImageTest, EveryWriteOfTheWholeImageLeavesTheFileExactlyItsSize) {
    const Bytes original = {1, 2, 3, 4, 5};
    const struct {
        const char* what;
        void (*change)(const std::string& path);
    } changes[] = {
        {"left alone", [](const std::string&) {}},
        {"lengthened by 3 bytes", [](const std::string& path) { Append(path, {0xEE, 0xEE, 0xEE}); }},
        {"lengthened by 64 KiB", [](const std::string& path) { Append(path, Bytes(65536, 0xEE)); }},
        {"cut to 2 bytes", [](const std::string& path) { fs::resize_file(path, 2); }},
    };
    for (const auto& c : changes) {
        for (const auto& w : Writes) {
            const std::string at = std::string(c.what) + ", then " + w.name;
            LoadedFile loaded(original);
            c.change(loaded.path);
            w.write(loaded.image);
            EXPECT_EQ(readBytes(loaded.path), w.written) << at;
            EXPECT_EQ(loaded.image.heldFile.size(), 5) << at << ": the held file is the one cut";
            EXPECT_FALSE(loaded.image.slot.isOpen()) << at;
        }
    }
}

TEST_F(WorkingImageTest, TheClosesWriteLeavesALengthenedFileAsItIsAndFails) {
    const Bytes original = {1, 2, 3, 4, 5};
    const Bytes run = {9, 9, 9, 9, 9};
    const struct {
        const char* what;
        void (*change)(const std::string& path);
        bool lengthened;
    } changes[] = {
        {"left alone", [](const std::string&) {}, false},
        {"lengthened", [](const std::string& path) { Append(path, {0xEE}); }, true},
        {"cut short", [](const std::string& path) { fs::resize_file(path, 2); }, false},
        {"removed", [](const std::string& path) { fs::remove(path); }, false},
    };
    for (const auto& c : changes) {
        LoadedFile loaded(original);
        ByteImage copy(run);
        loaded.image.WriteWorkCopy(copy);
        c.change(loaded.path);
        const Bytes before = fs::exists(loaded.path) ? readBytes(loaded.path) : Bytes{};
        std::string failure;
        try {
            // With LongerFile::Keep, a file that has grown since the run's write is left as it is
            // and a Failure is thrown. The unchanged, cut-short and removed files are written with
            // the original.
            loaded.image.WriteBaseImage(WorkingImage::LongerFile::Keep);
        } catch (const Failure& f) {
            failure = f.description();
        }
        EXPECT_FALSE(loaded.image.slot.isOpen()) << c.what;
        if (c.lengthened) {
            EXPECT_EQ(failure, FileLengthenedDescription) << c.what;
            EXPECT_EQ(readBytes(loaded.path), before) << c.what << ": the appended bytes were cut";
            // A refused close leaves the file not holding the base image; in the other cases the
            // original was written, so it does.
            EXPECT_FALSE(loaded.image.workingFileHoldsBaseImage()) << c.what;
        } else {
            EXPECT_EQ(failure, "") << c.what;
            EXPECT_EQ(readBytes(loaded.path), original) << c.what;
            EXPECT_TRUE(loaded.image.workingFileHoldsBaseImage()) << c.what;
        }
    }
}

// A file must match the base image in length as well as in bytes: one byte appended behind {1, 2,
// 3, 4, 5} is enough to make it not hold it.
TEST_F(WorkingImageTest, AFileHoldingTheOriginalWithBytesAddedBehindItDoesNotHoldTheOriginal) {
    const Bytes original = {1, 2, 3, 4, 5};
    LoadedFile loaded(original);
    ASSERT_TRUE(loaded.image.workingFileHoldsBaseImage());
    Append(loaded.path, {0xEE});
    EXPECT_FALSE(loaded.image.workingFileHoldsBaseImage());
    loaded.image.WriteBaseImage();  // "Refresh" cuts it back
    EXPECT_TRUE(loaded.image.workingFileHoldsBaseImage());
}

// Before writing, each write checks that what stands at the path is still the file it holds. A
// link, a copy placed after a deletion, a rename over the path or a folder are all refused with
// FileReplacedDescription.
TEST_F(WorkingImageTest, APathSwappedUnderKestrelIsNeverWrittenThrough) {
    const Bytes original = {1, 2, 3, 4, 5};
    const Bytes other = {0xAA, 0xBB, 0xCC};
    // Each swap puts something else at path. The file "outside" holds other
    // bytes that must stay, unless the swap removed it: then nothing may
    // make it again.
    enum class AtPath { Link, OtherFile, Folder };
    const struct {
        const char* what;
        void (*swap)(const std::string& path, const std::string& outside);
        AtPath atPath;
        bool outsideGone;
    } swaps[] = {
        {"a link to another file",
         [](const std::string& path, const std::string& outside) {
             fs::remove(path);
             fs::create_symlink(outside, path);
         },
         AtPath::Link, false},
        {"a dangling link",
         [](const std::string& path, const std::string& outside) {
             fs::remove(outside);
             fs::remove(path);
             fs::create_symlink(outside, path);
         },
         AtPath::Link, true},
        {"another file after a deletion",
         [](const std::string& path, const std::string& outside) {
             fs::remove(path);
             fs::copy_file(outside, path);
         },
         AtPath::OtherFile, false},
        {"a file another program saved by rename",
         [](const std::string& path, const std::string& outside) {
             // A save by rename puts a new file at the path while keeping the name, so only the
             // file's identity tells it apart from the held one.
             fs::copy_file(outside, path + ".tmp");
             fs::rename(path + ".tmp", path);
         },
         AtPath::OtherFile, false},
        {"a folder",
         [](const std::string& path, const std::string&) {
             fs::remove(path);
             fs::create_directory(path);
         },
         AtPath::Folder, false},
    };
    for (const auto& s : swaps) {
        for (const auto& w : Writes) {
            const std::string at = std::string(s.what) + ", then " + w.name;
            LoadedFile loaded(original);
            const std::string outside = loaded.dir.file("outside.bin");
            writeBytes(outside, other);
            s.swap(loaded.path, outside);
            try {
                w.write(loaded.image);
                ADD_FAILURE() << at << ": written through";
            } catch (const Failure& f) {
                EXPECT_EQ(f.description(), FileReplacedDescription) << at;
                EXPECT_NE(f.code(), Failure::FileAlreadyOpen) << at;
            }
            // A refused write also marks the held file as not holding the base image.
            EXPECT_FALSE(loaded.image.heldFileHoldsBaseImage) << at;
            EXPECT_FALSE(loaded.image.slot.isOpen()) << at;
            if (s.outsideGone) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << at << ": created through the link";
            } else {
                EXPECT_EQ(readBytes(outside), other) << at;
            }
            switch (s.atPath) {
            case AtPath::Link: EXPECT_TRUE(fs::is_symlink(loaded.path)) << at; break;
            case AtPath::OtherFile: EXPECT_EQ(readBytes(loaded.path), other) << at; break;
            // The folder stays empty, so nothing was written inside it.
            case AtPath::Folder: EXPECT_TRUE(fs::is_empty(loaded.path)) << at; break;
            }
        }
    }
}

TEST_F(WorkingImageTest, ADeletedFileIsMadeAnewAndHeldFromThenOn) {
    const Bytes original = {1, 2, 3, 4, 5};
    for (const auto& w : Writes) {
        LoadedFile loaded(original);
        fs::remove(loaded.path);

        // The slot's rule comes first: a busy slot is "file already open",
        // and nothing is made.
        loaded.image.slot.open(loaded.dir.file("busy"));
        try {
            w.write(loaded.image);
            ADD_FAILURE() << w.name << ": a second open of the busy slot";
        } catch (const Failure& f) {
            EXPECT_EQ(f.code(), Failure::FileAlreadyOpen) << w.name;
        }
        loaded.image.slot.close();
        EXPECT_FALSE(fs::exists(loaded.path)) << w.name;

        // With the slot free, the write makes a regular file of the loaded length, and that new
        // file becomes the held one.
        w.write(loaded.image);
        EXPECT_EQ(fs::symlink_status(loaded.path).type(), fs::file_type::regular) << w.name;
        EXPECT_EQ(readBytes(loaded.path).size(), original.size()) << w.name;

        // The new file is the held one: changed in place it is written, put
        // aside for another it is not.
        writeBytes(loaded.path, {7, 7, 7, 7, 7});
        // writeBytes truncates and rewrites the same file rather than replacing it, so the
        // write-back still counts it as held and restores the original.
        loaded.image.WriteBaseImage();
        EXPECT_EQ(readBytes(loaded.path), original) << w.name;
        EXPECT_TRUE(loaded.image.heldFileHoldsBaseImage) << w.name;
        fs::rename(loaded.path, loaded.dir.file("aside.bin"));
        writeBytes(loaded.path, {6, 6});
        // The file renamed aside is no longer the one at the path, so the write is refused and {6,
        // 6} stays.
        EXPECT_THROW(w.write(loaded.image), Failure) << w.name;
        EXPECT_EQ(readBytes(loaded.path), (Bytes{6, 6})) << w.name;
    }
}

// A chosen path that is a link is followed to its target: the run's bytes land in the target and
// the link itself stays a link.
TEST_F(WorkingImageTest, AChosenLinkIsWrittenThroughWhileItLeadsToTheLoadedFile) {
    TempDir roms;
    const std::string target = roms.file("game.bin");
    writeBytes(target, {1, 2, 3});
    fs::create_symlink(target, dir.file("GAME.SMC"));
    name("GAME.SMC");
    image.LoadBaseImage();
    ByteImage copy({4, 5, 6});
    image.WriteWorkCopy(copy);
    EXPECT_EQ(readBytes(target), (Bytes{4, 5, 6}));
    EXPECT_TRUE(fs::is_symlink(dir.file("GAME.SMC")));

    // The link's file replaced by another: the link now leads elsewhere.
    fs::rename(target, roms.file("aside.bin"));
    writeBytes(target, {8, 8, 8});
    // The link now leads to a different file than the one loaded, so the write-back is refused.
    // Neither the new target nor the renamed file, which still holds the run's {4, 5, 6}, is
    // changed.
    EXPECT_THROW(image.WriteBaseImage(), Failure);
    EXPECT_EQ(readBytes(target), (Bytes{8, 8, 8}));
    EXPECT_EQ(readBytes(roms.file("aside.bin")), (Bytes{4, 5, 6}));
}

TEST_F(WorkingImageTest, WhetherTheFileHoldsTheBaseImageFollowsEveryTransfer) {
    // A write under the file size limit (in a child process) stops half-way,
    // as on a full disk.
    const Bytes original(4096, 0x11);
    // Refills from the base image and changes only the last byte (address 4096), so the file then
    // differs from the base image by one byte.
    const auto run = [](WorkingImage& image) {
        ByteImage& copy = image.RefillWorkCopy();
        copy(4096) = 0x33;
        image.WriteWorkCopy(copy);
    };
    const auto halfWay = [](const std::function<void()>& write) {
        // The comment above describes the effect: while this limit is in scope, a 4096-byte write
        // stops after 2048 bytes.
        const FileSizeLimit limit(2048);
        write();
    };
    const struct {
        const char* what;
        std::function<void(WorkingImage&)> steps;
        const char* outcome;
    } cases[] = {
        {"the load", [](WorkingImage&) {}, "holds"},
        {"a run", run, "does not hold"},
        {"a run, then the base image written back",
         [&](WorkingImage& image) {
             run(image);
             image.WriteBaseImage();
         },
         "holds"},
        {"a run, then its bytes adopted",
         [&](WorkingImage& image) {
             run(image);
             // Adopting the run's bytes as the base image makes the file and the image agree
             // again.
             image.ReloadBaseImage();
         },
         "holds"},
        {"a change of the base image, not yet written",
         [](WorkingImage& image) { image.ChangeBaseImage([](ByteImage& rom) { rom(1) = 0x22; }); },
         "does not hold"},
        {"a run whose write fails half-way",
         [&](WorkingImage& image) { halfWay([&] { run(image); }); },
         "failed, does not hold"},
        {"a run, then a write-back that fails half-way",
         [&](WorkingImage& image) {
             run(image);
             halfWay([&] { image.WriteBaseImage(); });
         },
         "failed, does not hold"},
        {"no run, then a write-back that fails half-way (the bytes it wrote were there already)",
         [&](WorkingImage& image) { halfWay([&] { image.WriteBaseImage(); }); },
         "failed, holds"},
    };
    for (const auto& c : cases) {
        // Each case runs in a child process so that the size limit never applies to the test
        // process; the child reports its outcome as text.
        const std::string outcome = RunInChildProcess([&]() -> std::string {
            LoadedFile loaded(original);
            std::string failed;
            try {
                c.steps(loaded.image);
            } catch (const Failure&) {
                failed = "failed, ";
            }
            return failed + (loaded.image.heldFileHoldsBaseImage ? "holds" : "does not hold");
        });
        EXPECT_EQ(outcome, c.outcome) << c.what;
    }
}

}  // namespace
}  // namespace kestrel
