// Every run the window makes leaves a kestrel-batch command in the run log;
// run on the base image the run started from, that command must write the
// very bytes the run wrote. Here the window runs offscreen, and the logged
// line goes through a real shell into the batch tool's own run functions.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QCryptographicHash>
#include <QTest>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "BatchOptions.h"
#include "BatchRun.h"
#include "CheckList.h"
#include "GameBoyImage.h"
#include "MainWindowFixture.h"
#include "ImageFiles.h"
#include "LimitedField.h"
#include "ListingRun.h"
#include "RichTextBox.h"
#include "RunLog.h"
#include "RunShapingPanel.h"
#include "ShellSplit.h"
#include "ToggleButton.h"
#include "WorkbenchWindow.h"
#include "WorkingCopy.h"

namespace kestrel::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// XDG_STATE_HOME pointed at a folder of the test's own while it runs.
class ScopedStateHome {
public:
    explicit ScopedStateHome(const std::string& path) {
        if (const char* old = std::getenv("XDG_STATE_HOME")) old_ = old;
        ::setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~ScopedStateHome() { old_ ? ::setenv("XDG_STATE_HOME", old_->c_str(), 1) : ::unsetenv("XDG_STATE_HOME"); }

private:
    std::optional<std::string> old_;
};

struct Record {
    std::string comment;
    std::string command;
};

std::string TextOf(const std::string& path) {
    const Bytes bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::string Sha256(const Bytes& bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// What kestrel-batch does with its words, in this process: OUTPUT's path.
std::string RunBatchInProcess(const std::vector<std::string>& words) {
    using namespace kestrel::batch;
    EXPECT_EQ(words.front(), "kestrel-batch");
    const BatchOptions options = ParseOptions({words.begin() + 1, words.end()});
    CheckOutput(options.input, options.output);
    LoadedInput input(options.input);
    const PreparedBatch prepared = PrepareBatch(options, input.size());
    EXPECT_FALSE(prepared.rangeRefused);
    ReplacedOutput output(options.output);
    output.startCopy(input);
    input.load(ReadSpan(prepared));
    WorkingCopy work(input);
    RunBatch(options, prepared, input.data(), work, input.size());
    const WorkingCopy::Result result = work.finish();
    output.fill(result.bytes, result.changed);
    output.commit();
    return options.output;
}

// 512 bytes climbing by 37, with the pair 34 12 (4660) standing alone at
// $10, $20, $30, $40 and $50, after the byte 56 at $61, after 56 01 at $72,
// and before 56 at $80.
Bytes Fixture() {
    Bytes rom(512);
    for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const auto put = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        for (std::uint8_t b : bytes) rom[at++] = b;
    };
    for (std::size_t at : {0x10, 0x20, 0x30, 0x40, 0x50}) put(at, {0x34, 0x12});
    put(0x60, {0x00, 0x56, 0x34, 0x12});
    put(0x70, {0x56, 0x01, 0x34, 0x12});
    put(0x80, {0x34, 0x12, 0x56});
    return rom;
}

class RunLogReplay : public MainWindowFixture {
protected:
    void SetUp() override { openWindow(original); }

    std::string logPath() const { return state.file("Kestrel/runs.log"); }

    std::vector<Record> records() const {
        std::vector<Record> found;
        const std::string text = TextOf(logPath());
        std::size_t from = 0;
        for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
            const std::string line = text.substr(from, nl - from);
            if (line.starts_with("# "))
                found.push_back({line, ""});
            else if (!found.empty())
                found.back().command += line;
        }
        return found;
    }

    void setFields(const char* start, const char* end, const char* change, const char* to, const char* value) {
        mainWindow->startField->setText(start);
        mainWindow->endField->setText(end);
        mainWindow->findValueField->setText(change);
        mainWindow->replaceValueField->setText(to);
        mainWindow->extraValueField->setText(value);
    }

    void clickCheckBox(int row) {
        QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, CheckBoxCentre(*mainWindow->matchList, row));
    }

    // The last record, made again on the base image the run started from,
    // must write what the run wrote. Returns the record's command.
    std::string expectLastRunMadeAgain() {
        const Bytes ran = fileBytes();
        EXPECT_NE(ran, session.image.RomImage.bytes()) << "the run changed nothing, so its record proves nothing";
        const std::vector<Record> all = records();
        if (all.empty()) {
            ADD_FAILURE() << "no record in the log";
            return {};
        }
        const Record& last = all.back();
        EXPECT_TRUE(last.comment.ends_with(" " + workingFile + " sha256=" + Sha256(session.image.RomImage.bytes())))
            << last.comment;

        // What the close does: the working file holds the base image again.
        writeBytes(workingFile, session.image.RomImage.bytes());
        const std::vector<std::string> words = WordsReadBySh(last.command);
        EXPECT_GE(words.size(), 4u);
        if (words.size() < 4) return last.command;
        const std::string& output = words.back();
        EXPECT_FALSE(fs::exists(output)) << "OUTPUT would overwrite " << output;
        EXPECT_EQ(fs::path(output).parent_path(), fs::path(workingFile).parent_path());
        EXPECT_EQ(RunBatchInProcess(words), output);
        EXPECT_EQ(readBytes(output), ran) << last.command;
        fs::remove(output);
        return last.command;
    }

    TempDir state;
    ScopedStateHome stateHome{state.path().string()};
    const Bytes original = Fixture();
};

TEST_F(RunLogReplay, AListingRunWithTwoProtectedRows) {
    setOption(mainWindow->oneByteSearchAction, false);
    setOption(mainWindow->increaseEndResultsAction, true);
    setFields("8", "100", "4660", "22136", "0");
    mainWindow->corruptAction->trigger();
    ASSERT_EQ(mainWindow->windowTitle(), "Kestrel - 8 matches!");
    expectLastRunMadeAgain();

    clickCheckBox(1);  // $20
    clickCheckBox(3);  // $40
    mainWindow->corruptAction->trigger();
    ASSERT_EQ(mainWindow->windowTitle(), "Kestrel - 6 matches!");
    const Bytes ran = fileBytes();
    EXPECT_EQ(ran[0x20], 0x34) << "a protected row is left alone";
    EXPECT_EQ(ran[0x40], 0x34);
    const std::string command = expectLastRunMadeAgain();
    EXPECT_NE(command.find(" --protect 20,40 "), std::string::npos) << command;

    // A run without a list honours the marks as well.
    clickCheckBox(0);  // $10
    mainWindow->corruptWithoutListAction->trigger();
    ASSERT_EQ(mainWindow->windowTitle(), "Kestrel - 7 matches!");
    EXPECT_EQ(fileBytes()[0x10], 0x34);
    const std::string noList = expectLastRunMadeAgain();
    EXPECT_NE(noList.find(" --protect 10 "), std::string::npos) << noList;
}

TEST_F(RunLogReplay, SearchRunsWithEveryOption) {
    struct Case {
        const char* what;
        const char* value;
        bool before;
        bool oneByte;
        bool increase;
        bool listing;  // "&Corrupt", or "....Corrupt (no list)"
        const char* change = "4660";
        const char* to = "22136";
    };
    const Case cases[] = {
        {"a run without a list", "0", false, false, true, false},
        {"one byte before the match", "86", true, false, true, true},
        {"two bytes before the match", "342", true, false, false, true},
        {"one byte after the match", "86", false, false, true, false},
        {"one-byte search, every value the same", "0", false, true, false, true},
        // The window keeps the last four hex digits: 4660, 22136 and 342.
        {"values past a pair", "65878", true, false, true, true, "70196", "87672"},
        // And with one byte, the last two: 34 and 2C.
        {"one-byte values past a byte", "0", false, true, true, true, "308", "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setOption(mainWindow->oneByteSearchAction, c.oneByte);
        setOption(mainWindow->increaseEndResultsAction, c.increase);
        if ((mainWindow->extraValuePositionToggle->value() != 0) != c.before) QTest::mouseClick(mainWindow->extraValuePositionToggle, Qt::LeftButton);
        ASSERT_EQ(mainWindow->extraValuePositionToggle->value() != 0, c.before);
        setFields("2", "1F0", c.change, c.to, c.value);
        (c.listing ? mainWindow->corruptAction : mainWindow->corruptWithoutListAction)->trigger();
        const std::string command = expectLastRunMadeAgain();
        EXPECT_EQ(command.find(" --wrap-values "), std::string::npos) << command;
        EXPECT_EQ(command.find(" --before ") != std::string::npos, c.before) << command;
        EXPECT_EQ(command.find(" --one-byte ") != std::string::npos, c.oneByte) << command;
        EXPECT_EQ(command.find(" --no-increase ") != std::string::npos, !c.increase) << command;
    }
    // Each qualifier found its one occurrence: the records differ.
    EXPECT_EQ(records().size(), std::size(cases));
}

TEST_F(RunLogReplay, PatternRunsInBothModes) {
    struct Case {
        int pattern;  // patternActions index: 1 Random, 2 Scramble, 3 Swap, 4 Sloped
        bool oneByte;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        {1, true, "8", "1F0"},  {1, false, "9", "1F0"}, {2, true, "8", "1F0"}, {2, false, "9", "1F1"},
        {2, false, "8", "1F0"}, {3, true, "7", "1F0"},  {3, false, "8", "1F0"}, {4, false, "0", "FFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern << (c.oneByte ? " one-byte " : " two-byte ")
                                          << c.start << "-" << c.end);
        mainWindow->choosePattern(c.pattern);
        setOption(mainWindow->oneByteSearchAction, c.oneByte);
        setFields(c.start, c.end, "4660", "22136", "0");
        mainWindow->corruptAction->trigger();
        ASSERT_EQ(mainWindow->windowTitle(), "Kestrel - Pattern Completed!");
        const std::string command = expectLastRunMadeAgain();
        const bool draws = c.pattern <= 2;
        const std::size_t seed = command.find(" --seed ");
        EXPECT_EQ(seed != std::string::npos, draws) << command;
        if (draws) {
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(command[seed + 8]))) << command;
        }
        // End as the field held it, even past the image's end: the batch clamps it alike.
        EXPECT_NE(command.find(" --end " + std::string(c.end) + " "), std::string::npos) << command;
    }
}

TEST_F(RunLogReplay, ManyProtectedRowsGoThroughAnAddressFile) {
    // A one-byte search for FF, put at every second byte from $100 on;
    // every row but the first two protected.
    setOption(mainWindow->oneByteSearchAction, true);
    setFields("2", "1F0", "255", "7", "0");
    Bytes many = original;
    for (std::size_t at = 0x100; at < 0x100 + 2 * (InlineProtectLimit + 8); at += 2) many[at] = 0xFF;
    writeBytes(workingFile, many);
    mainWindow->adoptFileContentAction->trigger();  // "&Save": the file becomes the base image
    mainWindow->corruptAction->trigger();
    mainWindow->reverseSelectionAction->trigger();  // every row protected
    clickCheckBox(0);
    clickCheckBox(1);
    mainWindow->corruptAction->trigger();
    const std::string command = records().back().command;
    const std::size_t at = command.find(" --protect @");
    ASSERT_NE(at, std::string::npos) << command;
    const std::string file = command.substr(at + 12, command.find(' ', at + 12) - at - 12);
    EXPECT_EQ(fs::path(file).parent_path(), state.path() / "Kestrel");
    expectLastRunMadeAgain();
}

TEST_F(RunLogReplay, TheBaseImageIsDigestedOncePerImage) {
    setFields("8", "100", "4660", "22136", "0");
    mainWindow->corruptAction->trigger();
    mainWindow->corruptWithoutListAction->trigger();
    EXPECT_EQ(mainWindow->runRecorder.digestsTaken(), 1);

    // "&Save" adopts the run's output: later records name its digest.
    mainWindow->adoptFileContentAction->trigger();
    setFields("8", "100", "22136", "4660", "0");
    mainWindow->corruptAction->trigger();
    EXPECT_EQ(mainWindow->runRecorder.digestsTaken(), 2);
    expectLastRunMadeAgain();

    // So does a saved hex edit.
    mainWindow->chooseHexLineCount(1);  // one line
    platform.answers.push_back("90");
    mainWindow->goToAction->trigger();  // Go To
    mainWindow->hexView->setCursorPosition(14);  // the shown byte
    mainWindow->hexView->setFocus();
    QTest::keyClicks(mainWindow->hexView, "AB");
    mainWindow->saveHexChangesAction->trigger();
    ASSERT_EQ(session.image.RomImage(0x90 + 1), 0xAB);
    mainWindow->corruptAction->trigger();
    EXPECT_EQ(mainWindow->runRecorder.digestsTaken(), 3);
    expectLastRunMadeAgain();
}

TEST_F(RunLogReplay, ALogThatCannotBeWrittenChangesNothingAboutTheRun) {
    struct Case {
        const char* what;
        std::function<void()> block;
    };
    const Case cases[] = {
        {"a file where the state folder should be",
         [&] { writeBytes(state.file("Kestrel"), {'x'}); }},
        {"a folder where the log should be", [&] { fs::create_directories(logPath()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(state.file("Kestrel"));
        c.block();
        mainWindow->choosePattern(0);
        setFields("8", "100", "4660", "22136", "0");
        mainWindow->corruptAction->trigger();
        EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 8 matches!");
        EXPECT_NE(fileBytes(), original);
        mainWindow->choosePattern(4);
        mainWindow->corruptWithoutListAction->trigger();
        EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - Pattern Completed!");
        EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
        EXPECT_FALSE(platform.ended);
        EXPECT_FALSE(fs::is_regular_file(logPath()));
    }
}

// The Workbench's run shaping: set in its panel as a user sets it.
void ShapeRuns(MainWindow& window, int intensityRow, int n, int profileRow, bool fix) {
    QTest::keyClick(&window, Qt::Key_F2);
    RunShapingPanel& panel = *window.workbench()->runShapingPanel;
    panel.intensityChoice->setCurrentIndex(intensityRow);
    panel.intensityNField->setValue(n);
    panel.profileChoice->setCurrentIndex(profileRow);
    panel.fixChecksumsSwitch->setChecked(fix);
    window.activateWindow();
}

TEST_F(RunLogReplay, PatternRunsWithAnIntensityAreTheBatchsForTheSameSeed) {
    struct Case {
        int pattern;  // patternActions index: 1 Random, 2 Scramble, 3 Swap, 4 Sloped
        bool oneByte;
        int intensityRow;
        int n;
        const char* option;  // what the command says; "" for none
    };
    const Case cases[] = {
        {1, true, RunShapingPanel::EveryNthRow, 3, " --every 3 "},
        {1, false, RunShapingPanel::OneInNRow, 4, " --one-in 4 "},
        {2, true, RunShapingPanel::OneInNRow, 3, " --one-in 3 "},
        {3, false, RunShapingPanel::OneInNRow, 2, " --one-in 2 "},
        {4, true, RunShapingPanel::EveryNthRow, 5, " --every 5 "},
        {4, false, RunShapingPanel::OneInNRow, 5, " --one-in 5 "},
        // N = 1 is every byte: today's run, which the batch makes without an intensity.
        {1, true, RunShapingPanel::EveryNthRow, 1, ""},
        {2, false, RunShapingPanel::OneInNRow, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern << (c.oneByte ? " one-byte" : " two-byte")
                                          << " intensity row " << c.intensityRow << " N " << c.n);
        ShapeRuns(*mainWindow, c.intensityRow, c.n, RunShapingPanel::NoProfileRow, false);
        mainWindow->choosePattern(c.pattern);
        setOption(mainWindow->oneByteSearchAction, c.oneByte);
        setFields("8", "1F0", "4660", "22136", "0");
        mainWindow->corruptAction->trigger();
        ASSERT_EQ(mainWindow->windowTitle(), "Kestrel - Pattern Completed!");
        const Bytes ran = fileBytes();
        const std::string command = expectLastRunMadeAgain();
        if (*c.option) {
            EXPECT_NE(command.find(c.option), std::string::npos) << command;
            // Thinned out: some bytes of the range stay as they were.
            std::size_t unchanged = 0;
            for (std::size_t at = 0x20; at < 0x1E0; ++at) unchanged += ran[at] == session.image.RomImage.bytes()[at];
            EXPECT_GT(unchanged, 0x40u) << command;
        } else {
            EXPECT_EQ(command.find(" --every "), std::string::npos) << command;
            EXPECT_EQ(command.find(" --one-in "), std::string::npos) << command;
        }
        EXPECT_EQ(command.find(" --profile "), std::string::npos) << command;
    }
}

class RunShapingReplay : public RunLogReplay {
protected:
    void SetUp() override { openWindow(gameBoy, "game.gb"); }
    const Bytes gameBoy = GameBoyImage();
};

TEST_F(RunShapingReplay, AProfileLeavesTheHeaderAloneInPatternAndSearchRuns) {
    const auto headerKept = [&](const Bytes& bytes) {
        return std::equal(bytes.begin() + 0x100, bytes.begin() + 0x150, gameBoy.begin() + 0x100);
    };
    for (int profileRow : {RunShapingPanel::DetectRow, RunShapingPanel::GameBoyRow}) {
        SCOPED_TRACE(profileRow);
        ShapeRuns(*mainWindow, RunShapingPanel::EveryByteRow, 2, profileRow, false);
        mainWindow->choosePattern(1);  // Random, over the whole image
        setOption(mainWindow->oneByteSearchAction, true);
        setFields("0", "7FFF", "0", "0", "0");
        mainWindow->corruptAction->trigger();
        ASSERT_EQ(mainWindow->windowTitle(), "Kestrel - Pattern Completed!");
        const Bytes patterned = fileBytes();
        EXPECT_TRUE(headerKept(patterned));
        // Random bytes before the header: each stays as it was 1 time in 256.
        std::size_t changed = 0;
        for (std::size_t at = 0; at < 0x100; ++at) changed += patterned[at] != gameBoy[at];
        EXPECT_GT(changed, 200u);
        std::string command = expectLastRunMadeAgain();
        EXPECT_NE(command.find(" --profile gb "), std::string::npos) << command;

        // A two-byte search whose pairs begin just before, inside and after the header.
        Bytes searched = gameBoy;
        for (std::size_t at : {0x90, 0xFF, 0x120, 0x14F, 0x200}) searched[at] = 0x11, searched[at + 1] = 0x22;
        // None of them in $134-$14C: the header checksum still holds, and detection still finds it.
        writeBytes(workingFile, searched);
        mainWindow->adoptFileContentAction->trigger();
        mainWindow->choosePattern(0);
        setOption(mainWindow->oneByteSearchAction, false);
        setFields("0", "7FFF", "8721", "13124", "0");  // 2211 to 3344
        mainWindow->corruptAction->trigger();
        // $90 and $200 only: the others would write a header byte.
        ASSERT_EQ(mainWindow->windowTitle(), "Kestrel - 2 matches!");
        const Bytes ran = fileBytes();
        EXPECT_TRUE(std::equal(ran.begin() + 0xFF, ran.begin() + 0x151, searched.begin() + 0xFF));
        command = expectLastRunMadeAgain();
        EXPECT_NE(command.find(" --profile gb "), std::string::npos) << command;
        EXPECT_EQ(command.find(" --protect "), std::string::npos) << "the header is the profile's, not check marks";

        writeBytes(workingFile, gameBoy);
        mainWindow->adoptFileContentAction->trigger();
    }
}

TEST_F(RunShapingReplay, TheFixRewritesTheChecksumsInTheWorkingFileOnly) {
    // A header checksum gone wrong: the fix, not the run, puts it right.
    Bytes broken = gameBoy;
    broken[0x14D] ^= 0xFF;
    writeBytes(workingFile, broken);
    mainWindow->adoptFileContentAction->trigger();
    ShapeRuns(*mainWindow, RunShapingPanel::EveryNthRow, 2, RunShapingPanel::GameBoyRow, true);
    mainWindow->choosePattern(4);  // Sloped
    setOption(mainWindow->oneByteSearchAction, true);
    setFields("200", "7FFF", "0", "0", "0");
    mainWindow->corruptAction->trigger();
    ASSERT_EQ(mainWindow->windowTitle(), "Kestrel - Pattern Completed!");

    const Bytes ran = fileBytes();
    // $14D: x = x - byte - 1 over $134-$14C; $14E-$14F: the sum of every
    // other byte, high byte first.
    std::uint8_t header = 0;
    for (std::size_t at = 0x134; at <= 0x14C; ++at) header = static_cast<std::uint8_t>(header - ran[at] - 1);
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < ran.size(); ++at)
        if (at != 0x14E && at != 0x14F) sum += ran[at];
    EXPECT_EQ(ran[0x14D], gameBoy[0x14D]);
    EXPECT_EQ(ran[0x14D], header);
    EXPECT_EQ(ran[0x14E], (sum >> 8) & 0xFF);
    EXPECT_EQ(ran[0x14F], sum & 0xFF);
    EXPECT_EQ(session.image.RomImage.bytes(), broken) << "the base image keeps its own checksums";
    const std::vector<ByteRegion> fixed = {{0x14D, 0x14D}, {0x14E, 0x14F}};
    EXPECT_EQ(mainWindow->workbench()->runShapingPanel->lastFixedFields, fixed);

    const std::string command = expectLastRunMadeAgain();
    EXPECT_NE(command.find(" --every 2 --profile gb --fix-checksums "), std::string::npos) << command;
}

}  // namespace
}  // namespace kestrel::testing
