// Editing in the hex view: overwriting digits, saving them into the base
// image and the file, and Go To.
#include "CheckList.h"
#include "GoToAddress.h"
#include "HandlerNames.h"
#include "HexOverwrite.h"
#include "HexText.h"
#include "ImageButton.h"
#include "MainWindow.h"
#include "Narrowing.h"
#include "RichTextBox.h"

namespace kestrel {

// A key for the hex view, after the key filter.
void MainWindow::overwriteHexDigit(std::int16_t key) {
    trap(handlerName::overwriteHexDigit, [&] {
        if (!shownHexAddress_ || key == 0) return;
        const OverwriteResult typed =
            OverwriteStep(hexView->toPlainText().toStdString(), hexView->cursorPosition(), key);
        // The colouring puts the new text into the editor before the cursor moves.
        if (typed.textChanges) hexColouring->setBoxText(QString::fromStdString(typed.text));
        hexView->setCursorPosition(typed.cursor);
    });
}

// The save: the shown pairs back into the base image, the base image into the file.
void MainWindow::saveHexChanges() {
    trap(handlerName::saveHexChanges, [&] {
        if (!shownHexAddress_) return;
        if (!keepOriginalAsLoaded()) return;
        const std::int32_t x = *shownHexAddress_;
        const std::string shown = hexView->toPlainText().toStdString();
        runRecorder.BaseImageChanging();
        session.image.ChangeBaseImage([&](ByteImage& rom) { SaveHexText(rom, x, hexWindow_.WindowFrom, shown); });
        runRecorder.BaseImageChanged(session.image);
        emit workingFileWriting();
        session.image.WriteBaseImage();
        emit workingFileChanged();
    });
}

void MainWindow::saveHexChangesFromMenu() {
    trap(handlerName::saveHexChangesFromMenu, [&] {
        hexMenuButton->showUp();
        saveHexChanges();
    });
}

void MainWindow::goToAddressFromMenu() {
    trap(handlerName::goToAddressFromMenu, [&] {
        hexMenuButton->showUp();
        goToAddress();
    });
}

void MainWindow::onHexOptionsOpened() {
    trap(handlerName::onHexOptionsOpened, [&] { hexMenuButton->showUp(); });
}

// Any address through a row of its own, which the row click then shows.
void MainWindow::goToAddress() {
    const std::string answer = session.platform.inputBox("Enter Hex Address", "Go To", "");
    const std::optional<std::int32_t> address = GoToAddress(answer, session.image.MaxAddress);
    if (!address) return;
    const QString row = QString::fromStdString(GoToRowText(*address));
    matchList->appendRow(row, false);
    matchList->selectFirstRowWithText(row);
    onMatchRowClicked();
    if (session.platform.hasEnded()) return;
    setCaption(QString::fromStdString(HexText(*address)));
}

}  // namespace kestrel
