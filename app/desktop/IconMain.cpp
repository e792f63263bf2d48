// Writes Kestrel's window icon as a PNG for the desktop entry, so that the
// installed icon and the window's own are the same drawing.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

#include "ButtonArt.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrel-icon SIZE OUTPUT.png\n");
        return 2;
    }
    const int size = QString::fromLocal8Bit(argv[1]).toInt();
    const QPixmap picture = kestrel::KestrelIcon().pixmap(size, size);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "kestrel-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
