// Writes Kestrel's icon for the desktop: a PNG of a given size, or the
// scalable SVG, both painted by the same drawing as the window's own icon.
//     kestrel-icon SIZE OUTPUT.png
//     kestrel-icon svg OUTPUT.svg
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

#include "ButtonArt.h"

namespace {

bool WritePng(int size, const QString& output) {
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    kestrel::PaintKestrelIcon(painter, size);
    painter.end();
    return picture.save(output, "PNG");
}

bool WriteSvg(const QString& output) {
    constexpr int side = 64;
    QSvgGenerator svg;
    svg.setFileName(output);
    svg.setSize(QSize(side, side));
    svg.setViewBox(QRect(0, 0, side, side));
    svg.setTitle(QStringLiteral("Kestrel"));
    svg.setDescription(QStringLiteral("Kestrel's icon: a falcon's wing over a byte with one bit flipped"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    kestrel::PaintKestrelIcon(painter, side);
    return painter.end();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrel-icon SIZE|svg OUTPUT\n");
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    bool sizeOk = false;
    const int size = what.toInt(&sizeOk);
    const bool written = what == QLatin1String("svg") ? WriteSvg(output)
                         : sizeOk && size > 0 && size <= 1024 ? WritePng(size, output)
                                                              : false;
    if (!written) {
        std::fprintf(stderr, "kestrel-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
