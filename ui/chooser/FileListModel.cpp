/*
 * Holds one folder's regular files, sorted naturally, for the chooser's list view. showFolder
 * resets the model with a fresh listing and then watches that folder alone; a change on disk
 * schedules one relist, which reads the folder again and moves the view's persistent indexes
 * (current and selected rows) to the same names in their new rows, or invalidates them where the
 * name has gone.
 */
#include "FileListModel.h"

#include <QFile>
#include <QFileIconProvider>
#include <QHash>
#include <QTimer>

#include "NaturalOrder.h"

namespace kestrel {

FileListModel::FileListModel(QObject* parent)
    : QAbstractListModel(parent), fileIcon_(QFileIconProvider().icon(QAbstractFileIconProvider::File)) {
    // A burst of changes (a copy of many files) is read once, after it.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // Further changes before the zero-delay timer fires are absorbed, since relistPending_
        // stays true until then.
        if (relistPending_) return;
        relistPending_ = true;
        QTimer::singleShot(0, this, [this] {
            relistPending_ = false;
            relist();
        });
    });
}

std::optional<std::vector<ListedFile>> FileListModel::listSorted() const {
    std::optional<std::vector<ListedFile>> listed = ListFolderFiles(folder_, showsHidden_);
    if (listed) SortNaturally(*listed);
    return listed;
}

bool FileListModel::showFolder(const QByteArray& folder) {
    beginResetModel();
    folder_ = folder;
    std::optional<std::vector<ListedFile>> listed = listSorted();
    // An unreadable folder leaves files_ empty, yet folder_ keeps its name, so folder() still
    // reports it.
    files_ = listed ? std::move(*listed) : std::vector<ListedFile>{};
    endResetModel();
    watch(listed.has_value());
    return listed.has_value();
}

void FileListModel::watch(bool listed) {
    // The old watch goes even when the new folder fails to list, so a failed folder is never
    // refreshed.
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    if (!listed) return;
    const QString path = QFile::decodeName(folder_);
    // A folder whose name does not survive decoding cannot be watched; its
    // list then stays as first read.
    if (!path.isEmpty() && QFile::encodeName(path) == folder_) watcher_.addPath(path);
}

void FileListModel::setShowsHidden(bool shown) {
    if (shown == showsHidden_) return;
    showsHidden_ = shown;
    relist();
}

void FileListModel::relist() {
    // A folder that can no longer be read relists as empty rather than keeping its stale rows.
    std::vector<ListedFile> next = listSorted().value_or(std::vector<ListedFile>{});
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QHash<QByteArray, int> rowOf;
    if (!before.isEmpty()) {
        rowOf.reserve(static_cast<qsizetype>(next.size()));
        for (std::size_t row = 0; row < next.size(); ++row) rowOf.insert(next[row].name, static_cast<int>(row));
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        // fileName reads the old files_, so this must run before files_ is replaced below. For
        // example, a current "b.bin" at row 2 becomes row 1 once "a.bin" is deleted.
        const auto found = rowOf.constFind(fileName(old));
        after << (found == rowOf.constEnd() ? QModelIndex() : createIndex(found.value(), 0));
    }
    files_ = std::move(next);
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QByteArray FileListModel::fileName(const QModelIndex& index) const {
    // Views may hold an index from before a shrink; its row is checked against the current count.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    return files_[static_cast<std::size_t>(index.row())].name;
}

QModelIndex FileListModel::indexOf(const QByteArray& fileName) const {
    for (std::size_t row = 0; row < files_.size(); ++row)
        if (files_[row].name == fileName) return index(static_cast<int>(row));
    return {};
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(files_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return files_[static_cast<std::size_t>(index.row())].shown;
    case Qt::DecorationRole:
        return fileIcon_;
    default:
        return {};
    }
}

}  // namespace kestrel
