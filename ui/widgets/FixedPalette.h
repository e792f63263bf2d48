#pragma once
// The palette of Kestrel's windows (the main window and the chooser), fixed
// once for all their controls. Kestrel paints its own backgrounds on most of
// a window; a desktop theme must not put its own colours on them (a dark
// theme's white text on the light-blue fields, or its pale tree arrows and
// scroll bars on the chooser's light lists), nor its own shades on the rest.
// Every role of every colour group is set, so a later change of the
// application's palette finds nothing left to inherit, and the window looks
// the same under any theme.
#include <QPalette>

class QStyle;

namespace kestrel {

// The style's own standard (light) palette, with the selected text in the
// ink that reads on the selection colour.
QPalette FixedWindowPalette(const QStyle& style);

}  // namespace kestrel
