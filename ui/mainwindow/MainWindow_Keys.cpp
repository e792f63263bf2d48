// The main window from the keyboard: the image buttons pressed by Space and
// Return, the window's menu keys (Alt+C, Alt+H, F10, the Menu key and
// Shift+F10), each opening its menu under the control it belongs to.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include "CheckList.h"
#include "MainWindow.h"
#include "ImageButton.h"

namespace kestrel {
namespace {

// A menu opened by a key comes up while that key may still be held: its
// repeats must not choose an item (a held Return would start a run). Only a
// fresh press of Space, Return or Enter chooses.
class HeldKeyGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool chooses =
                key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (chooses && key->isAutoRepeat()) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Opened by a key, a menu comes up below the control it belongs to, with its
// first item highlighted, so that Return alone chooses it and the arrows go on
// from there.
void PopUpBelow(QMenu* menu, const QWidget* anchor, QPoint inAnchor) {
    menu->popup(anchor->mapToGlobal(inAnchor));
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
        menu->setActiveAction(item);
        break;
    }
}

void PopUpBelow(QMenu* menu, const QWidget* anchor) { PopUpBelow(menu, anchor, QPoint(0, anchor->height())); }

}  // namespace

// Space or Return on a range button: down while the key is held.
void MainWindow::RangeCommand1_KeyDown(int index) {
    trap("RangeCommand1_KeyDown", [&] { RangeCommand1.at(index)->setPicture(Command3.at(index).down); });
}

void MainWindow::RangeCommand1_KeyUp(int index) {
    trap("RangeCommand1_KeyUp", [&] { RangeCommand1.at(index)->setPicture(Command3.at(index).up); });
}

// The corrupt menu by key: what a press of the button does, with the menu
// below the button instead of at the pointer.
void MainWindow::CorruptCommand1_KeyDown() {
    trap("CorruptCommand1_KeyDown", [&] {
        CorruptCommand1->setPicture(CorruptCommand2.down);
        PopUpBelow(mnuCorruptChoices, CorruptCommand1);
    });
}

void MainWindow::HexEditorCommand1_KeyDown() {
    trap("HexEditorCommand1_KeyDown", [&] {
        HexEditorCommand1->setPicture(Command2.down);
        PopUpBelow(mnuHexEditorChoices, HexEditorCommand1);
    });
}

// The Menu key and Shift+F10: the menu of the control that has the focus. The
// list has its own; every other control belongs to the corrupt button's.
void MainWindow::Form_MenuKey() {
    trap("Form_MenuKey", [&] {
        if (QApplication::focusWidget() != StoredList1) {
            CorruptCommand1_KeyDown();
            return;
        }
        // Below the current row, or at the list's top without one.
        const QListWidgetItem* row = StoredList1->currentItem();
        const QRect shown = row ? StoredList1->visualItemRect(row) : QRect();
        PopUpBelow(mnuListChoices, StoredList1->viewport(), row ? shown.bottomLeft() : QPoint(0, 0));
    });
}

void MainWindow::connectKeys() {
    for (int i = 0; i < 2; ++i) {
        connect(RangeCommand1[i], &ImageButton::keyPressed, this, [this, i] { RangeCommand1_KeyDown(i); });
        connect(RangeCommand1[i], &ImageButton::keyReleased, this, [this, i] { RangeCommand1_KeyUp(i); });
    }
    // As with the mouse, the press opens the menu and the rest of the press
    // belongs to the menu: the button stays down until an item is chosen.
    connect(CorruptCommand1, &ImageButton::keyPressed, this, [this] { CorruptCommand1_KeyDown(); });
    connect(HexEditorCommand1, &ImageButton::keyPressed, this, [this] { HexEditorCommand1_KeyDown(); });

    const auto onKeys = [this](const QKeySequence& keys, void (MainWindow::*handler)()) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    onKeys(QKeySequence(Qt::ALT | Qt::Key_C), &MainWindow::CorruptCommand1_KeyDown);
    onKeys(QKeySequence(Qt::ALT | Qt::Key_H), &MainWindow::HexEditorCommand1_KeyDown);
    // The window has no menu bar; F10, a menu bar's key, opens the menu that
    // stands in for one.
    onKeys(QKeySequence(Qt::Key_F10), &MainWindow::CorruptCommand1_KeyDown);
    onKeys(QKeySequence(Qt::Key_Menu), &MainWindow::Form_MenuKey);
    onKeys(QKeySequence(Qt::SHIFT | Qt::Key_F10), &MainWindow::Form_MenuKey);

    for (QMenu* menu : {mnuCorruptChoices, mnuCorruptOptionsMenu, mnuPatternsMenu, mnuHexEditorChoices,
                        mnuHexOptionsMenu, mnuHexLinesMenu, mnuListChoices})
        menu->installEventFilter(new HeldKeyGuard(menu));
}

}  // namespace kestrel
