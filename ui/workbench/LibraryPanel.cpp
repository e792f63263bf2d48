// The library panel's controls, their connections and reactions. What goes
// wrong with the library's own files is told in a message and changes
// nothing; a write over the working file is the Workbench's write path's,
// under the trap like a run's.
#include "LibraryPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <ctime>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "ChangeMerge.h"
#include "HandlerNames.h"
#include "MergeQuestion.h"
#include "PatchExchange.h"
#include "PatchExchangeBar.h"
#include "StateFolder.h"
#include "WorkbenchWindow.h"

namespace kestrel {
namespace {

// Title shared by every message box and question this panel raises through the platform.
const std::string MessageTitle = "Kestrel Workbench";

// A row's text is the kept corruption's name alone; the details go in the tooltip from KeptRowTip.
QString KeptRowText(const KeptCorruption& corruption) {
    return QString::fromStdString(corruption.record.name);
}

// The tooltip's first line always tells the record's kept text; the last play's outcome and the
// batch command each add a line only when not empty, so a corruption kept with neither shows one
// line.
QString KeptRowTip(const KeptCorruption& corruption) {
    const KeptCorruptionRecord& record = corruption.record;
    QString tip = QStringLiteral("Kept %1").arg(QString::fromStdString(record.kept));
    if (!record.lastPlayOutcome.empty())
        tip += QStringLiteral("\nLast play: ") + QString::fromStdString(record.lastPlayOutcome);
    if (!record.batchCommand.empty()) tip += QStringLiteral("\n") + QString::fromStdString(record.batchCommand);
    return tip;
}

}  // namespace

// The list is read once here, which is why listStale_ starts false: the panel begins with a
// current list even before it is first shown.
LibraryPanel::LibraryPanel(WorkbenchWindow& workbench) : QWidget(&workbench), workbench_(workbench) {
    buildLayout();
    refreshList();
}

// Makes the controls and lays them out: the heading row with the list's label and Keep, the list
// taking all spare height, the action row, then the status label.
void LibraryPanel::buildLayout() {
    keepButton = new QPushButton(QStringLiteral("&Keep"), this);
    keepButton->setToolTip(QStringLiteral("Keep the working file's changes in the library (Ctrl+Shift+K)"));
    corruptionList = new QListWidget(this);
    corruptionList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    applyButton = new QPushButton(QStringLiteral("Appl&y"), this);
    playButton = new QPushButton(QStringLiteral("Apply and p&lay"), this);
    renameButton = new QPushButton(QStringLiteral("&Rename…"), this);
    deleteButton = new QPushButton(QStringLiteral("&Delete"), this);
    mergeButton = new QPushButton(QStringLiteral("&Merge"), this);
    mergeButton->setToolTip(QStringLiteral("Apply two or more selected corruptions together"));
    exportButton = new QPushButton(QStringLiteral("Export as patch…"), this);
    exportButton->setToolTip(QStringLiteral("Write the selected corruption as an IPS or BPS patch"));
    libraryStatusLabel = new QLabel(this);
    libraryStatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    libraryStatusLabel->setWordWrap(true);

    auto* heading = new QHBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("Kept corruptions of t&his file:"), this);
    listLabel->setBuddy(corruptionList);
    heading->addWidget(listLabel);
    heading->addStretch();
    heading->addWidget(keepButton);
    auto* actions = new QHBoxLayout;
    for (QPushButton* button : {applyButton, playButton, renameButton, deleteButton, mergeButton, exportButton})
        actions->addWidget(button);
    actions->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(heading);
    layout->addWidget(corruptionList, 1);
    layout->addLayout(actions);
    layout->addWidget(libraryStatusLabel);

    connect(keepButton, &QPushButton::clicked, this, &LibraryPanel::keep);
    connect(applyButton, &QPushButton::clicked, this, &LibraryPanel::applySelected);
    connect(playButton, &QPushButton::clicked, this, &LibraryPanel::playSelected);
    connect(renameButton, &QPushButton::clicked, this, &LibraryPanel::renameSelected);
    connect(deleteButton, &QPushButton::clicked, this, &LibraryPanel::deleteSelected);
    connect(mergeButton, &QPushButton::clicked, this, &LibraryPanel::mergeSelected);
    connect(exportButton, &QPushButton::clicked, this, &LibraryPanel::exportSelected);
    connect(corruptionList, &QListWidget::itemSelectionChanged, this, &LibraryPanel::onSelectionChanged);
    // The base image may be another one after a Save or a Refresh.
    connect(&workbench_, &WorkbenchWindow::workingFileChanged, this, &LibraryPanel::onWorkingFileChanged);
    // The shortcut is scoped to the whole window, so Ctrl+Shift+K keeps from anywhere in it, not
    // only while the list has focus.
    auto* keepKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), this);
    keepKey->setContext(Qt::WindowShortcut);
    connect(keepKey, &QShortcut::activated, this, &LibraryPanel::keep);
}

// Runs under the Workbench's trap. The working file is read again rather than taken from any
// panel, and its changes are measured against the base image's bytes; an unreadable file or one
// equal to the base keeps nothing and leaves the list as it was.
void LibraryPanel::keep() {
    workbench_.trap(handlerName::keep, [&] {
        Session& session = workbench_.session;
        std::vector<std::uint8_t> working;
        if (const std::optional<std::string> refusal = session.image.ReadWorkingFile(working)) {
            showLibraryTrouble(*refusal);
            return;
        }
        const std::vector<std::uint8_t>& base = session.image.RomImage.bytes();
        if (working == base) {
            libraryStatusLabel->setText(QStringLiteral("The working file has no changes to keep."));
            return;
        }
        KeptCorruptionRecord record;  // an empty name gets the default
        // The record carries the last batch command only when the Workbench offers a way to get
        // it, and the play outcome only after something has been played.
        if (workbench_.lastBatchCommand) record.batchCommand = workbench_.lastBatchCommand();
        if (workbench_.player.hasPlayed()) record.lastPlayOutcome = PlayOutcomeText(workbench_.player.lastOutcome());
        const std::string folder = CorruptionsFolderPath(MakeStateFolder());
        if (folder.empty()) {
            showLibraryTrouble("There is no state folder to keep corruptions in.");
            return;
        }
        try {
            // The current time is passed in as the keeping time; a runtime_error from storing
            // leaves the list unread, and the message tells why.
            const KeptCorruption kept =
                KeepCorruption(folder, base, working, record, session.image.workingFilePath(), std::time(nullptr));
            libraryStatusLabel->setText(QStringLiteral("Kept as \"%1\".").arg(QString::fromStdString(kept.record.name)));
        } catch (const std::runtime_error& failure) {
            showLibraryTrouble(std::string("The changes could not be kept: ") + failure.what());
            return;
        }
        // Read again only on success, so the new corruption appears in its place in the list.
        refreshList();
    });
}

// A hidden Workbench lists nothing after each run: the list needs the base
// image's digest, which a run after a Save would otherwise wait for.
void LibraryPanel::onWorkingFileChanged() {
    // A visible panel reads the list at once; a hidden one only marks it, and showEvent reads it
    // on the next show.
    if (isVisible())
        refreshList();
    else
        listStale_ = true;
}

// The base class's showEvent runs first, then a list marked stale is read, which also clears the
// mark.
void LibraryPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (listStale_) refreshList();
}

// listing_ is emptied and the stale mark cleared before anything can fail, so a failed read leaves
// an empty list. With no state folder or an empty base image nothing is listed at all; a listing
// that throws becomes one unreadable row.
void LibraryPanel::refreshList() {
    workbench_.trap(handlerName::refreshList, [&] {
        listStale_ = false;
        listing_ = {};
        const ByteImage& base = workbench_.session.image.RomImage;
        const std::string folder = CorruptionsFolderPath(StateFolderPath());
        if (!folder.empty() && !base.empty()) {
            try {
                listing_ = ListKeptCorruptions(folder, workbench_.baseImageDigest());
            } catch (const std::runtime_error& failure) {
                listing_.unreadable.push_back(failure.what());
            }
        }
        // Kept rows come first and in listing order, so list row i is listing_.kept[i];
        // selectedCorruptions depends on this.
        corruptionList->clear();
        for (const KeptCorruption& kept : listing_.kept) {
            auto* row = new QListWidgetItem(KeptRowText(kept), corruptionList);
            row->setToolTip(KeptRowTip(kept));
        }
        for (const std::string& why : listing_.unreadable) {
            auto* row = new QListWidgetItem(QStringLiteral("Unreadable: ") + QString::fromStdString(why), corruptionList);
            // With no item flags the unreadable rows cannot be selected, so only kept rows can
            // count toward the buttons.
            row->setFlags(Qt::NoItemFlags);
        }
        onSelectionChanged();
    });
}

// Walks only the first kept.size() rows, which are the kept ones, and returns pointers into
// listing_. They hold only until the next refreshList rebuilds listing_.
std::vector<KeptCorruption*> LibraryPanel::selectedCorruptions() {
    std::vector<KeptCorruption*> selected;
    for (int row = 0; row < static_cast<int>(listing_.kept.size()); ++row) {
        if (corruptionList->item(row)->isSelected()) selected.push_back(&listing_.kept[static_cast<std::size_t>(row)]);
    }
    return selected;
}

// The buttons follow the selection count: one enables apply, play, rename and export; delete needs
// at least one and merge at least two. With three rows selected only Delete and Merge are enabled.
void LibraryPanel::onSelectionChanged() {
    workbench_.trap(handlerName::onSelectionChanged, [&] {
        const std::size_t selected = selectedCorruptions().size();
        applyButton->setEnabled(selected == 1);
        playButton->setEnabled(selected == 1);
        renameButton->setEnabled(selected == 1);
        deleteButton->setEnabled(selected >= 1);
        mergeButton->setEnabled(selected >= 2);
        exportButton->setEnabled(selected == 1);
    });
}

// The corruption is applied to the base image, not to the working file, so what was written there
// before makes no difference. More or fewer than one selected gives none without a message.
std::optional<std::vector<std::uint8_t>> LibraryPanel::selectedImage() {
    const std::vector<KeptCorruption*> selected = selectedCorruptions();
    if (selected.size() != 1) return std::nullopt;
    const std::vector<std::uint8_t>& base = workbench_.session.image.RomImage.bytes();
    std::vector<std::uint8_t> image;
    try {
        image = ApplyKeptCorruption(*selected.front(), base);
    } catch (const std::runtime_error& failure) {
        showLibraryTrouble(std::string("The corruption could not be applied: ") + failure.what());
        return std::nullopt;
    }
    // An empty refusal means the sizes agree; any other text is shown and nothing is returned, so
    // an image of another size than the base never reaches the write.
    if (const std::string refusal = SizeRefusal("Not applied", image.size(), base.size()); !refusal.empty()) {
        showLibraryTrouble(refusal);
        return std::nullopt;
    }
    return image;
}

bool LibraryPanel::applyOne() {
    const std::optional<std::vector<std::uint8_t>> image = selectedImage();
    if (!image) return false;
    // The name is read before the write: the write may reach onWorkingFileChanged, whose
    // refreshList rebuilds listing_ and with it the pointers selectedCorruptions returns.
    const QString name = KeptRowText(*selectedCorruptions().front());
    workbench_.writeWorkingFile(*image);
    libraryStatusLabel->setText(QStringLiteral("Applied \"%1\".").arg(name));
    return true;
}

// Exported from its changes made on the base image, so that the patch is
// checked against this file like an apply, and carries the kept command.
void LibraryPanel::exportSelected() {
    // The same checks as Apply run first, so a corruption that cannot be applied to this base
    // image is never exported. The patch file's name comes from the kept patch's file name, and
    // the quoted corruption name goes to the exchange bar with the image and command.
    workbench_.trap(handlerName::exportSelected, [&] {
        const std::optional<std::vector<std::uint8_t>> image = selectedImage();
        if (!image) return;
        const KeptCorruption& corruption = *selectedCorruptions().front();
        const std::string fileName = std::filesystem::path(corruption.patchPath).filename().string();
        workbench_.patchExchangeBar->exportImage(*image, corruption.record.batchCommand, fileName,
                                                 "\"" + corruption.record.name + "\"");
    });
}

void LibraryPanel::applySelected() {
    // The result of applyOne is not needed here; a failure has already been told in a message.
    workbench_.trap(handlerName::applySelected, [&] { applyOne(); });
}

void LibraryPanel::playSelected() {
    workbench_.trap(handlerName::playSelected, [&] {
        // Plays only after a successful apply, so a refused corruption never starts a play of the
        // file as it stood.
        if (applyOne()) workbench_.playNow();
    });
}

void LibraryPanel::renameSelected() {
    // One selected corruption only. The input box starts with the current name; an empty or
    // unchanged answer leaves everything as it is.
    workbench_.trap(handlerName::renameSelected, [&] {
        const std::vector<KeptCorruption*> selected = selectedCorruptions();
        if (selected.size() != 1) return;
        KeptCorruption& kept = *selected.front();
        const std::string name = workbench_.session.platform.inputBox("New name:", MessageTitle, kept.record.name);
        if (name.empty() || name == kept.record.name) return;
        try {
            RenameKeptCorruption(kept, name);
        } catch (const std::runtime_error& failure) {
            showLibraryTrouble(std::string("The corruption could not be renamed: ") + failure.what());
        }
        // Read again even after a failed rename, so the list shows what the library holds now.
        refreshList();
    });
}

// Asked first: a kept corruption may be the only record of a good result.
void LibraryPanel::deleteSelected() {
    // The question names the one corruption or counts them, for example "the 3 selected
    // corruptions". Any answer but the first choice, Delete, ends here with nothing removed.
    workbench_.trap(handlerName::deleteSelected, [&] {
        const std::vector<KeptCorruption*> selected = selectedCorruptions();
        if (selected.empty()) return;
        const std::string what = selected.size() == 1 ? "\"" + selected.front()->record.name + "\""
                                                      : "the " + std::to_string(selected.size()) + " selected corruptions";
        const std::vector<std::string> choices{"&Delete", "Cancel"};
        if (workbench_.session.platform.askChoice("Delete " + what + " from the library?", MessageTitle, choices) != 0)
            return;
        // Deleting stops at the first failure; corruptions deleted before it stay deleted, and the
        // list read afterward shows the rest.
        for (KeptCorruption* kept : selected) {
            try {
                DeleteKeptCorruption(*kept);
            } catch (const std::runtime_error& failure) {
                showLibraryTrouble(std::string("The corruption could not be deleted: ") + failure.what());
                break;
            }
        }
        refreshList();
    });
}

void LibraryPanel::mergeSelected() {
    // Needs two or more selected. Each corruption is applied to the base image on its own; any
    // that cannot be applied or gives a size other than the base's stops the merge before anything
    // is written.
    workbench_.trap(handlerName::mergeSelected, [&] {
        const std::vector<KeptCorruption*> selected = selectedCorruptions();
        if (selected.size() < 2) return;
        const std::vector<std::uint8_t>& base = workbench_.session.image.RomImage.bytes();
        std::vector<std::vector<std::uint8_t>> images;
        try {
            for (const KeptCorruption* kept : selected) images.push_back(ApplyKeptCorruption(*kept, base));
        } catch (const std::runtime_error& failure) {
            showLibraryTrouble(std::string("The corruptions could not be merged: ") + failure.what());
            return;
        }
        // Spans are taken only after images is complete and it is not changed afterward, so each
        // span views bytes that live until the merge ends.
        std::vector<std::span<const std::uint8_t>> changed;
        for (const std::vector<std::uint8_t>& image : images) {
            if (const std::string refusal = SizeRefusal("Not merged", image.size(), base.size()); !refusal.empty()) {
                showLibraryTrouble(refusal);
                return;
            }
            changed.emplace_back(image);
        }
        // With no conflicting addresses the rule is not asked for and FirstWins is passed.
        MergeRule rule = MergeRule::FirstWins;
        const std::vector<std::uint32_t> conflicts = MergeConflicts(base, changed);
        if (!conflicts.empty()) {
            Platform& platform = workbench_.session.platform;
            // Conflicts are listed with the rule question; an answer that names no rule cancels,
            // and the working file stays as it was.
            const std::optional<MergeRule> answer = MergeRuleChosen(platform.askChoice(
                MergeConflictsText(conflicts) + "\n\n" + MergeRuleQuestion, MessageTitle, MergeRuleChoices));
            if (!answer) {
                libraryStatusLabel->setText(QStringLiteral("Merge cancelled."));
                return;
            }
            rule = *answer;
        }
        // The merged image goes through the Workbench's write path like an apply; nothing is
        // stored in the library until Keep is used.
        workbench_.writeWorkingFile(MergedImage(base, changed, rule));
        libraryStatusLabel->setText(
            QStringLiteral("Merged %1 corruptions into the working file; Keep stores the result.").arg(selected.size()));
    });
}

// Every library failure ends here as a warning box; the panel's status label is left as it was.
void LibraryPanel::showLibraryTrouble(const std::string& text) {
    workbench_.session.platform.showMessage(text, MessageTitle, MessageIcon::Warning);
}

}  // namespace kestrel
