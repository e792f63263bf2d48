#include <QAction>
#include <QFrame>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "CheckList.h"
#include "DrawnScroller.h"
#include "MainWindowFixture.h"
#include "ListingRun.h"
#include "RichTextBox.h"
#include "Twips.h"

namespace kestrel::testing {
namespace {

const QColor kBase(175, 175, 255);
const QColor kAlt(255, 255, 255);
const QColor kMark(255, 255, 125);

class HexTest : public MainWindowFixture {
protected:
    void showAddress(const char* hex) {
        platform.answers.push_back(hex);
        mainWindow->goToAction->trigger();
    }
    void setLines(int item) { mainWindow->chooseHexLineCount(item); }
    QString shown() const { return mainWindow->hexView->toPlainText(); }
    // The colour of each pair of digits in the editor's formatted text; a
    // pair whose two digits differ in colour reads as black.
    std::vector<QColor> pairColours() const {
        std::vector<QColor> colours;
        const int length = static_cast<int>(shown().size());
        for (int at = 0; at + 1 < length; at += 2) {
            const QColor first = colourAt(at);
            colours.push_back(first == colourAt(at + 1) ? first : QColor(Qt::black));
        }
        return colours;
    }
    QColor colourAt(int position) const {
        QTextCursor cursor(mainWindow->hexView->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat().foreground().color();
    }
    // Base and alt in turn, the marked pairs (counted from 1) in the mark colour.
    static std::vector<QColor> expectedColours(int pairs, std::initializer_list<int> marked) {
        std::vector<QColor> colours;
        for (int j = 1; j <= pairs; ++j) colours.push_back(j % 2 == 0 ? kAlt : kBase);
        for (int j : marked) colours[static_cast<std::size_t>(j - 1)] = kMark;
        return colours;
    }
    QPoint textOf(int row) const {
        const QRect r = mainWindow->matchList->visualItemRect(mainWindow->matchList->item(row));
        return {r.right() - 10, r.center().y()};
    }
    QPoint checkBoxOf(int row) const { return CheckBoxCentre(*mainWindow->matchList, row); }
};

TEST_F(HexTest, ARowClickShowsTheBytesAroundItsAddressInColour) {
    openWindow(countingBytes(1000));  // 0x41 at 65, 321, 577 and 833
    setLines(1);
    listingRun(*mainWindow);
    ASSERT_EQ(mainWindow->matchList->item(1)->text(), rowOf(321));
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, textOf(1));
    EXPECT_EQ(mainWindow->shownHexAddress(), 322);
    // The base image, not the file the run changed.
    EXPECT_EQ(shown(), QStringLiteral("3A3B3C3D3E3F40414243444546474849"));
    EXPECT_EQ(mainWindow->hexColouring->toPlainText(), shown());
    EXPECT_EQ(pairColours(), expectedColours(16, {8}));  // one-byte mode: the byte alone
    EXPECT_EQ(mainWindow->hexWindow().WindowFrom, -7);
    EXPECT_EQ(mainWindow->hexWindow().WindowTo, 8);
    EXPECT_EQ(mainWindow->hexWindow().MarkShift, 0);
}

TEST_F(HexTest, TheWindowFitsTheImageAndMarksTheShownByte) {
    const struct {
        std::size_t size; int linesItem; const char* address; bool oneByte;
        const char* firstBytes; int pairs; std::initializer_list<int> marked;
    } cases[] = {
        {1000, 1, "0", false, "00010203", 16, {1, 2}},          // address 0: the first byte starts the window
        {1000, 1, "0", true, "00010203", 16, {1}},
        {1000, 1, "5", true, "00010203", 16, {6}},              // moved right twice
        {1000, 1, "3E7", false, "D8D9DADB", 16, {16}},          // the last address: no second mark
        {1000, 1, "FFFFFF", true, "D8D9DADB", 16, {16}},        // above MaxAddress: the last address
        {1000, 2, "1F4", false, "DDDEDFE0", 48, {24, 25}},      // three lines, centred: the middle line
        {48, 2, "0", true, "00010203", 48, {1}},                // exactly 16 x 3 bytes: the whole image
        {48, 2, "14", true, "00010203", 48, {21}},
        {48, 2, "2F", false, "00010203", 48, {48}},
        {1000, 5, "1F4", true, "ADAEAFB0", 144, {72}},           // nine lines
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " bytes, lines item " << c.linesItem << ", address " << c.address);
        openWindow(countingBytes(c.size));
        setOption(mainWindow->oneByteSearchAction, c.oneByte);
        setLines(c.linesItem);
        showAddress(c.address);
        EXPECT_TRUE(shown().startsWith(QLatin1String(c.firstBytes))) << shown().toStdString();
        EXPECT_EQ(shown().size(), 2 * c.pairs);
        EXPECT_EQ(pairColours(), expectedColours(c.pairs, c.marked));
    }
}

TEST_F(HexTest, AnImageSmallerThanTheWindowShowsNothingAndRecordsNoMark) {
    openWindow(imageWithMatches(47, 10, 3));
    setLines(2);  // 48 bytes wanted
    listingRun(*mainWindow);
    ASSERT_EQ(mainWindow->matchList->rowCount(), 3);
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, checkBoxOf(1));
    EXPECT_TRUE(mainWindow->matchList->isRowChecked(1));
    EXPECT_EQ(mainWindow->shownHexAddress(), 12);
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(mainWindow->matches.records[1].Protected, 0);  // the click ended before the recording
    // With one line the window fits and the same click records.
    setLines(1);
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, textOf(1));
    EXPECT_EQ(shown().size(), 32);
    EXPECT_EQ(mainWindow->matches.records[1].Protected, -1);
}

TEST_F(HexTest, LinesChoiceSetsTheHeightsAndKeepsTheShownWindow) {
    openWindow(countingBytes(1000));
    const struct { int item; int lines; int editor; int window; } choices[] = {
        {0, 0, 0, 313}, {1, 1, 17, 330}, {2, 3, 50, 363}, {3, 5, 83, 396}, {4, 7, 117, 430}, {5, 9, 150, 463},
    };
    for (const auto& c : choices) {
        setLines(c.item);
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(mainWindow->hexLineCount(), c.lines);
        EXPECT_EQ(mainWindow->hexView->height(), c.editor);
        EXPECT_EQ(mainWindow->controlPanel->y(), c.editor);
        EXPECT_EQ(mainWindow->height(), c.window);
        for (std::size_t i = 0; i < mainWindow->hexLineCountActions.size(); ++i)
            EXPECT_EQ(mainWindow->hexLineCountActions[i]->isChecked(), static_cast<int>(i) == c.item);
        // Every line of a full window is in sight, 32 digits to a line.
        showAddress("1F4");
        QApplication::processEvents();
        EXPECT_EQ(shown().size(), 32 * c.lines);
        if (c.lines == 0) continue;
        const QTextLayout* layout = mainWindow->hexView->document()->begin().layout();
        EXPECT_EQ(layout->lineCount(), c.lines);
        for (int i = 0; i < layout->lineCount(); ++i) EXPECT_EQ(layout->lineAt(i).textLength(), 32);
        EXPECT_LE(mainWindow->hexView->document()->size().height(), mainWindow->hexView->viewport()->height());
    }

    setOption(mainWindow->oneByteSearchAction, true);
    setLines(1);
    showAddress("1F4");
    const QString window = shown();
    setLines(2);  // three lines from the next row click on
    EXPECT_EQ(shown(), window);
    QTest::keyClick(mainWindow->hexView, Qt::Key_0);  // colouring again, with the mark on the same byte
    EXPECT_EQ(pairColours(), expectedColours(16, {8}));
}

TEST_F(HexTest, NoLinesShowNothingButTheRowClickStillSetsTheShownAddress) {
    openWindow(countingBytes(100));
    setLines(0);
    showAddress("20");
    EXPECT_EQ(mainWindow->shownHexAddress(), 33);
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(mainWindow->hexView->height(), 0);
}

TEST_F(HexTest, TheModeChangesTheMarksAtTheNextColouring) {
    openWindow(countingBytes(1000));
    setLines(1);
    setOption(mainWindow->oneByteSearchAction, false);
    showAddress("1F4");
    EXPECT_EQ(pairColours(), expectedColours(16, {8, 9}));
    setOption(mainWindow->oneByteSearchAction, true);
    EXPECT_EQ(pairColours(), expectedColours(16, {8, 9}));
    QTest::keyClick(mainWindow->hexView, Qt::Key_0);
    EXPECT_EQ(pairColours(), expectedColours(16, {8}));
}

TEST_F(HexTest, WhileTheScrollerHasTheFocusARowClickLeavesTheWindowAlone) {
    openWindow(countingBytes(1000));
    setLines(1);
    showAddress("10");
    const QString window = shown();
    mainWindow->pageScroller->setFocus();
    ASSERT_TRUE(mainWindow->pageScrollerHasFocus);
    // Go To comes from a menu and asks in a dialog: both take the keyboard
    // for a while, and the scroller keeps the window's focus.
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent away(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(mainWindow->pageScroller, &away);
        ASSERT_TRUE(mainWindow->pageScrollerHasFocus) << reason;
    }
    showAddress("200");
    EXPECT_EQ(shown(), window);
    EXPECT_EQ(mainWindow->shownHexAddress(), 17);
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("200"));  // Go To still names the address
    EXPECT_EQ(mainWindow->matchList->rowCount(), 2);

    // Going to another control does end it.
    QFocusEvent away(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(mainWindow->pageScroller, &away);
    EXPECT_FALSE(mainWindow->pageScrollerHasFocus);
}

}  // namespace
}  // namespace kestrel::testing
