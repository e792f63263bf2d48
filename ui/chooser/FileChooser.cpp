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

FileChooser::FileChooser(Session& module, OpenAction open, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      module(module), trap(module), open_(std::move(open)) {
    InstallFontSubstitutes();  // the chooser is the first window Kestrel shows
    buildControls();
    CF1_Load();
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

    Dir1Model = new QFileSystemModel(this);
    Dir1Model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    Dir1Model->setRootPath(QDir::rootPath());
    Dir1 = new QTreeView(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setModel(Dir1Model);
    for (int column = 1; column < Dir1Model->columnCount(); ++column) Dir1->hideColumn(column);
    Dir1->header()->hide();
    Dir1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Dir1->setGeometry(TwipsRect(0, 0, 2895, 3690));
    SetColours(Dir1, QPalette::Base, listBack, QPalette::Text, Qt::black);

    File1Model = new FileListModel(this);
    File1 = new QListView(this);
    File1->setObjectName(QStringLiteral("File1"));
    // Every row is one line in one font: laying out a folder of thousands of
    // files then takes one row's measure instead of each row's.
    File1->setUniformItemSizes(true);
    File1->setModel(File1Model);
    File1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    File1->setGeometry(TwipsRect(2880, 0, 2895, 3690));
    File1->setFont(SansFont(9.75, false));
    SetColours(File1, QPalette::Base, listBack, QPalette::Text, Qt::black);

    const char* captions[] = {"CANCEL", "OPEN"};
    const QRect places[] = {TwipsRect(2280, 3720, 1215, 375), TwipsRect(720, 3480, 1695, 375)};
    for (int index = 0; index < 2; ++index) {
        QPushButton* button = new QPushButton(QString::fromLatin1(captions[index]), this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(index));
        button->setGeometry(places[index]);
        button->setFont(SansFont(9.75, true));
        SetColours(button, QPalette::Button, QColor(141, 182, 248), QPalette::ButtonText, Qt::black);
        connect(button, &QPushButton::clicked, this, [this, index] { Command1_Click(index); });
        Command1[static_cast<std::size_t>(index)] = button;
    }
    Command1[1]->setVisible(false);
    Command1[1]->setEnabled(false);
    setTabOrder(Dir1, File1);
    setTabOrder(File1, Command1[0]);
    setAcceptDrops(true);

    // The tree starts at the current directory and the list with it; only
    // the user's later changes of directory run Dir1_Change.
    Dir1->setCurrentIndex(Dir1Model->index(start));
    revealStartFolder(start);
    // The model reads folders in the background and sorts what arrives, so
    // the start folder's row keeps moving for a while: show it again after
    // each change, until the user scrolls the tree or goes elsewhere.
    auto follow = [this, start] {
        if (revealPending_ || !followingStart_ || Dir1Path() != start) return;
        revealPending_ = true;
        // After the view has laid out the rows that just arrived.
        QTimer::singleShot(0, this, [this, start] {
            revealPending_ = false;
            if (followingStart_ && Dir1Path() == start) revealStartFolder(start);
        });
    };
    connect(Dir1Model, &QFileSystemModel::directoryLoaded, this, follow);
    connect(Dir1Model, &QAbstractItemModel::rowsInserted, this, follow);
    connect(Dir1Model, &QAbstractItemModel::layoutChanged, this, follow);
    connect(Dir1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { followingStart_ = false; });
    Dir1->installEventFilter(this);
    Dir1->viewport()->installEventFilter(this);
    File1->installEventFilter(this);
    Command1[0]->installEventFilter(this);
    // The process's own name for the folder, which holds even where it is
    // not valid text.
    std::error_code noFolder;
    const std::filesystem::path here = std::filesystem::current_path(noFolder);
    File1Model->showFolder(noFolder ? QFile::encodeName(start) : QByteArray::fromStdString(here.native()));

    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Dir1_Change(); });
    connect(File1, &QAbstractItemView::doubleClicked, this, [this] { File1_DblClick(); });
}

void FileChooser::revealStartFolder(const QString& start) {
    const QModelIndex at = Dir1Model->index(start);
    for (QModelIndex parent = at.parent(); parent.isValid(); parent = parent.parent()) Dir1->expand(parent);
    Dir1->expand(at);
    Dir1->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

QString FileChooser::Dir1Path() const { return Dir1Model->filePath(Dir1->currentIndex()); }

void FileChooser::setDir1Path(const QString& path) { Dir1->setCurrentIndex(Dir1Model->index(path)); }

QString FileChooser::File1Path() const { return QFile::decodeName(File1Model->folder()); }

QString FileChooser::File1FileName() const { return QFile::decodeName(File1Model->fileName(File1->currentIndex())); }

void FileChooser::CF1_Load() {
    trap("CF1_Load", [&] {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(50, 60, 100));
        setPalette(palette);
    });
}

void FileChooser::Dir1_Change() {
    trap("Dir1_Change", [&] {
        // A folder that cannot be listed (no permission, gone since the tree
        // showed it) shows no files and the chooser stays: nothing has been
        // opened yet, so there is nothing to rescue and no reason to end.
        File1Model->showFolder(QFile::encodeName(Dir1Path()));
    });
}

void FileChooser::File1_DblClick() {
    trap("File1_DblClick", [&] { Command1_Click(1); });
}

void FileChooser::Command1_Click(int index) {
    trap("Command1_Click", [&] {
        if (index == 0) EndProcess(module, 0);
        openFile(File1Model->folder(), File1Model->fileName(File1->currentIndex()));
    });
}

void FileChooser::openFile(const QByteArray& directory, const QByteArray& fileName) {
    // The names go on as bytes: a name that is not valid UTF-8 still names
    // the real file.
    open_(directory.toStdString(), fileName.toStdString());
    fileChosen_ = true;
    close();
}

bool FileChooser::CF1_KeyDown(QObject* target, const QKeyEvent& key) {
    bool handled = false;
    trap("CF1_KeyDown", [&] {
        if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
            handled = true;
            Command1_Click(0);
        } else if (key.key() == Qt::Key_H && key.modifiers() == Qt::ControlModifier) {
            handled = true;
            toggleHiddenFiles();
        } else if (IsReturn(key) && target == Command1[0]) {
            handled = true;
            Command1_Click(0);
        } else if (IsReturn(key) && target == File1) {
            handled = true;
            const QModelIndex current = File1->currentIndex();
            if (current.isValid() && File1->selectionModel()->isSelected(current)) File1_DblClick();
        } else if (IsReturn(key) && target == Dir1) {
            handled = true;
            const QModelIndex current = Dir1->currentIndex();
            if (!current.isValid()) return;
            Dir1->expand(current);
            if (File1Path() != Dir1Path()) Dir1_Change();
        }
    });
    return handled;
}

void FileChooser::toggleHiddenFiles() {
    const bool shown = !File1Model->showsHidden();
    File1Model->setShowsHidden(shown);
    Dir1Model->setFilter(shown ? Dir1Model->filter() | QDir::Hidden : Dir1Model->filter() & ~QDir::Hidden);
}

void FileChooser::CF1_DragDrop(const DroppedPath& dropped) {
    trap("CF1_DragDrop", [&] { openFile(dropped.directory, dropped.fileName); });
}

void FileChooser::keyPressEvent(QKeyEvent* event) {
    if (!CF1_KeyDown(this, *event)) QWidget::keyPressEvent(event);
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
        this, [this, path = std::move(*dropped)] { CF1_DragDrop(path); }, Qt::QueuedConnection);
}

bool FileChooser::eventFilter(QObject* watched, QEvent* event) {
    // The user's own hand on the tree (opening another folder, say) ends the
    // following of the start folder.
    if (watched == Dir1 || watched == Dir1->viewport()) {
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
    if (event->type() == QEvent::KeyPress && CF1_KeyDown(watched, *static_cast<QKeyEvent*>(event))) return true;
    // Tabbing into the list with no file chosen there chooses its first, so
    // that Return has a file to open (a click chooses its own).
    if (watched == File1 && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            !File1->selectionModel()->hasSelection() && File1Model->rowCount() > 0)
            File1->setCurrentIndex(File1Model->index(0));
    }
    return QWidget::eventFilter(watched, event);
}

void FileChooser::closeEvent(QCloseEvent* event) {
    if (!fileChosen_ && !module.platform.hasEnded()) module.platform.endProcess(0);
    event->accept();
}

}  // namespace kestrel
