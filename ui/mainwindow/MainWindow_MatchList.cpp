// The match list: pages of eleven records chosen by the drawn scroller and
// the arrows, their check marks, the list menu and the row click.
#include <QCursor>
#include <QMenu>
#include <QScrollBar>

#include "CheckList.h"
#include "DrawnScroller.h"
#include "MainWindow.h"
#include "ListPage.h"
#include "MenuClick.h"

namespace kestrel {
namespace {

constexpr int LeftButtonAlone = 1;
constexpr int RightButton = 2;
constexpr int PageStep = 10;  // the last row of a page is the first of the next
const QColor ThumbColour(255, 255, 0);
const QColor ThumbLineColour(50, 60, 100);

}  // namespace

// The page draw.
void MainWindow::FScroll1_MouseMove(int button, double y) {
    trap.untrapped("FScroll1_MouseMove", [&] {
        if (button != LeftButtonAlone) return;
        ListTop = ClampListTop(y, FScroll1->scaleHeight());

        FScroll1->clearDrawing();
        FScroll1->setLineWidth(10);
        FScroll1->drawLine(0, ListTop, FScroll1->scaleWidth(), ListTop, ThumbColour);
        FScroll1->setLineWidth(1);
        FScroll1->drawLine(0, ListTop, FScroll1->scaleWidth(), ListTop, ThumbLineColour);

        const bool oneByteMode = mnuCorruptOptions[0]->isChecked();
        StoredList1->setUpdatesEnabled(false);
        StoredList1->removeAllRows();
        for (const std::string& row : PageRows(Matches.records, ListTop, oneByteMode))
            StoredList1->appendRow(QString::fromStdString(row));
        StoredList1->setUpdatesEnabled(true);
    });
}

void MainWindow::FScroll1_MouseDown(int button, double y) {
    trap.untrapped("FScroll1_MouseDown", [&] { FScroll1_MouseMove(button, y); });
}

// The check-mark apply: row i shows the mark of record ListTop + i.
void MainWindow::FScroll1_MouseUp(int button) {
    trap.untrapped("FScroll1_MouseUp", [&] {
        if (button != LeftButtonAlone) return;
        for (int row = 0; row < RowsPerPage && row < StoredList1->rowCount(); ++row) {
            const std::int64_t index = static_cast<std::int64_t>(ListTop) + row;
            // Rows that Go To added stand for no record, and before the first
            // run a page may lie past the records.
            if (!StoredList1->rowStandsForRecord(row) || index > Matches.UpperBound()) continue;
            StoredList1->setRowChecked(row, Matches.records[static_cast<std::size_t>(index)].Protected != 0);
        }
    });
}

void MainWindow::FScroll1_GotFocus() {
    trap.untrapped("FScroll1_GotFocus", [&] { ScrollerHasFocus = true; });
}

void MainWindow::FScroll1_LostFocus() {
    trap.untrapped("FScroll1_LostFocus", [&] { ScrollerHasFocus = false; });
}

// The page step. Setting the bar back to 0 reports a change again, which
// finds 0 and does nothing.
void MainWindow::FScroll2_Change() {
    trap.untrapped("FScroll2_Change", [&] {
        const int value = FScroll2->value();
        if (value == 0) return;
        FScroll1_MouseMove(LeftButtonAlone, static_cast<double>(ListTop) + PageStep * value);
        FScroll2->setValue(0);
    });
}

void MainWindow::mnuList_Click(int index) {
    const auto showMarks = [this] {
        FScroll1_MouseMove(LeftButtonAlone, ListTop);
        FScroll1_MouseUp(LeftButtonAlone);
    };
    if (index == 0) {
        trap("mnuList_Click", [&] {
            Matches.ReverseSelection();
            showMarks();
        });
    } else {
        trap.untrapped("mnuList_Click", showMarks);
    }
}

void MainWindow::StoredList1_MouseDown(int button) {
    trap("StoredList1_MouseDown", [&] {
        if (button == RightButton) mnuListChoices->popup(QCursor::pos());
    });
}

// The row click: the hex window first, then the row's check mark into its
// record. The recording is best effort: a row without a record keeps its
// mark to itself.
void MainWindow::StoredList1_Click() {
    bool goOn = false;
    trap("StoredList1_Click", [&] { goOn = HexStep(); });
    if (!goOn || module.platform.hasEnded()) return;
    try {
        const int row = StoredList1->currentRowIndex();
        if (!StoredList1->rowStandsForRecord(row)) return;
        Matches.SetProtection(ListTop + row, StoredList1->isRowChecked(row) ? -1 : 0);
    } catch (const std::exception&) {
        // Nothing to record: the click ends normally.
    }
}

double MainWindow::FScroll1ScaleHeight() const { return FScroll1->scaleHeight(); }

void MainWindow::setFScroll1ScaleHeight(double height) { FScroll1->setScaleHeight(height); }

void MainWindow::connectList() {
    QObject* context = &listAndHexConnections_;
    connect(FScroll1, &DrawnScroller::pressed, context, [this](int button, double y) { FScroll1_MouseDown(button, y); });
    connect(FScroll1, &DrawnScroller::moved, context, [this](int button, double y) { FScroll1_MouseMove(button, y); });
    connect(FScroll1, &DrawnScroller::released, context, [this](int button, double) { FScroll1_MouseUp(button); });
    connect(FScroll1, &DrawnScroller::focusGained, context, [this] { FScroll1_GotFocus(); });
    connect(FScroll1, &DrawnScroller::focusLost, context, [this] { FScroll1_LostFocus(); });
    connect(FScroll2, &QScrollBar::valueChanged, context, [this] { FScroll2_Change(); });
    connect(StoredList1, &CheckList::rowClicked, context, [this] { StoredList1_Click(); });
    connect(StoredList1, &CheckList::mousePressed, context, [this](int button) { StoredList1_MouseDown(button); });
    for (std::size_t i = 0; i < mnuList.size(); ++i)
        OnMenuClick(mnuList[i], context, [this, i] { mnuList_Click(static_cast<int>(i)); });
}

}  // namespace kestrel
