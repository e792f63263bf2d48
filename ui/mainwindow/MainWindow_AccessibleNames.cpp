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
        {Text1, "Start address"},
        {Text2, "End address"},
        {Text4, "Value to find"},
        {Text5, "Replacement value"},
        {Text3, "Extra value"},
        {Check1, "Extra value position"},
        {StoredList1, "Matches"},
        {HexEditor, "Hex view"},
        {CorruptCommand1, "Corrupt menu"},
        {HexEditorCommand1, "Hex editor menu"},
        {RangeCommand1[0], "Shift range down"},
        {RangeCommand1[1], "Shift range up"},
        {HelpCommand1, "Help"},
        // The scroller and its arrows page through the matches.
        {FScroll1, "Matches position"},
        {FScroll2, "Matches pages"},
    };
    for (const auto& [control, name] : names) control->setAccessibleName(QString::fromLatin1(name));

    // Each caption labels the field to its right. The captions carry no
    // access key, so this adds no key of its own.
    Label6[0]->setBuddy(Text1);
    Label6[1]->setBuddy(Text2);
    Label6[2]->setBuddy(Text4);
    Label6[3]->setBuddy(Text5);
}

}  // namespace kestrel
