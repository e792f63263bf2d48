#include "CF1.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <system_error>

#include "Failure.h"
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

}  // namespace

CF1::CF1(Module1& module, OpenAction open, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      module(module), trap(module), open_(std::move(open)) {
    InstallFontSubstitutes();  // the chooser is the first window Kestrel shows
    buildControls();
    CF1_Load();
}

CF1::~CF1() = default;

void CF1::buildControls() {
    setWindowTitle(QStringLiteral("Open"));
    // The chooser's size is its inside: the two lists fill its width exactly
    // and CANCEL ends 30 twips above its bottom, so any frame taken off it
    // would cut the list and hide CANCEL.
    setFixedSize(Twips(5775), Twips(4125));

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

    File1Model = new QFileSystemModel(this);
    File1Model->setFilter(QDir::Files);
    File1 = new QListView(this);
    File1->setObjectName(QStringLiteral("File1"));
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
    File1->setRootIndex(File1Model->setRootPath(start));

    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { Dir1_Change(); });
    connect(File1, &QAbstractItemView::doubleClicked, this, [this] { File1_DblClick(); });
}

void CF1::revealStartFolder(const QString& start) {
    const QModelIndex at = Dir1Model->index(start);
    for (QModelIndex parent = at.parent(); parent.isValid(); parent = parent.parent()) Dir1->expand(parent);
    Dir1->expand(at);
    Dir1->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

QString CF1::Dir1Path() const { return Dir1Model->filePath(Dir1->currentIndex()); }

void CF1::setDir1Path(const QString& path) { Dir1->setCurrentIndex(Dir1Model->index(path)); }

QString CF1::File1Path() const { return File1Model->rootPath(); }

QString CF1::File1FileName() const {
    const QModelIndex current = File1->currentIndex();
    return current.isValid() ? File1Model->fileName(current) : QString();
}

void CF1::CF1_Load() {
    trap("CF1_Load", [&] {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(50, 60, 100));
        setPalette(palette);
    });
}

void CF1::Dir1_Change() {
    trap("Dir1_Change", [&] {
        const QString path = Dir1Path();
        // A directory that cannot be listed is a failure, not an empty list.
        std::error_code error;
        std::filesystem::directory_iterator listing(QFile::encodeName(path).toStdString(), error);
        if (error) throw Failure(Failure::FileError, error.message());
        File1->setRootIndex(File1Model->setRootPath(path));
    });
}

void CF1::File1_DblClick() {
    trap("File1_DblClick", [&] { Command1_Click(1); });
}

void CF1::Command1_Click(int index) {
    trap("Command1_Click", [&] {
        if (index == 0) EndProcess(module, 0);
        open_(QFile::encodeName(File1Path()).toStdString(), QFile::encodeName(File1FileName()).toStdString());
        fileChosen_ = true;
        close();
    });
}

bool CF1::eventFilter(QObject* watched, QEvent* event) {
    // The user's own hand on the tree (opening another folder, say) ends the
    // following of the start folder.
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
    return QWidget::eventFilter(watched, event);
}

void CF1::closeEvent(QCloseEvent* event) {
    if (!fileChosen_ && !module.platform.hasEnded()) module.platform.endProcess(0);
    event->accept();
}

}  // namespace kestrel
