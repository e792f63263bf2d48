/*
 * Sets up the form over a module in a fixed sequence of steps; closing runs the unload callback,
 * when one is set, then accepts.
 */
#include "Form1.h"

#include <QCloseEvent>

namespace kestrel {

Form1::Form1(Module1& module, QWidget* parent) : QWidget(parent), module(module), trap(module) {
    buildLayout();
    connectFields();
    connectCorrupt();
    connectList();
    connectHex();
    connectKeys();
    nameControls();
}

Form1::~Form1() = default;

void Form1::closeEvent(QCloseEvent* event) {
    // The unload never refuses the closing.
    if (onUnload) onUnload();
    event->accept();
}

}  // namespace kestrel
