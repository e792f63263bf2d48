// Typing into the main window's fields through real key events, the hex and
// decimal modes the fields switch, the reversed-hex labels, hexadecimal entry
// by a right-button press, and the extra-byte toggle.
#include <QInputMethodEvent>
#include <QLabel>

#include "CheckList.h"

#include "Failure.h"
#include "MainWindowFixture.h"
#include "LimitedField.h"
#include "RichTextBox.h"
#include "ToggleButton.h"

namespace kestrel::testing {
namespace {

class FieldsTest : public MainWindowFixture {
protected:
    // Every test starts from a freshly opened main window over the data countingBytes(64) gives.
    void SetUp() override { openWindow(countingBytes(64)); }

    // Focus by the user, as a click or Tab gives it.
    void focus(QWidget* control) {
        // The mouse reason matters: fields select their whole text when the user focuses them, as
        // the click test below relies on.
        control->setFocus(Qt::MouseFocusReason);
        // Asserting here stops a test whose focus never arrived from checking mode or selection
        // against the wrong control.
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
    void typeInto(LimitedField* field, const QString& start, const char* keys) {
        focus(field);
        field->setText(start);
        // Puts the cursor at the end with nothing selected, so the typed keys append to the start
        // text instead of replacing it.
        field->end(false);
        QTest::keyClicks(field, QString::fromLatin1(keys));
    }
};

TEST_F(FieldsTest, TypedCharactersReachEachFieldAsItsModeAllows) {
    struct Row {
        const char* name;
        // A pointer to member lets one table drive several fields of the same window.
        LimitedField* MainWindow::*field;
        const char* start;
        const char* typed;
        const char* result;
    };
    // Worked rows: "123" with two Backspaces then 4 leaves "1" and then "14"; "1234567" typed into
    // Start stops after the sixth character.
    const Row rows[] = {
        {"hex letters become capitals", &MainWindow::startField, "", "a1b2", "A1B2"},
        {"no letter beyond F, blank or sign", &MainWindow::startField, "", "g -+x", ""},
        {"End takes hex as Start does", &MainWindow::endField, "", "fF09", "FF09"},
        {"Start takes six characters", &MainWindow::startField, "", "1234567", "123456"},
        {"no letters in a value", &MainWindow::findValueField, "", "aA1bB2", "12"},
        {"a value takes five characters", &MainWindow::findValueField, "", "123456", "12345"},
        {"To like Change", &MainWindow::replaceValueField, "", "9f8e7", "987"},
        {"Value like Change", &MainWindow::extraValueField, "", "c42.5", "425"},
        {"Backspace passes", &MainWindow::findValueField, "123", "\b\b4", "14"},
        {"Backspace in hex mode", &MainWindow::endField, "ABC", "\bd", "ABD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LimitedField* field = (*mainWindow).*row.field;
        typeInto(field, row.start, row.typed);
        EXPECT_EQ(field->text(), row.result);
    }
}

TEST_F(FieldsTest, EnterEscapeAndControlLettersAreDroppedWhileEditingKeysStillWork) {
    // The sequence on "123": Ctrl+H removes the 3, typing 3 restores it, Home then Delete removes
    // the 1 giving "23", Right steps past the 2, and 9 lands there, giving "293".
    typeInto(mainWindow->extraValueField, "12", "3");
    QTest::keyClick(mainWindow->extraValueField, Qt::Key_Return);
    QTest::keyClick(mainWindow->extraValueField, Qt::Key_Escape);
    // Ctrl+Z would undo the "3"; its control code never reaches the field.
    QTest::keyClick(mainWindow->extraValueField, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(mainWindow->extraValueField->text(), "123");

    // Ctrl+H types Backspace's code and acts as Backspace.
    QTest::keyClick(mainWindow->extraValueField, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(mainWindow->extraValueField->text(), "12");
    QTest::keyClicks(mainWindow->extraValueField, "3");

    // Keys that type no character are not filtered.
    QTest::keyClick(mainWindow->extraValueField, Qt::Key_Home);
    QTest::keyClick(mainWindow->extraValueField, Qt::Key_Delete);
    QTest::keyClick(mainWindow->extraValueField, Qt::Key_Right);
    QTest::keyClick(mainWindow->extraValueField, Qt::Key_9);
    EXPECT_EQ(mainWindow->extraValueField->text(), "293");
}

TEST_F(FieldsTest, FocusingAFieldSetsItsModeAndSelectsItsText) {
    focus(mainWindow->replaceValueField);
    // The decimal fields turn hex typing off; the End field turns it on.
    EXPECT_FALSE(mainWindow->typingHexDigits());
    EXPECT_EQ(mainWindow->replaceValueField->selectedText(), "0");
    // The first digit typed replaces the whole text.
    QTest::keyClick(mainWindow->replaceValueField, Qt::Key_7);
    EXPECT_EQ(mainWindow->replaceValueField->text(), "7");

    // Controls without a mode of their own keep the last field's mode.
    for (QWidget* control : std::initializer_list<QWidget*>{mainWindow->matchList, mainWindow->extraValuePositionToggle}) {
        focus(control);
        EXPECT_FALSE(mainWindow->typingHexDigits());
    }
    // Going from a decimal field to End and then to the list shows the list carrying the hex mode
    // over.
    focus(mainWindow->endField);
    EXPECT_TRUE(mainWindow->typingHexDigits());
    focus(mainWindow->matchList);
    EXPECT_TRUE(mainWindow->typingHexDigits());

    // Find sets decimal, so reading hex after focusing the hex view shows the hex view sets hex
    // mode itself.
    focus(mainWindow->findValueField);
    focus(mainWindow->hexView);
    EXPECT_TRUE(mainWindow->typingHexDigits());
}

TEST_F(FieldsTest, TextFromAnInputMethodPassesTheKeyFilterCharacterByCharacter) {
    const struct {
        LimitedField* MainWindow::*field;
        const char* committed;
        const char* result;
    } rows[] = {
        {&MainWindow::findValueField, "1\u00e2x2", "12"},
        {&MainWindow::startField, "a\u00e25", "A5"},
        {&MainWindow::extraValueField, "123456", "12345"},
    };
    // Each committed string is filtered as if it were typed: the non-ASCII letter and x are
    // dropped from the decimal value, Start capitalises a, and the five-character limit cuts
    // "123456" to "12345".
    for (const auto& row : rows) {
        LimitedField* field = (*mainWindow).*row.field;
        focus(field);
        field->setText("");
        // A bare input method event that carries only a commit string, as a composing keyboard
        // sends, with no key presses.
        QInputMethodEvent composed;
        composed.setCommitString(QString::fromUtf8(row.committed));
        QCoreApplication::sendEvent(field, &composed);
        EXPECT_EQ(field->text(), row.result) << row.committed;
    }
}

TEST_F(FieldsTest, AClickIntoAFieldLeavesItsTextSelectedForTheFirstDigit) {
    mainWindow->replaceValueField->setText("300");
    focus(mainWindow->findValueField);
    // Clicking in from another field gives focus by mouse, which selects the whole "300" so the 7
    // replaces it.
    QTest::mouseClick(mainWindow->replaceValueField, Qt::LeftButton, {}, QPoint(10, mainWindow->replaceValueField->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), mainWindow->replaceValueField);
    EXPECT_EQ(mainWindow->replaceValueField->selectedText(), "300");
    QTest::keyClick(mainWindow->replaceValueField, Qt::Key_7);
    EXPECT_EQ(mainWindow->replaceValueField->text(), "7");

    // Once the field has the focus, a click just places the cursor.
    mainWindow->replaceValueField->selectAll();
    QTest::mouseClick(mainWindow->replaceValueField, Qt::LeftButton, {}, QPoint(10, mainWindow->replaceValueField->height() / 2));
    EXPECT_FALSE(mainWindow->replaceValueField->hasSelectedText());
}

TEST_F(FieldsTest, TheHexEditorTakesNoTypingOfItsOwn) {
    focus(mainWindow->hexView);
    QTest::keyClicks(mainWindow->hexView, "12ab zz");
    QTest::keyClick(mainWindow->hexView, Qt::Key_Return);
    // Neither printable keys nor Return may add text to the hex view.
    EXPECT_EQ(mainWindow->hexView->toPlainText(), "");
}

TEST_F(FieldsTest, TextsPutInByKestrelAreShownWholeAndCanOnlyShrinkByTyping) {
    // The limits bind typing only: text set by the program, eight characters in End and eleven in
    // the value field, is kept whole.
    mainWindow->endField->setText("FFFFFFFE");
    mainWindow->extraValueField->setText("-2147483648");
    EXPECT_EQ(mainWindow->endField->text(), "FFFFFFFE");
    EXPECT_EQ(mainWindow->extraValueField->text(), "-2147483648");

    focus(mainWindow->endField);
    mainWindow->endField->end(false);
    // At eight characters against End's six, any added character is refused, while Backspace
    // passes because it shrinks the text.
    QTest::keyClick(mainWindow->endField, Qt::Key_A);
    EXPECT_EQ(mainWindow->endField->text(), "FFFFFFFE");
    QTest::keyClick(mainWindow->endField, Qt::Key_Backspace);
    EXPECT_EQ(mainWindow->endField->text(), "FFFFFFF");

    // Typing over a selection would keep the text past the limit: refused.
    mainWindow->endField->setSelection(6, 1);
    QTest::keyClick(mainWindow->endField, Qt::Key_A);
    EXPECT_EQ(mainWindow->endField->text(), "FFFFFFF");
    // Replacing the first two characters with 1 gives 1 plus five Fs, six characters, which fits;
    // appending 2 afterwards would make seven.
    mainWindow->endField->setSelection(0, 2);
    QTest::keyClick(mainWindow->endField, Qt::Key_1);
    EXPECT_EQ(mainWindow->endField->text(), "1FFFFF") << "a result within the limit is typed as usual";
    mainWindow->endField->end(false);
    QTest::keyClick(mainWindow->endField, Qt::Key_2);
    EXPECT_EQ(mainWindow->endField->text(), "1FFFFF");
}

TEST_F(FieldsTest, ReversedHexLabelsShowTheValueLowByteFirst) {
    struct Row {
        const char* text;
        const char* label;
    };
    // Labels show the low 16 bits as two bytes, low byte first: 4660 is 0x1234 giving "34 12",
    // 99999 is 0x1869F whose low 16 bits give "9F 86", 65536 wraps to "00 00", -1 gives "FF FF"
    // and empty reads as zero.
    const Row rows[] = {
        {"4660", "34 12"}, {"255", "FF 00"},   {"0", "00 00"}, {"", "00 00"},
        {"65535", "FF FF"}, {"65536", "00 00"}, {"99999", "9F 86"}, {"-1", "FF FF"},
    };
    struct Pair {
        LimitedField* field;
        QLabel* label;
    };
    for (const Pair pair : {Pair{mainWindow->extraValueField, mainWindow->extraValueBytes}, Pair{mainWindow->findValueField, mainWindow->findValueBytes},
                            Pair{mainWindow->replaceValueField, mainWindow->replaceValueBytes}}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.text);
            // Clearing first proves that setText itself rewrites the label.
            pair.label->clear();
            pair.field->setText(row.text);
            EXPECT_EQ(pair.label->text(), row.label);
        }
    }
    // Typing renews the label too.
    typeInto(mainWindow->findValueField, "", "4660");
    EXPECT_EQ(mainWindow->findValueBytes->text(), "34 12");
}

TEST_F(FieldsTest, ARightButtonPressAsksForHexAndPutsItsDecimalValueIn) {
    struct Row {
        const char* answer;
        const char* text;
        const char* label;
    };
    // The answer is read as hex up to the first non-hex character and kept to 16 bits: "12345" is
    // 74565, less 65536 gives 9029 and "45 23"; "12G4" stops at 12, which is 18; "xyz" gives 0.
    const Row rows[] = {
        {"1234", "4660", "34 12"}, {"ffff", "65535", "FF FF"}, {"12345", "9029", "45 23"},
        {"12G4", "18", "12 00"},   {"xyz", "0", "00 00"},
    };
    for (LimitedField* field : {mainWindow->extraValueField, mainWindow->findValueField, mainWindow->replaceValueField}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.answer);
            // Each field is reset to 7 so a row's result cannot be left over from the row before.
            field->setText("7");
            // The queued answer is what the question returns; the recorded questions show what was
            // asked.
            platform.questions.clear();
            platform.answers = {row.answer};
            // A press alone is enough; no release is needed for the question to be asked.
            QTest::mousePress(field, Qt::RightButton);
            ASSERT_EQ(platform.questions.size(), 1u);
            EXPECT_EQ(platform.questions[0].prompt, "Enter HEX");
            EXPECT_EQ(platform.questions[0].title, "Enter HEX");
            EXPECT_EQ(platform.questions[0].defaultText, "");
            EXPECT_EQ(field->text(), row.text);
        }
    }
    // The last row answered "xyz", so the last field ends at 0.
    EXPECT_EQ(mainWindow->replaceValueBytes->text(), "00 00");
}

TEST_F(FieldsTest, OnlyTheRightButtonAsksAndACancelledBoxChangesNothing) {
    mainWindow->replaceValueField->setText("42");
    QTest::mousePress(mainWindow->replaceValueField, Qt::LeftButton);
    QTest::mousePress(mainWindow->replaceValueField, Qt::MiddleButton);
    EXPECT_TRUE(platform.questions.empty());

    // An empty answer counts as a cancelled box: the field keeps 42 and its label stays "2A 00",
    // since 42 is 0x2A.
    platform.answers = {""};
    QTest::mousePress(mainWindow->replaceValueField, Qt::RightButton);
    EXPECT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(mainWindow->replaceValueField->text(), "42");
    EXPECT_EQ(mainWindow->replaceValueBytes->text(), "2A 00");
}

TEST_F(FieldsTest, ExtraValuePositionTogglesBetweenItsTwoSides) {
    const char* after = "Extra Byte is AFTER Search Value";
    const char* before = "Extra Byte is BEFORE Search Value";
    QTest::mouseClick(mainWindow->extraValuePositionToggle, Qt::LeftButton);
    // Value 1 is the "before" side and 0 the "after" side.
    EXPECT_EQ(mainWindow->extraValuePositionToggle->value(), 1);
    EXPECT_EQ(mainWindow->extraValuePositionToggle->text(), "<<extra");
    EXPECT_EQ(mainWindow->extraValuePositionToggle->toolTip(), before);

    QTest::mouseClick(mainWindow->extraValuePositionToggle, Qt::LeftButton);
    EXPECT_EQ(mainWindow->extraValuePositionToggle->value(), 0);
    EXPECT_EQ(mainWindow->extraValuePositionToggle->text(), "extra>>");
    EXPECT_EQ(mainWindow->extraValuePositionToggle->toolTip(), after);

    // The stored grayed state reads as "after"; a value beyond 2 is refused.
    mainWindow->extraValuePositionToggle->setValue(2);
    EXPECT_EQ(mainWindow->extraValuePositionToggle->text(), "extra>>");
    EXPECT_EQ(mainWindow->extraValuePositionToggle->toolTip(), after);
    // A refused value throws Failure and leaves the stored 2 in place.
    EXPECT_THROW(mainWindow->extraValuePositionToggle->setValue(3), Failure);
    EXPECT_EQ(mainWindow->extraValuePositionToggle->value(), 2);

    // The space bar toggles it like a click.
    focus(mainWindow->extraValuePositionToggle);
    // From the grayed 2, Space moves the toggle to its "before" side.
    QTest::keyClick(mainWindow->extraValuePositionToggle, Qt::Key_Space);
    EXPECT_EQ(mainWindow->extraValuePositionToggle->text(), "<<extra");
}

}  // namespace
}  // namespace kestrel::testing
