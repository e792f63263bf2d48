#pragma once
// The chooser Kestrel opens with: a directory tree, the files of the chosen
// directory, and CANCEL. A double-click on a file is the only way to choose;
// the OPEN button exists but can be neither seen nor clicked.
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "Module1.h"
#include "Trap.h"

class QFileSystemModel;
class QListView;
class QPushButton;
class QTreeView;

namespace kestrel {

class CF1 : public QWidget {
    Q_OBJECT

public:
    // What OPEN does with the directory File1 shows and the chosen file's name
    // (the start-up names the working file and loads the main window).
    using OpenAction = std::function<void(const std::string& directory, const std::string& fileName)>;

    CF1(Module1& module, OpenAction open, QWidget* parent = nullptr);
    ~CF1() override;

    Module1& module;
    Trap trap;

    QFileSystemModel* Dir1Model = nullptr;
    QTreeView* Dir1 = nullptr;
    QFileSystemModel* File1Model = nullptr;
    QListView* File1 = nullptr;
    std::array<QPushButton*, 2> Command1{};  // 0 "CANCEL", 1 "OPEN"

    // The directory the tree has as its current one.
    QString Dir1Path() const;
    void setDir1Path(const QString& path);
    // The directory whose files File1 lists, and the file chosen in it.
    QString File1Path() const;
    QString File1FileName() const;

    void CF1_Load();
    void Dir1_Change();
    void File1_DblClick();
    void Command1_Click(int index);

protected:
    // Closing by the frame ends Kestrel as CANCEL does; closing after a file
    // was chosen just lets the main window take over.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    // Expands the tree down to the folder Kestrel started in and scrolls to it.
    void revealStartFolder(const QString& start);
    OpenAction open_;
    bool fileChosen_ = false;
    bool followingStart_ = true;  // until the user scrolls the tree
    bool revealPending_ = false;
};

}  // namespace kestrel
