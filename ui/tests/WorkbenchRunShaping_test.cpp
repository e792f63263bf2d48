// The Workbench's run shaping in the window: what it says while it is on,
// the header it marks on the change map, and the checksum fix of the
// Workbench's own writes, which the changes table notes as fixes.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>

#include "ChangeMap.h"
#include "ChangesModel.h"
#include "ChangesPanel.h"
#include "ChangeNarrowing.h"
#include "GameBoyImage.h"
#include "MainWindowFixture.h"
#include "NarrowingPanel.h"
#include "RunShapingPanel.h"
#include "WorkbenchWindow.h"

namespace kestrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

class WorkbenchRunShapingTest : public MainWindowFixture {
protected:
    void SetUp() override {
        openWindow(GameBoyImage(), "game.gb");
        QTest::keyClick(mainWindow.get(), Qt::Key_F2);
        ASSERT_NE(mainWindow->workbench(), nullptr);
    }
    RunShapingPanel& shaping() { return *mainWindow->workbench()->runShapingPanel; }
    ChangesPanel& changes() { return *mainWindow->workbench()->changesPanel; }

    void write(const Bytes& bytes) {
        mainWindow->trap("Test_Write", [&] { mainWindow->workbench()->writeWorkingFile(bytes); });
    }
    // The note column of the changes table's row for an address; nothing
    // when the table lists no such row.
    std::optional<QString> noteAt(unsigned address) {
        const ChangesModel& model = *changes().changesModel;
        const QString text = QStringLiteral("%1").arg(address, 6, 16, QLatin1Char('0')).toUpper();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.data(model.index(row, ChangesModel::AddressColumn)).toString() == text)
                return model.data(model.index(row, ChangesModel::NoteColumn)).toString();
        return std::nullopt;
    }
};

TEST_F(WorkbenchRunShapingTest, WhileAnyIsOnThePanelSaysSo) {
    EXPECT_TRUE(shaping().shapingSummaryLabel->isHidden()) << "each start runs as it always did";

    shaping().intensityChoice->setCurrentIndex(RunShapingPanel::OneInNRow);
    shaping().intensityNField->setValue(8);
    EXPECT_FALSE(shaping().shapingSummaryLabel->isHidden());
    EXPECT_TRUE(shaping().shapingSummaryLabel->text().contains(QStringLiteral("1 in 8")));

    shaping().profileChoice->setCurrentIndex(RunShapingPanel::DetectRow);
    shaping().fixChecksumsSwitch->setChecked(true);
    EXPECT_EQ(shaping().profileNoteLabel->text(), QStringLiteral("(found: Game Boy)"));
    EXPECT_TRUE(shaping().shapingSummaryLabel->text().contains(QStringLiteral("Game Boy header")));
    EXPECT_TRUE(shaping().shapingSummaryLabel->text().contains(QStringLiteral("Checksums are fixed")));

    // The user overrides what was found; an SNES reading names its layout.
    shaping().profileChoice->setCurrentIndex(RunShapingPanel::SnesRow);
    EXPECT_EQ(shaping().profileNoteLabel->text(), QStringLiteral("(SNES LoROM)"));
    EXPECT_EQ(shaping().runShaping().layout.system, ConsoleSystem::Snes);
    EXPECT_TRUE(shaping().shapingSummaryLabel->text().contains(QStringLiteral("SNES header")));

    shaping().intensityChoice->setCurrentIndex(RunShapingPanel::EveryByteRow);
    shaping().profileChoice->setCurrentIndex(RunShapingPanel::NoProfileRow);
    EXPECT_TRUE(shaping().shapingSummaryLabel->isHidden());
    EXPECT_FALSE(shaping().fixChecksumsSwitch->isEnabled());
}

TEST_F(WorkbenchRunShapingTest, TheChangeMapMarksTheHeaderLeftAlone) {
    const ChangeMap& map = *changes().changeMap;
    ASSERT_GT(map.width(), 64);
    const auto columnOf = [&](std::uint64_t address) {
        int x = 0;
        while (map.sliceStart(x + 1) <= address) ++x;
        return x;
    };
    const auto marked = [&] {
        std::vector<int> columns;
        for (int x = 0; x < map.width(); ++x)
            if (map.columnProtected(x)) columns.push_back(x);
        return columns;
    };
    EXPECT_TRUE(marked().empty());

    shaping().profileChoice->setCurrentIndex(RunShapingPanel::GameBoyRow);
    std::vector<int> header;
    for (int x = columnOf(0x100); x <= columnOf(0x14F); ++x) header.push_back(x);
    EXPECT_EQ(marked(), header);
    // Changes are coloured as ever beside the marks.
    const QRgb before = map.columnColour(columnOf(0x200));
    Bytes changed = GameBoyImage();
    changed[0x200] ^= 0xFF;
    write(changed);
    EXPECT_NE(map.columnColour(columnOf(0x200)), before);
    EXPECT_EQ(marked(), header) << "a new read of the changes keeps the marks";

    shaping().profileChoice->setCurrentIndex(RunShapingPanel::NoProfileRow);
    EXPECT_TRUE(marked().empty());
}

TEST_F(WorkbenchRunShapingTest, AWorkbenchWriteWithTheFixOnFixesTheChecksums) {
    shaping().profileChoice->setCurrentIndex(RunShapingPanel::DetectRow);
    shaping().fixChecksumsSwitch->setChecked(true);
    Bytes applied = GameBoyImage();
    applied[0x300] = 0x99;
    applied[0x301] = 0x98;
    write(applied);

    const Bytes file = fileBytes();
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < applied.size(); ++at)
        if (at != 0x14E && at != 0x14F) sum += applied[at];
    EXPECT_EQ(file[0x14E], (sum >> 8) & 0xFF);
    EXPECT_EQ(file[0x14F], sum & 0xFF);
    EXPECT_EQ(file[0x300], 0x99);
    EXPECT_EQ(session.image.RomImage.bytes(), GameBoyImage()) << "the base image keeps its own checksums";
    ASSERT_NE(file[0x14E], GameBoyImage()[0x14E]);
    EXPECT_EQ(noteAt(0x14E), QStringLiteral("fix"));
    EXPECT_EQ(noteAt(0x300), QString());
    EXPECT_EQ(noteAt(0x14D), std::nullopt) << "the header checksum held: nothing to change";

    // With the fix off, the bytes go over as they are, and nothing is a fix.
    shaping().fixChecksumsSwitch->setChecked(false);
    write(applied);
    EXPECT_EQ(fileBytes(), applied);
    EXPECT_TRUE(shaping().lastFixedFields.empty());
    EXPECT_EQ(noteAt(0x300), QString());
}

// The narrowing halves the run's own changes only; each of its writes fixes
// the checksums again, so the fields stay right whichever half is tried.
TEST_F(WorkbenchRunShapingTest, NarrowingLeavesTheFixedFieldsOutAndEveryStepFixesThemAgain) {
    shaping().profileChoice->setCurrentIndex(RunShapingPanel::DetectRow);
    shaping().fixChecksumsSwitch->setChecked(true);
    Bytes applied = GameBoyImage();
    for (std::size_t at : {0x400u, 0x500u, 0x600u, 0x700u}) applied[at] ^= 0xFF;
    write(applied);
    ASSERT_FALSE(shaping().lastFixedFields.empty());

    NarrowingPanel& narrowing = *mainWindow->workbench()->narrowingPanel;
    narrowing.seedField->setText(QStringLiteral("7"));
    narrowing.narrowDownButton->click();
    ASSERT_NE(narrowing.narrowing(), nullptr);
    const auto left = narrowing.narrowing()->left();
    std::vector<std::uint32_t> leftInOrder(left.begin(), left.end());
    std::sort(leftInOrder.begin(), leftInOrder.end());
    EXPECT_EQ(leftInOrder,
              (std::vector<std::uint32_t>{0x400, 0x500, 0x600, 0x700}));

    const auto tried = narrowing.narrowing()->tried();
    Bytes expected = GameBoyImage();
    for (std::uint32_t at : tried) expected[at] = applied[at];
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < expected.size(); ++at)
        if (at != 0x14E && at != 0x14F) sum += expected[at];
    expected[0x14E] = static_cast<std::uint8_t>(sum >> 8);
    expected[0x14F] = static_cast<std::uint8_t>(sum);
    EXPECT_EQ(fileBytes(), expected);

    // With the fix switched off since, the fields are changes like any other.
    narrowing.stopNarrowingButton->click();
    write(applied);
    shaping().fixChecksumsSwitch->setChecked(false);
    narrowing.narrowDownButton->click();
    const auto all = narrowing.narrowing()->left();
    std::vector<std::uint32_t> allInOrder(all.begin(), all.end());
    std::sort(allInOrder.begin(), allInOrder.end());
    EXPECT_EQ(allInOrder, (std::vector<std::uint32_t>{0x14E, 0x14F, 0x400, 0x500, 0x600, 0x700}));
}

// A closed Workbench is only hidden: its choices must not shape what the
// main window writes while nothing on screen says so.
TEST_F(WorkbenchRunShapingTest, AHiddenWorkbenchShapesNothing) {
    shaping().profileChoice->setCurrentIndex(RunShapingPanel::DetectRow);
    shaping().fixChecksumsSwitch->setChecked(true);
    Bytes applied = GameBoyImage();
    applied[0x300] = 0x99;
    mainWindow->workbench()->close();
    ASSERT_FALSE(mainWindow->workbench()->isVisible());
    write(applied);
    EXPECT_EQ(fileBytes(), applied);
    EXPECT_TRUE(shaping().lastFixedFields.empty());

    QTest::keyClick(mainWindow.get(), Qt::Key_F2);
    write(applied);
    EXPECT_NE(fileBytes(), applied) << "shown again, the fix is back";
}

}  // namespace
}  // namespace kestrel::testing
