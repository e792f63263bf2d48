#include "ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

namespace kestrel {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ImageButton::setPicture(const QPixmap& picture) {
    // The pointer crossing the window puts the up pictures back many times a
    // second; only a change is worth a repaint.
    if (picture.cacheKey() == picture_.cacheKey()) return;
    picture_ = picture;
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    // Flat: the picture at its own size from the top-left corner, nothing else.
    QPainter painter(this);
    if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = true;
    event->accept();
    emit pressed(event->button());
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click = event->button() == Qt::LeftButton && leftHeld_ && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
    emit released(event->button());
    if (click) emit clicked();
}

}  // namespace kestrel
