// The hex view: the bytes around a row's address, coloured pair by pair,
// and the choice of its number of lines.
#include <QAction>
#include <QMenu>

#include "CheckList.h"
#include "ControlColours.h"
#include "AddressText.h"
#include "HandlerNames.h"
#include "HexText.h"
#include "HexWindow.h"
#include "MainWindow.h"
#include "Narrowing.h"
#include "PanelFrame.h"
#include "RichTextBox.h"
#include "Twips.h"
#include "WindowFrame.h"

namespace kestrel {
namespace {

constexpr double WindowBelowFrameTwips = 500;

}  // namespace

bool MainWindow::showHexAroundRow() {
    // While the scroller has the focus the row click only records.
    if (pageScrollerHasFocus) return true;
    const std::int32_t a = RowAddress(matchList->currentRowText().toStdString()) + 1;
    shownHexAddress_ = a;
    hexColouring->setBoxText(QString());

    hexWindow_ = FitHexWindow(a, session.image.RomImage.size(), hexLineCount_);
    // An image smaller than the window shows nothing; the click ends here.
    if (!hexWindow_.fits) return false;
    hexColouring->setBoxText(QString::fromStdString(HexWindowText(session.image.RomImage, a, hexWindow_)));
    return true;
}

// The colouring step, run by every setting of hexColouring's text.
void MainWindow::colourHexText() {
    trap(handlerName::colourHexText, [&] {
        const QString text = hexColouring->boxText();
        hexColouring->setTextInColour(text, ToQColor(session.HexBaseColour));
        const bool oneByteMode = oneByteSearch_;
        const std::vector<PairColour> colours =
            PairColours(static_cast<int>(text.size()), hexWindow_.WindowFrom, oneByteMode);
        for (std::size_t j = 0; j < colours.size(); ++j) {
            if (colours[j] == PairColour::Base) continue;
            const Rgb colour = colours[j] == PairColour::Mark ? session.HexMarkColour : session.HexAltColour;
            hexColouring->setRangeColour(static_cast<int>(2 * j), 2, ToQColor(colour));
        }
        hexView->setFormattedContent(hexColouring->formattedContent());
    });
}

// The shown text stays as it is; the new count counts from the next row click.
void MainWindow::chooseHexLineCount(int index) {
    trap.untrapped(handlerName::chooseHexLineCount, [&] {
        for (QAction* item : hexLineCountActions) item->setChecked(false);
        QAction* chosen = hexLineCountActions.at(static_cast<std::size_t>(index));
        chosen->setChecked(true);
        hexLineCount_ = NarrowToByte(ReadDecimal(chosen->text().toStdString()));
        hexView->setFixedHeight(Twips(hexLineCount_ * kTwipsPerHexLine));
        controlPanel->move(controlPanel->x(), hexView->height());
        const double outerHeight = ToTwips(controlPanel->y()) + ToTwips(controlPanel->height()) + WindowBelowFrameTwips;
        setFixedSize(width(), ClientHeightForOuter(outerHeight));
    });
}

}  // namespace kestrel
