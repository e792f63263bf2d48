#pragma once
// Back and fore colours of Kestrel's controls as the 0xRRGGBB values the rest
// of Kestrel compares and stores. A back colour fills the control (window,
// field, list or button face alike); a fore colour is its text colour.
#include <QColor>
#include <QPalette>
#include <QWidget>

#include "Contrast.h"
#include "Rgb.h"

namespace kestrel {

inline QColor ToQColor(Rgb rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

inline Rgb FromQColor(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

inline void SetBackColour(QWidget* control, Rgb rgb) {
    QPalette palette = control->palette();
    const QColor colour = ToQColor(rgb);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

inline Rgb BackColour(const QWidget* control) { return FromQColor(control->palette().color(QPalette::Window)); }

inline void SetForeColour(QWidget* control, Rgb rgb) {
    QPalette palette = control->palette();
    const QColor colour = ToQColor(rgb);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    control->setPalette(palette);
}

inline Rgb ForeColour(const QWidget* control) { return FromQColor(control->palette().color(QPalette::WindowText)); }

// A control that shows text of no colour of its own (a field, the list, the
// hex window) takes, with its background, the ink that reads on it: the
// theme's text colour could be anything.
inline void SetTextBoxColours(QWidget* control, Rgb back) {
    SetBackColour(control, back);
    SetForeColour(control, ReadableInkOn(back));
}

}  // namespace kestrel
