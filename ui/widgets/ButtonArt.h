#pragma once
// Kestrel's own pictures: the faces of the image buttons, each drawn at rest
// (up) and lit as pressed (down), and the window icon. Sizes are in
// device-independent pixels; the pictures carry the screen's pixel ratio.
#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace kestrel {

QPixmap HexEditorBarPicture(bool lit);   // 285 x 18, a long bar labelled Hex Editor
QPixmap CorruptButtonPicture(bool lit);  // 105 x 24, a rounded button labelled Corrupt
QPixmap MinusButtonPicture(bool lit);    // 40 x 24, a round button with a minus sign
QPixmap PlusButtonPicture(bool lit);     // 40 x 24, a round button with a plus sign
QPixmap HelpButtonPicture(bool lit);     // 24 x 24, a round button with a question mark
// The window icon and the installed icons, PNG and SVG alike, are this one
// drawing, painted onto a square of the given side.
void PaintKestrelIcon(QPainter& painter, qreal size);
QIcon KestrelIcon();

}  // namespace kestrel
