// The main window from the keyboard: the menus of the image buttons pressed
// by Space and Return, the window's menu keys (Alt+C, Alt+H, F10, the Menu key and
// Shift+F10), each opening its menu under the control it belongs to.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include "CheckList.h"
#include "HandlerNames.h"
#include "ImageButton.h"
#include "MainWindow.h"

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

// The corrupt menu by key: what a press of the button does, with the menu
// below the button instead of at the pointer.
void MainWindow::openCorruptMenuByKey() {
    trap(handlerName::openCorruptMenuByKey, [&] {
        corruptMenuButton->showDown();
        PopUpBelow(corruptMenu, corruptMenuButton);
    });
}

void MainWindow::openHexMenuByKey() {
    trap(handlerName::openHexMenuByKey, [&] {
        hexMenuButton->showDown();
        PopUpBelow(hexMenu, hexMenuButton);
    });
}

// The Menu key and Shift+F10: the menu of the control that has the focus. The
// list has its own; every other control belongs to the corrupt button's.
void MainWindow::openMenuOfFocusedControl() {
    trap(handlerName::openMenuOfFocusedControl, [&] {
        if (QApplication::focusWidget() != matchList) {
            openCorruptMenuByKey();
            return;
        }
        // Below the current row, or at the list's top without one.
        const QListWidgetItem* row = matchList->currentItem();
        const QRect shown = row ? matchList->visualItemRect(row) : QRect();
        PopUpBelow(matchListMenu, matchList->viewport(), row ? shown.bottomLeft() : QPoint(0, 0));
    });
}

void MainWindow::buildShortcuts() {
    const auto onKeys = [this](const QKeySequence& keys, void (MainWindow::*handler)()) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    onKeys(QKeySequence(Qt::ALT | Qt::Key_C), &MainWindow::openCorruptMenuByKey);
    onKeys(QKeySequence(Qt::ALT | Qt::Key_H), &MainWindow::openHexMenuByKey);
    // The window has no menu bar; F10, a menu bar's key, opens the menu that
    // stands in for one.
    onKeys(QKeySequence(Qt::Key_F10), &MainWindow::openCorruptMenuByKey);
    onKeys(QKeySequence(Qt::Key_Menu), &MainWindow::openMenuOfFocusedControl);
    onKeys(QKeySequence(Qt::SHIFT | Qt::Key_F10), &MainWindow::openMenuOfFocusedControl);
    onKeys(QKeySequence(Qt::Key_F2), &MainWindow::openWorkbench);
    onKeys(QKeySequence(Qt::Key_F5), &MainWindow::playNowFromMainWindow);
    onKeys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K), &MainWindow::keepFromMainWindow);

    for (QMenu* menu : {corruptMenu, runOptionsMenu, patternsMenu, hexMenu,
                        hexOptionsMenu, hexLinesMenu, matchListMenu})
        menu->installEventFilter(new HeldKeyGuard(menu));
}

}  // namespace kestrel
