/*
 * Tests the box on its own, with no main window. Setting its text emits boxTextSet once per call,
 * including a call with empty text, and a handler that recolours the text adds no further signal.
 * Range colours survive the trip through formattedContent into another box. In hex-editor mode the
 * box lays out thirty-two digits to a line and never scrolls, and it refuses every kind of edit
 * while its cursor still moves.
 */
#include "RichTextBox.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

#include "Fonts.h"
#include "Twips.h"

namespace kestrel {
namespace {

// Reads the foreground of the character at the given index. For index 0 the cursor goes to 1, so
// the first character's format is read.
QColor ColourAt(const QTextEdit& box, int position) {
    QTextCursor cursor(box.document());
    cursor.setPosition(position + 1);  // the format of the character before the cursor
    return cursor.charFormat().foreground().color();
}

// Repeats the sixteen hex digits in order, so Digits(20) gives "0123456789ABCDEF0123".
QString Digits(int count) {
    QString text;
    for (int i = 0; i < count; ++i) text += QStringLiteral("0123456789ABCDEF").at(i % 16);
    return text;
}

// The handler calls setTextInColour from inside the signal, yet the count stays at 1, so
// recolouring does not emit boxTextSet again.
TEST(RichTextBox, SettingTheTextIsToldOnceButRecolouringIsNot) {
    RichTextBox box;
    QSignalSpy told(&box, &RichTextBox::boxTextSet);
    // A handler that recolours what was set, as the colouring step does.
    QObject::connect(&box, &RichTextBox::boxTextSet,
                     [&] { box.setTextInColour(box.boxText(), QColor(175, 175, 255)); });
    box.setBoxText(QStringLiteral("00FF"));
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(box.boxText(), QStringLiteral("00FF"));
    EXPECT_EQ(ColourAt(box, 0), QColor(175, 175, 255));
    EXPECT_EQ(ColourAt(box, 3), QColor(175, 175, 255));
    box.setBoxText(QString());
    EXPECT_EQ(told.count(), 2);
}

// The expected colours show that the second argument of setRangeColour is a length. (2, 2) colours
// positions 2 and 3, and (6, 10) colours only 6 and 7 of the eight characters.
TEST(RichTextBox, RangeColoursTravelWithTheFormattedContent) {
    RichTextBox scratch;
    RichTextBox shown;
    scratch.setTextInColour(QStringLiteral("00112233"), Qt::blue);
    scratch.setRangeColour(2, 2, Qt::white);
    scratch.setRangeColour(6, 10, Qt::yellow);  // runs past the end: cut there
    shown.setFormattedContent(scratch.formattedContent());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("00112233"));
    const QColor expected[] = {Qt::blue, Qt::blue, Qt::white, Qt::white, Qt::blue, Qt::blue, Qt::yellow, Qt::yellow};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ColourAt(shown, i), expected[i]) << i;
    // An empty fragment leaves the box with no text.
    shown.setFormattedContent(QTextDocumentFragment());
    EXPECT_EQ(shown.toPlainText(), QString());
}

class HexEditorBox : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the font is set. The first test then checks that the font in use is
        // fixed-pitch and bold.
        InstallFontSubstitutes();
        box.setFont(QFont(QStringLiteral("Courier"), 12, QFont::Bold));
        box.setGeometry(TwipsRect(0, 0, 4815, 255));
        box.useAsHexEditor(250 / kTwipsPerPixel);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    RichTextBox box;
};

TEST_F(HexEditorBox, ShowsThirtyTwoDigitsToALineAndEveryLineInItsHeight) {
    EXPECT_TRUE(box.font().fixedPitch());
    EXPECT_TRUE(box.font().bold());
    for (int lines : {1, 3, 5, 7, 9}) {
        // One line of 250 twips per shown line, with 32 digits for each. For 3 lines that is 750
        // twips and 96 digits, which must give exactly three layout lines and no scroll range.
        box.setFixedHeight(Twips(lines * 250));
        box.setBoxText(Digits(32 * lines));
        // Lets the layout catch up with the new height and text before it is measured.
        QApplication::processEvents();
        SCOPED_TRACE(lines);
        const QTextLayout* layout = box.document()->begin().layout();
        ASSERT_EQ(layout->lineCount(), lines);
        for (int i = 0; i < lines; ++i) {
            const QTextLine line = layout->lineAt(i);
            EXPECT_EQ(line.textLength(), 32);
            EXPECT_LE(line.naturalTextWidth(), box.viewport()->width());
        }
        EXPECT_LE(box.document()->size().height(), box.viewport()->height());
        EXPECT_EQ(box.verticalScrollBar()->maximum(), 0);
    }
}

TEST_F(HexEditorBox, TakesNoEditsOfItsOwnButMovesItsCursor) {
    const QString text = Digits(32);
    box.setBoxText(text);
    box.setFocus();
    box.setCursorPosition(4);
    QTest::keyClick(&box, Qt::Key_Right);
    // Right moves the cursor from 4 to 5, then two Lefts take it to 3.
    EXPECT_EQ(box.cursorPosition(), 5);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Left);
    EXPECT_EQ(box.cursorPosition(), 3);

    QApplication::clipboard()->setText(QStringLiteral("FFFF"));
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QStringLiteral("AB"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    box.paste();
    box.cut();
    box.undo();
    QMimeData dropped;
    dropped.setText(QStringLiteral("EEEE"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &drop);
    // None of the routes above changes the text: keys, shortcuts, direct paste, cut and undo
    // calls, or a drop.
    EXPECT_EQ(box.toPlainText(), text);

    // Nothing else goes in either: the cursor may be set past the end.
    box.setCursorPosition(1000);
    // The position is held at the text's length, here 32.
    EXPECT_EQ(box.cursorPosition(), 32);
}

}  // namespace
}  // namespace kestrel
