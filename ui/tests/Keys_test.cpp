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

// Fixture for keyboard tests: every test starts on a window opened over countingBytes(0x26), a
// 38-byte image whose last address is 0x25, and tests that need list rows reopen the window on an
// imageWithMatches image.
class KeysTest : public MainWindowFixture {
protected:
    void SetUp() override { openWindow(countingBytes(0x26)); }
    // Hides all three menus, because a test that stops at a failed ASSERT can leave a menu it
    // opened still showing.
    void TearDown() override {
        for (QMenu* menu : {mainWindow->corruptMenu, mainWindow->hexMenu, mainWindow->matchListMenu}) menu->hide();
    }

    // Uses TabFocusReason so the control takes the focus as a Tab press would give it. A failed
    // ASSERT here only leaves this helper; gtest records the fatal failure, but the calling test
    // runs on.
    void focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
    }
    // QPixmap has no equality operator, so both sides become QImages and are compared pixel by
    // pixel. This checks only the picture the button holds, not what is painted over it.
    static bool shows(const ImageButton* button, const QPixmap& picture) {
        return button->picture().toImage() == picture.toImage();
    }
    // Where a menu opened by a key stands: its top-left just below the control.
    static QPoint below(const QWidget* anchor) { return anchor->mapToGlobal(QPoint(0, anchor->height())); }
};

// The expected chain shows the image buttons coming after pageArrows in Tab order and before
// hexView. Backtab from hexView steps back one place, to corruptMenuButton.
TEST_F(KeysTest, TabReachesTheImageButtonsAfterTheOtherControlsButAClickLeavesTheFocusAlone) {
    focus(mainWindow->pageArrows);
    for (QWidget* expected : std::initializer_list<QWidget*>{mainWindow->hexMenuButton, mainWindow->rangeShiftButtons[0],
                                                             mainWindow->rangeShiftButtons[1], mainWindow->corruptMenuButton,
                                                             mainWindow->hexView}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->accessibleName().toStdString();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), mainWindow->corruptMenuButton);

    // A click on a button keeps the focus, and with it the decimal mode.
    focus(mainWindow->findValueField);
    // The decimal find field has the focus, so the key filter is not in hex mode; a button that
    // took the focus on a click would change that mode.
    ASSERT_FALSE(mainWindow->typingHexDigits());
    QTest::mouseClick(mainWindow->rangeShiftButtons[1], Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), mainWindow->findValueField);
    EXPECT_FALSE(mainWindow->typingHexDigits());
}

TEST_F(KeysTest, TheFocusFrameComesAndGoesWithTheFocusAndLeavesThePicturesToThePresses) {
    // Grabs the main window's pixels under the button's rectangle, so the result includes anything
    // drawn over the picture, such as the focus frame.
    const auto looks = [this](const ImageButton* button) {
        return mainWindow->grab(QRect(button->mapTo(mainWindow.get(), QPoint(0, 0)), button->size())).toImage();
    };
    for (std::size_t i = 0; i < 2; ++i) {
        ImageButton* button = mainWindow->rangeShiftButtons[i];
        const ButtonPictures& pictures = button->pictures();
        SCOPED_TRACE(button->accessibleName().toStdString());
        focus(mainWindow->findValueField);
        // Baseline taken while another control holds the focus; it is compared again at the end of
        // each pass.
        const QImage atRest = looks(button);
        focus(button);
        EXPECT_NE(looks(button), atRest) << "the focus shows";
        // The focus changes how the button looks, yet its picture is still the up one, so the
        // frame is drawn apart from the picture.
        EXPECT_TRUE(shows(button, pictures.up));
        // The mouse swaps the pictures as ever while the button has the focus.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_TRUE(shows(button, pictures.down));
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_TRUE(shows(button, pictures.up));
        EXPECT_EQ(QApplication::focusWidget(), button);
        focus(mainWindow->findValueField);
        EXPECT_EQ(looks(button), atRest) << "without the focus the button is its picture again";
    }
    // The corrupt button pressed by the mouse while it has the focus.
    focus(mainWindow->corruptMenuButton);
    // A right press on the corrupt button opens its menu and shows the down picture. Hiding the
    // menu before the release lets the release reach the button, which then goes back to up.
    QTest::mousePress(mainWindow->corruptMenuButton, Qt::RightButton);
    EXPECT_TRUE(mainWindow->corruptMenu->isVisible());
    EXPECT_TRUE(shows(mainWindow->corruptMenuButton, mainWindow->corruptMenuButton->pictures().down));
    mainWindow->corruptMenu->hide();
    QTest::mouseRelease(mainWindow->corruptMenuButton, Qt::RightButton);
    EXPECT_TRUE(shows(mainWindow->corruptMenuButton, mainWindow->corruptMenuButton->pictures().up));
}

// Each row resets the range to 10..20 (hex). The expected values move the range by end minus
// start, 0x10: minus gives 0..10, and plus gives a start of 20 with the end held at 25, the
// image's last address.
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
        mainWindow->startField->setText("10");
        mainWindow->endField->setText("20");
        ImageButton* button = mainWindow->rangeShiftButtons[static_cast<std::size_t>(row.index)];
        const ButtonPictures& pictures = button->pictures();
        focus(button);
        // Only Space has a held state to check: the button looks pressed while the key is down and
        // the fields change only on the release. Return and Enter act on the click.
        if (row.key == Qt::Key_Space) {
            // Down while the key is held; the shift comes with the release.
            QTest::keyPress(button, row.key);
            EXPECT_TRUE(shows(button, pictures.down));
            EXPECT_EQ(mainWindow->startField->text(), "10");
            QTest::keyRelease(button, row.key);
        } else {
            QTest::keyClick(button, row.key);
        }
        EXPECT_TRUE(shows(button, pictures.up));
        EXPECT_EQ(mainWindow->startField->text(), row.start);
        EXPECT_EQ(mainWindow->endField->text(), row.end);
    }
}

// The Space release goes to the other field after the focus has moved, so the button must lift on
// losing the focus. The start field staying at 10 shows that no shift ran.
TEST_F(KeysTest, SpaceHeldWhileTheFocusLeavesLiftsTheButtonWithoutAClick) {
    mainWindow->startField->setText("10");
    mainWindow->endField->setText("20");
    focus(mainWindow->rangeShiftButtons[1]);
    QTest::keyPress(mainWindow->rangeShiftButtons[1], Qt::Key_Space);
    ASSERT_TRUE(shows(mainWindow->rangeShiftButtons[1], mainWindow->rangeShiftButtons[1]->pictures().down));
    focus(mainWindow->findValueField);
    QTest::keyRelease(mainWindow->findValueField, Qt::Key_Space);
    EXPECT_TRUE(shows(mainWindow->rangeShiftButtons[1], mainWindow->rangeShiftButtons[1]->pictures().up));
    EXPECT_EQ(mainWindow->startField->text(), "10");
}

// Each row names the focused control, the keys, the menu expected, and the control the menu is
// placed against. Rows for the list have no button, and with the list empty the menu's top-left is
// the viewport's top-left.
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
    MainWindow& f = *mainWindow;
    const Row rows[] = {
        {"Alt+C in a field", f.startField, Qt::ALT | Qt::Key_C, f.corruptMenu, f.corruptMenuButton, &f.corruptMenuButton->pictures(), f.corruptMenuButton},
        {"Alt+C in the hex window", f.hexView, Qt::ALT | Qt::Key_C, f.corruptMenu, f.corruptMenuButton, &f.corruptMenuButton->pictures(), f.corruptMenuButton},
        {"Space on Corrupt", f.corruptMenuButton, QKeyCombination(Qt::Key_Space), f.corruptMenu, f.corruptMenuButton, &f.corruptMenuButton->pictures(), f.corruptMenuButton},
        {"Return on Corrupt", f.corruptMenuButton, QKeyCombination(Qt::Key_Return), f.corruptMenu, f.corruptMenuButton, &f.corruptMenuButton->pictures(), f.corruptMenuButton},
        {"F10 on the list", f.matchList, QKeyCombination(Qt::Key_F10), f.corruptMenu, f.corruptMenuButton, &f.corruptMenuButton->pictures(), f.corruptMenuButton},
        {"Menu key in a field", f.findValueField, QKeyCombination(Qt::Key_Menu), f.corruptMenu, f.corruptMenuButton, &f.corruptMenuButton->pictures(), f.corruptMenuButton},
        {"Shift+F10 on the toggle", f.extraValuePositionToggle, Qt::SHIFT | Qt::Key_F10, f.corruptMenu, f.corruptMenuButton, &f.corruptMenuButton->pictures(), f.corruptMenuButton},
        {"Alt+H in a field", f.replaceValueField, Qt::ALT | Qt::Key_H, f.hexMenu, f.hexMenuButton, &f.hexMenuButton->pictures(), f.hexMenuButton},
        {"Space on Hex Editor", f.hexMenuButton, QKeyCombination(Qt::Key_Space), f.hexMenu, f.hexMenuButton, &f.hexMenuButton->pictures(), f.hexMenuButton},
        {"Return on Hex Editor", f.hexMenuButton, QKeyCombination(Qt::Key_Return), f.hexMenu, f.hexMenuButton, &f.hexMenuButton->pictures(), f.hexMenuButton},
        {"Menu key on the empty list", f.matchList, QKeyCombination(Qt::Key_Menu), f.matchListMenu, nullptr, nullptr, f.matchList->viewport()},
        {"Shift+F10 on the empty list", f.matchList, Qt::SHIFT | Qt::Key_F10, f.matchListMenu, nullptr, nullptr, f.matchList->viewport()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        focus(row.focused);
        // QTest::keyClick takes the key and its modifiers separately, so the combination is split.
        QTest::keyClick(row.focused, row.keys.key(), row.keys.keyboardModifiers());
        ASSERT_TRUE(row.menu->isVisible());
        const QPoint expectedAt = row.button ? below(row.anchor) : row.anchor->mapToGlobal(QPoint(0, 0));
        EXPECT_EQ(row.menu->pos(), expectedAt);
        ASSERT_FALSE(row.menu->actions().isEmpty());
        // The first item is highlighted on opening, so an immediate Return would choose it.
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
        // This is the signal the panel sends when the pointer is over its bare background. It is
        // emitted so the button loses its pressed look before the next row.
        emit mainWindow->controlPanel->pointerOverBackground();
        // The menus hold no key: the focus is back where it was.
        EXPECT_EQ(QApplication::focusWidget(), row.focused);
    }
    // None of these keys typed anything.
    EXPECT_EQ(f.startField->text(), "");
    EXPECT_EQ(f.findValueField->text(), "0");
    EXPECT_EQ(f.replaceValueField->text(), "0");
}

TEST_F(KeysTest, TheMenuKeyOnAListRowOpensTheListMenuBelowThatRow) {
    // Five matches give the list rows. Row 2 is made current, so the Menu key places the menu at
    // that row's bottom-left, mapped from viewport to global coordinates.
    openWindow(imageWithMatches(64, 16, 5));
    listingRun(*mainWindow);
    focus(mainWindow->matchList);
    mainWindow->matchList->setCurrentRow(2);
    QTest::keyClick(mainWindow->matchList, Qt::Key_Menu);
    ASSERT_TRUE(mainWindow->matchListMenu->isVisible());
    const QRect row = mainWindow->matchList->visualItemRect(mainWindow->matchList->item(2));
    EXPECT_EQ(mainWindow->matchListMenu->pos(), mainWindow->matchList->viewport()->mapToGlobal(row.bottomLeft()));
    // Its first item, chosen by Return, reverses every check mark.
    QTest::keyClick(mainWindow->matchListMenu, Qt::Key_Return);
    EXPECT_FALSE(mainWindow->matchListMenu->isVisible());
    for (int i = 0; i < mainWindow->matchList->rowCount(); ++i) EXPECT_TRUE(mainWindow->matchList->isRowChecked(i)) << i;
}

TEST_F(KeysTest, AltCThenReturnRunsTheListingCorruptionAndLiftsTheButton) {
    openWindow(imageWithMatches(64, 16, 3));
    // Range 0..3F covers all 64 bytes, and one-byte mode is on. With these find and replace values
    // the run finds three matches.
    setOption(mainWindow->oneByteSearchAction, true);
    mainWindow->startField->setText("0");
    mainWindow->endField->setText("3F");
    mainWindow->findValueField->setText(QString::number(kSought));
    mainWindow->replaceValueField->setText(QString::number(kWritten));
    focus(mainWindow->findValueField);
    QTest::keyClick(mainWindow->findValueField, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(mainWindow->corruptMenu->isVisible());
    // The arrows move through the items; Return chooses.
    QTest::keyClick(mainWindow->corruptMenu, Qt::Key_Down);
    EXPECT_EQ(mainWindow->corruptMenu->activeAction(), mainWindow->corruptWithoutListAction);
    QTest::keyClick(mainWindow->corruptMenu, Qt::Key_Up);
    EXPECT_EQ(mainWindow->corruptMenu->activeAction(), mainWindow->corruptAction);
    QTest::keyClick(mainWindow->corruptMenu, Qt::Key_Return);
    EXPECT_FALSE(mainWindow->corruptMenu->isVisible());
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 3 matches!");
    EXPECT_TRUE(mainWindow->listsMatches());
    EXPECT_EQ(mainWindow->matchList->rowCount(), 3);
    // Unlike Escape, choosing an item lifts the button at once, with no pointer movement.
    EXPECT_TRUE(shows(mainWindow->corruptMenuButton, mainWindow->corruptMenuButton->pictures().up));
}

TEST_F(KeysTest, AHeldKeyThatOpenedAMenuChoosesNothingByItsRepeats) {
    mainWindow->startField->setText("0");
    mainWindow->endField->setText("25");
    focus(mainWindow->corruptMenuButton);
    // Only the press is sent, and it opens the menu on its own. The key is still held when the
    // repeats arrive.
    QTest::keyPress(mainWindow->corruptMenuButton, Qt::Key_Return);
    ASSERT_TRUE(mainWindow->corruptMenu->isVisible());
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        // The last argument marks the event as an auto-repeat. Repeats of Return, Space and Enter
        // must neither choose an item nor close the menu.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(mainWindow->corruptMenu, &repeat);
    }
    EXPECT_TRUE(mainWindow->corruptMenu->isVisible());
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel");
    EXPECT_FALSE(mainWindow->listsMatches());
    // The title, the empty list and the unchanged bytes show that nothing ran.
    EXPECT_EQ(fileBytes(), countingBytes(0x26));
}

TEST_F(KeysTest, SpaceOnAListRowChecksItAsAClickOnItsBoxDoesAndTheNextRunSkipsIt) {
    // Four matches at 16..19 give four rows. Two Downs from row 0 make row 2, address 18, current.
    openWindow(imageWithMatches(64, 16, 4));
    listingRun(*mainWindow);
    focus(mainWindow->matchList);
    mainWindow->matchList->setCurrentRow(0);
    QTest::keyClick(mainWindow->matchList, Qt::Key_Down);
    QTest::keyClick(mainWindow->matchList, Qt::Key_Down);
    ASSERT_EQ(mainWindow->matchList->currentRow(), 2);
    QTest::keyClick(mainWindow->matchList, Qt::Key_Space);
    EXPECT_TRUE(mainWindow->matchList->isRowChecked(2));
    // The row click ran: the hex window shows the row, the record is protected.
    EXPECT_EQ(mainWindow->shownHexAddress(), 16 + 2 + 1);
    // A checked row's record reads -1 and an unchecked one 0. Row 1 stays 0, so only the current
    // row was affected.
    EXPECT_EQ(mainWindow->matches.records[2].Protected, -1);
    EXPECT_EQ(mainWindow->matches.records[1].Protected, 0);

    // Space again takes the mark away; Space once more puts it back.
    QTest::keyClick(mainWindow->matchList, Qt::Key_Space);
    EXPECT_FALSE(mainWindow->matchList->isRowChecked(2));
    EXPECT_EQ(mainWindow->matches.records[2].Protected, 0);
    QTest::keyClick(mainWindow->matchList, Qt::Key_Space);
    EXPECT_EQ(mainWindow->matches.records[2].Protected, -1);

    // Space typed nothing that searched the rows or reached another control.
    EXPECT_EQ(mainWindow->matchList->currentRow(), 2);
    mainWindow->corruptAction->trigger();
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel - 3 matches!");
    std::vector<std::uint8_t> expected = imageWithMatches(64, 16, 4);
    // Address 18 is protected and skipped, which is why the title counts 3 matches and byte 18
    // keeps its value.
    for (std::size_t address : {16u, 17u, 19u}) expected[address] = kWritten;
    EXPECT_EQ(fileBytes(), expected);
}

// Ctrl+Backspace removes only the one character before the cursor, not a word. On an empty field
// it does nothing and the cursor stays at max(0, -1) = 0.
TEST_F(KeysTest, CtrlBackspaceDeletesOneCharacterLikeBackspace) {
    struct Row {
        // A pointer to member lets the constant table name a field; it is resolved against the
        // window at the top of the loop.
        LimitedField* MainWindow::*field;
        const char* text;
        int cursor;
        const char* result;
    };
    const Row rows[] = {
        {&MainWindow::findValueField, "12345", 5, "1234"},
        {&MainWindow::startField, "ABCDEF", 3, "ABDEF"},
        {&MainWindow::endField, "", 0, ""},
    };
    for (const Row& row : rows) {
        LimitedField* field = (*mainWindow).*row.field;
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
    // The five routes by which text reaches a field without being typed.
    enum class Way { ShiftInsert, CtrlV, ContextMenu, Drop, MiddleButton };

    // Delivers text into the field by the given way. The keyboard ways move the focus to the field
    // first; the context menu and the drop leave it where it is.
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
            // createStandardContextMenu hands its menu to the caller, so unique_ptr deletes it.
            // Paste is found by its label, which keeps its mnemonic ampersand.
            std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
            QAction* paste = nullptr;
            for (QAction* item : menu->actions())
                if (item->text().startsWith(QStringLiteral("&Paste"))) paste = item;
            ASSERT_NE(paste, nullptr);
            // Paste is enabled only when the clipboard holds text, which was set just above.
            ASSERT_TRUE(paste->isEnabled());
            paste->trigger();
            break;
        }
        case Way::Drop: {
            QMimeData data;
            data.setText(text);
            // A point near the right edge puts the drop after any existing text, so the arrival is
            // appended.
            const QPoint at(field->width() - 2, field->height() / 2);  // after the text
            // The drop goes where the drag entered and was taken.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &enter);
            // QLineEdit only takes the drop when the drag-enter was accepted at the same point.
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &drop);
            break;
        }
        case Way::MiddleButton:
            // The middle button pastes from the selection clipboard, not the main one.
            QApplication::clipboard()->setText(text, QClipboard::Selection);
            QTest::mouseClick(field, Qt::MiddleButton, {}, QPoint(field->width() - 2, field->height() / 2));
            break;
        }
    }
};

// Every row is tried by every way. Worked cases: "de ad-be:ef" keeps the hex digits deadbeef in
// capitals and is cut to the start field's six; "12" plus "3456789" fills the replace field to
// five. Full-width and Arabic-Indic digits are dropped.
TEST_F(PasteTest, PastedTextPassesTheFieldsCharacterRuleAndItsLengthLimit) {
    struct Row {
        const char* name;
        LimitedField* MainWindow::*field;
        const char* start;
        const char* pasted;
        const char* result;
    };
    const Row rows[] = {
        {"hex letters become capitals, the rest is dropped", &MainWindow::startField, "", "de ad-be:ef", "DEADBE"},
        {"a decimal field takes digits only", &MainWindow::findValueField, "", "1a2b3c", "123"},
        {"as many as the limit leaves room for", &MainWindow::replaceValueField, "12", "3456789", "12345"},
        {"nothing that passes: nothing changes", &MainWindow::extraValueField, "7", "x-y", "7"},
        {"line breaks and tabs are no digits", &MainWindow::endField, "", "1\r\n2\t3", "123"},
        {"digits beyond ASCII are no digits", &MainWindow::findValueField, "", "\uff11\u0662" "4", "4"},
        {"a full field takes no more", &MainWindow::startField, "123456", "7", "123456"},
        {"a longer text put in by Kestrel cannot grow", &MainWindow::endField, "FFFFFFFE", "1", "FFFFFFFE"},
    };
    const std::pair<const char*, Way> ways[] = {
        {"Shift+Insert", Way::ShiftInsert},
        {"Ctrl+V", Way::CtrlV},
        {"context menu", Way::ContextMenu},
        {"drop", Way::Drop},
        {"middle button", Way::MiddleButton},
    };
    for (const auto& [wayName, way] : ways) {
        // Platforms without a selection clipboard have no middle-button paste, so that way is
        // skipped there.
        if (way == Way::MiddleButton && !QApplication::clipboard()->supportsSelection()) continue;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(wayName) + ": " + row.name);
            LimitedField* field = (*mainWindow).*row.field;
            focus(field);
            field->setText(row.start);
            // Moves the cursor to the end without selecting, so a paste adds to the start text
            // rather than replacing it.
            field->end(false);
            // Read as UTF-8 because some rows hold non-ASCII characters.
            bring(field, way, QString::fromUtf8(row.pasted));
            EXPECT_EQ(field->text(), row.result);
        }
    }
}

TEST_F(PasteTest, APasteOverASelectionReplacesItAsTypingWouldAndKeepsItWhenNothingArrives) {
    focus(mainWindow->findValueField);
    mainWindow->findValueField->setText("99999");
    mainWindow->findValueField->selectAll();
    // Nothing in "x" passes the decimal rule, so the selected text stays and stays selected. "4x2"
    // then leaves "42", replacing the selection.
    bring(mainWindow->findValueField, Way::ShiftInsert, "x");
    EXPECT_EQ(mainWindow->findValueField->text(), "99999");
    EXPECT_EQ(mainWindow->findValueField->selectedText(), "99999");
    bring(mainWindow->findValueField, Way::ShiftInsert, "4x2");
    EXPECT_EQ(mainWindow->findValueField->text(), "42");
    EXPECT_EQ(mainWindow->findValueField->cursorPosition(), 2);

    // In the middle: the cursor ends after what arrived.
    mainWindow->startField->setText("1234");
    focus(mainWindow->startField);
    mainWindow->startField->setCursorPosition(2);
    // Of "a-b-c-d", the four hex letters pass, but the four characters already there leave room
    // for only two under the six-character limit. So "AB" goes in at position 2 and the cursor
    // ends at 4.
    bring(mainWindow->startField, Way::CtrlV, "a-b-c-d");
    EXPECT_EQ(mainWindow->startField->text(), "12AB34");
    EXPECT_EQ(mainWindow->startField->cursorPosition(), 4);
    // The label of a value field follows a paste as it follows typing.
    bring(mainWindow->replaceValueField, Way::CtrlV, "4660");
    // 4660 is 0x1234, and the label lists its bytes low byte first as "34 12".
    EXPECT_EQ(mainWindow->replaceValueBytes->text(), "34 12");
}

TEST_F(PasteTest, ADropIntoAFieldWithoutTheFocusFollowsThatFieldsRule) {
    // startField has the focus and the key filter is in hex mode; the drop into
    // the decimal field still takes digits only.
    focus(mainWindow->startField);
    // The hex mode follows the focused control, yet the drop target still filters by its own
    // decimal rule: "ab12" yields "12". The focus does not move to the field that took the drop.
    ASSERT_TRUE(mainWindow->typingHexDigits());
    mainWindow->findValueField->setText("");
    bring(mainWindow->findValueField, Way::Drop, "ab12");
    EXPECT_EQ(mainWindow->findValueField->text(), "12");
    EXPECT_EQ(QApplication::focusWidget(), mainWindow->startField);
}

}  // namespace
}  // namespace kestrel::testing
