#include "ImageButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "ImageButtonAccessible.h"

namespace kestrel {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent) {
    // Tab only: a click on the button must leave the focus, and with it the
    // key filter's mode, where it was.
    setFocusPolicy(Qt::TabFocus);
    InstallImageButtonAccessibility();
}

void ImageButton::setPictures(const ButtonPictures& pictures) {
    pictures_ = pictures;
    hasPictures_ = true;
}

void ImageButton::showUp() {
    if (hasPictures_) setPicture(pictures_.up);
}

void ImageButton::showDown() {
    if (hasPictures_) setPicture(pictures_.down);
}

void ImageButton::releaseByKey() {
    if (!staysDownAfterKeyPress_) showUp();
    emit keyReleased();
}

void ImageButton::setPicture(const QPixmap& picture) {
    // The pointer crossing the window puts the up pictures back many times a
    // second; only a change is worth a repaint.
    if (picture.cacheKey() == picture_.cacheKey()) return;
    picture_ = picture;
    update();
}

void ImageButton::paintEvent(QPaintEvent*) {
    // Flat: the picture at its own size from the top-left corner, nothing else
    // but the focus frame while the button has the focus.
    QPainter painter(this);
    if (!picture_.isNull()) painter.drawPixmap(0, 0, picture_);
    if (hasFocus()) {
        // A dotted ring just inside the picture's edge, as classic buttons
        // show the focus: dark on the pictures' light faces.
        const QSize shown = picture_.isNull() ? size() : picture_.deviceIndependentSize().toSize().boundedTo(size());
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(2, 2), shown - QSize(5, 5)));
    }
}

void ImageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) leftHeld_ = true;
    event->accept();
    showDown();
    emit pressed(event->button());
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool click = event->button() == Qt::LeftButton && leftHeld_ && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) leftHeld_ = false;
    showUp();
    emit released(event->button());
    if (click) emit clicked();
}

void ImageButton::pressByKey() {
    // A press may open a menu or end the process; what is left of the
    // button afterwards is asked again before each step.
    QPointer<ImageButton> alive(this);
    showDown();
    emit keyPressed();
    if (alive) releaseByKey();
    if (alive) emit clicked();
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
        // Held down, the key repeats: one press is all it makes.
        if (!event->isAutoRepeat() && !spaceHeld_) {
            spaceHeld_ = true;
            showDown();
            emit keyPressed();
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) pressByKey();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ImageButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && spaceHeld_) {
        spaceHeld_ = false;
        event->accept();
        QPointer<ImageButton> alive(this);
        releaseByKey();
        if (alive) emit clicked();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void ImageButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
    // The focus leaving with Space still held ends the press without a
    // click, as a mouse press released off the button does.
    if (spaceHeld_) {
        spaceHeld_ = false;
        releaseByKey();
    }
}

}  // namespace kestrel
