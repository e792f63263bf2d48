#include "MainWindow.h"

#include <QCloseEvent>

namespace kestrel {

MainWindow::MainWindow(Session& module, QWidget* parent) : QWidget(parent), module(module), trap(module) {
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
