#include "MainWindow.h"

#include <QCloseEvent>

namespace kestrel {

MainWindow::MainWindow(Session& session, QWidget* parent) : QWidget(parent), session(session), trap(session) {
    buildLayout();
    connectFields();
    connectCorrupt();
    connectList();
    connectHex();
    connectKeys();
    nameControls();
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent* event) {
    // The unload never refuses the closing.
    if (onUnload) onUnload();
    event->accept();
}

}  // namespace kestrel
