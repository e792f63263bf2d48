#pragma once
// Shows a top-level window centred on its screen, frame included. The window
// manager adds its frame (title bar and borders) only after the window is
// mapped, so a window centred before that would sit half a title bar low:
// the window is centred again as soon as its frame is known.
#include <QWidget>

namespace kestrel {

// Moves the window so that its frame, as far as it is known now, is centred
// on the available part of its screen.
void CentreOnScreen(QWidget& window);

void ShowCentred(QWidget& window);

}  // namespace kestrel
