/*
 * Checks Trap, which runs a named handler body and decides what a failure does. A "file already
 * open" failure in the first pass closes the image's slot and runs the body once more. Any other
 * failure, or one in the repeat pass, writes a rescue copy of the base image, shows one message
 * naming a handler and ends the process through the recording platform. When traps nest, a called
 * handler's first-pass failure is reported under its own name, while a repeat-pass one goes to its
 * caller. Handlers started from processPendingEvents count as started by an event.
 */
#include "Trap.h"

#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

#include "ChildProcess.h"
#include "RecordingPlatform.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// Failures thrown by the bodies; alreadyOpen is the one that earns a repeat pass.
const Failure overflowFailure = Failure::overflow();
const Failure alreadyOpen = Failure::fileAlreadyOpen();

// A process of its own, for the cases of a table.
struct Process {
    RecordingPlatform platform;
    Session session{platform};
    Trap trap{session};
};

class TrapTest : public ::testing::Test {
protected:
    TempDir dir;
    RecordingPlatform platform;
    Session session{platform};
    Trap trap{session};

    // Names GAME.SMC in the test folder and loads it as the base image.
    void loadGame(const std::vector<std::uint8_t>& bytes) {
        // The bytes go on disk first, since LoadBaseImage reads the working file named by stem and
        // tail.
        writeBytes(dir.file("GAME.SMC"), bytes);
        session.image.FileStem = dir.file("GAME");
        session.image.FileTail = ".SMC";
        session.image.LoadBaseImage();
    }
    // The rescue copy's name beside the file: stem, a space, then the tail.
    std::string rescuePath() const { return dir.file("GAME .SMC"); }

    void expectOneMessage(const std::string& text, const std::string& title, MessageIcon icon) {
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, text);
        EXPECT_EQ(platform.messages[0].title, title);
        EXPECT_EQ(platform.messages[0].icon, icon);
        // Every reported failure also ends the process with a nonzero exit code.
        EXPECT_TRUE(platform.ended);
        EXPECT_NE(platform.exitCode, 0);
    }
};

TEST_F(TrapTest, FileAlreadyOpenClosesTheSlotAndRunsTheBodyOnceMore) {
    int passes = 0;
    bool slotOpenOnRepeat = true;
    trap("HexEditorCommand1_Click", [&] {
        if (++passes == 1) {
            // Opening the same path twice in the slot throws the file-already-open failure.
            session.image.slot.open(dir.file("busy"));
            session.image.slot.open(dir.file("busy"));  // the real code-55 failure
        }
        // Pass one throws before reaching this line, so the value comes from the repeat pass and
        // shows that the slot was closed between passes.
        slotOpenOnRepeat = session.image.slot.isOpen();
    });
    EXPECT_EQ(passes, 2);
    EXPECT_FALSE(slotOpenOnRepeat);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(platform.ended);
}

TEST_F(TrapTest, FailureInTheRepeatPassOfAHandlerAnEventStartedIsReportedUnderItsName) {
    // No third pass, not even for a second "file already open".
    const Failure second[] = {overflowFailure, alreadyOpen};
    for (const Failure& failure : second) {
        // A fresh Process for each case: the first report ends the platform, and no later handler
        // would run.
        Process p;
        int passes = 0;
        p.trap("mnuCorrupt_Click", [&] {
            // Pass one earns the repeat; whatever pass two throws is reported under this handler,
            // which runs here as if an event had started it.
            if (++passes == 1) throw alreadyOpen;
            throw failure;
        });
        EXPECT_EQ(passes, 2) << failure.description();
        ASSERT_EQ(p.platform.messages.size(), 1u) << failure.description();
        // The text is the failure's description and the handler's name, a blank line, then what
        // the working file now holds.
        EXPECT_EQ(p.platform.messages[0].text, "A \"" + failure.description() +
                                                 "\" error has occured in \"mnuCorrupt_Click\".\r\n\r\n"
                                                 "Kestrel has repaired your file successfully.");
        EXPECT_TRUE(p.platform.ended);
    }
}

TEST_F(TrapTest, FailureInTheRepeatPassOfACalledHandlerGoesToTheCaller) {
    int innerPasses = 0;
    bool outerWentOn = false;
    trap("Form_Load", [&] {
        // A trap run inside another trap's body is a called handler.
        trap("mnuPatterns_Click", [&] {
            if (++innerPasses == 1) throw alreadyOpen;
            throw overflowFailure;
        });
        outerWentOn = true;
    });
    EXPECT_EQ(innerPasses, 2);
    // The repeat-pass failure leaves the called handler and unwinds the caller's body, and the
    // message names the caller.
    EXPECT_FALSE(outerWentOn);
    expectOneMessage("A \"Overflow\" error has occured in \"Form_Load\".\r\n\r\n"
                     "Kestrel has repaired your file successfully.",
                     "Small Oops!", MessageIcon::Warning);
}

TEST_F(TrapTest, SecondFileAlreadyOpenInACalledHandlerRepeatsTheCaller) {
    int innerPasses = 0;
    int outerPasses = 0;
    trap("Form_Load", [&] {
        ++outerPasses;
        trap("mnuCorruptOptions_Click", [&] {
            // Trace: the first inner pass throws and repeats; the second throws again and goes to
            // Form_Load as file already open, which repeats the caller. Its second pass starts the
            // inner handler anew at innerPasses 3, which does not throw.
            if (++innerPasses <= 2) throw alreadyOpen;
        });
    });
    EXPECT_EQ(outerPasses, 2);
    EXPECT_EQ(innerPasses, 3);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(platform.ended);
}

TEST_F(TrapTest, CalledTrappedHandlerReportsUnderItsOwnNameAndNothingRunsAfterwards) {
    int innerPasses = 0;
    bool outerWentOn = false;
    trap("File1_DblClick", [&] {
        trap("Command1_Click", [&] {
            ++innerPasses;
            // A first-pass failure other than file already open gets no repeat and is reported
            // under the called handler's own name.
            throw overflowFailure;
        });
        outerWentOn = true;
    });
    EXPECT_EQ(innerPasses, 1);
    EXPECT_FALSE(outerWentOn);
    expectOneMessage("A \"Overflow\" error has occured in \"Command1_Click\".\r\n\r\n"
                     "Kestrel has repaired your file successfully.",
                     "Small Oops!", MessageIcon::Warning);

    // The process has ended: no later handler runs, trapped or not.
    bool ranLater = false;
    // After the end, neither a trapped nor an untrapped body runs.
    trap("Text3_Change", [&] { ranLater = true; });
    trap.untrapped("FScroll2_Change", [&] { ranLater = true; });
    EXPECT_FALSE(ranLater);
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(TrapTest, FailureWritesTheRescueCopyEqualToTheBaseImageAndLeavesTheWorkingFileAsItWas) {
    std::vector<std::uint8_t> original(300);
    for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<std::uint8_t>(i * 7);
    loadGame(original);
    // The message tells the user the file is repaired: by then it must be.
    std::vector<std::uint8_t> rescueWhenTold;
    // Called when a message is shown; it keeps what the rescue copy holds at that moment, so the
    // copy must be written before the message.
    platform.onMessage = [&] {
        if (std::filesystem::exists(rescuePath())) rescueWhenTold = readBytes(rescuePath());
    };

    trap("CorruptCommand1_Click", [&] {
        ByteImage copy = session.image.RomImage;
        // ByteImage counts from 1: copy(1) is byte 0, as corrupted[0] below confirms.
        copy(1) = 0xEE;
        session.image.WriteWorkCopy(copy);
        // Leaves the slot open; the trap must close it, as checked after it returns.
        session.image.slot.open(session.image.workingFilePath());  // left open by the failing step
        throw overflowFailure;
    });

    // The rescue copy holds the base image, not the changed copy written to the working file.
    EXPECT_EQ(readBytes(rescuePath()), original);
    EXPECT_EQ(rescueWhenTold, original);
    std::vector<std::uint8_t> corrupted = original;
    corrupted[0] = 0xEE;
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), corrupted);  // no close handling restores it
    EXPECT_FALSE(session.image.slot.isOpen());
    expectOneMessage("A \"Overflow\" error has occured in \"CorruptCommand1_Click\".\r\n\r\n"
                     "The file \"" + dir.file("GAME.SMC") + "\" still holds other bytes; the original is saved as \"" +
                         rescuePath() + "\".",
                     "Small Oops!", MessageIcon::Warning);
}

TEST_F(TrapTest, TheLastLineSaysRepairedOnlyWhileTheWorkingFileHoldsTheOriginal) {
    // Each case runs in a child process, where a file size limit can stop a
    // write half-way as a full disk would.
    const std::vector<std::uint8_t> original(4096, 0x5A);
    // A run refills the work copy from the base image, sets byte 0 to 0xEE and writes the copy to
    // the working file.
    const auto run = [](WorkingImage& image) {
        ByteImage& copy = image.RefillWorkCopy();
        copy(1) = 0xEE;
        image.WriteWorkCopy(copy);
    };
    // Writes under a 2048-byte file size limit, so a 4096-byte write stops half-way; the limit
    // object lives only for this call.
    const auto halfWay = [](const std::function<void()>& write) {
        const testing::FileSizeLimit limit(2048);
        write();
    };
    std::vector<std::uint8_t> edited = original;
    edited[1] = 0x01;
    // The last line says repaired only when the working file is left holding the original;
    // otherwise it names the file and the copy.
    const std::string repaired = "Kestrel has repaired your file successfully.";
    const std::string otherBytes = "The file \"" + dir.file("GAME.SMC") +
                                   "\" still holds other bytes; the original is saved as \"" + rescuePath() + "\".";
    const struct {
        const char* what;
        std::function<void(WorkingImage&)> steps;  // a failure ends them
        std::string description;
        std::string lastLines;
        std::vector<std::uint8_t> rescued = {};  // the base image at the failure; the original when empty
    } cases[] = {
        {"a failure before any write", [](WorkingImage&) { throw overflowFailure; }, "Overflow", repaired},
        {"a failure after a run",
         [&](WorkingImage& image) {
             run(image);
             throw overflowFailure;
         },
         "Overflow", otherBytes},
        {"a run's write that fails half-way", [&](WorkingImage& image) { halfWay([&] { run(image); }); },
         "File too large", otherBytes},
        {"a failure after a run and a Refresh",
         [&](WorkingImage& image) {
             run(image);
             // Writing the base image puts the original back over the run's change, so the file
             // counts as repaired again.
             image.WriteBaseImage();
             throw overflowFailure;
         },
         "Overflow", repaired},
        {"a close after a run that fails half-way",
         [&](WorkingImage& image) {
             run(image);
             // A close writes the base image back; cut off half-way, the file does not hold the
             // original.
             halfWay([&] { image.WriteBaseImage(); });
         },
         "File too large", otherBytes},
        {"a saved hex edit whose write fails half-way",
         [&](WorkingImage& image) {
             // The edit changes byte 1 of the base image, so the rescue copy holds the edited
             // image, not the file's original.
             image.ChangeBaseImage([](ByteImage& rom) { rom(2) = 0x01; });
             halfWay([&] { image.WriteBaseImage(); });
         },
         "File too large", otherBytes, edited},
        {"the file replaced by a folder, then the close",
         [&](WorkingImage& image) {
             fs::remove(image.workingFilePath());
             fs::create_directory(image.workingFilePath());
             // The close finds a folder where the file was and fails with FileReplacedDescription.
             image.WriteBaseImage();
         },
         FileReplacedDescription, otherBytes},
        {"the file deleted, made anew by Refresh, then a failure",
         [&](WorkingImage& image) {
             run(image);
             fs::remove(image.workingFilePath());
             // Refresh makes the deleted file anew from the base image, so it holds the original
             // before the failure.
             image.WriteBaseImage();
             throw overflowFailure;
         },
         "Overflow", repaired},
    };
    for (const auto& c : cases) {
        // remove_all, since one case leaves a folder at the working file's path.
        fs::remove_all(dir.file("GAME.SMC"));
        fs::remove(rescuePath());
        // The child's result comes back as text: the one message's title and text, or the count
        // when there is not exactly one message.
        const std::string shown = testing::RunInChildProcess([&]() -> std::string {
            Process p;
            writeBytes(dir.file("GAME.SMC"), original);
            p.session.image.FileStem = dir.file("GAME");
            p.session.image.FileTail = ".SMC";
            p.session.image.LoadBaseImage();
            p.trap("mnuCorrupt_Click", [&] { c.steps(p.session.image); });
            if (p.platform.messages.size() != 1) return "messages: " + std::to_string(p.platform.messages.size());
            return p.platform.messages[0].title + " | " + p.platform.messages[0].text;
        });
        EXPECT_EQ(shown, "Small Oops! | A \"" + c.description + "\" error has occured in \"mnuCorrupt_Click\".\r\n\r\n" +
                             c.lastLines)
            << c.what;
        // With rescued empty, the copy must equal the original written to disk.
        EXPECT_EQ(readBytes(rescuePath()), c.rescued.empty() ? original : c.rescued) << c.what;
    }
}

TEST_F(TrapTest, WhatStandsUnderTheRescueNameStaysAndTheMessageNamesTheCopyWritten) {
    loadGame({1, 2, 3});
    writeBytes(rescuePath(), std::vector<std::uint8_t>(50, 0xAA));  // an earlier rescue copy, or the user's file
    trap("Form_Unload", [&] { throw overflowFailure; });
    // What stood under the rescue name is untouched; the copy takes the next free name, "GAME
    // (2).SMC".
    EXPECT_EQ(readBytes(rescuePath()), std::vector<std::uint8_t>(50, 0xAA));
    EXPECT_EQ(readBytes(dir.file("GAME (2).SMC")), (std::vector<std::uint8_t>{1, 2, 3}));
    // With the file repaired but the copy under another name, a last line names the copy.
    expectOneMessage("A \"Overflow\" error has occured in \"Form_Unload\".\r\n\r\n"
                     "Kestrel has repaired your file successfully.\r\n"
                     "The original is saved as \"" + dir.file("GAME (2).SMC") + "\".",
                     "Small Oops!", MessageIcon::Warning);
}

TEST_F(TrapTest, ACopyThatCannotGoBesideTheFileGoesToTheStateFolderAndTheMessageSaysSo) {
    testing::ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", dir.file("state"));
    environment.set("HOME", dir.file("home"));
    session.image.FileStem = dir.file("unplugged/GAME");  // the working file's folder has gone
    session.image.FileTail = ".SMC";
    // The image is set directly, with nothing loaded from disk.
    session.image.RomImage = ByteImage({4, 5, 6});
    trap("CorruptCommand1_Click", [&] { throw Failure(Failure::FileError, "No such file or directory"); });

    // The copy went to Kestrel's folder under XDG_STATE_HOME, with the same name it would have had
    // beside the file.
    const std::string kept = dir.file("state") + "/Kestrel/GAME .SMC";
    EXPECT_EQ(readBytes(kept), (std::vector<std::uint8_t>{4, 5, 6}));
    // The file is gone with its folder: it does not hold the original.
    expectOneMessage("A \"No such file or directory\" error has occured in \"CorruptCommand1_Click\".\r\n\r\n"
                     "The file \"" + dir.file("unplugged/GAME.SMC") +
                         "\" still holds other bytes; the original is saved as \"" + kept + "\".",
                     "Small Oops!", MessageIcon::Warning);
}

TEST_F(TrapTest, RescueCopyThatCannotBeWrittenAnywhereGivesBigOopsWithTheFailureBesideTheFile) {
    // Neither Kestrel's state folder nor the home folder can take it either.
    writeBytes(dir.file("plain"), {0});
    testing::ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", dir.file("plain") + "/state");
    environment.set("HOME", dir.file("plain") + "/home");
    const struct {
        const char* fault;
        std::string stem;
        const char* description;
    } cases[] = {
        {"a path through a missing folder", dir.file("missing/GAME"), "No such file or directory"},
        {"a file where the folder should be", dir.file("plain/GAME"), "Not a directory"},
    };
    for (const auto& c : cases) {
        Process p;
        p.session.image.FileStem = c.stem;
        p.session.image.FileTail = ".SMC";
        p.session.image.RomImage = ByteImage({9, 8, 7});
        // The handler throws Overflow, yet the message carries the failure met beside the working
        // file when the copy could not be written.
        p.trap("RangeCommand1_Click", [&] { throw overflowFailure; });

        ASSERT_EQ(p.platform.messages.size(), 1u) << c.fault;
        EXPECT_EQ(p.platform.messages[0].text, std::string("A \"") + c.description +
                                                 "\" error has occured in \"RangeCommand1_Click\".\r\n\r\n"
                                                 "Kestrel may have failed to repair your file.")
            << c.fault;
        // Without a rescue copy, the title, the icon and the last line all take their critical
        // form.
        EXPECT_EQ(p.platform.messages[0].title, "Big Oops!");
        EXPECT_EQ(p.platform.messages[0].icon, MessageIcon::Critical);
        EXPECT_TRUE(p.platform.ended) << c.fault;
        // The slot is closed on this path too.
        EXPECT_FALSE(p.session.image.slot.isOpen());
    }
    // No copy was written anywhere: only the plain file remains.
    EXPECT_EQ(testing::FilesBelow(dir.path()), std::set<std::string>{dir.file("plain")});
}

TEST_F(TrapTest, FailureBeforeAnyImageWasLoadedWritesNoRescueCopyButStillReportsAndEnds) {
    const struct {
        const char* when;
        std::string stem;
        std::string tail;
    } cases[] = {
        {"before a file was chosen", "", ""},
        {"after the choice, before the load", dir.file("GAME"), ".SMC"},
    };
    const testing::CurrentDirectory workIn(dir.path());  // where a rescue copy named " " would land
    for (const auto& c : cases) {
        Process p;
        p.session.image.FileStem = c.stem;
        p.session.image.FileTail = c.tail;
        p.trap("Main", [&] { throw Failure(Failure::FileError, "Path not found"); });
        // No rescue copy, named " " or otherwise, appeared in the folder.
        EXPECT_TRUE(fs::is_empty(dir.path())) << c.when;
        ASSERT_EQ(p.platform.messages.size(), 1u) << c.when;
        EXPECT_EQ(p.platform.messages[0].text,
                  "A \"Path not found\" error has occured in \"Main\".\r\n\r\n"
                  "Kestrel has repaired your file successfully.");
        EXPECT_EQ(p.platform.messages[0].title, "Small Oops!");
        EXPECT_TRUE(p.platform.ended) << c.when;
    }
}

TEST_F(TrapTest, ExceptionsThatAreNotFailuresAreReportedWithTheirDescription) {
    const struct {
        std::function<void()> fail;
        const char* description;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "Out of memory"},
        {[] { throw std::length_error("vector too long"); }, "vector too long"},
        {[] { throw 42; }, "Unknown failure"},
    };
    for (const auto& c : cases) {
        Process p;
        p.trap("StoredList1_Click", c.fail);
        ASSERT_EQ(p.platform.messages.size(), 1u) << c.description;
        EXPECT_EQ(p.platform.messages[0].text, std::string("A \"") + c.description +
                                                 "\" error has occured in \"StoredList1_Click\".\r\n\r\n"
                                                 "Kestrel has repaired your file successfully.");
        EXPECT_TRUE(p.platform.ended);
    }
}

TEST_F(TrapTest, UntrappedHandlerFailsForItsCallerOrUnderItsOwnNameWithoutARepeat) {
    int passes = 0;
    // An untrapped body is not repeated for file already open; run on its own, its failure is
    // reported under its own name.
    trap.untrapped("FScroll2_Change", [&] {
        ++passes;
        throw alreadyOpen;
    });
    EXPECT_EQ(passes, 1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "A \"File already open\" error has occured in \"FScroll2_Change\".\r\n\r\n"
              "Kestrel has repaired your file successfully.");

    Process caller;
    caller.trap("CorruptCommand1_Click", [&] {
        // Called from a trapped handler, an untrapped one's failure is reported under the caller's
        // name.
        caller.trap.untrapped("FScroll1_MouseMove", [&] { throw overflowFailure; });
    });
    ASSERT_EQ(caller.platform.messages.size(), 1u);
    EXPECT_EQ(caller.platform.messages[0].text,
              "A \"Overflow\" error has occured in \"CorruptCommand1_Click\".\r\n\r\n"
              "Kestrel has repaired your file successfully.");
}

TEST_F(TrapTest, EndingInsideACalledHandlerStopsEveryHandlerWithoutAMessage) {
    bool outerWentOn = false;
    trap("File1_DblClick", [&] {
        // EndProcess with code 0 ends the process without a message, and the caller's body stops
        // too.
        trap("Command1_Click", [&] { EndProcess(session, 0); });
        outerWentOn = true;
    });
    EXPECT_FALSE(outerWentOn);
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(platform.exitCode, 0);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(TrapTest, HandlerStartedWhilePendingEventsRunIsStartedByAnEvent) {
    int postedPasses = 0;
    bool callerWentOn = false;
    trap("CorruptCommand1_Click", [&] {
        // A queued call, which runs only once pending events are processed.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                trap("Text3_Change", [&] {
                    if (++postedPasses == 1) throw alreadyOpen;
                    throw overflowFailure;
                });
            },
            Qt::QueuedConnection);
        // Running pending events starts Text3_Change as an event would, so its repeat-pass failure
        // is reported under its own name and the caller goes no further.
        trap.processPendingEvents();
        callerWentOn = true;
    });
    EXPECT_EQ(postedPasses, 2);
    EXPECT_FALSE(callerWentOn);
    expectOneMessage("A \"Overflow\" error has occured in \"Text3_Change\".\r\n\r\n"
                     "Kestrel has repaired your file successfully.",
                     "Small Oops!", MessageIcon::Warning);
}

}  // namespace
}  // namespace kestrel
