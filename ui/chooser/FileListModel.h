#pragma once
// The chooser's file list: the files of one folder, listed at once and in
// natural order, and kept current while the folder changes on disk.
#include <QAbstractListModel>
#include <QFileSystemWatcher>
#include <QIcon>
#include <vector>

#include "FolderFiles.h"

namespace kestrel {

class FileListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FileListModel(QObject* parent = nullptr);

    // Lists another folder. A folder that cannot be listed shows no files
    // and gives false.
    bool showFolder(const QByteArray& folder);
    const QByteArray& folder() const { return folder_; }

    // Dot files are left out unless shown on request.
    bool showsHidden() const { return showsHidden_; }
    void setShowsHidden(bool shown);

    // A row's file name as the folder holds it, and the row of such a name.
    QByteArray fileName(const QModelIndex& index) const;
    QModelIndex indexOf(const QByteArray& fileName) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::optional<std::vector<ListedFile>> listSorted() const;
    // The same folder read again; the current and selected files stay so
    // while they are still there.
    void relist();
    // Watches the folder shown, if it could be listed.
    void watch(bool listed);

    QByteArray folder_;
    bool showsHidden_ = false;
    bool relistPending_ = false;
    std::vector<ListedFile> files_;
    QFileSystemWatcher watcher_;
    QIcon fileIcon_;
};

}  // namespace kestrel
