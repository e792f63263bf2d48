#pragma once
// The main window's palette, fixed once for all its controls. Kestrel paints
// its own backgrounds on most of the window; a desktop theme must not put its
// own text colours on them (a dark theme's white text on the light-blue
// fields), nor its own shades on the rest. Every role of every colour group is
// set, so a later change of the application's palette finds nothing left to
// inherit, and the window looks the same under any theme.
#include <QPalette>

class QStyle;

namespace kestrel {

// The style's own standard (light) palette, with the selected text in the
// ink that reads on the selection colour.
QPalette FixedWindowPalette(const QStyle& style);

}  // namespace kestrel
