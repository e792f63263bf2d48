#pragma once
// The chooser Kestrel opens with: a directory tree, the files of the chosen
// directory, and CANCEL. A double-click on a file chooses it; the OPEN button
// exists but can be neither seen nor clicked. The keyboard does the same as
// the mouse (Return opens, Escape cancels, Tab goes round the three
// controls), and a file dropped onto the chooser opens as if double-clicked.
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "DroppedFile.h"
#include "Session.h"
#include "Trap.h"

class QFileSystemModel;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QListView;
class QPushButton;
class QTreeView;

namespace kestrel {

class FileListModel;

class FileChooser : public QWidget {
    Q_OBJECT

public:
    // What OPEN does with the directory fileList shows and the chosen file's name
    // (the start-up names the working file and loads the main window).
    using OpenAction = std::function<void(const std::string& directory, const std::string& fileName)>;

    FileChooser(Session& session, OpenAction open, QWidget* parent = nullptr);
    ~FileChooser() override;

    Session& session;
    Trap trap;

    QFileSystemModel* folderModel = nullptr;
    QTreeView* folderTree = nullptr;
    FileListModel* fileListModel = nullptr;
    QListView* fileList = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* openButton = nullptr;  // never seen nor clickable

    // The directory the tree has as its current one.
    QString shownFolder() const;
    void setShownFolder(const QString& path);
    // The directory whose files fileList lists, and the file chosen in it.
    QString listedFolder() const;
    QString chosenFileName() const;

public slots:
    // Lists the tree's current folder anew, as a change of folder does.
    void onFolderChanged();

protected:
    // Closing by the frame ends Kestrel as CANCEL does; closing after a file
    // was chosen just lets the main window take over.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void onFileActivated();
    void cancel();
    void openChosenFile();

private:
    void load();
    // Keys typed anywhere in the chooser, seen before the control under the
    // focus sees them; true when the chooser acted on the key.
    bool handleKey(QObject* target, const QKeyEvent& key);
    // Opens a file dropped onto the chooser. It runs one event after the
    // drop: the desktop's drag is still finishing while the drop event is
    // handled, and the chooser closing under it then crashes the toolkit.
    void openDroppedFile(const DroppedPath& dropped);
    void buildControls();
    // Expands the tree down to the folder Kestrel started in and scrolls to it.
    void revealStartFolder(const QString& start);
    // What OPEN does with a chosen file: the start-up loads it, then the
    // chooser closes.
    void openFile(const QByteArray& directory, const QByteArray& fileName);
    void toggleHiddenFiles();
    OpenAction open_;
    bool fileChosen_ = false;
    bool followingStart_ = true;  // until the user scrolls the tree
    bool revealPending_ = false;
};

}  // namespace kestrel
