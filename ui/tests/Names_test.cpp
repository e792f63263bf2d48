// What a screen reader finds in the main window: a name for every control,
// the captions as labels of their fields, and the image buttons as buttons
// that a reader can press.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

#include "CheckList.h"
#include "DrawnScroller.h"
#include "MainWindowFixture.h"
#include "ImageButton.h"
#include "LimitedField.h"
#include "RichTextBox.h"
#include "ToggleButton.h"

namespace kestrel::testing {
namespace {

class NamesTest : public MainWindowFixture {
protected:
    void SetUp() override { openWindow(countingBytes(0x26)); }
};

TEST_F(NamesTest, EveryControlHasANameThatSaysWhatItIs) {
    MainWindow& f = *mainWindow;
    const std::pair<QWidget*, const char*> rows[] = {
        {f.startField, "Start address"},
        {f.endField, "End address"},
        {f.findValueField, "Value to find"},
        {f.replaceValueField, "Replacement value"},
        {f.extraValueField, "Extra value"},
        {f.extraValuePositionToggle, "Extra value position"},
        {f.matchList, "Matches"},
        {f.hexView, "Hex view"},
        {f.corruptMenuButton, "Corrupt menu"},
        {f.hexMenuButton, "Hex editor menu"},
        {f.rangeShiftButtons[0], "Shift range down"},
        {f.rangeShiftButtons[1], "Shift range up"},
    };
    for (const auto& [control, name] : rows) {
        SCOPED_TRACE(name);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), name);
    }
    // No control that takes the focus goes without a name.
    for (QWidget* control : f.findChildren<QWidget*>()) {
        if (control->isWindow() || control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(&f)) continue;
        // The inner parts of the list and the hex window are theirs.
        bool innerPart = false;
        for (QWidget* up = control->parentWidget(); up && up != &f; up = up->parentWidget())
            innerPart = innerPart || qobject_cast<QAbstractScrollArea*>(up) != nullptr;
        if (innerPart) continue;
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(reader, nullptr);
        EXPECT_FALSE(reader->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
    }
}

TEST_F(NamesTest, TheCaptionsLabelTheirFields) {
    MainWindow& f = *mainWindow;
    const std::pair<QLabel*, QWidget*> rows[] = {
        {f.startCaption, f.startField}, {f.endCaption, f.endField}, {f.findCaption, f.findValueField}, {f.replaceCaption, f.replaceValueField}};
    for (const auto& [label, field] : rows) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->buddy(), field);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(field);
        const auto labels = reader->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->object(), label);
    }
    // The captions keep their texts exactly and give no access key.
    EXPECT_EQ(f.startCaption->text(), "Start at:");
    EXPECT_EQ(f.replaceCaption->text(), "To:");
}

TEST_F(NamesTest, ImageButtonsAreButtonsThatAReaderCanPress) {
    MainWindow& f = *mainWindow;
    const std::pair<ImageButton*, const char*> buttons[] = {
        {f.corruptMenuButton, "Corrupt menu"},
        {f.hexMenuButton, "Hex editor menu"},
        {f.rangeShiftButtons[0], "Shift range down"},
        {f.rangeShiftButtons[1], "Shift range up"},
    };
    for (const auto& [button, name] : buttons) {
        SCOPED_TRACE(name);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->role(), QAccessible::Button);
        EXPECT_TRUE(reader->state().focusable);
        ASSERT_NE(reader->actionInterface(), nullptr);
        EXPECT_TRUE(reader->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }

    // Pressed by the reader, the corrupt button opens its menu as Return does.
    QAccessible::queryAccessibleInterface(f.corruptMenuButton)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(f.corruptMenu->isVisible());
    EXPECT_EQ(f.corruptMenuButton->picture().toImage(), f.corruptMenuButton->pictures().down.toImage());
    f.corruptMenu->hide();

    // And a range button shifts the range, and comes back up.
    f.startField->setText("10");
    f.endField->setText("20");
    QAccessible::queryAccessibleInterface(f.rangeShiftButtons[1])
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.startField->text(), "20");
    EXPECT_EQ(f.rangeShiftButtons[1]->picture().toImage(), f.rangeShiftButtons[1]->pictures().up.toImage());
}

}  // namespace
}  // namespace kestrel::testing
