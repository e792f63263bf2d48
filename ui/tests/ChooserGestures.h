#pragma once
// What a user does in the chooser, for window tests: wait until the file list
// shows a folder's files, double-click one of them.
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "CF1.h"
#include "TempDir.h"

namespace kestrel::testing {

inline QStringList FilesListed(const CF1& chooser) {
    QStringList names;
    const QModelIndex root = chooser.File1->rootIndex();
    for (int row = 0; row < chooser.File1Model->rowCount(root); ++row)
        names << chooser.File1Model->fileName(chooser.File1Model->index(row, 0, root));
    names.sort();
    return names;
}

// The list fills in the background; true once it shows exactly these names.
inline bool WaitForFiles(const CF1& chooser, const QStringList& expected) {
    return QTest::qWaitFor([&] { return FilesListed(chooser) == expected; }, 5000);
}

// The two ways to leave the chooser without choosing a file.
struct ChooserEnding {
    const char* how;
    void (*act)(CF1&);
};
inline const ChooserEnding ChooserEndings[] = {
    {"CANCEL", [](CF1& c) { QTest::mouseClick(c.Command1[0], Qt::LeftButton); }},
    {"frame", [](CF1& c) { c.close(); }},
};

inline void DoubleClickFile(CF1& chooser, const QString& name) {
    const QModelIndex item = chooser.File1Model->index(chooser.File1Path() + "/" + name);
    chooser.File1->scrollTo(item);
    // What the desktop delivers for a double-click: press, release, the
    // double-click in place of the second press, release.
    QWidget* viewport = chooser.File1->viewport();
    const QPoint at = chooser.File1->visualRect(item).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

}  // namespace kestrel::testing
