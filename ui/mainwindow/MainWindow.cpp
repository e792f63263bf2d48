/*
 * Constructs the main window over a session and, on closing, runs the unload callback when one is
 * set, then accepts the close.
 */
#include "MainWindow.h"

#include <QCloseEvent>

namespace kestrel {

MainWindow::MainWindow(Session& session, QWidget* parent) : QWidget(parent), session(session), trap(session) {
    buildLayout();
    buildMenus();
    buildShortcuts();
    // Runs last, since it dereferences controls that start out null.
    nameControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent* event) {
    // The unload never refuses the closing.
    if (onUnload) onUnload();
    event->accept();
}

}  // namespace kestrel
