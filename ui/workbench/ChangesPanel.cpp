// The Changes panel's controls, their connections and reactions.
#include "ChangesPanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "ChangeMap.h"
#include "ChangesModel.h"
#include "HandlerNames.h"

namespace kestrel {

ChangesPanel::ChangesPanel(Session& session, Trap& trap, QWidget* parent)
    : QWidget(parent), session_(session), trap_(trap) {
    // Only the controls are built here; changes are read by readChanges, on a show or a change of
    // the working file.
    buildLayout();
}

ChangesPanel::~ChangesPanel() {
    // The views let go of the index before it goes.
    changesModel->setIndex(nullptr);
    changeMap->setIndex(nullptr);
}

void ChangesPanel::buildLayout() {
    summaryLabel = new QLabel(this);
    changeMap = new ChangeMap(this);
    changesModel = new ChangesModel(this);
    changesTable = new QTableView(this);
    changesTable->setModel(changesModel);
    changesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    changesTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    changesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    changesTable->setAccessibleName(QStringLiteral("Changes"));
    // Fixed row heights and no row numbers: nothing is measured per row, so
    // millions of rows scroll as a few do.
    changesTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font's line height plus 4 pixels.
    changesTable->verticalHeader()->setDefaultSectionSize(changesTable->fontMetrics().height() + 4);
    changesTable->verticalHeader()->hide();
    // The four columns share the table's width.
    changesTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    nextDifferenceButton = new QPushButton(QStringLiteral("&Next difference"), this);
    nextDifferenceButton->setToolTip(QStringLiteral("F8"));
    previousDifferenceButton = new QPushButton(QStringLiteral("Pre&vious difference"), this);
    previousDifferenceButton->setToolTip(QStringLiteral("Shift+F8"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summaryLabel);
    buttons->addStretch();
    buttons->addWidget(previousDifferenceButton);
    buttons->addWidget(nextDifferenceButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(changeMap);
    layout->addWidget(changesTable, 1);

    connect(nextDifferenceButton, &QPushButton::clicked, this, &ChangesPanel::showNextDifference);
    connect(previousDifferenceButton, &QPushButton::clicked, this, &ChangesPanel::showPreviousDifference);
    connect(changeMap, &ChangeMap::sliceClicked, this, &ChangesPanel::onMapClicked);
    auto* nextKey = new QShortcut(QKeySequence(Qt::Key_F8), this);
    // Window-wide, so F8 and Shift+F8 work while the focus is on another control in the window.
    nextKey->setContext(Qt::WindowShortcut);
    connect(nextKey, &QShortcut::activated, this, &ChangesPanel::showNextDifference);
    auto* previousKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    previousKey->setContext(Qt::WindowShortcut);
    connect(previousKey, &QShortcut::activated, this, &ChangesPanel::showPreviousDifference);
}

void ChangesPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Read only when marked stale, run through trap_ under the handler's name.
    if (stale_) trap_(handlerName::showChanges, [&] { readChanges(); });
}

void ChangesPanel::onWorkingFileChanged() {
    // Marked first, so a hidden panel still knows to read on its next show.
    stale_ = true;
    // A hidden Workbench reads nothing after each run; it reads when shown.
    if (isVisible()) trap_(handlerName::showChanges, [&] { readChanges(); });
}

void ChangesPanel::readChanges() {
    // The views let go of the index before it is destroyed, so neither keeps a pointer to freed
    // memory.
    changesModel->setIndex(nullptr);
    changeMap->setIndex(nullptr);
    index_.reset();
    summaryLabel->clear();
    // A refusal leaves stale_ set, so the next show or change tries the read again.
    if (const std::optional<std::string> refusal = session_.image.ReadWorkingFile(working_)) {
        // Nothing to list until a write makes the file whole again.
        summaryLabel->setText(QString::fromStdString(*refusal));
        return;
    }
    const std::vector<std::uint8_t>& base = session_.image.RomImage.bytes();
    // Built from the base image's bytes and the working bytes just read into working_.
    index_ = std::make_unique<ChangeIndex>(base, working_);
    stale_ = false;
    changesModel->setIndex(index_.get());
    changeMap->setIndex(index_.get());
    const std::uint64_t count = index_->count();
    // Singular for one byte; larger counts are shown with the locale's digit grouping.
    summaryLabel->setText(count == 1 ? QStringLiteral("1 byte changed")
                                     : QStringLiteral("%1 bytes changed").arg(QLocale().toString(qulonglong(count))));
}

std::optional<std::uint64_t> ChangesPanel::currentAddress() const {
    const QModelIndex current = changesTable->currentIndex();
    if (!index_ || !current.isValid()) return std::nullopt;
    // The current row is turned back into its change's address.
    return index_->at(static_cast<std::uint64_t>(current.row())).address;
}

void ChangesPanel::showRow(std::uint64_t row) {
    const QModelIndex at = changesModel->index(static_cast<int>(row), ChangesModel::AddressColumn);
    // Replaces the selection with the whole row and makes it current, so the next F8 starts from
    // it.
    changesTable->selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    changesTable->scrollTo(at);
}

void ChangesPanel::showNextDifference() {
    trap_(handlerName::showNextDifference, [&] {
        if (!index_ || index_->count() == 0) return;
        const std::optional<std::uint64_t> from = currentAddress();
        // Without a current row the first change is the next one.
        const std::uint64_t row = from ? index_->changesBefore(*from + 1) : 0;
        // At the last change nothing moves; there is no wrap to the first.
        if (row < index_->count()) showRow(row);
    });
}

void ChangesPanel::showPreviousDifference() {
    trap_(handlerName::showPreviousDifference, [&] {
        if (!index_ || index_->count() == 0) return;
        const std::optional<std::uint64_t> from = currentAddress();
        // Without a current row the last change is the previous one.
        const std::uint64_t before = from ? index_->changesBefore(*from) : index_->count();
        // At the first change nothing moves; there is no wrap to the last.
        if (before > 0) showRow(before - 1);
    });
}

void ChangesPanel::onMapClicked(std::uint64_t firstAddress) {
    trap_(handlerName::onChangeMapClicked, [&] {
        if (!index_ || index_->count() == 0) return;
        // A slice without a change shows the next change after it.
        showRow(std::min(index_->changesBefore(firstAddress), index_->count() - 1));
    });
}

std::vector<std::uint32_t> ChangesPanel::selectedAddresses() const {
    std::vector<std::uint32_t> addresses;
    // No index gives no addresses.
    if (!index_) return addresses;
    const std::vector<std::uint8_t>& base = session_.image.RomImage.bytes();
    const std::size_t size = index_->size();
    for (const QItemSelectionRange& range : changesTable->selectionModel()->selection()) {
        // One walk over the images from the range's first change, rather
        // than a search per row.
        std::size_t address = index_->at(static_cast<std::uint64_t>(range.top())).address;
        for (int row = range.top(); row <= range.bottom(); ++row, ++address) {
            while (address < size && base[address] == working_[address]) ++address;
            // Narrowed to 32 bits for the caller.
            addresses.push_back(static_cast<std::uint32_t>(address));
        }
    }
    // Ranges come in the order they were selected, so the result is sorted; unique then drops any
    // address that appears twice.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

}  // namespace kestrel
