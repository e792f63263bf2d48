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

TEST(FilterKeysTest, PassesRewritesOrDropsEachCodeByMode) {
    struct Row {
        int key;
        bool hex;
        int expected;
    };
    const Row rows[] = {
        {8, true, 8},      {8, false, 8},     // Backspace always
        {'0', true, '0'},  {'9', false, '9'},  // digits in either mode
        {'A', true, 'A'},  {'F', true, 'F'},   {'G', true, 0},   {'A', false, 0},
        {'a', true, 'A'},  {'f', true, 'F'},   {'g', true, 0},   {'a', false, 0},
        {13, true, 0},     {27, false, 0},     {1, true, 0},     {22, true, 0},  // Enter, Escape, Ctrl codes
        {' ', true, 0},    {'-', false, 0},    {'.', false, 0},  {127, true, 0},
        {'/', true, 0},    {':', true, 0},     {'@', true, 0},   {'`', true, 0},  // the digits' and letters' neighbours
    };
    for (const Row& row : rows) {
        std::int16_t key = static_cast<std::int16_t>(row.key);
        const std::int16_t returned = FilterKeys(key, row.hex);
        EXPECT_EQ(key, row.expected) << "key " << row.key << " hex " << row.hex;
        EXPECT_EQ(returned, row.expected) << "key " << row.key << " hex " << row.hex;
    }
}

class FieldsTest : public MainWindowFixture {
protected:
    void SetUp() override { openWindow(countingBytes(64)); }

    // Focus by the user, as a click or Tab gives it.
    void focus(QWidget* control) {
        control->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
    void typeInto(LimitedField* field, const QString& start, const char* keys) {
        focus(field);
        field->setText(start);
        field->end(false);
        QTest::keyClicks(field, QString::fromLatin1(keys));
    }
};

TEST_F(FieldsTest, TypedCharactersReachEachFieldAsItsModeAllows) {
    struct Row {
        const char* name;
        LimitedField* MainWindow::*field;
        const char* start;
        const char* typed;
        const char* result;
    };
    const Row rows[] = {
        {"hex letters become capitals", &MainWindow::Text1, "", "a1b2", "A1B2"},
        {"no letter beyond F, blank or sign", &MainWindow::Text1, "", "g -+x", ""},
        {"End takes hex as Start does", &MainWindow::Text2, "", "fF09", "FF09"},
        {"Start takes six characters", &MainWindow::Text1, "", "1234567", "123456"},
        {"no letters in a value", &MainWindow::Text4, "", "aA1bB2", "12"},
        {"a value takes five characters", &MainWindow::Text4, "", "123456", "12345"},
        {"To like Change", &MainWindow::Text5, "", "9f8e7", "987"},
        {"Value like Change", &MainWindow::Text3, "", "c42.5", "425"},
        {"Backspace passes", &MainWindow::Text4, "123", "\b\b4", "14"},
        {"Backspace in hex mode", &MainWindow::Text2, "ABC", "\bd", "ABD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LimitedField* field = (*form).*row.field;
        typeInto(field, row.start, row.typed);
        EXPECT_EQ(field->text(), row.result);
    }
}

TEST_F(FieldsTest, EnterEscapeAndControlLettersAreDroppedWhileEditingKeysStillWork) {
    typeInto(form->Text3, "12", "3");
    QTest::keyClick(form->Text3, Qt::Key_Return);
    QTest::keyClick(form->Text3, Qt::Key_Escape);
    // Ctrl+Z would undo the "3"; its control code never reaches the field.
    QTest::keyClick(form->Text3, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Text3->text(), "123");

    // Ctrl+H types Backspace's code and acts as Backspace.
    QTest::keyClick(form->Text3, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(form->Text3->text(), "12");
    QTest::keyClicks(form->Text3, "3");

    // Keys that type no character are not filtered.
    QTest::keyClick(form->Text3, Qt::Key_Home);
    QTest::keyClick(form->Text3, Qt::Key_Delete);
    QTest::keyClick(form->Text3, Qt::Key_Right);
    QTest::keyClick(form->Text3, Qt::Key_9);
    EXPECT_EQ(form->Text3->text(), "293");
}

TEST_F(FieldsTest, FocusingAFieldSetsItsModeAndSelectsItsText) {
    focus(form->Text5);
    EXPECT_FALSE(module.HexDigitsAllowed);
    EXPECT_EQ(form->Text5->selectedText(), "0");
    // The first digit typed replaces the whole text.
    QTest::keyClick(form->Text5, Qt::Key_7);
    EXPECT_EQ(form->Text5->text(), "7");

    // Controls without a mode of their own keep the last field's mode.
    for (QWidget* control : std::initializer_list<QWidget*>{form->StoredList1, form->Check1}) {
        focus(control);
        EXPECT_FALSE(module.HexDigitsAllowed);
    }
    focus(form->Text2);
    EXPECT_TRUE(module.HexDigitsAllowed);
    focus(form->StoredList1);
    EXPECT_TRUE(module.HexDigitsAllowed);

    focus(form->Text4);
    focus(form->HexEditor);
    EXPECT_TRUE(module.HexDigitsAllowed);
}

TEST_F(FieldsTest, TextFromAnInputMethodPassesTheKeyFilterCharacterByCharacter) {
    const struct {
        LimitedField* MainWindow::*field;
        const char* committed;
        const char* result;
    } rows[] = {
        {&MainWindow::Text4, "1\u00e2x2", "12"},
        {&MainWindow::Text1, "a\u00e25", "A5"},
        {&MainWindow::Text3, "123456", "12345"},
    };
    for (const auto& row : rows) {
        LimitedField* field = (*form).*row.field;
        focus(field);
        field->setText("");
        QInputMethodEvent composed;
        composed.setCommitString(QString::fromUtf8(row.committed));
        QCoreApplication::sendEvent(field, &composed);
        EXPECT_EQ(field->text(), row.result) << row.committed;
    }
}

TEST_F(FieldsTest, AClickIntoAFieldLeavesItsTextSelectedForTheFirstDigit) {
    form->Text5->setText("300");
    focus(form->Text4);
    QTest::mouseClick(form->Text5, Qt::LeftButton, {}, QPoint(10, form->Text5->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), form->Text5);
    EXPECT_EQ(form->Text5->selectedText(), "300");
    QTest::keyClick(form->Text5, Qt::Key_7);
    EXPECT_EQ(form->Text5->text(), "7");

    // Once the field has the focus, a click just places the cursor.
    form->Text5->selectAll();
    QTest::mouseClick(form->Text5, Qt::LeftButton, {}, QPoint(10, form->Text5->height() / 2));
    EXPECT_FALSE(form->Text5->hasSelectedText());
}

TEST_F(FieldsTest, TheHexEditorTakesNoTypingOfItsOwn) {
    focus(form->HexEditor);
    QTest::keyClicks(form->HexEditor, "12ab zz");
    QTest::keyClick(form->HexEditor, Qt::Key_Return);
    EXPECT_EQ(form->HexEditor->toPlainText(), "");
}

TEST_F(FieldsTest, TextsPutInByKestrelAreShownWholeAndCanOnlyShrinkByTyping) {
    form->Text2->setText("FFFFFFFE");
    form->Text3->setText("-2147483648");
    EXPECT_EQ(form->Text2->text(), "FFFFFFFE");
    EXPECT_EQ(form->Text3->text(), "-2147483648");

    focus(form->Text2);
    form->Text2->end(false);
    QTest::keyClick(form->Text2, Qt::Key_A);
    EXPECT_EQ(form->Text2->text(), "FFFFFFFE");
    QTest::keyClick(form->Text2, Qt::Key_Backspace);
    EXPECT_EQ(form->Text2->text(), "FFFFFFF");

    // Typing over a selection would keep the text past the limit: refused.
    form->Text2->setSelection(6, 1);
    QTest::keyClick(form->Text2, Qt::Key_A);
    EXPECT_EQ(form->Text2->text(), "FFFFFFF");
    form->Text2->setSelection(0, 2);
    QTest::keyClick(form->Text2, Qt::Key_1);
    EXPECT_EQ(form->Text2->text(), "1FFFFF") << "a result within the limit is typed as usual";
    form->Text2->end(false);
    QTest::keyClick(form->Text2, Qt::Key_2);
    EXPECT_EQ(form->Text2->text(), "1FFFFF");
}

TEST_F(FieldsTest, ReversedHexLabelsShowTheValueLowByteFirst) {
    struct Row {
        const char* text;
        const char* label;
    };
    const Row rows[] = {
        {"4660", "34 12"}, {"255", "FF 00"},   {"0", "00 00"}, {"", "00 00"},
        {"65535", "FF FF"}, {"65536", "00 00"}, {"99999", "9F 86"}, {"-1", "FF FF"},
    };
    struct Pair {
        LimitedField* field;
        QLabel* label;
    };
    for (const Pair pair : {Pair{form->Text3, form->Label3}, Pair{form->Text4, form->Label4},
                            Pair{form->Text5, form->Label5}}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.text);
            pair.label->clear();
            pair.field->setText(row.text);
            EXPECT_EQ(pair.label->text(), row.label);
        }
    }
    // Typing renews the label too.
    typeInto(form->Text4, "", "4660");
    EXPECT_EQ(form->Label4->text(), "34 12");
}

TEST_F(FieldsTest, ARightButtonPressAsksForHexAndPutsItsDecimalValueIn) {
    struct Row {
        const char* answer;
        const char* text;
        const char* label;
    };
    const Row rows[] = {
        {"1234", "4660", "34 12"}, {"ffff", "65535", "FF FF"}, {"12345", "9029", "45 23"},
        {"12G4", "18", "12 00"},   {"xyz", "0", "00 00"},
    };
    for (LimitedField* field : {form->Text3, form->Text4, form->Text5}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.answer);
            field->setText("7");
            platform.questions.clear();
            platform.answers = {row.answer};
            QTest::mousePress(field, Qt::RightButton);
            ASSERT_EQ(platform.questions.size(), 1u);
            EXPECT_EQ(platform.questions[0].prompt, "Enter HEX");
            EXPECT_EQ(platform.questions[0].title, "Enter HEX");
            EXPECT_EQ(platform.questions[0].defaultText, "");
            EXPECT_EQ(field->text(), row.text);
        }
    }
    EXPECT_EQ(form->Label5->text(), "00 00");
}

TEST_F(FieldsTest, OnlyTheRightButtonAsksAndACancelledBoxChangesNothing) {
    form->Text5->setText("42");
    QTest::mousePress(form->Text5, Qt::LeftButton);
    QTest::mousePress(form->Text5, Qt::MiddleButton);
    EXPECT_TRUE(platform.questions.empty());

    platform.answers = {""};
    QTest::mousePress(form->Text5, Qt::RightButton);
    EXPECT_EQ(platform.questions.size(), 1u);
    EXPECT_EQ(form->Text5->text(), "42");
    EXPECT_EQ(form->Label5->text(), "2A 00");
}

TEST_F(FieldsTest, Check1TogglesBetweenItsTwoSides) {
    const char* after = "Extra Byte is AFTER Search Value";
    const char* before = "Extra Byte is BEFORE Search Value";
    QTest::mouseClick(form->Check1, Qt::LeftButton);
    EXPECT_EQ(form->Check1->value(), 1);
    EXPECT_EQ(form->Check1->text(), "<<extra");
    EXPECT_EQ(form->Check1->toolTip(), before);

    QTest::mouseClick(form->Check1, Qt::LeftButton);
    EXPECT_EQ(form->Check1->value(), 0);
    EXPECT_EQ(form->Check1->text(), "extra>>");
    EXPECT_EQ(form->Check1->toolTip(), after);

    // The stored grayed state reads as "after"; a value beyond 2 is refused.
    form->Check1->setValue(2);
    EXPECT_EQ(form->Check1->text(), "extra>>");
    EXPECT_EQ(form->Check1->toolTip(), after);
    EXPECT_THROW(form->Check1->setValue(3), Failure);
    EXPECT_EQ(form->Check1->value(), 2);

    // The space bar toggles it like a click.
    focus(form->Check1);
    QTest::keyClick(form->Check1, Qt::Key_Space);
    EXPECT_EQ(form->Check1->text(), "<<extra");
}

}  // namespace
}  // namespace kestrel::testing
