#include "Settings.h"

#include <QAction>
#include <QLabel>
#include <filesystem>

#include "Form1Fixture.h"
#include "LimitedField.h"
#include "RichTextBox.h"
#include "ToggleButton.h"

namespace kestrel {
namespace {

using testing::readBytes;
using testing::writeBytes;

class SettingsTest : public testing::Form1Fixture {
protected:
    std::string settingsPath() const { return dir.file("Kestrel.ini"); }

    void loadWithSettings(const std::vector<std::uint8_t>& rom) {
        openWindow(rom);
        form->onUnload = [this] { Form_Unload(*form, settingsPath()); };
        ApplySettings(*form, ReadSettingsFile(module, settingsPath()));
    }

    // A later start of Kestrel on the same folder: a fresh module and window.
    void restart(const std::vector<std::uint8_t>& rom) {
        form.reset();
        platform.messages.clear();
        platform.ended = false;
        platform.exitCode = -1;
        // Nothing of the last process's state survives a restart.
        module.~Module1();
        new (&module) Module1(platform);
        loadWithSettings(rom);
    }

    int checkedLinesItem() const {
        int checked = -1;
        for (int i = 0; i < 6; ++i)
            if (form->mnuHexLines[i]->isChecked()) {
                EXPECT_EQ(checked, -1) << "two Lines items checked";
                checked = i;
            }
        return checked;
    }
};

TEST_F(SettingsTest, FirstStartCreatesAnEmptyFileAndShowsTheDefaults) {
    loadWithSettings(countingBytes(64));
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
    EXPECT_EQ(std::filesystem::file_size(settingsPath()), 0u);

    EXPECT_EQ(form->Text1->text(), "0");
    EXPECT_EQ(form->Text2->text(), "0");
    EXPECT_EQ(form->Text3->text(), "0");
    EXPECT_EQ(form->Text4->text(), "0");
    EXPECT_EQ(form->Text5->text(), "0");
    EXPECT_FALSE(form->mnuCorruptOptions[0]->isChecked());
    EXPECT_TRUE(form->mnuCorruptOptions[3]->isChecked());
    EXPECT_TRUE(form->mnuPatterns[0]->isChecked());
    EXPECT_EQ(module.PatternIndex, 0);
    EXPECT_EQ(form->Check1->value(), 0);
    EXPECT_EQ(checkedLinesItem(), 0);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(SettingsTest, EveryFieldSurvivesARestart) {
    const auto rom = countingBytes(256);
    loadWithSettings(rom);
    form->mnuCorruptOptions_Click(0);  // 1-byte search on
    form->mnuPatterns_Click(4);        // Sloped
    form->mnuCorruptOptions_Click(3);  // increase off
    form->Check1->setValue(1);
    form->mnuHexLines_Click(3);        // 5 lines
    form->Text1->setText("00ff");
    form->Text2->setText("1A2B3C");
    form->Text3->setText("");
    form->Text4->setText("4660");
    form->Text5->setText("99999");

    form->close();
    ASSERT_TRUE(platform.ended);
    const SettingsRecord::Bytes expected{1, 4, 1, 1, 5,
                                         0xFF, 0, 0, 0,
                                         0x3C, 0x2B, 0x1A, 0,
                                         0, 0, 0, 0,
                                         0x34, 0x12, 0, 0,
                                         0x9F, 0x86, 0x01, 0};
    const auto written = readBytes(settingsPath());
    EXPECT_EQ(written, std::vector<std::uint8_t>(expected.begin(), expected.end()));

    restart(rom);
    EXPECT_TRUE(form->mnuCorruptOptions[0]->isChecked());
    EXPECT_TRUE(form->mnuPatterns[4]->isChecked());
    EXPECT_FALSE(form->mnuPatterns[0]->isChecked());
    EXPECT_FALSE(form->mnuCorruptOptions[3]->isChecked());
    EXPECT_EQ(form->Check1->value(), 1);
    EXPECT_EQ(module.HexLines, 5);
    EXPECT_EQ(checkedLinesItem(), 3);
    EXPECT_EQ(form->Text1->text(), "FF");
    EXPECT_EQ(form->Text2->text(), "1A2B3C");
    EXPECT_EQ(form->Text3->text(), "0");
    EXPECT_EQ(form->Text4->text(), "4660");
    EXPECT_EQ(form->Text5->text(), "99999");
    // Restored through the handlers, so what follows a field's change or the
    // toggle's click has run too.
    EXPECT_EQ(form->Check1->text(), "<<extra");
    EXPECT_EQ(form->Label3->text(), "00 00");
    EXPECT_EQ(form->Label4->text(), "34 12");
    EXPECT_EQ(form->Label5->text(), "9F 86");
}

TEST_F(SettingsTest, UnmatchedLineCountIsKeptAndStoredAgain) {
    writeBytes(settingsPath(), {0, 0, 0, 0, 4});
    const auto rom = countingBytes(128);
    loadWithSettings(rom);
    EXPECT_EQ(module.HexLines, 4);
    EXPECT_EQ(checkedLinesItem(), -1);
    form->close();
    EXPECT_EQ(readBytes(settingsPath()).at(4), 4);
}

TEST_F(SettingsTest, NegativeAndLongStoredNumbersAreShownWhole) {
    SettingsRecord stored;
    stored.start = 0x12345678;
    stored.end = -2;
    stored.value = -5;
    stored.change = 1234567;
    const auto bytes = stored.encode();
    writeBytes(settingsPath(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    loadWithSettings(countingBytes(64));
    EXPECT_EQ(form->Text1->text(), "12345678");
    EXPECT_EQ(form->Text2->text(), "FFFFFFFE");
    EXPECT_EQ(form->Text3->text(), "-5");
    EXPECT_EQ(form->Text4->text(), "1234567");
}

TEST_F(SettingsTest, DamagedFilesStillStartNormally) {
    const struct {
        std::vector<std::uint8_t> bytes;
        bool oneByte;
        int pattern;
        bool increase;
        int check1;
    } cases[] = {
        {{0, 7}, false, 0, true, 0},          // pattern that names no item
        {{0, 255}, false, 0, true, 0},
        {{0, 0, 0, 5}, false, 0, true, 0},    // extra-byte position Check1 cannot hold
        {{2, 0, 2, 0}, false, 0, true, 0},    // options act only on exactly 1
        {{1, 9, 1, 200}, true, 0, false, 0},  // the sound fields still apply
        {{0, 0, 0, 2}, false, 0, true, 2},    // grayed is a value Check1 holds
    };
    for (const auto& c : cases) {
        writeBytes(settingsPath(), c.bytes);
        restart(countingBytes(64));
        EXPECT_TRUE(platform.messages.empty()) << platform.messages.front().text;
        EXPECT_FALSE(platform.ended);
        EXPECT_EQ(form->mnuCorruptOptions[0]->isChecked(), c.oneByte);
        EXPECT_TRUE(form->mnuPatterns[c.pattern]->isChecked());
        EXPECT_EQ(module.PatternIndex, c.pattern);
        EXPECT_EQ(form->mnuCorruptOptions[3]->isChecked(), c.increase);
        EXPECT_EQ(form->Check1->value(), c.check1);
    }
}

TEST_F(SettingsTest, CloseRestoresTheFileAndWritesExactly25Bytes) {
    const auto rom = countingBytes(100);
    writeBytes(settingsPath(), std::vector<std::uint8_t>(40, 0));  // longer than the format
    loadWithSettings(rom);
    writeBytes(workingFile, std::vector<std::uint8_t>(100, 0xEE));  // a run's result
    form->close();
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(platform.exitCode, 0);
    EXPECT_EQ(readBytes(workingFile), rom);
    EXPECT_EQ(std::filesystem::file_size(settingsPath()), 25u);
    EXPECT_EQ(form->Matches.records.size(), 1u);
}

TEST_F(SettingsTest, SettingsFileRemovedWhileRunningIsSimplyWrittenAnew) {
    loadWithSettings(countingBytes(64));
    std::filesystem::remove(settingsPath());
    form->close();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(std::filesystem::file_size(settingsPath()), 25u);
}

TEST_F(SettingsTest, AFailedSettingsWriteFindsTheWorkingFileAlreadyRestored) {
    const auto rom = countingBytes(64);
    loadWithSettings(rom);
    std::filesystem::remove(settingsPath());
    std::filesystem::create_directory(settingsPath());  // cannot be deleted as a file
    writeBytes(workingFile, std::vector<std::uint8_t>(64, 0xEE));
    form->close();
    EXPECT_EQ(readBytes(workingFile), rom);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].title, "Small Oops!");
    EXPECT_NE(platform.messages[0].text.find("\"Form_Unload\""), std::string::npos);
    EXPECT_EQ(readBytes(dir.file("GAME .SMC")), rom);
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(platform.exitCode, 1);
}

TEST_F(SettingsTest, ASavedHexEditSurvivesARunAndTheClose) {
    const auto rom = countingBytes(256);
    loadWithSettings(rom);
    form->mnuHexLines_Click(1);
    platform.answers.push_back("80");
    form->mnuHexEditor_Click(1);  // Go To 80: the hex window around it
    ASSERT_FALSE(form->HexEditor->toPlainText().isEmpty());
    const int shownPair = 2 * (1 - module.WindowFrom) - 2;
    form->HexEditor->setFocus();
    form->HexEditor->setCursorPosition(shownPair);
    QTest::keyClicks(form->HexEditor, "EE");
    form->mnuHexEditor_Click(0);  // Save Changes

    form->Text2->setText("FF");
    form->Text4->setText("1");
    form->mnuCorrupt_Click(0);  // a run over the file
    form->close();

    auto expected = rom;
    expected[0x80] = 0xEE;
    EXPECT_EQ(readBytes(workingFile), expected);
}

TEST_F(SettingsTest, AfterSaveTheCloseWritesTheSavedRunBack) {
    loadWithSettings(countingBytes(256));
    form->Text2->setText("FF");
    form->Text4->setText("5396");  // 14 15 at address 20
    form->Text5->setText("99");
    form->mnuCorrupt_Click(0);
    const auto corrupted = readBytes(workingFile);
    ASSERT_NE(corrupted, countingBytes(256));
    form->mnuCorrupt_Click(7);  // Save
    form->close();
    EXPECT_EQ(readBytes(workingFile), corrupted);
}

TEST_F(SettingsTest, OpenLeavesTheSettingsFileAsItWas) {
    loadWithSettings(countingBytes(64));
    form->close();
    const auto stored = readBytes(settingsPath());
    ASSERT_EQ(stored.size(), 25u);

    restart(countingBytes(64));
    form->Text4->setText("777");
    form->mnuHexLines_Click(3);
    form->mnuCorrupt_Click(6);  // Open
    EXPECT_TRUE(platform.ended);
    EXPECT_EQ(readBytes(settingsPath()), stored);
}

}  // namespace
}  // namespace kestrel
