/*
 * Tests CheckList, a list of checkable rows, by sending it real mouse, key and wheel events in a
 * shown window. Each test checks which actions emit rowClicked: calls made by Kestrel's code emit
 * none, while clicks, arrow keys and Space from the user each emit one. A click on a check box
 * must make its row current before rowClicked is emitted. mousePressed must report every button,
 * while only the left button selects a row.
 */
#include "CheckList.h"
#include "ListingRun.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

class CheckListTest : public ::testing::Test {
protected:
    // The window must be shown and exposed before any test runs, so that visualItemRect returns
    // real geometry for the click points. The five rows read "$000002 = 1($0001)" up to "$000006 =
    // 1($0001)".
    void SetUp() override {
        list.resize(220, 170);
        for (int i = 0; i < 5; ++i) list.appendRow(QStringLiteral("$00000%1 = 1($0001)").arg(i + 2));
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    // Picks a point 10 pixels in from the row's right edge, so the click lands on the row's text
    // rather than on its check box.
    QPoint textPoint(int row) const {
        const QRect r = list.visualItemRect(list.item(row));
        return {r.right() - 10, r.center().y()};
    }
    QPoint checkBoxPoint(int row) const { return testing::CheckBoxCentre(list, row); }

    CheckList list;
};

TEST_F(CheckListTest, RowsComeUncheckedAndKestrelsOwnChangesRaiseNoRowClick) {
    QSignalSpy clicks(&list, &CheckList::rowClicked);
    for (int row = 0; row < list.rowCount(); ++row) EXPECT_FALSE(list.isRowChecked(row));
    list.setRowChecked(1, true);
    list.setRowChecked(3, true);
    list.setRowChecked(3, false);
    // Row 99 does not exist, so this call must neither fail nor check anything.
    list.setRowChecked(99, true);  // no such row: nothing
    EXPECT_TRUE(list.isRowChecked(1));
    EXPECT_FALSE(list.isRowChecked(3));
    EXPECT_FALSE(list.isRowChecked(99));
    list.appendRow(QStringLiteral("$000002"));
    list.appendRow(QStringLiteral("$000002"));
    // Rows 5 and 6 both hold "$000002", so the search must stop at the first of them, which is row
    // 5.
    EXPECT_TRUE(list.selectFirstRowWithText(QStringLiteral("$000002")));
    EXPECT_EQ(list.currentRowIndex(), 5);
    EXPECT_EQ(list.currentRowText(), QStringLiteral("$000002"));
    EXPECT_FALSE(list.selectFirstRowWithText(QStringLiteral("$FFFFFF")));
    list.removeAllRows();
    EXPECT_EQ(list.rowCount(), 0);
    // With no rows left, there is no current row and its text is an empty QString.
    EXPECT_EQ(list.currentRowIndex(), -1);
    EXPECT_EQ(list.currentRowText(), QString());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(CheckListTest, AClickOnARowsTextMakesItCurrentAndClicksOnce) {
    QSignalSpy clicks(&list, &CheckList::rowClicked);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, textPoint(2));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.currentRowIndex(), 2);
    EXPECT_FALSE(list.isRowChecked(2));
    // Clicking the current row again shows it again.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, textPoint(2));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(CheckListTest, AClickOnACheckBoxMakesItsRowCurrentBeforeTheClickIsTold) {
    list.setCurrentRow(0);
    int currentAtClick = -2;
    bool checkedAtClick = false;
    // The lambda records the list's state at the moment rowClicked is emitted, so the order of
    // "make current" and "emit" can be checked.
    QObject::connect(&list, &CheckList::rowClicked, [&] {
        currentAtClick = list.currentRowIndex();
        checkedAtClick = list.isRowChecked(list.currentRowIndex());
    });
    QSignalSpy clicks(&list, &CheckList::rowClicked);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, checkBoxPoint(3));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(currentAtClick, 3);
    EXPECT_TRUE(checkedAtClick);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, checkBoxPoint(3));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(list.isRowChecked(3));
}

TEST_F(CheckListTest, PressesReportTheirButtonAndOnlyTheLeftOneSelects) {
    QSignalSpy presses(&list, &CheckList::mousePressed);
    QSignalSpy clicks(&list, &CheckList::rowClicked);
    QTest::mousePress(list.viewport(), Qt::RightButton, {}, textPoint(1));
    QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, textPoint(1));
    QTest::mouseClick(list.viewport(), Qt::MiddleButton, {}, textPoint(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, textPoint(4));
    ASSERT_EQ(presses.count(), 3);
    // The button arrives as its Qt::MouseButton value: right is 2, middle is 4 and left is 1.
    EXPECT_EQ(presses.at(0).at(0).toInt(), 2);
    EXPECT_EQ(presses.at(1).at(0).toInt(), 4);
    EXPECT_EQ(presses.at(2).at(0).toInt(), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.currentRowIndex(), 4);
}

TEST_F(CheckListTest, KeysThatMoveTheCurrentRowOrToggleItsBoxAreRowClicks) {
    list.setCurrentRow(1);
    list.setFocus();
    QSignalSpy clicks(&list, &CheckList::rowClicked);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.currentRowIndex(), 2);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.isRowChecked(2));
    EXPECT_EQ(clicks.count(), 2);
    // A lone modifier key moves nothing and toggles nothing, so it emits no click.
    QTest::keyClick(&list, Qt::Key_Shift);  // changes nothing
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(CheckListTest, NeverScrollsItself) {
    for (int i = 0; i < 40; ++i) list.appendRow(QStringLiteral("row %1").arg(i));
    // Even with 45 rows in a 170-pixel list, no scroll bar is shown.
    EXPECT_FALSE(list.verticalScrollBar()->isVisible());
    const QPointF at(textPoint(0));
    // The wheel event has an angle delta of -480, which is four notches of 120 downwards.
    QWheelEvent wheel(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -480), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    // Row 0 still lies under its old point, so the contents did not move.
    EXPECT_EQ(list.itemAt(textPoint(0)), list.item(0));
}

}  // namespace
}  // namespace kestrel
