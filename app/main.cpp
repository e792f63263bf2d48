// Kestrel's desktop program. It reads no command line: everything starts in Main.
#include <QApplication>

#include "Module1.h"
#include "QtPlatform.h"
#include "Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    kestrel::QtPlatform platform;
    kestrel::Module1 module(platform);
    kestrel::Startup startup(module);
    startup.Main();
    return QApplication::exec();
}
