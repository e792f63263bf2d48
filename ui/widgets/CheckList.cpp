#include "CheckList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include "ButtonCode.h"

namespace kestrel {

CheckList::CheckList(QWidget* parent) : QListWidget(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setAcceptDrops(false);
}

void CheckList::removeAllRows() { clear(); }

namespace {
constexpr int NoRecordRole = Qt::UserRole + 1;
}

void CheckList::appendRow(const QString& text, bool standsForRecord) {
    auto* row = new QListWidgetItem(text);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(Qt::Unchecked);
    if (!standsForRecord) row->setData(NoRecordRole, true);
    addItem(row);
}

bool CheckList::rowStandsForRecord(int row) const {
    const QListWidgetItem* it = item(row);
    return it != nullptr && !it->data(NoRecordRole).toBool();
}

bool CheckList::isRowChecked(int row) const {
    const QListWidgetItem* it = item(row);
    return it != nullptr && it->checkState() == Qt::Checked;
}

void CheckList::setRowChecked(int row, bool checked) {
    if (QListWidgetItem* it = item(row)) it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QString CheckList::currentRowText() const {
    const QListWidgetItem* it = currentItem();
    return it != nullptr ? it->text() : QString();
}

bool CheckList::selectFirstRowWithText(const QString& text) {
    for (int row = 0; row < count(); ++row) {
        if (item(row)->text() == text) {
            setCurrentRow(row);
            return true;
        }
    }
    return false;
}

CheckList::Snapshot CheckList::snapshot() const {
    Snapshot s;
    s.currentRow = currentRow();
    s.checks.reserve(count());
    for (int row = 0; row < count(); ++row) s.checks.append(item(row)->checkState() == Qt::Checked);
    return s;
}

void CheckList::mousePressEvent(QMouseEvent* event) {
    const int button = ButtonCode(event->button());
    QPointer<CheckList> alive(this);
    // The press is told first: a right press opens the list menu, whose
    // choice may rebuild the rows; it selects nothing itself.
    emit mousePressed(button);
    if (!alive) return;
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    beforePress_ = snapshot();
    pressedRow_ = row(itemAt(event->position().toPoint()));
    leftPressPending_ = true;
    QListWidget::mousePressEvent(event);
}

void CheckList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click counts as a click of its own.
    mousePressEvent(event);
}

void CheckList::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !leftPressPending_) return;
    leftPressPending_ = false;
    // A press on a check box leaves the current row where it was; the row
    // whose box the user toggled becomes current before the click is told,
    // so the click records the toggled row.
    if (pressedRow_ >= 0 && pressedRow_ < count() && currentRow() != pressedRow_) setCurrentRow(pressedRow_);
    if (pressedRow_ >= 0 || snapshot() != beforePress_) emit rowClicked();
}

void CheckList::keyPressEvent(QKeyEvent* event) {
    const Snapshot before = snapshot();
    QListWidget::keyPressEvent(event);
    if (snapshot() != before) emit rowClicked();
}

void CheckList::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace kestrel
