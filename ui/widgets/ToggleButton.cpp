#include "ToggleButton.h"

#include <QPainter>
#include <qdrawutil.h>

#include "Failure.h"

namespace kestrel {

ToggleButton::ToggleButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The value is kept here, not in QAbstractButton's checked state, because
    // it has a third (grayed) state.
    setCheckable(false);
    connect(this, &QAbstractButton::clicked, this, [this] { toggleByClick(); });
}

void ToggleButton::setValue(int value) {
    if (value < 0 || value > 2) throw Failure(380, "Invalid property value");
    if (value == value_) return;
    value_ = value;
    update();
    emit valueChanged(value_);
}

void ToggleButton::toggleByClick() { setValue(value_ == 1 ? 0 : 1); }

QSize ToggleButton::sizeHint() const { return {59, 24}; }

void ToggleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    const bool sunken = value_ != 0 || isDown();
    painter.fillRect(rect(), colours.color(QPalette::Button));
    if (value_ == 1 && !isDown()) {
        // A checked toggle shows a dithered face, as pressed-and-held buttons do.
        painter.fillRect(rect().adjusted(2, 2, -2, -2), QBrush(colours.color(QPalette::Light), Qt::Dense4Pattern));
    }
    qDrawShadePanel(&painter, rect(), colours, sunken, 2);

    QRect textBox = rect().adjusted(3, 3, -3, -3);
    if (sunken) textBox.translate(1, 1);
    QColor ink = colours.color(QPalette::ButtonText);
    if (value_ == 2) ink.setAlpha(110);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        // A thin dotted ring round the caption, as buttons show focus.
        QRect ring = painter.fontMetrics().boundingRect(textBox, Qt::AlignCenter, text()).adjusted(-2, -1, 2, 1);
        painter.setPen(QPen(ink, 1, Qt::DotLine));
        painter.drawRect(ring);
    }
}

}  // namespace kestrel
