// The hex window: the bytes around a row's address, coloured pair by pair,
// and the choice of its number of lines.
#include <QAction>
#include <QFrame>
#include <QMenu>

#include "CheckList.h"
#include "ControlColours.h"
#include "MainWindow.h"
#include "AddressText.h"
#include "HexText.h"
#include "HexWindow.h"
#include "MenuClick.h"
#include "Narrowing.h"
#include "RichTextBox.h"
#include "Twips.h"
#include "WindowFrame.h"

namespace kestrel {
namespace {

constexpr double TwipsPerHexLine = 250;
constexpr double WindowBelowFrameTwips = 500;

}  // namespace

bool MainWindow::showHexAroundRow() {
    // While the scroller has the focus the row click only records.
    if (pageScrollerHasFocus) return true;
    const std::int32_t a = RowAddress(matchList->currentRowText().toStdString()) + 1;
    hexView->Tag = QString::number(a);
    hexColouring->setBoxText(QString());

    const HexWindow window = FitHexWindow(a, session.image.RomImage.size(), session.HexLines);
    session.WindowFrom = window.WindowFrom;
    session.WindowTo = window.WindowTo;
    session.MarkShift = window.MarkShift;
    // An image smaller than the window shows nothing; the click ends here.
    if (!window.fits) return false;
    hexColouring->setBoxText(QString::fromStdString(HexWindowText(session.image.RomImage, a, window)));
    return true;
}

// The colouring step, run by every setting of hexColouring's text.
void MainWindow::colourHexText() {
    trap("RTB1_Change", [&] {
        const QString text = hexColouring->boxText();
        hexColouring->setTextInColour(text, ToQColor(session.HexBaseColour));
        const bool oneByteMode = oneByteSearchAction->isChecked();
        const std::vector<PairColour> colours =
            PairColours(static_cast<int>(text.size()), session.WindowFrom, oneByteMode);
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
    trap.untrapped("mnuHexLines_Click", [&] {
        for (QAction* item : hexLineCountActions) item->setChecked(false);
        QAction* chosen = hexLineCountActions.at(static_cast<std::size_t>(index));
        chosen->setChecked(true);
        session.HexLines = NarrowToByte(ReadDecimal(chosen->text().toStdString()));
        hexView->setFixedHeight(Twips(session.HexLines * TwipsPerHexLine));
        controlPanel->move(controlPanel->x(), hexView->height());
        const double outerHeight = ToTwips(controlPanel->y()) + ToTwips(controlPanel->height()) + WindowBelowFrameTwips;
        setFixedSize(width(), ClientHeightForOuter(outerHeight));
    });
}

void MainWindow::connectHex() {
    QObject* context = &listAndHexConnections_;
    hexView->useAsHexEditor(static_cast<int>(TwipsPerHexLine / kTwipsPerPixel));
    connect(hexColouring, &RichTextBox::boxTextSet, context, [this] { colourHexText(); });
    for (std::size_t i = 0; i < hexLineCountActions.size(); ++i)
        OnMenuClick(hexLineCountActions[i], context, [this, i] { chooseHexLineCount(static_cast<int>(i)); });
    // The hex editor menu, whose handlers live with the editing.
    OnMenuClick(saveHexChangesAction, context, [this] { chooseHexMenuItem(0); });
    OnMenuClick(goToAction, context, [this] { chooseHexMenuItem(1); });
    connect(hexOptionsMenu, &QMenu::aboutToShow, context, [this] { chooseHexMenuItem(3); });
}

}  // namespace kestrel
