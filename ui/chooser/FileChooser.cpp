#include "FileChooser.h"

#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <filesystem>

#include "DroppedFile.h"
#include "HandlerNames.h"
#include "FileListModel.h"
#include "FixedPalette.h"
#include "Fonts.h"
#include "Twips.h"

namespace kestrel {
namespace {

void SetColours(QWidget* widget, QPalette::ColorRole background, const QColor& backColour,
                QPalette::ColorRole text, const QColor& textColour) {
    QPalette palette = widget->palette();
    palette.setColor(background, backColour);
    palette.setColor(text, textColour);
    widget->setPalette(palette);
}

bool IsReturn(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
}

}  // namespace

FileChooser::FileChooser(Session& session, OpenAction open, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session(session), trap(session), open_(std::move(open)) {
    InstallFontSubstitutes();  // the chooser is the first window Kestrel shows
    buildControls();
    load();
}

FileChooser::~FileChooser() = default;

void FileChooser::buildControls() {
    setWindowTitle(QStringLiteral("Open"));
    // The chooser's size is its inside: the two lists fill its width exactly
    // and CANCEL ends 30 twips above its bottom, so any frame taken off it
    // would cut the list and hide CANCEL.
    setFixedSize(Twips(5775), Twips(4125));
    // The lists keep their light blue under a dark desktop theme too: the
    // tree's arrows and the scroll bars must be drawn in the light colours
    // that go with it, not in the theme's.
    setPalette(FixedWindowPalette(*style()));

    const QColor listBack = QColor(230, 242, 253);
    const QString start = QDir::currentPath();

    folderModel = new QFileSystemModel(this);
    folderModel->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    folderModel->setRootPath(QDir::rootPath());
    folderTree = new QTreeView(this);
    folderTree->setObjectName(QStringLiteral("Dir1"));
    folderTree->setModel(folderModel);
    for (int column = 1; column < folderModel->columnCount(); ++column) folderTree->hideColumn(column);
    folderTree->header()->hide();
    folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folderTree->setGeometry(TwipsRect(0, 0, 2895, 3690));
    SetColours(folderTree, QPalette::Base, listBack, QPalette::Text, Qt::black);

    fileListModel = new FileListModel(this);
    fileList = new QListView(this);
    fileList->setObjectName(QStringLiteral("File1"));
    // Every row is one line in one font: laying out a folder of thousands of
    // files then takes one row's measure instead of each row's.
    fileList->setUniformItemSizes(true);
    fileList->setModel(fileListModel);
    fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList->setGeometry(TwipsRect(2880, 0, 2895, 3690));
    fileList->setFont(SansFont(9.75, false));
    SetColours(fileList, QPalette::Base, listBack, QPalette::Text, Qt::black);

    const auto chooserButton = [this](const char* caption, const char* objectName, const QRect& place) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(objectName));
        button->setGeometry(place);
        button->setFont(SansFont(9.75, true));
        SetColours(button, QPalette::Button, QColor(141, 182, 248), QPalette::ButtonText, Qt::black);
        return button;
    };
    cancelButton = chooserButton("CANCEL", "Command1_0", TwipsRect(2280, 3720, 1215, 375));
    connect(cancelButton, &QPushButton::clicked, this, &FileChooser::cancel);
    openButton = chooserButton("OPEN", "Command1_1", TwipsRect(720, 3480, 1695, 375));
    connect(openButton, &QPushButton::clicked, this, &FileChooser::openChosenFile);
    openButton->setVisible(false);
    openButton->setEnabled(false);
    setTabOrder(folderTree, fileList);
    setTabOrder(fileList, cancelButton);
    setAcceptDrops(true);

    // The tree starts at the current directory and the list with it; only
    // the user's later changes of directory run onFolderChanged.
    folderTree->setCurrentIndex(folderModel->index(start));
    revealStartFolder(start);
    // The model reads folders in the background and sorts what arrives, so
    // the start folder's row keeps moving for a while: show it again after
    // each change, until the user scrolls the tree or goes elsewhere.
    auto follow = [this, start] {
        if (revealPending_ || !followingStart_ || shownFolder() != start) return;
        revealPending_ = true;
        // After the view has laid out the rows that just arrived.
        QTimer::singleShot(0, this, [this, start] {
            revealPending_ = false;
            if (followingStart_ && shownFolder() == start) revealStartFolder(start);
        });
    };
    connect(folderModel, &QFileSystemModel::directoryLoaded, this, follow);
    connect(folderModel, &QAbstractItemModel::rowsInserted, this, follow);
    connect(folderModel, &QAbstractItemModel::layoutChanged, this, follow);
    connect(folderTree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { followingStart_ = false; });
    folderTree->installEventFilter(this);
    folderTree->viewport()->installEventFilter(this);
    fileList->installEventFilter(this);
    cancelButton->installEventFilter(this);
    // The process's own name for the folder, which holds even where it is
    // not valid text.
    std::error_code noFolder;
    const std::filesystem::path here = std::filesystem::current_path(noFolder);
    fileListModel->showFolder(noFolder ? QFile::encodeName(start) : QByteArray::fromStdString(here.native()));

    connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &FileChooser::onFolderChanged);
    connect(fileList, &QAbstractItemView::doubleClicked, this, &FileChooser::onFileActivated);
}

void FileChooser::revealStartFolder(const QString& start) {
    const QModelIndex at = folderModel->index(start);
    for (QModelIndex parent = at.parent(); parent.isValid(); parent = parent.parent()) folderTree->expand(parent);
    folderTree->expand(at);
    folderTree->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

QString FileChooser::shownFolder() const { return folderModel->filePath(folderTree->currentIndex()); }

void FileChooser::setShownFolder(const QString& path) { folderTree->setCurrentIndex(folderModel->index(path)); }

QString FileChooser::listedFolder() const { return QFile::decodeName(fileListModel->folder()); }

QString FileChooser::chosenFileName() const { return QFile::decodeName(fileListModel->fileName(fileList->currentIndex())); }

void FileChooser::load() {
    trap(handlerName::load, [&] {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(50, 60, 100));
        setPalette(palette);
    });
}

void FileChooser::onFolderChanged() {
    trap(handlerName::onFolderChanged, [&] {
        // A folder that cannot be listed (no permission, gone since the tree
        // showed it) shows no files and the chooser stays: nothing has been
        // opened yet, so there is nothing to rescue and no reason to end.
        fileListModel->showFolder(QFile::encodeName(shownFolder()));
    });
}

void FileChooser::onFileActivated() {
    trap(handlerName::onFileActivated, [&] { openChosenFile(); });
}

void FileChooser::cancel() {
    trap(handlerName::cancel, [&] { EndProcess(session, 0); });
}

void FileChooser::openChosenFile() {
    trap(handlerName::openChosenFile,
         [&] { openFile(fileListModel->folder(), fileListModel->fileName(fileList->currentIndex())); });
}

void FileChooser::openFile(const QByteArray& directory, const QByteArray& fileName) {
    // The names go on as bytes: a name that is not valid UTF-8 still names
    // the real file.
    open_(directory.toStdString(), fileName.toStdString());
    fileChosen_ = true;
    close();
}

bool FileChooser::handleKey(QObject* target, const QKeyEvent& key) {
    bool handled = false;
    trap(handlerName::handleKey, [&] {
        if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
            handled = true;
            cancel();
        } else if (key.key() == Qt::Key_H && key.modifiers() == Qt::ControlModifier) {
            handled = true;
            toggleHiddenFiles();
        } else if (IsReturn(key) && target == cancelButton) {
            handled = true;
            cancel();
        } else if (IsReturn(key) && target == fileList) {
            handled = true;
            const QModelIndex current = fileList->currentIndex();
            if (current.isValid() && fileList->selectionModel()->isSelected(current)) onFileActivated();
        } else if (IsReturn(key) && target == folderTree) {
            handled = true;
            const QModelIndex current = folderTree->currentIndex();
            if (!current.isValid()) return;
            folderTree->expand(current);
            if (listedFolder() != shownFolder()) onFolderChanged();
        }
    });
    return handled;
}

void FileChooser::toggleHiddenFiles() {
    const bool shown = !fileListModel->showsHidden();
    fileListModel->setShowsHidden(shown);
    folderModel->setFilter(shown ? folderModel->filter() | QDir::Hidden : folderModel->filter() & ~QDir::Hidden);
}

void FileChooser::openDroppedFile(const DroppedPath& dropped) {
    trap(handlerName::openDroppedFile, [&] { openFile(dropped.directory, dropped.fileName); });
}

void FileChooser::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(this, *event)) QWidget::keyPressEvent(event);
}

void FileChooser::dragEnterEvent(QDragEnterEvent* event) {
    // Only what a drop would open is welcome: the desktop shows any other
    // drag as refused.
    if (!fileChosen_ && DroppedFile(*event->mimeData())) event->acceptProposedAction();
}

void FileChooser::dragMoveEvent(QDragMoveEvent* event) {
    if (!fileChosen_ && DroppedFile(*event->mimeData())) event->acceptProposedAction();
}

void FileChooser::dropEvent(QDropEvent* event) {
    if (fileChosen_) return;
    // The drop's data lives only as long as the drop event: the name is
    // taken now, and opened once the event has returned.
    std::optional<DroppedPath> dropped = DroppedFile(*event->mimeData());
    if (!dropped) return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this, [this, path = std::move(*dropped)] { openDroppedFile(path); }, Qt::QueuedConnection);
}

bool FileChooser::eventFilter(QObject* watched, QEvent* event) {
    // The user's own hand on the tree (opening another folder, say) ends the
    // following of the start folder.
    if (watched == folderTree || watched == folderTree->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            followingStart_ = false;
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress && handleKey(watched, *static_cast<QKeyEvent*>(event))) return true;
    // Tabbing into the list with no file chosen there chooses its first, so
    // that Return has a file to open (a click chooses its own).
    if (watched == fileList && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            !fileList->selectionModel()->hasSelection() && fileListModel->rowCount() > 0)
            fileList->setCurrentIndex(fileListModel->index(0));
    }
    return QWidget::eventFilter(watched, event);
}

void FileChooser::closeEvent(QCloseEvent* event) {
    if (!fileChosen_ && !session.platform.hasEnded()) session.platform.endProcess(0);
    event->accept();
}

}  // namespace kestrel
