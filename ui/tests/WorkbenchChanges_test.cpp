// The Workbench's Changes: the table lists exactly the bytes where the
// working file differs from the base image after any run, follows Refresh,
// saved hex edits and the Workbench's own writes, moves by next and previous
// difference, and the change map leads into the table.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "ChangeMap.h"
#include "ChangesModel.h"
#include "ChangesPanel.h"
#include "LimitedField.h"
#include "MainWindowFixture.h"
#include "WholeFileSearch.h"
#include "RichTextBox.h"
#include "WorkbenchWindow.h"

namespace kestrel::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One row of the Changes table as the three texts it shows: address, old byte and new byte. The
// defaulted == lets EXPECT_EQ compare whole vectors of rows, and operator<< prints a failing row
// readably.
struct Row {
    QString address, before, after;
    friend bool operator==(const Row&, const Row&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Row& row) {
        return out << row.address.toStdString() << ' ' << row.before.toStdString() << ' ' << row.after.toStdString();
    }
};

// Upper-case hex, zero-padded to the given number of digits, in the same form the table shows:
// Hex(10, 6) gives "00000A" and Hex(0x1F, 2) gives "1F".
QString Hex(unsigned value, int digits) { return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper(); }

// Reads the Changes table only through its model's data, as a view would, and builds the rows it
// should show independently from the file on disk. The tests compare the two.
class WorkbenchChangesTest : public MainWindowFixture {
protected:
    // F2 pressed on the main window is what brings up the Workbench. Every other helper reaches it
    // again through mainWindow->workbench().
    WorkbenchWindow& openWorkbench() {
        QTest::keyClick(mainWindow.get(), Qt::Key_F2);
        EXPECT_NE(mainWindow->workbench(), nullptr);
        return *mainWindow->workbench();
    }
    ChangesPanel& panel() { return *mainWindow->workbench()->changesPanel; }

    // Reads the model's display text for the three columns of one row, so the test checks
    // formatting as well as values.
    Row shownRow(int row) {
        const ChangesModel& model = *panel().changesModel;
        auto text = [&](int column) { return model.data(model.index(row, column)).toString(); };
        return {text(ChangesModel::AddressColumn), text(ChangesModel::OldColumn), text(ChangesModel::NewColumn)};
    }
    // In model order, row 0 up to rowCount.
    std::vector<Row> shownRows() {
        std::vector<Row> rows;
        for (int row = 0; row < panel().changesModel->rowCount(); ++row) rows.push_back(shownRow(row));
        return rows;
    }
    // What the table should list, from a direct comparison of the file on
    // the disk with the base image.
    std::vector<Row> expectedRows() {
        // The file is read back from disk after the run, not taken from the run's inputs. Only the
        // common length is compared, so bytes past the end of the shorter image are never
        // expected.
        const Bytes file = fileBytes();
        const Bytes& base = session.image.RomImage.bytes();
        std::vector<Row> rows;
        for (std::size_t a = 0; a < std::min(file.size(), base.size()); ++a)
            if (file[a] != base[a]) rows.push_back({Hex(unsigned(a), 6), Hex(base[a], 2), Hex(file[a], 2)});
        return rows;
    }

    // Goes through the Workbench's own write path, the one whose writes the table is meant to
    // follow.
    void write(const Bytes& bytes) {
        mainWindow->trap("Test_Write", [&] { mainWindow->workbench()->writeWorkingFile(bytes); });
    }
    // The current row's address, as the table shows it.
    QString currentAddress() {
        // Gives an empty string when no row is current yet. This is the state before the first
        // next or previous move.
        const QModelIndex current = panel().changesTable->currentIndex();
        if (!current.isValid()) return {};
        return shownRow(current.row()).address;
    }

    void runSearch() { RunWholeFileSearch(*mainWindow); }
    // Counting bytes with three 0x41 bytes at 10..12, so the search has a 0x4141 to find at 10 and
    // again at 11.
    static Bytes searchInput() {
        Bytes rom = countingBytes(32);
        rom[10] = rom[11] = rom[12] = 0x41;
        return rom;
    }
};

// Each kind is one way the working file gets changed: a plain search, the search under pattern 1
// or pattern 2, or the search while the Workbench is closed.
enum class RunKind { Search, PatternOne, PatternTwo, SearchWithWorkbenchHidden };

class WorkbenchChangesAfterRun : public WorkbenchChangesTest, public ::testing::WithParamInterface<RunKind> {};

// The working file starts equal to the base image. Each kind runs once, then the table must match
// a fresh disk comparison, and Refresh must empty it.
TEST_P(WorkbenchChangesAfterRun, ListsExactlyTheBytesThatDifferFromTheBaseImage) {
    openWindow(searchInput());
    WorkbenchWindow& workbench = openWorkbench();
    // Nothing has run yet, so file and base are equal and the table must be empty.
    EXPECT_TRUE(shownRows().empty());
    switch (GetParam()) {
    case RunKind::Search: runSearch(); break;
    case RunKind::PatternOne:
        mainWindow->choosePattern(1);
        runSearch();
        break;
    case RunKind::PatternTwo:
        mainWindow->choosePattern(2);
        runSearch();
        break;
    case RunKind::SearchWithWorkbenchHidden:
        // A closed Workbench hears of the run and reads the file when shown again.
        workbench.close();
        runSearch();
        workbench.show();
        break;
    }
    // Computed from disk after the run, so the test need not know what each pattern writes.
    const std::vector<Row> expected = expectedRows();
    // Without this guard, an empty table would match an empty expectation and the test would pass
    // while checking nothing.
    ASSERT_FALSE(expected.empty()) << "the run changed nothing, so the test shows nothing";
    EXPECT_EQ(shownRows(), expected);
    // The summary counts the listed rows; three differing bytes would read "3 bytes changed".
    EXPECT_EQ(panel().summaryLabel->text(), QStringLiteral("%1 bytes changed").arg(expected.size()));

    // Refresh writes the base image back: nothing is left to list.
    mainWindow->refreshAction->trigger();
    EXPECT_TRUE(shownRows().empty());
    EXPECT_EQ(panel().summaryLabel->text(), QStringLiteral("0 bytes changed"));
}

// Gives one instance of the test for each of the four run kinds.
INSTANTIATE_TEST_SUITE_P(Workbench, WorkbenchChangesAfterRun,
                         ::testing::Values(RunKind::Search, RunKind::PatternOne, RunKind::PatternTwo,
                                           RunKind::SearchWithWorkbenchHidden));

// A hex edit that is saved goes to both the file and the base image, so the two stay equal and
// nothing is listed.
TEST_F(WorkbenchChangesTest, ASavedHexEditIsNoChange) {
    openWindow(countingBytes(1000));
    openWorkbench();
    // A single hex line, so the cursor position below falls inside the line shown after the jump.
    mainWindow->chooseHexLineCount(1);
    // Queued answer to the address prompt that goToAction asks; 0x1F4 is 500, inside the 1000
    // bytes.
    platform.answers.push_back("1F4");
    mainWindow->goToAction->trigger();
    mainWindow->hexView->setFocus();
    mainWindow->hexView->setCursorPosition(14);  // the shown byte at 0x1F4
    QTest::keyClicks(mainWindow->hexView, QStringLiteral("41"));
    mainWindow->saveHexChangesAction->trigger();
    ASSERT_EQ(fileBytes()[0x1F4], 0x41) << "the edit was saved to the file";
    // The base image changed too, which is why no difference appears.
    ASSERT_EQ(session.image.RomImage.bytes()[0x1F4], 0x41) << "and to the base image";
    EXPECT_TRUE(shownRows().empty());
}

// With countingBytes(0x20), address 0x1F holds 0x1F. Changing bytes 0x00 and 0x1F must give
// exactly two rows: old taken from the base, new from the written file.
TEST_F(WorkbenchChangesTest, AWorkbenchWriteIsListedAndOldAndNewComeFromTheRightImages) {
    openWindow(countingBytes(0x20));
    openWorkbench();
    Bytes written = countingBytes(0x20);
    written[0x00] = 0xFF;
    written[0x1F] = 0x0A;
    write(written);
    EXPECT_EQ(shownRows(), (std::vector<Row>{{"000000", "00", "FF"}, {"00001F", "1F", "0A"}}));
}

// Changes at 3, 10, 11 and 30 of 32 bytes.
const std::vector<std::size_t> SparseChanges{3, 10, 11, 30};

enum class Move { NextButton, PreviousButton, NextKey, PreviousKey };

struct MoveCase {
    const char* name;
    std::vector<std::pair<Move, const char*>> steps;  // each move and the current address after it
};

class WorkbenchChangesMoves : public WorkbenchChangesTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(WorkbenchChangesMoves, GoFromTheCurrentRowsAddress) {
    openWindow(countingBytes(32));
    WorkbenchWindow& workbench = openWorkbench();
    Bytes written = countingBytes(32);
    // XOR with 0x80 flips the top bit, so exactly addresses 3, 10, 11 and 30 differ. That gives
    // rows 000003, 00000A, 00000B and 00001E.
    for (std::size_t a : SparseChanges) written[a] ^= 0x80;
    write(written);
    // The keys work in the Workbench, as the active window.
    auto pressInWorkbench = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The assert stops a step whose key would go to the wrong window. Without it, the failure
        // would show up as a wrong address instead.
        QApplication::setActiveWindow(&workbench);
        ASSERT_EQ(QApplication::activeWindow(), &workbench);
        QTest::keyClick(&workbench, key, modifiers);
    };
    // Each step makes one move, then checks the current address and that the selection follows it.
    for (const auto& [move, expected] : GetParam().steps) {
        switch (move) {
        case Move::NextButton: panel().nextDifferenceButton->click(); break;
        case Move::PreviousButton: panel().previousDifferenceButton->click(); break;
        // F8 moves to the next difference and Shift+F8 to the previous one.
        case Move::NextKey: pressInWorkbench(Qt::Key_F8, {}); break;
        case Move::PreviousKey: pressInWorkbench(Qt::Key_F8, Qt::ShiftModifier); break;
        }
        EXPECT_EQ(currentAddress(), QString::fromLatin1(expected));
        // The table must hold exactly one selected row, and it must be the current one.
        const QModelIndexList selected = panel().changesTable->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << "the row moved to is the one selected";
        EXPECT_EQ(selected[0].row(), panel().changesTable->currentIndex().row());
    }
}

// With no current row, Next goes to the first change (000003) and Previous to the last (00001E).
// At either end a further move stays where it is. BackAndForth checks that a move starts from the
// row reached last.
INSTANTIATE_TEST_SUITE_P(
    Workbench, WorkbenchChangesMoves,
    ::testing::Values(
        MoveCase{"NextFromNothingIsTheFirstAndStopsAtTheLast",
                 {{Move::NextButton, "000003"},
                  {Move::NextButton, "00000A"},
                  {Move::NextKey, "00000B"},
                  {Move::NextKey, "00001E"},
                  {Move::NextButton, "00001E"}}},
        MoveCase{"PreviousFromNothingIsTheLastAndStopsAtTheFirst",
                 {{Move::PreviousButton, "00001E"},
                  {Move::PreviousKey, "00000B"},
                  {Move::PreviousButton, "00000A"},
                  {Move::PreviousKey, "000003"},
                  {Move::PreviousButton, "000003"}}},
        MoveCase{"BackAndForth",
                 {{Move::NextKey, "000003"}, {Move::NextKey, "00000A"}, {Move::PreviousKey, "000003"},
                  {Move::NextButton, "00000A"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// selectedAddresses comes back in ascending address order whatever order the rows were selected
// in.
TEST_F(WorkbenchChangesTest, SelectedAddressesRiseWhateverTheOrderOfSelection) {
    openWindow(countingBytes(32));
    openWorkbench();
    Bytes written = countingBytes(32);
    for (std::size_t a : SparseChanges) written[a] ^= 0x80;
    write(written);
    QItemSelectionModel& selection = *panel().changesTable->selectionModel();
    const ChangesModel& model = *panel().changesModel;
    // Selects rows first..last across every column from 0 to NewColumn.
    auto selectRows = [&](int first, int last) {
        selection.select(QItemSelection(model.index(first, 0), model.index(last, ChangesModel::NewColumn)),
                         QItemSelectionModel::Select);
    };
    EXPECT_TRUE(panel().selectedAddresses().empty());
    // Row 3 (address 30) is selected first, then rows 1 and 2 (addresses 10 and 11). The result
    // must still rise: {10, 11, 30}.
    selectRows(3, 3);
    selectRows(1, 2);
    EXPECT_EQ(panel().selectedAddresses(), (std::vector<std::uint32_t>{10, 11, 30}));
    // selectAll adds row 0, address 3, which goes at the front.
    panel().changesTable->selectAll();
    EXPECT_EQ(panel().selectedAddresses(), (std::vector<std::uint32_t>{3, 10, 11, 30}));
}

// A map of 256 columns over 4096 bytes: slices of 16 bytes each.
struct MapClick {
    int column;
    const char* address;  // the current row's after the click
};

// 4096 bytes spread over 256 columns gives 16 bytes per column, so column c covers bytes 16c to
// 16c+15.
class WorkbenchChangeMap : public WorkbenchChangesTest, public ::testing::WithParamInterface<MapClick> {
protected:
    void SetUp() override {
        openWindow(countingBytes(4096));
        WorkbenchWindow& workbench = openWorkbench();
        // A fixed width makes the slices exact. The resize and processEvents let the layout apply
        // that width before any click or colour is read.
        panel().changeMap->setFixedWidth(256);
        workbench.resize(600, 400);
        QApplication::processEvents();
        Bytes written = countingBytes(4096);
        // XOR with 0xFF changes 100 (column 6), 2000 and 2001 (column 125), and 4000 (column 250).
        for (std::size_t a : {100, 2000, 2001, 4000}) written[a] ^= 0xFF;
        write(written);
    }
};

TEST_P(WorkbenchChangeMap, AClickGoesToTheSlicesFirstChangeOrTheNextOne) {
    // If the layout did not honour the width, x positions would map to other slices and the cases
    // would be meaningless.
    ASSERT_EQ(panel().changeMap->width(), 256);
    // Clicks at x = column, inside the map's height.
    QTest::mouseClick(panel().changeMap, Qt::LeftButton, {}, QPoint(GetParam().column, 5));
    EXPECT_EQ(currentAddress(), QString::fromLatin1(GetParam().address));
}

// 100 is 0x64, 2000 is 0x7D0 and 4000 is 0xFA0. Column 0 covers 0..15, where nothing changed, so
// the click goes to the next change. Column 255 covers 4080..4095, past the last change, so it
// goes to the last one.
INSTANTIATE_TEST_SUITE_P(Workbench, WorkbenchChangeMap,
                         ::testing::Values(MapClick{6, "000064"},     // 96..111 holds 100
                                           MapClick{0, "000064"},     // nothing there: the next change
                                           MapClick{125, "0007D0"},   // 2000..2015 holds 2000 and 2001
                                           MapClick{250, "000FA0"},   // 4000..4015 holds 4000
                                           MapClick{255, "000FA0"}));  // past the last: the last

TEST_F(WorkbenchChangeMap, ColumnsDarkenWithTheShareOfChangedBytes) {
    const ChangeMap& map = *panel().changeMap;
    // Column 10 covers bytes 160..175, where nothing changed.
    const QRgb none = map.columnColour(10);
    const QRgb one = map.columnColour(6);
    const QRgb two = map.columnColour(125);
    // An unchanged column is drawn in the palette's Base colour.
    EXPECT_EQ(none, panel().changeMap->palette().color(QPalette::Base).rgb());
    EXPECT_NE(one, none);
    // Sums the three channels, so a smaller sum means a darker colour.
    auto lightness = [](QRgb c) { return qRed(c) + qGreen(c) + qBlue(c); };
    EXPECT_LT(lightness(two), lightness(one)) << "two changed bytes of 16 show darker than one";
    // Column 250 has one change in 16, like column 6, so it gets the same colour. The colour
    // depends on the share of changed bytes, not on where the column is.
    EXPECT_EQ(map.columnColour(250), one);

    // Refresh: the map is blank again.
    mainWindow->refreshAction->trigger();
    // After Refresh the base image equals the file, so every column returns to the Base colour.
    for (int x : {6, 125, 250}) EXPECT_EQ(map.columnColour(x), none) << x;
}

TEST_F(WorkbenchChangesTest, AMebibyteAllChangedIsListedWithoutARowStored) {
    // 1 << 20 is 1048576 bytes, one mebibyte.
    constexpr std::size_t Size = 1 << 20;
    openWindow(countingBytes(Size));
    openWorkbench();
    Bytes written = countingBytes(Size);
    // Inverting every byte makes each address differ: 0x00 becomes FF, 0x01 becomes FE and 0xFF
    // becomes 00.
    for (std::uint8_t& byte : written) byte = static_cast<std::uint8_t>(~byte);
    write(written);
    // Every byte differs, so the row count equals the file size.
    ASSERT_EQ(panel().changesModel->rowCount(), static_cast<int>(Size));
    EXPECT_EQ(shownRow(0), (Row{"000000", "00", "FF"}));
    // 0x80001 is 1 modulo 256, so its old byte is 01 and its new byte is FE.
    EXPECT_EQ(shownRow(0x80001), (Row{"080001", "01", "FE"}));
    EXPECT_EQ(shownRow(Size - 1), (Row{"0FFFFF", "FF", "00"}));
    // Selecting every row must give one address per row, in order from 0 to 0xFFFFF.
    panel().changesTable->selectAll();
    const std::vector<std::uint32_t> selected = panel().selectedAddresses();
    ASSERT_EQ(selected.size(), Size);
    EXPECT_EQ(selected.front(), 0u);
    EXPECT_EQ(selected.back(), Size - 1);
}

}  // namespace
}  // namespace kestrel::testing
