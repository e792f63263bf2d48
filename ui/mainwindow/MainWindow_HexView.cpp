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

bool MainWindow::HexStep() {
    // While the scroller has the focus the row click only records.
    if (ScrollerHasFocus) return true;
    const std::int32_t a = RowAddress(StoredList1->currentRowText().toStdString()) + 1;
    HexEditor->Tag = QString::number(a);
    RTB1->setBoxText(QString());

    const HexWindow window = FitHexWindow(a, module.image.RomImage.size(), module.HexLines);
    module.WindowFrom = window.WindowFrom;
    module.WindowTo = window.WindowTo;
    module.MarkShift = window.MarkShift;
    // An image smaller than the window shows nothing; the click ends here.
    if (!window.fits) return false;
    RTB1->setBoxText(QString::fromStdString(HexWindowText(module.image.RomImage, a, window)));
    return true;
}

// The colouring step, run by every setting of RTB1's text.
void MainWindow::RTB1_Change() {
    trap("RTB1_Change", [&] {
        const QString text = RTB1->boxText();
        RTB1->setTextInColour(text, ToQColor(module.HexBaseColour));
        const bool oneByteMode = mnuCorruptOptions[0]->isChecked();
        const std::vector<PairColour> colours =
            PairColours(static_cast<int>(text.size()), module.WindowFrom, oneByteMode);
        for (std::size_t j = 0; j < colours.size(); ++j) {
            if (colours[j] == PairColour::Base) continue;
            const Rgb colour = colours[j] == PairColour::Mark ? module.HexMarkColour : module.HexAltColour;
            RTB1->setRangeColour(static_cast<int>(2 * j), 2, ToQColor(colour));
        }
        HexEditor->setFormattedContent(RTB1->formattedContent());
    });
}

// The shown text stays as it is; the new count counts from the next row click.
void MainWindow::mnuHexLines_Click(int index) {
    trap.untrapped("mnuHexLines_Click", [&] {
        for (QAction* item : mnuHexLines) item->setChecked(false);
        QAction* chosen = mnuHexLines.at(static_cast<std::size_t>(index));
        chosen->setChecked(true);
        module.HexLines = NarrowToByte(ReadDecimal(chosen->text().toStdString()));
        HexEditor->setFixedHeight(Twips(module.HexLines * TwipsPerHexLine));
        Frame1->move(Frame1->x(), HexEditor->height());
        const double outerHeight = ToTwips(Frame1->y()) + ToTwips(Frame1->height()) + WindowBelowFrameTwips;
        setFixedSize(width(), ClientHeightForOuter(outerHeight));
    });
}

void MainWindow::connectHex() {
    QObject* context = &listAndHexConnections_;
    HexEditor->useAsHexEditor(static_cast<int>(TwipsPerHexLine / kTwipsPerPixel));
    connect(RTB1, &RichTextBox::boxTextSet, context, [this] { RTB1_Change(); });
    for (std::size_t i = 0; i < mnuHexLines.size(); ++i)
        OnMenuClick(mnuHexLines[i], context, [this, i] { mnuHexLines_Click(static_cast<int>(i)); });
    // The hex editor menu, whose handlers live with the editing.
    for (int i : {0, 1})
        OnMenuClick(mnuHexEditor[static_cast<std::size_t>(i)], context, [this, i] { mnuHexEditor_Click(i); });
    connect(mnuHexOptionsMenu, &QMenu::aboutToShow, context, [this] { mnuHexEditor_Click(3); });
}

}  // namespace kestrel
