#include "PanelFrame.h"

#include <QMouseEvent>

namespace kestrel {

PanelFrame::PanelFrame(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
}

void PanelFrame::mouseMoveEvent(QMouseEvent* event) {
    // A move over a control that does not take it (a label) arrives here too.
    if (!childAt(event->position().toPoint())) emit pointerOverBackground();
    QFrame::mouseMoveEvent(event);
}

}  // namespace kestrel
