/*
 * Checks DrawnScroller, a widget that turns pointer positions into a scale the caller sets, keeps
 * what is drawn on it across hiding, and reports focus changes. Each test gets a window with the
 * scroller, fixed at 25 by 137 pixels, above a line edit whose only use is to give the focus
 * somewhere else to go. Colours are read back from a grab of the scroller.
 */
#include "DrawnScroller.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

class DrawnScrollerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroller = new DrawnScroller;
        scroller->setFixedSize(25, 137);
        other = new QLineEdit;
        layout->addWidget(scroller);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Waiting for activation lets the focus test receive real focus-in and focus-out events.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Renders the widget into an image afresh, so it reads what a paint would produce now.
    QColor pixel(int x, int y) const { return scroller->grab().toImage().pixelColor(x, y); }

    QWidget window;
    DrawnScroller* scroller = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(DrawnScrollerTest, ReportsPointerPositionsInTheUserScaleWithTheButtonState) {
    EXPECT_DOUBLE_EQ(scroller->scaleWidth(), 1.0);
    EXPECT_DOUBLE_EQ(scroller->scaleHeight(), 2533.909);
    QSignalSpy pressed(scroller, &DrawnScroller::pressed);
    QSignalSpy moved(scroller, &DrawnScroller::moved);
    QSignalSpy released(scroller, &DrawnScroller::released);

    // With the height fixed at 137 pixels, 274 units make each pixel two units: y 50 gives 100, y
    // -20 gives -40 and y 200 gives 400.
    scroller->setScaleHeight(274.0);  // two units a pixel
    QTest::mousePress(scroller, Qt::LeftButton, {}, QPoint(10, 50));
    // Built by hand because it must carry two held buttons and a point above the widget; the
    // reported button value is the held mask, Left 1 plus Right 2 giving 3.
    QMouseEvent drag(QEvent::MouseMove, QPointF(10, -20), scroller->mapToGlobal(QPointF(10, -20)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(scroller, &drag);
    QTest::mouseRelease(scroller, Qt::LeftButton, {}, QPoint(10, 200));
    QTest::mousePress(scroller, Qt::RightButton, {}, QPoint(10, 5));

    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(pressed.at(0).at(1).toDouble(), 100.0);
    EXPECT_EQ(pressed.at(1).at(0).toInt(), 2);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 3);  // two buttons held
    EXPECT_DOUBLE_EQ(moved.at(0).at(1).toDouble(), -40.0);  // above the scroller
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(released.at(0).at(1).toDouble(), 400.0);  // below it
}

TEST_F(DrawnScrollerTest, DrawsInTheUserScaleAndKeepsTheDrawingWhenShownAgain) {
    scroller->setScaleHeight(137.0);  // one unit a pixel
    scroller->clearDrawing();
    scroller->setLineWidth(10);
    // A 10-pixel line centred on y 60 covers about 55 to 65, so rows 56 and 64 stay yellow after
    // the 1-pixel line overwrites row 60, while rows 50 and 70 keep the background.
    scroller->drawLine(0, 60, scroller->scaleWidth(), 60, QColor(255, 255, 0));
    scroller->setLineWidth(1);
    scroller->drawLine(0, 60, scroller->scaleWidth(), 60, QColor(50, 60, 100));

    // Hiding and showing forces a repaint, which must come from the kept drawing and not from a
    // blank widget.
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Columns 0, 12 and 24 are the left edge, middle and right edge of the 25-pixel width, so the
    // line must span the whole scale width.
    for (int x : {0, 12, 24}) {
        EXPECT_EQ(pixel(x, 56), QColor(255, 255, 0)) << x;
        EXPECT_EQ(pixel(x, 60), QColor(50, 60, 100)) << x;
        EXPECT_EQ(pixel(x, 64), QColor(255, 255, 0)) << x;
        EXPECT_EQ(pixel(x, 50), QColor(0, 0, 0)) << x;
        EXPECT_EQ(pixel(x, 70), QColor(0, 0, 0)) << x;
    }
    // Clearing paints the background colour of the moment.
    QPalette blue = scroller->palette();
    blue.setColor(QPalette::Window, QColor(0, 0, 200));
    scroller->setPalette(blue);
    scroller->clearDrawing();
    EXPECT_EQ(pixel(12, 60), QColor(0, 0, 200));
}

TEST_F(DrawnScrollerTest, TakesTheFocusAndTellsItsComingsAndGoings) {
    other->setFocus();
    QSignalSpy gained(scroller, &DrawnScroller::focusGained);
    QSignalSpy lost(scroller, &DrawnScroller::focusLost);
    QTest::mouseClick(scroller, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(scroller->hasFocus());
    EXPECT_EQ(gained.count(), 1);
    other->setFocus();
    EXPECT_EQ(lost.count(), 1);
}

}  // namespace
}  // namespace kestrel
