// Kestrel's desktop program. It reads no command line: everything starts in Main.
#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    return 0;
}
