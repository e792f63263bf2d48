// Narrow down in the Workbench: each step leaves exactly the tried half's
// changes in the working file and plays it, the answers lead to the change an
// effect comes from, Undo and Stop, the seed repeats a narrowing, and a write
// over the file by anything else ends it.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AddressText.h"
#include "ChangeNarrowing.h"
#include "CorruptionLibrary.h"
#include "ImageSha256.h"
#include "LibraryPanel.h"
#include "MainWindowFixture.h"
#include "NarrowingLog.h"
#include "NarrowingPanel.h"
#include "PatchExchangeBar.h"
#include "StateFolder.h"
#include "WholeFileSearch.h"
#include "WorkbenchWindow.h"

namespace kestrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// 256 bytes: the whole-file search's 41 41 41 at 10, and zeros.
Bytes Base() {
    // Only the first 32 bytes come from the search input and the rest stay zero, so each of the 64
    // changed addresses, all at 64 or above, starts at zero in the base.
    Bytes base(256, 0);
    std::copy_n(WholeFileSearchInput().begin(), 32, base.begin());
    return base;
}

// The addresses of 64 changes: every other byte from 64 up.
std::vector<std::uint32_t> ChangedAddresses() {
    std::vector<std::uint32_t> addresses;
    // Steps of two from 64 up to 190 give (192 - 64) / 2 = 64 addresses, so six halvings leave
    // exactly one: 64, 32, 16, 8, 4, 2, 1.
    for (std::uint32_t address = 64; address < 192; address += 2) addresses.push_back(address);
    return addresses;
}

// Each changed byte gets a value of its own, from 0x80 + 32 = 0xA0 at address 64 to 0x80 + 95 =
// 0xDF at 190, never zero, so every change shows against the zeroed base.
std::uint8_t NewValue(std::uint32_t address) { return static_cast<std::uint8_t>(0x80 + address / 2); }

// Builds what the file should hold when exactly these addresses are changed; every address must be
// below 256, the base's size, since operator[] does no bounds check.
Bytes WithChangesAt(std::span<const std::uint32_t> addresses) {
    Bytes image = Base();
    for (std::uint32_t address : addresses) image[address] = NewValue(address);
    return image;
}

// Fixture for the narrowing tests: each test opens the main window on the 256-byte Base() image,
// opens the Workbench with F2 and drives the narrowing panel mostly through its buttons and
// fields.
class WorkbenchNarrowingTest : public MainWindowFixture {
protected:
    // Clearing the kept corruptions and the log before each test means the log line counts and the
    // single kept corruption checked below come from that test alone.
    void SetUp() override {
        std::filesystem::remove_all(CorruptionsFolderPath(StateFolderPath()));
        std::filesystem::remove_all(narrowingLogPath());
    }

    static std::string narrowingLogPath() { return StateFolderPath() + "/" + NarrowingLogName; }
    // The log's lines without their time.
    static std::vector<std::string> narrowingLogSteps() {
        std::vector<std::string> steps;
        std::ifstream in(narrowingLogPath());
        // Keeps what follows the first tab; a line with no tab gets npos back, and npos + 1 wraps
        // to 0, so it is kept whole. Example: "T\tsha256=...\tseed=99\tstart\t64 changes left"
        // becomes "sha256=...\tseed=99\tstart\t64 changes left".
        for (std::string line; std::getline(in, line);) steps.push_back(line.substr(line.find('\t') + 1));
        return steps;
    }

    // The window on Base(), with the 64 changes written the Workbench's way.
    WorkbenchWindow& openOnSixtyFourChanges() {
        openWindow(Base());
        WorkbenchWindow& workbench = openWorkbench();
        mainWindow->trap("Test_Write", [&] { workbench.writeWorkingFile(WithChangesAt(ChangedAddresses())); });
        return workbench;
    }
    WorkbenchWindow& openWorkbench() {
        QTest::keyClick(mainWindow.get(), Qt::Key_F2);
        // EXPECT rather than ASSERT, because ASSERT_* only compiles in functions returning void
        // and this one returns a reference.
        EXPECT_NE(mainWindow->workbench(), nullptr);
        return *mainWindow->workbench();
    }
    NarrowingPanel& panel() { return *mainWindow->workbench()->narrowingPanel; }
    const ChangeNarrowing& narrowing() {
        EXPECT_NE(panel().narrowing(), nullptr);
        return *panel().narrowing();
    }
    // An empty seed has a fresh one drawn. Going through click() means a disabled button starts
    // nothing.
    void start(const QString& seed = {}) {
        panel().seedField->setText(seed);
        panel().narrowDownButton->click();
    }
    // Yes when the tried half holds the noticed change.
    void answerFor(std::uint32_t noticed) {
        const auto tried = narrowing().tried();
        (std::find(tried.begin(), tried.end(), noticed) != tried.end() ? panel().yesButton : panel().noButton)->click();
    }
    std::string script(const std::string& name, const std::string& body) {
        const std::string path = dir.file(name);
        // The script takes the file path as $1; owner_all makes it executable so the play command
        // can run it.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
};

struct NarrowingCase {
    // The address of the one change the simulated user notices; it must be one of
    // ChangedAddresses() for six answers to lead to it.
    std::uint32_t noticed;
    QString seed;  // empty: drawn fresh
};

class NarrowsSixtyFourChanges : public WorkbenchNarrowingTest, public ::testing::WithParamInterface<NarrowingCase> {};

TEST_P(NarrowsSixtyFourChanges, ToTheNoticedOneInSixAnswersWithTheFileHoldingEachTriedHalfAsPlayed) {
    WorkbenchWindow& workbench = openOnSixtyFourChanges();
    const std::string seen = dir.file("seen");
    // The play command gets " %f" after the script path. Each play appends the 64-hex-digit
    // SHA-256 of the file it gets to seen, one line per play, which is how the test learns what
    // was played.
    workbench.playCommandField->setText(
        QString::fromStdString(script("emu", "sha256sum \"$1\" | cut -c1-64 >> '" + seen + "'") + " %f"));
    start(GetParam().seed);
    ASSERT_EQ(narrowing().state(), ChangeNarrowing::State::Trying);
    if (!GetParam().seed.isEmpty()) {
        // A seed typed in is kept as typed; the status then names it, with 64 changes and six
        // steps, since 2^6 = 64.
        EXPECT_EQ(QString::number(narrowing().seed()), GetParam().seed);
    }
    EXPECT_TRUE(panel().narrowingStatusLabel->text().contains(
        QStringLiteral("Seed %1. 64 changes left, 6 steps expected").arg(narrowing().seed())))
        << panel().narrowingStatusLabel->text().toStdString();

    // The same seed and answers draw the same halves.
    ChangeNarrowing repeated(ChangedAddresses(), narrowing().seed());
    // Each answer keeps the half it points to, so after n answers 64 >> n changes remain: 64, 32,
    // 16, 8, 4, 2, then the found one.
    for (int answers = 0; answers < 6; ++answers) {
        SCOPED_TRACE(answers);
        ASSERT_EQ(narrowing().state(), ChangeNarrowing::State::Trying);
        // Copied so the comparisons and the expected answer below use this step's half, before the
        // click moves the narrowing on.
        const std::vector<std::uint32_t> tried(narrowing().tried().begin(), narrowing().tried().end());
        EXPECT_EQ(tried, std::vector<std::uint32_t>(repeated.tried().begin(), repeated.tried().end()));
        EXPECT_EQ(fileBytes(), WithChangesAt(tried));
        EXPECT_EQ(narrowing().stepsExpected(), 6 - answers);
        // The last question says "1 step", singular. An earlier one, for example after 2 answers,
        // reads "16 changes left, 4 steps expected;".
        const QString expected = answers == 5 ? QStringLiteral("2 changes left, 1 step expected;")
                                              : QStringLiteral("%1 changes left, %2 steps expected;")
                                                    .arg(64 >> answers)
                                                    .arg(6 - answers);
        EXPECT_TRUE(panel().narrowingStatusLabel->text().contains(expected))
            << panel().narrowingStatusLabel->text().toStdString();
        // Each tried half is played as the file then holds it.
        const Bytes held = fileBytes();
        // The play runs outside the test, so this polls seen until it holds one line per step so
        // far and the newest hash matches the bytes written for this half.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            std::ifstream in(seen);
            std::string line, last;
            int lines = 0;
            for (; std::getline(in, line); ++lines) last = line;
            return lines == answers + 1 && last == ImageSha256(held.data(), held.size());
        }));
        // The next answer rewrites the file and plays again; waiting for this play to end keeps
        // the two from overlapping.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !workbench.player.playing(); }));
        // Worked out from the copied half, so the twin narrowing gets the same yes or no the panel
        // gets.
        const bool yes = std::find(tried.begin(), tried.end(), GetParam().noticed) != tried.end();
        answerFor(GetParam().noticed);
        yes ? repeated.answerYes() : repeated.answerNo();
    }
    ASSERT_EQ(narrowing().state(), ChangeNarrowing::State::Found);
    EXPECT_EQ(narrowing().result()[0], GetParam().noticed);
    // Found leaves only the noticed change in the working file, while the session's base image
    // stays as it was through every step.
    EXPECT_EQ(fileBytes(), WithChangesAt(std::vector<std::uint32_t>{GetParam().noticed}));
    EXPECT_EQ(session.image.RomImage.bytes(), Base());
    EXPECT_TRUE(panel().narrowingStatusLabel->text().contains("Found the change: "))
        << panel().narrowingStatusLabel->text().toStdString();
    for (QPushButton* button : {panel().yesButton, panel().noButton, panel().stopNarrowingButton})
        EXPECT_FALSE(button->isEnabled());
}

// 64 and 190 are the first and last changed addresses, with 128 between them. The last seed is the
// top of the range that the refused-seed message allows.
INSTANTIATE_TEST_SUITE_P(Workbench, NarrowsSixtyFourChanges,
                         ::testing::Values(NarrowingCase{64, {}}, NarrowingCase{190, {}},
                                           NarrowingCase{128, QStringLiteral("12345")},
                                           NarrowingCase{66, QStringLiteral("18446744073709551615")}));

TEST_F(WorkbenchNarrowingTest, UndoTakesAnAnswerBackAndTheFileHoldsTheHalfTriedBeforeIt) {
    openOnSixtyFourChanges();
    start(QStringLiteral("7"));
    // Undo has nothing to take back before the first answer.
    EXPECT_FALSE(panel().undoButton->isEnabled());
    const std::vector<std::uint32_t> first(narrowing().tried().begin(), narrowing().tried().end());
    panel().yesButton->click();
    const std::vector<std::uint32_t> second(narrowing().tried().begin(), narrowing().tried().end());
    panel().noButton->click();
    ASSERT_EQ(narrowing().answersGiven(), 2u);
    // Each undo restores the half tried before that answer, both in the narrowing and in the file.
    panel().undoButton->click();
    EXPECT_EQ(narrowing().answersGiven(), 1u);
    EXPECT_EQ(std::vector<std::uint32_t>(narrowing().tried().begin(), narrowing().tried().end()), second);
    EXPECT_EQ(fileBytes(), WithChangesAt(second));
    panel().undoButton->click();
    EXPECT_EQ(fileBytes(), WithChangesAt(first));
    EXPECT_FALSE(panel().undoButton->isEnabled());
    EXPECT_TRUE(panel().narrowingStatusLabel->text().contains("64 changes left, 6 steps expected"));

    // From the found change back to the last question.
    for (int answers = 0; answers < 6; ++answers) panel().yesButton->click();
    ASSERT_EQ(narrowing().state(), ChangeNarrowing::State::Found);
    // Undo also works from Found. It takes back the sixth answer, leaving the last question with 2
    // changes and its half back in the file.
    panel().undoButton->click();
    ASSERT_EQ(narrowing().state(), ChangeNarrowing::State::Trying);
    EXPECT_EQ(narrowing().changesLeft(), 2u);
    EXPECT_EQ(fileBytes(), WithChangesAt(narrowing().tried()));
}

// Mid-narrowing the file holds the tried half only: a new start from it
// would lose the other half's values for good.
TEST_F(WorkbenchNarrowingTest, NoNewStartWhileAHalfIsTried) {
    openOnSixtyFourChanges();
    start(QStringLiteral("7"));
    panel().yesButton->click();
    EXPECT_FALSE(panel().narrowDownButton->isEnabled());
    const ChangeNarrowing* before = panel().narrowing();
    const Bytes held = fileBytes();
    panel().seedField->setText(QStringLiteral("8"));
    // Called directly because the button is disabled. The panel's own check must still refuse: the
    // same narrowing object, its 32 changes and the file all stay.
    panel().startNarrowing();
    EXPECT_EQ(panel().narrowing(), before);
    EXPECT_EQ(narrowing().changesLeft(), 32u);
    EXPECT_EQ(fileBytes(), held);

    // Stopped, every change left is back in the file and a new start takes them all.
    panel().stopNarrowingButton->click();
    EXPECT_TRUE(panel().narrowDownButton->isEnabled());
    // Stop wrote back all 32 changes left, so the new narrowing starts from those 32, not from the
    // original 64.
    panel().narrowDownButton->click();
    EXPECT_EQ(narrowing().changesLeft(), 32u);
}

TEST_F(WorkbenchNarrowingTest, StopLeavesTheChangesLeftInTheFileAndKeepKeepsThem) {
    openOnSixtyFourChanges();
    // No seed, so a fresh one is drawn. The checks below depend only on counts, which hold for any
    // seed.
    start();
    panel().yesButton->click();
    panel().noButton->click();
    // After yes and no, 16 changes remain and the current question tries 8 of them.
    const std::vector<std::uint32_t> left(narrowing().left().begin(), narrowing().left().end());
    ASSERT_EQ(left.size(), 16u);
    ASSERT_EQ(narrowing().tried().size(), 8u);
    panel().stopNarrowingButton->click();
    EXPECT_EQ(narrowing().state(), ChangeNarrowing::State::Stopped);
    EXPECT_EQ(fileBytes(), WithChangesAt(left));
    EXPECT_TRUE(panel().narrowingStatusLabel->text().contains("Stopped with 16 changes left."))
        << panel().narrowingStatusLabel->text().toStdString();
    // The four log lines are start, yes, no and stop.
    ASSERT_EQ(narrowingLogSteps().size(), 4u);
    EXPECT_TRUE(narrowingLogSteps()[3].ends_with("\tstop\t16 changes left")) << narrowingLogSteps()[3];
    for (QPushButton* button : {panel().yesButton, panel().noButton, panel().undoButton, panel().stopNarrowingButton})
        EXPECT_FALSE(button->isEnabled());

    // Keep saves the file as it now stands. The kept corruption is listed under the base's
    // SHA-256, and applying it to the base gives back those 16 changes.
    mainWindow->workbench()->libraryPanel->keepButton->click();
    const KeptCorruptionListing kept =
        ListKeptCorruptions(CorruptionsFolderPath(StateFolderPath()), ImageSha256(Base().data(), Base().size()));
    ASSERT_EQ(kept.kept.size(), 1u);
    EXPECT_EQ(ApplyKeptCorruption(kept.kept[0], Base()), WithChangesAt(left));
}

TEST_F(WorkbenchNarrowingTest, EveryStepIsLoggedWithTheSeedSoThatANarrowingCanBeRepeated) {
    openOnSixtyFourChanges();
    start(QStringLiteral("99"));
    panel().yesButton->click();
    panel().noButton->click();
    panel().undoButton->click();
    // After the undo, 32 changes are left, so five yes answers go to 16, 8, 4 and 2, then to the
    // found change.
    for (int answers = 0; answers < 5; ++answers) panel().yesButton->click();
    ASSERT_EQ(narrowing().state(), ChangeNarrowing::State::Found);
    // AddressText takes a signed 32-bit value, hence the cast; every address here is below 256.
    const std::string found = "found " + AddressText(static_cast<std::int32_t>(narrowing().result()[0]));
    start(QStringLiteral("5"));

    // Each line names the base image's SHA-256, not the working file's, together with the seed.
    const std::string prefix = "sha256=" + ImageSha256(Base().data(), Base().size()) + "\tseed=";
    const std::vector<std::string> expected = {
        prefix + "99\tstart\t64 changes left", prefix + "99\tyes\t32 changes left",
        prefix + "99\tno\t16 changes left",    prefix + "99\tundo\t32 changes left",
        prefix + "99\tyes\t16 changes left",   prefix + "99\tyes\t8 changes left",
        prefix + "99\tyes\t4 changes left",    prefix + "99\tyes\t2 changes left",
        prefix + "99\tyes\t" + found,
        // The second narrowing starts on the found change alone: found at once.
        prefix + "5\tstart\t" + found,
    };
    EXPECT_EQ(narrowingLogSteps(), expected);
}

TEST_F(WorkbenchNarrowingTest, ALogThatCannotBeWrittenCostsTheNarrowingNothing) {
    // A directory at the log's path makes opening the log as a file fail.
    std::filesystem::create_directories(narrowingLogPath());
    openOnSixtyFourChanges();
    start();
    panel().yesButton->click();
    // No message goes to the platform layer, and the narrowing carries on as if the log had been
    // written.
    EXPECT_TRUE(platform.messages.empty());
    ASSERT_EQ(narrowing().state(), ChangeNarrowing::State::Trying);
    EXPECT_EQ(narrowing().changesLeft(), 32u);
    EXPECT_EQ(fileBytes(), WithChangesAt(narrowing().tried()));
}

enum class OtherWrite { MainWindowRun, Refresh, LibraryApply, ImportedFile };

class AnotherWriteDuringANarrowing : public WorkbenchNarrowingTest, public ::testing::WithParamInterface<OtherWrite> {};

TEST_P(AnotherWriteDuringANarrowing, EndsItAndItsAnswersWriteNothingMore) {
    WorkbenchWindow& workbench = openOnSixtyFourChanges();
    // Apply needs a kept corruption in the list, so the 64-change file is kept before the
    // narrowing starts.
    if (GetParam() == OtherWrite::LibraryApply) workbench.libraryPanel->keepButton->click();
    start();
    panel().yesButton->click();
    const Bytes tried = fileBytes();
    switch (GetParam()) {
    case OtherWrite::MainWindowRun: RunWholeFileSearch(*mainWindow); break;
    case OtherWrite::Refresh: mainWindow->refreshAction->trigger(); break;
    case OtherWrite::LibraryApply:
        workbench.libraryPanel->corruptionList->item(0)->setSelected(true);
        workbench.libraryPanel->applyButton->click();
        break;
    case OtherWrite::ImportedFile: {
        Bytes copy = Base();
        // Byte 1 is flipped and none of the 64 changes are present, so the import differs from the
        // tried half, whichever half that is.
        copy[1] ^= 0xFF;
        writeBytes(dir.file("copy.bin"), copy);
        // Replacing the chooser hands back the copy's path without showing a file dialog.
        workbench.patchExchangeBar->chooseFileToRead = [&](const std::string&) { return dir.file("copy.bin"); };
        workbench.patchExchangeBar->importFileButton->click();
        break;
    }
    }
    const Bytes written = fileBytes();
    // Checks that the other writer really changed the file, so the checks that follow test a real
    // overwrite.
    EXPECT_NE(written, tried);
    EXPECT_EQ(panel().narrowing(), nullptr);
    EXPECT_EQ(panel().narrowingStatusLabel->text(),
              "The narrowing has ended: something else wrote over the working file.");
    for (QPushButton* button : {panel().yesButton, panel().noButton, panel().undoButton, panel().stopNarrowingButton})
        EXPECT_FALSE(button->isEnabled());
    // The answers' own guard, past the disabled buttons.
    QSignalSpy changed(&workbench, &WorkbenchWindow::workingFileChanged);
    // invokeMethod returns false when the panel has no invokable method of that name, so
    // ASSERT_TRUE also checks the four names.
    for (const char* answer : {"answerYes", "answerNo", "undoAnswer", "stopNarrowing"})
        ASSERT_TRUE(QMetaObject::invokeMethod(&panel(), answer));
    // None of the four may write: no change signal fires, and the file keeps the other writer's
    // bytes.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(fileBytes(), written);
}

INSTANTIATE_TEST_SUITE_P(Workbench, AnotherWriteDuringANarrowing,
                         ::testing::Values(OtherWrite::MainWindowRun, OtherWrite::Refresh, OtherWrite::LibraryApply,
                                           OtherWrite::ImportedFile));

// changes says whether the 64 changes are written before the start. message is the exact status
// text expected.
struct RefusedStart {
    bool changes;
    QString seed;
    const char* message;
};

class NarrowingRefused : public WorkbenchNarrowingTest, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(NarrowingRefused, SaysWhyAndWritesNothing) {
    if (GetParam().changes)
        openOnSixtyFourChanges();
    else {
        openWindow(Base());
        openWorkbench();
    }
    const Bytes before = fileBytes();
    // The spy is made after any setup write, so it counts only writes caused by the refused start.
    QSignalSpy changed(mainWindow->workbench(), &WorkbenchWindow::workingFileChanged);
    start(GetParam().seed);
    EXPECT_EQ(panel().narrowingStatusLabel->text(), GetParam().message);
    EXPECT_EQ(panel().narrowing(), nullptr);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(fileBytes(), before);
    EXPECT_FALSE(panel().yesButton->isEnabled());
}

// "12x" is not a whole number. The last seed is one more than the top of the range the message
// gives.
INSTANTIATE_TEST_SUITE_P(
    Workbench, NarrowingRefused,
    ::testing::Values(RefusedStart{false, {}, "The working file has no changes to narrow down."},
                      RefusedStart{true, QStringLiteral("12x"),
                                   "The seed is a whole number from 0 to 18446744073709551615, or empty for a new one."},
                      RefusedStart{true, QStringLiteral("18446744073709551616"),
                                   "The seed is a whole number from 0 to 18446744073709551615, or empty for a new one."}));

}  // namespace
}  // namespace kestrel::testing
