// The main window from the keyboard alone: Tab onto the image buttons, Space
// and Return pressing them, the menu keys, Space on a list row, Ctrl+Backspace,
// and every way of pasting into a field.
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include "CheckList.h"
#include "DrawnScroller.h"
#include "MainWindowFixture.h"
#include "ImageButton.h"
#include "LimitedField.h"
#include "ListingRun.h"
#include "RichTextBox.h"
#include "ToggleButton.h"

namespace kestrel::testing {
namespace {

class KeysTest : public MainWindowFixture {
protected:
    void SetUp() override { openWindow(countingBytes(0x26)); }
    void TearDown() override {
        for (QMenu* menu : {form->mnuCorruptChoices, form->mnuHexEditorChoices, form->mnuListChoices}) menu->hide();
    }

    void focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
    static bool shows(const ImageButton* button, const QPixmap& picture) {
        return button->picture().toImage() == picture.toImage();
    }
    // Where a menu opened by a key stands: its top-left just below the control.
    static QPoint below(const QWidget* anchor) { return anchor->mapToGlobal(QPoint(0, anchor->height())); }
};

TEST_F(KeysTest, TabReachesTheImageButtonsAfterTheOtherControlsButAClickLeavesTheFocusAlone) {
    focus(form->FScroll2);
    for (QWidget* expected : std::initializer_list<QWidget*>{form->HexEditorCommand1, form->RangeCommand1[0],
                                                             form->RangeCommand1[1], form->CorruptCommand1,
                                                             form->HexEditor}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->accessibleName().toStdString();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form->CorruptCommand1);

    // A click on a button keeps the focus, and with it the decimal mode.
    focus(form->Text4);
    ASSERT_FALSE(module.HexDigitsAllowed);
    QTest::mouseClick(form->RangeCommand1[1], Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), form->Text4);
    EXPECT_FALSE(module.HexDigitsAllowed);
}

TEST_F(KeysTest, TheFocusFrameComesAndGoesWithTheFocusAndLeavesThePicturesToThePresses) {
    const auto looks = [this](const ImageButton* button) {
        return form->grab(QRect(button->mapTo(form.get(), QPoint(0, 0)), button->size())).toImage();
    };
    for (std::size_t i = 0; i < 2; ++i) {
        ImageButton* button = form->RangeCommand1[i];
        const ButtonPictures& pictures = form->Command3[i];
        SCOPED_TRACE(button->accessibleName().toStdString());
        focus(form->Text4);
        const QImage atRest = looks(button);
        focus(button);
        EXPECT_NE(looks(button), atRest) << "the focus shows";
        EXPECT_TRUE(shows(button, pictures.up));
        // The mouse swaps the pictures as ever while the button has the focus.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_TRUE(shows(button, pictures.down));
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_TRUE(shows(button, pictures.up));
        EXPECT_EQ(QApplication::focusWidget(), button);
        focus(form->Text4);
        EXPECT_EQ(looks(button), atRest) << "without the focus the button is its picture again";
    }
    // The corrupt button pressed by the mouse while it has the focus.
    focus(form->CorruptCommand1);
    QTest::mousePress(form->CorruptCommand1, Qt::RightButton);
    EXPECT_TRUE(form->mnuCorruptChoices->isVisible());
    EXPECT_TRUE(shows(form->CorruptCommand1, form->CorruptCommand2.down));
    form->mnuCorruptChoices->hide();
    QTest::mouseRelease(form->CorruptCommand1, Qt::RightButton);
    EXPECT_TRUE(shows(form->CorruptCommand1, form->CorruptCommand2.up));
}

TEST_F(KeysTest, SpaceAndReturnOnARangeButtonShiftTheRangeAsAClickDoes) {
    struct Row {
        const char* name;
        int index;
        Qt::Key key;
        const char* start;
        const char* end;
    };
    const Row rows[] = {
        {"Space on plus", 1, Qt::Key_Space, "20", "25"},
        {"Return on plus", 1, Qt::Key_Return, "20", "25"},
        {"Enter on minus", 0, Qt::Key_Enter, "0", "10"},
        {"Space on minus", 0, Qt::Key_Space, "0", "10"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        form->Text1->setText("10");
        form->Text2->setText("20");
        ImageButton* button = form->RangeCommand1[static_cast<std::size_t>(row.index)];
        const ButtonPictures& pictures = form->Command3[static_cast<std::size_t>(row.index)];
        focus(button);
        if (row.key == Qt::Key_Space) {
            // Down while the key is held; the shift comes with the release.
            QTest::keyPress(button, row.key);
            EXPECT_TRUE(shows(button, pictures.down));
            EXPECT_EQ(form->Text1->text(), "10");
            QTest::keyRelease(button, row.key);
        } else {
            QTest::keyClick(button, row.key);
        }
        EXPECT_TRUE(shows(button, pictures.up));
        EXPECT_EQ(form->Text1->text(), row.start);
        EXPECT_EQ(form->Text2->text(), row.end);
    }
}

TEST_F(KeysTest, SpaceHeldWhileTheFocusLeavesLiftsTheButtonWithoutAClick) {
    form->Text1->setText("10");
    form->Text2->setText("20");
    focus(form->RangeCommand1[1]);
    QTest::keyPress(form->RangeCommand1[1], Qt::Key_Space);
    ASSERT_TRUE(shows(form->RangeCommand1[1], form->Command3[1].down));
    focus(form->Text4);
    QTest::keyRelease(form->Text4, Qt::Key_Space);
    EXPECT_TRUE(shows(form->RangeCommand1[1], form->Command3[1].up));
    EXPECT_EQ(form->Text1->text(), "10");
}

TEST_F(KeysTest, EveryKeyForAMenuOpensItBelowItsControlWithTheButtonPressedLooking) {
    struct Row {
        const char* name;
        QWidget* focused;
        QKeyCombination keys;
        QMenu* menu;
        ImageButton* button;  // pressed-looking while its menu is open; none for the list
        const ButtonPictures* pictures;
        QWidget* anchor;
    };
    MainWindow& f = *form;
    const Row rows[] = {
        {"Alt+C in a field", f.Text1, Qt::ALT | Qt::Key_C, f.mnuCorruptChoices, f.CorruptCommand1, &f.CorruptCommand2, f.CorruptCommand1},
        {"Alt+C in the hex window", f.HexEditor, Qt::ALT | Qt::Key_C, f.mnuCorruptChoices, f.CorruptCommand1, &f.CorruptCommand2, f.CorruptCommand1},
        {"Space on Corrupt", f.CorruptCommand1, QKeyCombination(Qt::Key_Space), f.mnuCorruptChoices, f.CorruptCommand1, &f.CorruptCommand2, f.CorruptCommand1},
        {"Return on Corrupt", f.CorruptCommand1, QKeyCombination(Qt::Key_Return), f.mnuCorruptChoices, f.CorruptCommand1, &f.CorruptCommand2, f.CorruptCommand1},
        {"F10 on the list", f.StoredList1, QKeyCombination(Qt::Key_F10), f.mnuCorruptChoices, f.CorruptCommand1, &f.CorruptCommand2, f.CorruptCommand1},
        {"Menu key in a field", f.Text4, QKeyCombination(Qt::Key_Menu), f.mnuCorruptChoices, f.CorruptCommand1, &f.CorruptCommand2, f.CorruptCommand1},
        {"Shift+F10 on the toggle", f.Check1, Qt::SHIFT | Qt::Key_F10, f.mnuCorruptChoices, f.CorruptCommand1, &f.CorruptCommand2, f.CorruptCommand1},
        {"Alt+H in a field", f.Text5, Qt::ALT | Qt::Key_H, f.mnuHexEditorChoices, f.HexEditorCommand1, &f.Command2, f.HexEditorCommand1},
        {"Space on Hex Editor", f.HexEditorCommand1, QKeyCombination(Qt::Key_Space), f.mnuHexEditorChoices, f.HexEditorCommand1, &f.Command2, f.HexEditorCommand1},
        {"Return on Hex Editor", f.HexEditorCommand1, QKeyCombination(Qt::Key_Return), f.mnuHexEditorChoices, f.HexEditorCommand1, &f.Command2, f.HexEditorCommand1},
        {"Menu key on the empty list", f.StoredList1, QKeyCombination(Qt::Key_Menu), f.mnuListChoices, nullptr, nullptr, f.StoredList1->viewport()},
        {"Shift+F10 on the empty list", f.StoredList1, Qt::SHIFT | Qt::Key_F10, f.mnuListChoices, nullptr, nullptr, f.StoredList1->viewport()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        focus(row.focused);
        QTest::keyClick(row.focused, row.keys.key(), row.keys.keyboardModifiers());
        ASSERT_TRUE(row.menu->isVisible());
        const QPoint expectedAt = row.button ? below(row.anchor) : row.anchor->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(row.menu->pos(), expectedAt);
        ASSERT_FALSE(row.menu->actions().isEmpty());
        EXPECT_EQ(row.menu->activeAction(), row.menu->actions().front());
        if (row.button) {
            EXPECT_TRUE(shows(row.button, row.pictures->down));
        }
        // Closed without a choice: the button stays pressed-looking, as after
        // a press of the mouse, until the pointer crosses the bare frame.
        QTest::keyClick(row.menu, Qt::Key_Escape);
        EXPECT_FALSE(row.menu->isVisible());
        if (row.button) {
            EXPECT_TRUE(shows(row.button, row.pictures->down));
        }
        form->Frame1_MouseMove();
        // The menus hold no key: the focus is back where it was.
        EXPECT_EQ(QApplication::focusWidget(), row.focused);
    }
    // None of these keys typed anything.
    EXPECT_EQ(f.Text1->text(), "");
    EXPECT_EQ(f.Text4->text(), "0");
    EXPECT_EQ(f.Text5->text(), "0");
}

TEST_F(KeysTest, TheMenuKeyOnAListRowOpensTheListMenuBelowThatRow) {
    openWindow(imageWithMatches(64, 16, 5));
    listingRun(*form);
    focus(form->StoredList1);
    form->StoredList1->setCurrentRow(2);
    QTest::keyClick(form->StoredList1, Qt::Key_Menu);
    ASSERT_TRUE(form->mnuListChoices->isVisible());
    const QRect row = form->StoredList1->visualItemRect(form->StoredList1->item(2));
    EXPECT_EQ(form->mnuListChoices->pos(), form->StoredList1->viewport()->mapToGlobal(row.bottomLeft()));
    // Its first item, chosen by Return, reverses every check mark.
    QTest::keyClick(form->mnuListChoices, Qt::Key_Return);
    EXPECT_FALSE(form->mnuListChoices->isVisible());
    for (int i = 0; i < form->StoredList1->rowCount(); ++i) EXPECT_TRUE(form->StoredList1->isRowChecked(i)) << i;
}

TEST_F(KeysTest, AltCThenReturnRunsTheListingCorruptionAndLiftsTheButton) {
    openWindow(imageWithMatches(64, 16, 3));
    setOption(*form, 0, true);
    form->Text1->setText("0");
    form->Text2->setText("3F");
    form->Text4->setText(QString::number(kSought));
    form->Text5->setText(QString::number(kWritten));
    focus(form->Text4);
    QTest::keyClick(form->Text4, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(form->mnuCorruptChoices->isVisible());
    // The arrows move through the items; Return chooses.
    QTest::keyClick(form->mnuCorruptChoices, Qt::Key_Down);
    EXPECT_EQ(form->mnuCorruptChoices->activeAction(), form->mnuCorrupt[1]);
    QTest::keyClick(form->mnuCorruptChoices, Qt::Key_Up);
    EXPECT_EQ(form->mnuCorruptChoices->activeAction(), form->mnuCorrupt[0]);
    QTest::keyClick(form->mnuCorruptChoices, Qt::Key_Return);
    EXPECT_FALSE(form->mnuCorruptChoices->isVisible());
    EXPECT_EQ(form->windowTitle(), "Kestrel - 3 matches!");
    EXPECT_EQ(form->CorruptCommand1->Tag, "1");
    EXPECT_EQ(form->StoredList1->rowCount(), 3);
    EXPECT_TRUE(shows(form->CorruptCommand1, form->CorruptCommand2.up));
}

TEST_F(KeysTest, AHeldKeyThatOpenedAMenuChoosesNothingByItsRepeats) {
    form->Text1->setText("0");
    form->Text2->setText("25");
    focus(form->CorruptCommand1);
    QTest::keyPress(form->CorruptCommand1, Qt::Key_Return);
    ASSERT_TRUE(form->mnuCorruptChoices->isVisible());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(form->mnuCorruptChoices, &repeat);
    }
    EXPECT_TRUE(form->mnuCorruptChoices->isVisible());
    EXPECT_EQ(form->windowTitle(), "Kestrel");
    EXPECT_TRUE(form->CorruptCommand1->Tag.isEmpty());
    EXPECT_EQ(fileBytes(), countingBytes(0x26));
}

TEST_F(KeysTest, SpaceOnAListRowChecksItAsAClickOnItsBoxDoesAndTheNextRunSkipsIt) {
    openWindow(imageWithMatches(64, 16, 4));
    listingRun(*form);
    focus(form->StoredList1);
    form->StoredList1->setCurrentRow(0);
    QTest::keyClick(form->StoredList1, Qt::Key_Down);
    QTest::keyClick(form->StoredList1, Qt::Key_Down);
    ASSERT_EQ(form->StoredList1->currentRow(), 2);
    QTest::keyClick(form->StoredList1, Qt::Key_Space);
    EXPECT_TRUE(form->StoredList1->isRowChecked(2));
    // The row click ran: the hex window shows the row, the record is protected.
    EXPECT_EQ(form->HexEditor->Tag, QString::number(16 + 2 + 1));
    EXPECT_EQ(form->Matches.records[2].Protected, -1);
    EXPECT_EQ(form->Matches.records[1].Protected, 0);

    // Space again takes the mark away; Space once more puts it back.
    QTest::keyClick(form->StoredList1, Qt::Key_Space);
    EXPECT_FALSE(form->StoredList1->isRowChecked(2));
    EXPECT_EQ(form->Matches.records[2].Protected, 0);
    QTest::keyClick(form->StoredList1, Qt::Key_Space);
    EXPECT_EQ(form->Matches.records[2].Protected, -1);

    // Space typed nothing that searched the rows or reached another control.
    EXPECT_EQ(form->StoredList1->currentRow(), 2);
    form->mnuCorrupt_Click(0);
    EXPECT_EQ(form->windowTitle(), "Kestrel - 3 matches!");
    std::vector<std::uint8_t> expected = imageWithMatches(64, 16, 4);
    for (std::size_t address : {16u, 17u, 19u}) expected[address] = kWritten;
    EXPECT_EQ(fileBytes(), expected);
}

TEST_F(KeysTest, CtrlBackspaceDeletesOneCharacterLikeBackspace) {
    struct Row {
        LimitedField* MainWindow::*field;
        const char* text;
        int cursor;
        const char* result;
    };
    const Row rows[] = {
        {&MainWindow::Text4, "12345", 5, "1234"},
        {&MainWindow::Text1, "ABCDEF", 3, "ABDEF"},
        {&MainWindow::Text2, "", 0, ""},
    };
    for (const Row& row : rows) {
        LimitedField* field = (*form).*row.field;
        focus(field);
        field->setText(row.text);
        field->setCursorPosition(row.cursor);
        QTest::keyClick(field, Qt::Key_Backspace, Qt::ControlModifier);
        EXPECT_EQ(field->text(), row.result) << row.text;
        EXPECT_EQ(field->cursorPosition(), std::max(0, row.cursor - 1)) << row.text;
    }
}

// Pastes and drops: every way text arrives without being typed.
class PasteTest : public KeysTest {
protected:
    enum class Way { ShiftInsert, CtrlV, ContextMenu, Drop, MiddleButton };

    void bring(LimitedField* field, Way way, const QString& text) {
        switch (way) {
        case Way::ShiftInsert:
        case Way::CtrlV:
            QApplication::clipboard()->setText(text);
            focus(field);
            if (way == Way::ShiftInsert)
                QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
            else
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::ContextMenu: {
            QApplication::clipboard()->setText(text);
            std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
            QAction* paste = nullptr;
            for (QAction* item : menu->actions())
                if (item->text().startsWith(QStringLiteral("&Paste"))) paste = item;
            ASSERT_NE(paste, nullptr);
            ASSERT_TRUE(paste->isEnabled());
            paste->trigger();
            break;
        }
        case Way::Drop: {
            QMimeData data;
            data.setText(text);
            const QPoint at(field->width() - 2, field->height() / 2);  // after the text
            // The drop goes where the drag entered and was taken.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &drop);
            break;
        }
        case Way::MiddleButton:
            QApplication::clipboard()->setText(text, QClipboard::Selection);
            QTest::mouseClick(field, Qt::MiddleButton, {}, QPoint(field->width() - 2, field->height() / 2));
            break;
        }
    }
};

TEST_F(PasteTest, PastedTextPassesTheFieldsCharacterRuleAndItsLengthLimit) {
    struct Row {
        const char* name;
        LimitedField* MainWindow::*field;
        const char* start;
        const char* pasted;
        const char* result;
    };
    const Row rows[] = {
        {"hex letters become capitals, the rest is dropped", &MainWindow::Text1, "", "de ad-be:ef", "DEADBE"},
        {"a decimal field takes digits only", &MainWindow::Text4, "", "1a2b3c", "123"},
        {"as many as the limit leaves room for", &MainWindow::Text5, "12", "3456789", "12345"},
        {"nothing that passes: nothing changes", &MainWindow::Text3, "7", "x-y", "7"},
        {"line breaks and tabs are no digits", &MainWindow::Text2, "", "1\r\n2\t3", "123"},
        {"digits beyond ASCII are no digits", &MainWindow::Text4, "", "\uff11\u0662" "4", "4"},
        {"a full field takes no more", &MainWindow::Text1, "123456", "7", "123456"},
        {"a longer text put in by Kestrel cannot grow", &MainWindow::Text2, "FFFFFFFE", "1", "FFFFFFFE"},
    };
    const std::pair<const char*, Way> ways[] = {
        {"Shift+Insert", Way::ShiftInsert},
        {"Ctrl+V", Way::CtrlV},
        {"context menu", Way::ContextMenu},
        {"drop", Way::Drop},
        {"middle button", Way::MiddleButton},
    };
    for (const auto& [wayName, way] : ways) {
        if (way == Way::MiddleButton && !QApplication::clipboard()->supportsSelection()) continue;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(wayName) + ": " + row.name);
            LimitedField* field = (*form).*row.field;
            focus(field);
            field->setText(row.start);
            field->end(false);
            bring(field, way, QString::fromUtf8(row.pasted));
            EXPECT_EQ(field->text(), row.result);
        }
    }
}

TEST_F(PasteTest, APasteOverASelectionReplacesItAsTypingWouldAndKeepsItWhenNothingArrives) {
    focus(form->Text4);
    form->Text4->setText("99999");
    form->Text4->selectAll();
    bring(form->Text4, Way::ShiftInsert, "x");
    EXPECT_EQ(form->Text4->text(), "99999");
    EXPECT_EQ(form->Text4->selectedText(), "99999");
    bring(form->Text4, Way::ShiftInsert, "4x2");
    EXPECT_EQ(form->Text4->text(), "42");
    EXPECT_EQ(form->Text4->cursorPosition(), 2);

    // In the middle: the cursor ends after what arrived.
    form->Text1->setText("1234");
    focus(form->Text1);
    form->Text1->setCursorPosition(2);
    bring(form->Text1, Way::CtrlV, "a-b-c-d");
    EXPECT_EQ(form->Text1->text(), "12AB34");
    EXPECT_EQ(form->Text1->cursorPosition(), 4);
    // The label of a value field follows a paste as it follows typing.
    bring(form->Text5, Way::CtrlV, "4660");
    EXPECT_EQ(form->Label5->text(), "34 12");
}

TEST_F(PasteTest, ADropIntoAFieldWithoutTheFocusFollowsThatFieldsRule) {
    // Text1 has the focus and the key filter is in hex mode; the drop into
    // the decimal field still takes digits only.
    focus(form->Text1);
    ASSERT_TRUE(module.HexDigitsAllowed);
    form->Text4->setText("");
    bring(form->Text4, Way::Drop, "ab12");
    EXPECT_EQ(form->Text4->text(), "12");
    EXPECT_EQ(QApplication::focusWidget(), form->Text1);
}

}  // namespace
}  // namespace kestrel::testing
