/*
 * Draws the button faces and the application icon in code instead of loading image files. Each
 * picture function starts from a transparent pixmap sized for the screen's pixel ratio, paints a
 * rounded gradient body with a gloss and a rim, then adds either a centred bold label or a plus or
 * minus sign. The lit flag switches every colour from the steel set to the yellow set. The icon is
 * drawn on a 64-unit square scaled to any size, and KestrelIcon renders it at four sizes.
 */
#include "ButtonArt.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace kestrel {
namespace {

// Steel at rest; lit, the face glows in the yellow of the window's captions.
struct Shades {
    // top and bottom are the ends of the body's vertical gradient, rim is the outline pen, and ink
    // colours the label text and the sign strokes.
    QColor top, bottom, rim, ink;
};
const Shades kRest{QColor(226, 232, 246), QColor(120, 134, 172), QColor(24, 30, 58), QColor(24, 30, 58)};
const Shades kLit{QColor(255, 252, 200), QColor(236, 176, 40), QColor(90, 60, 0), QColor(60, 30, 0)};

QPixmap blankPicture(int width, int height) {
    // Without a GUI application the ratio falls back to 1. At ratio 2 a 105×24 picture holds
    // 210×48 pixels, but setDevicePixelRatio keeps all painting in 105×24 logical units.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(QSize(width, height) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

// The common face: a rounded body with a gloss on its upper half.
void paintBody(QPainter& painter, const QRectF& box, qreal radius, bool lit) {
    const Shades& shades = lit ? kLit : kRest;
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-unit inset puts the 1-unit rim pen on pixel centres, so its outer half is not cut
    // off at the picture's edge.
    const QRectF body = box.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(body, radius, radius);

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0.0, shades.top);
    fill.setColorAt(1.0, shades.bottom);
    painter.fillPath(outline, fill);

    if (lit) {
        // The lit face glows from its middle.
        QRadialGradient glow(body.center(), std::max(body.width(), body.height()) / 2);
        glow.setColorAt(0.0, QColor(255, 255, 255, 170));
        glow.setColorAt(1.0, QColor(255, 255, 255, 0));
        painter.fillPath(outline, glow);
    }

    QPainterPath gloss;
    // The gloss band covers the top 45% of the body, inset 2 units at each side and 1.5 at the
    // top.
    const QRectF upper(body.left() + 2, body.top() + 1.5, body.width() - 4, body.height() * 0.45);
    // The corner radius is capped at half the band's height. For the Help button the band is about
    // 10.35 high, so the radius becomes about 5.2 instead of 12.
    const qreal glossRadius = std::min(radius, upper.height() / 2);
    gloss.addRoundedRect(upper, glossRadius, glossRadius);
    QLinearGradient shine(upper.topLeft(), upper.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, lit ? 200 : 150));
    shine.setColorAt(1.0, QColor(255, 255, 255, 20));
    painter.fillPath(gloss, shine);

    // The rim is drawn last so that neither the fills nor the gloss cover it.
    painter.setPen(QPen(shades.rim, 1.0));
    painter.drawPath(outline);
}

void paintLabel(QPainter& painter, const QRectF& box, const QString& text, int pixelSize, bool lit) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
    // A faint light line under the ink, as if engraved.
    painter.setPen(QColor(255, 255, 255, 120));
    // The light copy sits one unit lower and is drawn first, so the ink covers all of it except
    // its lower edge.
    painter.drawText(box.translated(0, 1), Qt::AlignCenter, text);
    painter.setPen((lit ? kLit : kRest).ink);
    painter.drawText(box, Qt::AlignCenter, text);
}

QPixmap labelledPicture(int width, int height, qreal radius, const QString& text, int pixelSize, bool lit) {
    QPixmap picture = blankPicture(width, height);
    QPainter painter(&picture);
    const QRectF box(0, 0, width, height);
    paintBody(painter, box, radius, lit);
    paintLabel(painter, box, text, pixelSize, lit);
    return picture;
}

// A round button with a sign of thick strokes: a bar, and for plus its upright.
QPixmap signPicture(bool plus, bool lit) {
    const int width = 40;
    const int height = 24;
    QPixmap picture = blankPicture(width, height);
    QPainter painter(&picture);
    // A radius of half the height, 12, gives fully round ends.
    paintBody(painter, QRectF(0, 0, width, height), height / 2.0, lit);
    const QPointF centre(width / 2.0, height / 2.0);
    painter.setPen(QPen((lit ? kLit : kRest).ink, 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + QPointF(-6, 0), centre + QPointF(6, 0));
    if (plus) painter.drawLine(centre + QPointF(0, -6), centre + QPointF(0, 6));
    return picture;
}

}  // namespace

QPixmap HexEditorBarPicture(bool lit) {
    return labelledPicture(285, 18, 5, QStringLiteral("Hex Editor"), 12, lit);
}

QPixmap CorruptButtonPicture(bool lit) {
    return labelledPicture(105, 24, 9, QStringLiteral("Corrupt"), 14, lit);
}

QPixmap MinusButtonPicture(bool lit) { return signPicture(false, lit); }

QPixmap PlusButtonPicture(bool lit) { return signPicture(true, lit); }

QPixmap HelpButtonPicture(bool lit) {
    return labelledPicture(24, 24, 12, QStringLiteral("?"), 15, lit);
}

void PaintKestrelIcon(QPainter& painter, qreal size) {
    // A falcon's pointed wing over a byte: a dark tile, a yellow swept wing
    // and a row of bits, one of them flipped. Drawn on a 64-unit square.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 64-unit drawing onto size; at 16 the factor is 0.25. save and restore
    // hand the caller's painter back unchanged.
    painter.scale(size / 64.0, size / 64.0);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    painter.fillPath(tile, QColor(50, 60, 100));
    painter.setPen(QPen(QColor(184, 206, 254), 2));
    painter.drawPath(tile);

    QPainterPath wing;
    wing.moveTo(10, 34);
    wing.cubicTo(22, 14, 40, 10, 56, 10);
    wing.cubicTo(44, 18, 38, 26, 34, 38);
    wing.cubicTo(26, 32, 18, 32, 10, 34);
    painter.fillPath(wing, QColor(255, 255, 0));

    for (int bit = 0; bit < 6; ++bit) {
        // The six cells start at x = 9, 17, … 49, each 6 wide with 2 units between them.
        const QRectF cell(9 + bit * 8, 44, 6, 10);
        painter.fillRect(cell, bit == 3 ? QColor(200, 100, 100) : QColor(184, 206, 254));
    }
    painter.restore();
}

QIcon KestrelIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        PaintKestrelIcon(painter, size);
        // The painter is ended before the pixmap is added, so the drawing is complete when the
        // icon takes it.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

}  // namespace kestrel
