// The match list: pages of eleven records chosen by the drawn scroller and
// the arrows, their check marks, the list menu and the row click.
#include <QCursor>
#include <QMenu>
#include <QScrollBar>

#include "CheckList.h"
#include "DrawnScroller.h"
#include "HandlerNames.h"
#include "ListPage.h"
#include "MainWindow.h"

namespace kestrel {
namespace {

constexpr int LeftButtonAlone = 1;
constexpr int RightButton = 2;
constexpr int PageStep = 10;  // the last row of a page is the first of the next
const QColor ThumbColour(255, 255, 0);
const QColor ThumbLineColour(50, 60, 100);

}  // namespace

// The page draw.
void MainWindow::drawMatchPage(int button, double y) {
    trap.untrapped(handlerName::drawMatchPage, [&] {
        if (button != LeftButtonAlone) return;
        matchListTop = ClampListTop(y, pageScroller->scaleHeight());

        pageScroller->clearDrawing();
        pageScroller->setLineWidth(10);
        pageScroller->drawLine(0, matchListTop, pageScroller->scaleWidth(), matchListTop, ThumbColour);
        pageScroller->setLineWidth(1);
        pageScroller->drawLine(0, matchListTop, pageScroller->scaleWidth(), matchListTop, ThumbLineColour);

        const bool oneByteMode = oneByteSearch_;
        matchList->setUpdatesEnabled(false);
        matchList->removeAllRows();
        for (const std::string& row : PageRows(matches.records, matchListTop, oneByteMode))
            matchList->appendRow(QString::fromStdString(row));
        matchList->setUpdatesEnabled(true);
    });
}

void MainWindow::onPageScrollerPressed(int button, double y) {
    trap.untrapped(handlerName::onPageScrollerPressed, [&] { drawMatchPage(button, y); });
}

// The check-mark apply: row i shows the mark of record matchListTop + i.
void MainWindow::applyPageCheckMarks(int button) {
    trap.untrapped(handlerName::applyPageCheckMarks, [&] {
        if (button != LeftButtonAlone) return;
        for (int row = 0; row < RowsPerPage && row < matchList->rowCount(); ++row) {
            const std::int64_t index = static_cast<std::int64_t>(matchListTop) + row;
            // Rows that Go To added stand for no record, and before the first
            // run a page may lie past the records.
            if (!matchList->rowStandsForRecord(row) || index > matches.UpperBound()) continue;
            matchList->setRowChecked(row, matches.records[static_cast<std::size_t>(index)].Protected != 0);
        }
    });
}

void MainWindow::onPageScrollerFocused() {
    trap.untrapped(handlerName::onPageScrollerFocused, [&] { pageScrollerHasFocus = true; });
}

void MainWindow::onPageScrollerFocusLost() {
    trap.untrapped(handlerName::onPageScrollerFocusLost, [&] { pageScrollerHasFocus = false; });
}

// The page step. Setting the bar back to 0 reports a change again, which
// finds 0 and does nothing.
void MainWindow::onPageArrowsStepped() {
    trap.untrapped(handlerName::onPageArrowsStepped, [&] {
        const int value = pageArrows->value();
        if (value == 0) return;
        drawMatchPage(LeftButtonAlone, static_cast<double>(matchListTop) + PageStep * value);
        pageArrows->setValue(0);
    });
}

// Every record's protection reversed, and the page's marks shown again.
void MainWindow::reverseSelection() {
    trap(handlerName::reverseSelection, [&] {
        matches.ReverseSelection();
        drawMatchPage(LeftButtonAlone, matchListTop);
        applyPageCheckMarks(LeftButtonAlone);
    });
}

void MainWindow::updateCheckmarks() {
    trap.untrapped(handlerName::updateCheckmarks, [&] {
        drawMatchPage(LeftButtonAlone, matchListTop);
        applyPageCheckMarks(LeftButtonAlone);
    });
}

void MainWindow::onMatchListPressed(int button) {
    trap(handlerName::onMatchListPressed, [&] {
        if (button == RightButton) matchListMenu->popup(QCursor::pos());
    });
}

// The row click: the hex window first, then the row's check mark into its
// record. The recording is best effort: a row without a record keeps its
// mark to itself.
void MainWindow::onMatchRowClicked() {
    bool goOn = false;
    trap(handlerName::onMatchRowClicked, [&] { goOn = showHexAroundRow(); });
    if (!goOn || session.platform.hasEnded()) return;
    try {
        const int row = matchList->currentRowIndex();
        if (!matchList->rowStandsForRecord(row)) return;
        matches.SetProtection(matchListTop + row, matchList->isRowChecked(row) ? -1 : 0);
    } catch (const std::exception&) {
        // Nothing to record: the click ends normally.
    }
}

double MainWindow::pageScrollerScaleHeight() const { return pageScroller->scaleHeight(); }

void MainWindow::setPageScrollerScaleHeight(double height) { pageScroller->setScaleHeight(height); }

}  // namespace kestrel
