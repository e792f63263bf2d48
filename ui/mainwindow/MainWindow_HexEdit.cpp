// Editing in the hex window: overwriting digits, saving them into the base
// image and the file, and Go To.
#include "CheckList.h"
#include "MainWindow.h"
#include "GoToAddress.h"
#include "HexOverwrite.h"
#include "HexText.h"
#include "ImageButton.h"
#include "Narrowing.h"
#include "RichTextBox.h"

namespace kestrel {

// A key for the hex window, after the key filter.
void MainWindow::HexEditor_KeyPress(std::int16_t key) {
    trap("HexEditor_KeyPress", [&] {
        if (HexEditor->Tag.isEmpty() || key == 0) return;
        const OverwriteResult typed =
            OverwriteStep(HexEditor->toPlainText().toStdString(), HexEditor->cursorPosition(), key);
        // The colouring puts the new text into the editor before the cursor moves.
        if (typed.textChanges) RTB1->setBoxText(QString::fromStdString(typed.text));
        HexEditor->setCursorPosition(typed.cursor);
    });
}

// The save: the shown pairs back into the base image, the base image into the file.
void MainWindow::HexEditorCommand1_Click() {
    trap("HexEditorCommand1_Click", [&] {
        if (HexEditor->Tag.isEmpty()) return;
        if (!KeepOriginalAsLoaded()) return;
        const std::int32_t x = NarrowToInt32(ReadDecimal(HexEditor->Tag.toStdString()));
        const std::string shown = HexEditor->toPlainText().toStdString();
        runRecorder.BaseImageChanging();
        module.image.ChangeBaseImage([&](ByteImage& rom) { SaveHexText(rom, x, module.WindowFrom, shown); });
        runRecorder.BaseImageChanged(module.image);
        module.image.WriteBaseImage();
    });
}

void MainWindow::mnuHexEditor_Click(int index) {
    trap("mnuHexEditor_Click", [&] {
        HexEditorCommand1->setPicture(Command2.up);
        if (index == 0) HexEditorCommand1_Click();
        else if (index == 1) GoTo();
    });
}

// Any address through a row of its own, which the row click then shows.
void MainWindow::GoTo() {
    const std::string answer = module.platform.inputBox("Enter Hex Address", "Go To", "");
    const std::optional<std::int32_t> address = GoToAddress(answer, module.image.MaxAddress);
    if (!address) return;
    const QString row = QString::fromStdString(GoToRowText(*address));
    StoredList1->appendRow(row, false);
    StoredList1->selectFirstRowWithText(row);
    StoredList1_Click();
    if (module.platform.hasEnded()) return;
    setCaption(QString::fromStdString(HexText(*address)));
}

}  // namespace kestrel
