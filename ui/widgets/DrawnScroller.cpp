#include "DrawnScroller.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ButtonCode.h"
#include "FocusMove.h"

namespace kestrel {

DrawnScroller::DrawnScroller(QWidget* parent) : QWidget(parent) {
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    drawing_ = QPixmap(QSize(1, 1));
    drawing_.fill(background());
}

QColor DrawnScroller::background() const { return palette().color(QPalette::Window); }

void DrawnScroller::clearDrawing() {
    if (drawing_.size() != size() && !size().isEmpty()) drawing_ = QPixmap(size());
    drawing_.fill(background());
    update();
}

void DrawnScroller::drawLine(double x1, double y1, double x2, double y2, const QColor& colour) {
    const double sx = width() / scaleWidth();
    const double sy = scaleHeight_ != 0 ? height() / scaleHeight_ : 0.0;
    QPainter painter(&drawing_);
    painter.setPen(QPen(colour, lineWidth_, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x1 * sx, y1 * sy), QPointF(x2 * sx, y2 * sy));
    update();
}

double DrawnScroller::toScaleY(double pixelY) const {
    return height() > 0 ? pixelY * scaleHeight_ / height() : 0.0;
}

void DrawnScroller::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background());
    painter.drawPixmap(0, 0, drawing_);
}

void DrawnScroller::resizeEvent(QResizeEvent* event) {
    // Keep what was drawn; the new area shows the background.
    if (!size().isEmpty() && drawing_.size() != size()) {
        QPixmap resized(size());
        resized.fill(background());
        QPainter(&resized).drawPixmap(0, 0, drawing_);
        drawing_ = resized;
    }
    QWidget::resizeEvent(event);
}

// The state of all buttons counts, not just the one that changed: a press or
// release of the left button while another is held is no left-button action.
void DrawnScroller::mousePressEvent(QMouseEvent* event) {
    emit pressed(ButtonCode(event->buttons()), toScaleY(event->position().y()));
}

void DrawnScroller::mouseMoveEvent(QMouseEvent* event) {
    emit moved(ButtonCode(event->buttons()), toScaleY(event->position().y()));
}

void DrawnScroller::mouseReleaseEvent(QMouseEvent* event) {
    emit released(ButtonCode(event->buttons() | event->button()), toScaleY(event->position().y()));
}

void DrawnScroller::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    emit focusGained();
}

void DrawnScroller::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // A menu or a dialog opening over the window takes the keyboard only for
    // a while: the scroller stays the control that holds the window's focus.
    if (!IsFocusMove(*event)) return;
    emit focusLost();
}

}  // namespace kestrel
