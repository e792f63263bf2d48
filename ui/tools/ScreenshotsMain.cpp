// kestrel-screenshots OUTPUT_FOLDER
//
// Opens the main window offscreen on a generated sample file, drives it the
// way a user would and saves each shot as a PNG. Every shot is one entry of
// the table in main(); a new shot is a new entry.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "MainWindow.h"
#include "CheckList.h"
#include "DrawnScroller.h"
#include "ImageButton.h"
#include "LimitedField.h"
#include "RecordingPlatform.h"
#include "ToggleButton.h"

using namespace kestrel;

namespace {

// A made-up ROM: a header, some code-like bytes and runs of repeated values.
std::vector<char> SampleRom() {
    std::vector<char> bytes(0x8000);
    std::uint32_t state = 0x2545F491;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>((i % 7 == 0) ? 0x41 : (state >> 24));
    }
    return bytes;
}

// The window as the user sees it, with any open popup menus painted on top.
QImage WindowWithPopups(MainWindow& mainWindow, const std::vector<QMenu*>& popups) {
    QRect area(mainWindow.mapToGlobal(QPoint(0, 0)), mainWindow.size());
    for (QMenu* menu : popups) area |= menu->geometry();
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(mainWindow.mapToGlobal(QPoint(0, 0)) - area.topLeft(), mainWindow.grab());
    for (QMenu* menu : popups) painter.drawPixmap(menu->pos() - area.topLeft(), menu->grab());
    return image;
}

struct Shot {
    const char* fileName;
    std::function<QImage(MainWindow&)> take;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: kestrel-screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));

    QTemporaryDir folder;
    const std::string romPath = folder.filePath(QStringLiteral("SAMPLE.SMC")).toStdString();
    {
        const std::vector<char> rom = SampleRom();
        std::ofstream(romPath, std::ios::binary).write(rom.data(), static_cast<std::streamsize>(rom.size()));
    }

    RecordingPlatform platform;
    Session session(platform);
    const ChosenPath chosen = SplitChosenPath(folder.path().toStdString(), "SAMPLE.SMC");
    session.image.FileStem = chosen.FileStem;
    session.image.FileTail = chosen.FileTail;
    session.SetHexColours();

    MainWindow mainWindow(session);
    mainWindow.loadWorkingImage();
    mainWindow.choosePattern(0);
    mainWindow.chooseHexLineCount(2);  // three lines of hex
    mainWindow.extraValuePositionToggle->setValue(0);
    mainWindow.startField->setText(QStringLiteral("100"));
    mainWindow.endField->setText(QStringLiteral("7000"));
    mainWindow.extraValueField->setText(QStringLiteral("0"));
    mainWindow.findValueField->setText(QStringLiteral("65"));
    mainWindow.replaceValueField->setText(QStringLiteral("66"));
    mainWindow.show();
    mainWindow.activateWindow();
    if (!QTest::qWaitForWindowExposed(&mainWindow)) return 1;

    const std::vector<Shot> shots = {
        {"main-window.png",
         [](MainWindow& window) {
             window.oneByteSearchAction->trigger();  // one-byte mode: search 41, write 42 upwards
             window.corruptAction->trigger();
             window.matchList->setCurrentRow(2);
             emit window.matchList->rowClicked();
             QTest::qWait(50);
             return WindowWithPopups(window, {});
         }},
        {"corrupt-menu.png",
         [](MainWindow& window) {
             const QPoint press = window.corruptMenuButton->rect().center();
             QCursor::setPos(window.corruptMenuButton->mapToGlobal(press));
             QTest::mousePress(window.corruptMenuButton, Qt::LeftButton, {}, press);
             QTest::qWait(50);
             window.runOptionsMenu->popup(
                 window.corruptMenu->geometry().topRight() +
                 QPoint(0, window.corruptMenu->actionGeometry(window.runOptionsAction).top()));
             QTest::qWait(50);
             QImage image = WindowWithPopups(window, {window.corruptMenu, window.runOptionsMenu});
             window.runOptionsMenu->hide();
             window.corruptMenu->hide();
             return image;
         }},
        {"match-list.png",
         [](MainWindow& window) {
             // A page further down, some rows protected by their check
             // boxes, and the last one clicked shown in the hex window.
             window.corruptAction->trigger();
             const QPoint thumb(window.pageScroller->width() / 2, window.pageScroller->height() * 2 / 5);
             QTest::mousePress(window.pageScroller, Qt::LeftButton, {}, thumb);
             QTest::mouseRelease(window.pageScroller, Qt::LeftButton, {}, thumb);
             QWidget* rows = window.matchList->viewport();
             for (int row : {1, 2, 6, 4}) {
                 const QRect r = window.matchList->visualItemRect(window.matchList->item(row));
                 QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(r.left() + r.height() / 2 + 2, r.center().y()));
             }
             QTest::qWait(50);
             return WindowWithPopups(window, {});
         }},
    };

    int failures = 0;
    for (const Shot& shot : shots) {
        const QString path = output.filePath(QString::fromLatin1(shot.fileName));
        if (!shot.take(mainWindow).save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            ++failures;
        }
    }
    // The recording platform ends nothing; leave the sample as it is.
    return failures == 0 ? 0 : 1;
}
