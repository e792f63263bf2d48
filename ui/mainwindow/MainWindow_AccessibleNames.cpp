// What a screen reader calls each control of the main window, and which
// caption labels which field.
#include <QLabel>
#include <QScrollBar>

#include "CheckList.h"
#include "DrawnScroller.h"
#include "MainWindow.h"
#include "ImageButton.h"
#include "LimitedField.h"
#include "RichTextBox.h"
#include "ToggleButton.h"

namespace kestrel {

void MainWindow::nameControls() {
    const std::pair<QWidget*, const char*> names[] = {
        {startField, "Start address"},
        {endField, "End address"},
        {findValueField, "Value to find"},
        {replaceValueField, "Replacement value"},
        {extraValueField, "Extra value"},
        {extraValuePositionToggle, "Extra value position"},
        {matchList, "Matches"},
        {hexView, "Hex view"},
        {corruptMenuButton, "Corrupt menu"},
        {hexMenuButton, "Hex editor menu"},
        {rangeShiftButtons[0], "Shift range down"},
        {rangeShiftButtons[1], "Shift range up"},
        {helpButton, "Help"},
        // The scroller and its arrows page through the matches.
        {pageScroller, "Matches position"},
        {pageArrows, "Matches pages"},
    };
    for (const auto& [control, name] : names) control->setAccessibleName(QString::fromLatin1(name));

    // Each caption labels the field to its right. The captions carry no
    // access key, so this adds no key of its own.
    startCaption->setBuddy(startField);
    endCaption->setBuddy(endField);
    findCaption->setBuddy(findValueField);
    replaceCaption->setBuddy(replaceValueField);
}

}  // namespace kestrel
