/*
 * Tests the match list and its paging. listMatches opens a window on an image with n sought bytes
 * from address kFirst and runs listingRun. Tests then page with the drawn scroller's press, drag
 * and release or with the arrow bar, toggle check marks, reverse selections and run again. They
 * read the results back from mainWindow->matches (its records and their Protected flags),
 * matchListTop (the record index of the first shown row) and the list's rows and check boxes. A
 * page holds 11 rows, and a freshly paged page shows unchecked until the marks are applied again.
 */
#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <QMouseEvent>
#include "CheckList.h"
#include "DrawnScroller.h"
#include "MainWindowFixture.h"
#include "ListingRun.h"
#include "RichTextBox.h"

namespace kestrel::testing {
namespace {

// With matches starting at 16, rowOf(16) is always the first row of the first page and bytes 0 to
// 15 stay zero.
constexpr std::size_t kFirst = 16;   // address of the first match

class ListTest : public MainWindowFixture {
protected:
    // n matches from kFirst on, listed.
    void listMatches(std::size_t n, std::size_t size = 200) {
        openWindow(imageWithMatches(size, kFirst, n));
        listingRun(*mainWindow);
        ASSERT_EQ(mainWindow->matches.UpperBound(), std::max<int>(11, static_cast<int>(n) - 1));
    }

    // rows() and checks() read the whole visible page, so comparisons see every row at once, not
    // only the current one.
    QStringList rows() const {
        QStringList texts;
        for (int i = 0; i < mainWindow->matchList->rowCount(); ++i) texts << mainWindow->matchList->item(i)->text();
        return texts;
    }
    QList<bool> checks() const {
        QList<bool> marks;
        for (int i = 0; i < mainWindow->matchList->rowCount(); ++i) marks << mainWindow->matchList->isRowChecked(i);
        return marks;
    }
    // Pixel y of a record index on the scroller.
    int pixelOf(double index) const {
        // Scales a record index by the scroller's pixel height over its scale height and
        // truncates. With scale height 29, pixelOf(12.2) lands where a press gives matchListTop
        // 12.
        return static_cast<int>(index * mainWindow->pageScroller->height() / mainWindow->pageScroller->scaleHeight());
    }
    // Sends a raw move whose button is NoButton and whose buttons() is held, as Qt reports moves.
    // This lets tests drag with any button mix and place y outside the scroller to test clamping.
    void drag(Qt::MouseButtons held, int pixelY) {
        const QPointF at(5, pixelY);
        QMouseEvent move(QEvent::MouseMove, at, mainWindow->pageScroller->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(mainWindow->pageScroller, &move);
    }
    QPoint checkBoxOf(int row) const { return CheckBoxCentre(*mainWindow->matchList, row); }
    // Samples column 10 of the scroller's own drawing, so the thumb's colour and place are checked
    // without a screen grab.
    QColor thumbPixel(int pixelY) const { return mainWindow->pageScroller->drawing().toImage().pixelColor(10, pixelY); }
};

TEST_F(ListTest, FirstPageAfterARunShowsElevenUncheckedRowsAndTheThumbAtTheTop) {
    listMatches(40);
    // 29 is 40 records minus the 11 a page shows, the largest top the list can reach.
    EXPECT_DOUBLE_EQ(mainWindow->pageScrollerScaleHeight(), 29.0);
    EXPECT_EQ(mainWindow->matchListTop, 0);
    ASSERT_EQ(rows().size(), 11);
    EXPECT_EQ(rows().front(), rowOf(16));
    EXPECT_EQ(rows().back(), rowOf(26));
    EXPECT_FALSE(checks().contains(true));
    // With the thumb at the top, pixel row 0 is in the panel's back colour, row 4 is yellow and
    // row 20 is black.
    EXPECT_EQ(thumbPixel(0), QColor(50, 60, 100));
    EXPECT_EQ(thumbPixel(4), QColor(255, 255, 0));
    EXPECT_EQ(thumbPixel(20), QColor(0, 0, 0));
}

TEST_F(ListTest, TwoByteModeShowsTheWholeValue) {
    listMatches(3);
    // listingRun turned the one-byte option on, so this trigger turns it off. updateCheckmarks
    // redraws the page, which now uses the two-byte row format.
    mainWindow->oneByteSearchAction->trigger();  // two-byte mode from the next page draw on
    mainWindow->updateCheckmarksAction->trigger();
    EXPECT_EQ(rows(), QStringList({"$000010 = 66($0042)", "$000011 = 66($0042)", "$000012 = 66($0042)"}));
}

TEST_F(ListTest, DraggingTheThumbPagesAndStaysInsideTheScroller) {
    listMatches(40);
    // The press alone pages: pixelOf(12.2) gives top 12, so the first row is address 28.
    QTest::mousePress(mainWindow->pageScroller, Qt::LeftButton, {}, QPoint(5, pixelOf(12.2)));
    EXPECT_EQ(mainWindow->matchListTop, 12);
    EXPECT_EQ(rows().front(), rowOf(16 + 12));
    // Above the scroller the top clamps to 0. Below it the top clamps to 29, where row 11 is
    // record 39 at address 55 and the thumb reaches the scroller's last pixel row.
    drag(Qt::LeftButton, -40);  // above the scroller
    EXPECT_EQ(mainWindow->matchListTop, 0);
    EXPECT_EQ(rows().front(), rowOf(16));
    drag(Qt::LeftButton, mainWindow->pageScroller->height() + 40);  // below it
    EXPECT_EQ(mainWindow->matchListTop, 29);
    EXPECT_EQ(rows().size(), 11);
    EXPECT_EQ(rows().back(), rowOf(16 + 39));  // the last record
    EXPECT_EQ(thumbPixel(mainWindow->pageScroller->height() - 1), QColor(255, 255, 0));
    QTest::mouseRelease(mainWindow->pageScroller, Qt::LeftButton, {}, QPoint(5, mainWindow->pageScroller->height() + 40));
    EXPECT_EQ(mainWindow->matchListTop, 29);
}

TEST_F(ListTest, OtherButtonsOnTheScrollerChangeNothing) {
    listMatches(40);
    // Emitting pressed(1, 10) directly sets the top to 10, and ReverseSelection changes only the
    // records, not the shown rows. The right-button presses and drags that follow, and a left
    // press and release made while the right button is held, must leave the top, the rows and the
    // shown marks as they were.
    emit mainWindow->pageScroller->pressed(1, 10);
    mainWindow->matches.ReverseSelection();
    const QStringList before = rows();
    QTest::mousePress(mainWindow->pageScroller, Qt::RightButton, {}, QPoint(5, pixelOf(25)));
    drag(Qt::RightButton, pixelOf(25));
    drag(Qt::LeftButton | Qt::RightButton, pixelOf(25));
    QTest::mouseRelease(mainWindow->pageScroller, Qt::RightButton, {}, QPoint(5, pixelOf(25)));
    // The left button pressed and released while the right one is held.
    const QPointF at(5, pixelOf(25));
    QMouseEvent press(QEvent::MouseButtonPress, at, mainWindow->pageScroller->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(mainWindow->pageScroller, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, mainWindow->pageScroller->mapToGlobal(at), Qt::LeftButton,
                        Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(mainWindow->pageScroller, &release);
    EXPECT_EQ(mainWindow->matchListTop, 10);
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(checks().contains(true));  // no check-mark apply either
}

TEST_F(ListTest, ArrowsPageByTenAndStopAtBothEnds) {
    listMatches(40);
    // Each arrow step moves by 10 and clamps to 0 and 29. From 20 a step gives 29, not 30, and
    // stepping down from 29 gives 19, 9 and then 0.
    const struct { int arrow; std::int32_t top; } steps[] = {
        {-1, 0},   // up on the first page
        {1, 10}, {1, 20}, {1, 29}, {1, 29},  // the last page: the scale height
        {-1, 19}, {-1, 9}, {-1, 0},
    };
    for (const auto& step : steps) {
        mainWindow->pageArrows->triggerAction(step.arrow < 0 ? QAbstractSlider::SliderSingleStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(mainWindow->matchListTop, step.top);
        // After every step the bar's value is back at 0, in the middle of its -1..1 range, so both
        // arrows stay usable.
        EXPECT_EQ(mainWindow->pageArrows->value(), 0);
        EXPECT_EQ(rows().front(), rowOf(16 + step.top));
    }
}

// Marks are shown only by updateCheckmarks or by the scroller's release. Paging by arrow or by
// scroller press shows the new page unchecked even though its records are protected.
TEST_F(ListTest, PagedRowsShowUncheckedUntilTheMarksAreAppliedAgain) {
    listMatches(40);
    mainWindow->reverseSelectionAction->trigger();  // every record protected, the marks shown
    EXPECT_EQ(checks(), QList<bool>(11, true));
    mainWindow->pageArrows->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(checks(), QList<bool>(11, false));
    mainWindow->updateCheckmarksAction->trigger();
    EXPECT_EQ(checks(), QList<bool>(11, true));
    // The scroller's press pages, its release shows the marks.
    mainWindow->matches.SetProtection(29, 0);
    QTest::mousePress(mainWindow->pageScroller, Qt::LeftButton, {}, QPoint(5, pixelOf(25)));
    EXPECT_EQ(checks(), QList<bool>(11, false));
    QTest::mouseRelease(mainWindow->pageScroller, Qt::LeftButton, {}, QPoint(5, pixelOf(25)));
    QList<bool> expected(11, true);
    // The release at pixelOf(25) shows records 25 to 35, so record 29, the one unprotected, sits
    // on row 4.
    expected[4] = false;  // record 29 on the row of 25 + 4
    EXPECT_EQ(checks(), expected);
}

TEST_F(ListTest, ReverseTwiceGivesEveryRecordItsFlagBack) {
    listMatches(5);
    // Records 1 and 3 start protected, so reversal has a mixed set to flip.
    mainWindow->matches.SetProtection(1, -1);
    mainWindow->matches.SetProtection(3, -1);
    const auto before = mainWindow->matches.records;
    mainWindow->reverseSelectionAction->trigger();
    // The empty records are turned too; only the real ones have rows.
    EXPECT_EQ(mainWindow->matches.records[11].Protected, -1);
    EXPECT_EQ(mainWindow->matches.records[1].Protected, 0);
    EXPECT_EQ(checks(), QList<bool>({true, false, true, false, true}));
    mainWindow->reverseSelectionAction->trigger();
    // A second reversal restores every record exactly, so the flip never loses or adds a flag.
    EXPECT_EQ(mainWindow->matches.records, before);
    EXPECT_EQ(checks(), QList<bool>({false, true, false, true, false}));
}

TEST_F(ListTest, ACheckedRowIsLeftAloneByTheNextSearchRunOnly) {
    listMatches(5);
    // checkBoxOf places the click on the style's check indicator, so it toggles the mark rather
    // than only selecting row 2.
    const QPoint box = checkBoxOf(2);  // address 18
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, box);
    ASSERT_TRUE(mainWindow->matchList->isRowChecked(2));
    EXPECT_EQ(mainWindow->matchList->currentRowIndex(), 2);
    EXPECT_EQ(mainWindow->matches.records[2].Protected, -1);

    listingRun(*mainWindow);
    // Only the run right after the click honours the mark. Byte 18 keeps the sought value while 17
    // is replaced, address 18 is left out of the rows, and the title counts 4.
    EXPECT_EQ(fileBytes()[18], kSought);  // protected: not replaced ...
    EXPECT_EQ(fileBytes()[17], kWritten);
    EXPECT_EQ(rows(), QStringList({rowOf(16), rowOf(17), rowOf(19), rowOf(20)}));  // ... nor recorded
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Kestrel - 4 matches!"));

    // The next run replaces byte 18 and lists five rows, so the mark no longer protects the
    // record.
    listingRun(*mainWindow);
    EXPECT_EQ(fileBytes()[18], kWritten);
    EXPECT_EQ(rows().size(), 5);

    // A click that unchecks is recorded as well.
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, checkBoxOf(0));
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, checkBoxOf(0));
    EXPECT_EQ(mainWindow->matches.records[0].Protected, 0);
}

TEST_F(ListTest, BeforeTheFirstRunTheScrollerShowsNoRows) {
    openWindow(countingBytes(256));
    // Before any run the scroller has a scale height and reacts to presses (matchListTop passes
    // 11), yet no rows are drawn. The menu actions add no rows and raise no messages.
    EXPECT_DOUBLE_EQ(mainWindow->pageScrollerScaleHeight(), 2533.909);
    for (double at : {0.5, 0.3, 1.0}) {
        QTest::mousePress(mainWindow->pageScroller, Qt::LeftButton, {}, QPoint(5, static_cast<int>(at * mainWindow->pageScroller->height())));
        QTest::mouseRelease(mainWindow->pageScroller, Qt::LeftButton, {}, QPoint(5, static_cast<int>(at * mainWindow->pageScroller->height())));
        EXPECT_EQ(mainWindow->matchList->rowCount(), 0);
    }
    EXPECT_GT(mainWindow->matchListTop, 11);
    mainWindow->reverseSelectionAction->trigger();
    mainWindow->updateCheckmarksAction->trigger();
    EXPECT_EQ(mainWindow->matchList->rowCount(), 0);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ListTest, ARunWithoutMatchesListsNothingAnywhere) {
    listMatches(0);
    // With no matches the scale height is 1.0, and moved signals at any y, even far past the end,
    // draw no rows.
    EXPECT_DOUBLE_EQ(mainWindow->pageScrollerScaleHeight(), 1.0);
    for (double y : {0.0, 1.0, 500.0}) {
        emit mainWindow->pageScroller->moved(1, y);
        EXPECT_EQ(mainWindow->matchList->rowCount(), 0);
    }
}

TEST_F(ListTest, ARightPressOnTheListOpensTheListMenu) {
    listMatches(3);
    // A left click below the last row opens no menu. A right press opens it without making any row
    // current.
    QTest::mouseClick(mainWindow->matchList->viewport(), Qt::LeftButton, {}, QPoint(5, 200));  // below the rows
    EXPECT_FALSE(mainWindow->matchListMenu->isVisible());
    QTest::mousePress(mainWindow->matchList->viewport(), Qt::RightButton, {}, QPoint(40, 5));
    EXPECT_TRUE(mainWindow->matchListMenu->isVisible());
    EXPECT_EQ(mainWindow->matchList->currentRowIndex(), -1);  // a right press selects nothing
    mainWindow->matchListMenu->hide();
    // The menu was hidden, so its item is triggered directly. Reversal then shows all three rows
    // checked.
    mainWindow->reverseSelectionAction->trigger();  // the menu's item runs the reversal
    EXPECT_EQ(checks(), QList<bool>(3, true));
}

TEST_F(ListTest, TheScrollerFocusIsTracked) {
    listMatches(3);
    mainWindow->pageScroller->setFocus();
    // pageScrollerHasFocus follows focus in and out of the scroller, and a row click reads it (see
    // the next test).
    EXPECT_TRUE(mainWindow->pageScrollerHasFocus);
    mainWindow->matchList->setFocus();
    EXPECT_FALSE(mainWindow->pageScrollerHasFocus);
}

TEST_F(ListTest, ARowClickWhileTheScrollerHasTheFocusSkipsTheHexWindowButRecordsTheMark) {
    listMatches(3);
    mainWindow->pageScroller->setFocus();
    ASSERT_TRUE(mainWindow->pageScrollerHasFocus);
    // The row is made current and checked by code, and rowClicked is then emitted by hand. With
    // focus on the scroller, the mark reaches records[1], but the hex view stays empty and no hex
    // address is shown.
    mainWindow->matchList->setCurrentRow(1);
    mainWindow->matchList->setRowChecked(1, true);
    emit mainWindow->matchList->rowClicked();
    EXPECT_EQ(mainWindow->matches.records[1].Protected, -1);
    EXPECT_TRUE(mainWindow->hexView->toPlainText().isEmpty());
    EXPECT_FALSE(mainWindow->shownHexAddress());
}

}  // namespace
}  // namespace kestrel::testing
