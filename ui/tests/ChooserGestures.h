#pragma once
// What a user does in the chooser, for window tests: wait until the file list
// shows a folder's files, double-click one of them.
#include <QListView>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "FileChooser.h"
#include "FileListModel.h"
#include "TempDir.h"

namespace kestrel::testing {

// The names the list shows, top to bottom.
inline QStringList FilesInListOrder(const FileChooser& chooser) {
    QStringList names;
    for (int row = 0; row < chooser.fileListModel->rowCount(); ++row)
        names << chooser.fileListModel->index(row).data().toString();
    return names;
}

inline QStringList FilesListed(const FileChooser& chooser) {
    QStringList names = FilesInListOrder(chooser);
    names.sort();
    return names;
}

// The list follows changes on disk; true once it shows exactly these names.
inline bool WaitForFiles(const FileChooser& chooser, const QStringList& expected) {
    return QTest::qWaitFor([&] { return FilesListed(chooser) == expected; }, 5000);
}

// The two ways to leave the chooser without choosing a file.
struct ChooserEnding {
    const char* how;
    void (*act)(FileChooser&);
};
inline const ChooserEnding ChooserEndings[] = {
    {"CANCEL", [](FileChooser& c) { QTest::mouseClick(c.cancelButton, Qt::LeftButton); }},
    {"frame", [](FileChooser& c) { c.close(); }},
};

// name: the file's name as the folder holds it.
inline void DoubleClickFile(FileChooser& chooser, const QByteArray& name) {
    const QModelIndex item = chooser.fileListModel->indexOf(name);
    chooser.fileList->scrollTo(item);
    // What the desktop delivers for a double-click: press, release, the
    // double-click in place of the second press, release.
    QWidget* viewport = chooser.fileList->viewport();
    const QPoint at = chooser.fileList->visualRect(item).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

}  // namespace kestrel::testing
