/*
 * Checks the file chooser window: its fixed layout in twips, a folder tree whose chosen folder
 * drives a list of that folder's files, and the ways it ends. A file is opened by double-click,
 * Return or a drop, each handing a directory and a name to the open action and hiding the chooser;
 * CANCEL, Escape or the frame end the session through the recording platform instead. Each test
 * runs in a fresh temporary directory made current, so the chooser starts there with two files and
 * one subfolder, and failures show as messages on that platform.
 */
#include "FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChooserGestures.h"
#include "FileListModel.h"
#include "RecordingPlatform.h"
#include "TempDir.h"
#include "Twips.h"
#include "WorkingImage.h"

namespace kestrel {
namespace {

using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

class FileChooserTest : public ::testing::Test {
protected:
    // Member order matters: the directory is built first and destroyed last, and chooser, declared
    // after platform and session, is destroyed before them.
    TempDir dir;
    testing::CurrentDirectory workIn{dir.path()};
    RecordingPlatform platform;
    Session session{platform};
    std::vector<std::pair<std::string, std::string>> opened;
    // Default open action: records the directory and name it was given.
    FileChooser::OpenAction open = [this](const std::string& directory, const std::string& fileName) {
        opened.emplace_back(directory, fileName);
    };
    std::unique_ptr<FileChooser> chooser;
    QString start;

    void SetUp() override {
        writeBytes(dir.file("GAME.SMC"), {1, 2, 3});
        writeBytes(dir.file("notes.txt"), {4});
        fs::create_directory(dir.file("sub"));
        writeBytes(dir.file("sub/B.BIN"), {5});
        start = QDir::currentPath();
        // The chooser gets a lambda that calls the member open at the moment of each open, so a
        // test that replaces open later, as the failure and non-UTF-8 tests do, still reaches its
        // own version.
        chooser = std::make_unique<FileChooser>(session,
                                                [this](const std::string& d, const std::string& n) { open(d, n); });
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
        // Waits for the list and not only the window, so every test starts with the start folder's
        // files shown.
        ASSERT_TRUE(waitForFiles({"GAME.SMC", "notes.txt"}));
    }

    QStringList filesListed() const { return testing::FilesListed(*chooser); }
    bool waitForFiles(const QStringList& expected) { return testing::WaitForFiles(*chooser, expected); }
    void doubleClickFile(const QByteArray& name) { testing::DoubleClickFile(*chooser, name); }
};

TEST_F(FileChooserTest, WindowAndControlsAsLaidOut) {
    EXPECT_EQ(chooser->windowTitle(), "Open");
    // Sizes and places are given in twips and compared after conversion by Twips and TwipsRect.
    EXPECT_EQ(chooser->size(), QSize(Twips(5775), Twips(4125)));
    EXPECT_EQ(chooser->minimumSize(), chooser->maximumSize());  // fixed
    const Qt::WindowFlags flags = chooser->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);  // no taskbar button
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(chooser->autoFillBackground());
    EXPECT_EQ(chooser->palette().color(QPalette::Window), QColor(50, 60, 100));

    const struct {
        QWidget* control;
        QRect twips;
    } places[] = {
        {chooser->folderTree, QRect(0, 0, 2895, 3690)},
        {chooser->fileList, QRect(2880, 0, 2895, 3690)},
        {chooser->cancelButton, QRect(2280, 3720, 1215, 375)},
        {chooser->openButton, QRect(720, 3480, 1695, 375)},
    };
    // The object name in the failure message tells which control is out of place.
    for (const auto& p : places)
        EXPECT_EQ(p.control->geometry(),
                  TwipsRect(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()))
            << p.control->objectName().toStdString();

    for (QWidget* list : {static_cast<QWidget*>(chooser->folderTree), static_cast<QWidget*>(chooser->fileList)}) {
        EXPECT_EQ(list->palette().color(QPalette::Base), QColor(230, 242, 253));
        EXPECT_EQ(list->palette().color(QPalette::Text), QColor(Qt::black));
    }
    EXPECT_EQ(chooser->fileList->font().family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(chooser->fileList->font().pointSizeF(), 9.75);
    EXPECT_FALSE(chooser->fileList->font().bold());

    const struct {
        QPushButton* button;
        const char* caption;
        bool shownAndEnabled;
    } buttons[] = {{chooser->cancelButton, "CANCEL", true}, {chooser->openButton, "OPEN", false}};
    // OPEN starts hidden and disabled while CANCEL is shown and enabled; both share the button
    // colour and the bold font.
    for (const auto& b : buttons) {
        QPushButton* button = b.button;
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->isVisible(), b.shownAndEnabled) << b.caption;
        EXPECT_EQ(button->isEnabled(), b.shownAndEnabled) << b.caption;
        EXPECT_EQ(button->palette().color(QPalette::Button), QColor(141, 182, 248));
        EXPECT_EQ(button->font().family(), "MS Sans Serif");
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 9.75);
        EXPECT_TRUE(button->font().bold());
    }
}

TEST_F(FileChooserTest, StartsAtTheCurrentDirectoryAndListsOnlyItsFiles) {
    // At start, the folder chosen in the tree and the folder the list reads are both the current
    // directory.
    EXPECT_EQ(chooser->shownFolder(), start);
    EXPECT_EQ(chooser->listedFolder(), start);
    EXPECT_EQ(filesListed(), QStringList({"GAME.SMC", "notes.txt"}));  // not the folder "sub"

    // The tree shows that folder too: opened down to it and scrolled to it,
    // once the background listing has caught up.
    // Rows move as the listing is sorted: the folder's index is asked for
    // afresh each time.
    QTreeView* tree = chooser->folderTree;
    auto at = [&] { return chooser->folderModel->index(start); };
    EXPECT_EQ(tree->currentIndex(), at());
    // Walks up from the start folder through each ancestor, polling each one since expansion
    // happens only as folders load.
    for (QModelIndex parent = at().parent(); parent.isValid(); parent = parent.parent())
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree->isExpanded(parent); })) << parent.data().toString().toStdString();
    // Visible means the row's centre lies inside the viewport, not merely that the row has a
    // rectangle.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QRect row = tree->visualRect(at());
        return row.isValid() && tree->viewport()->rect().contains(row.center());
    }));
}

TEST_F(FileChooserTest, FoldersArrivingAfterTheUserScrolledLeaveTheTreeWhereTheUserPutIt) {
    QTreeView* tree = chooser->folderTree;
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; })) << "the start folder lies below the first page";
    bar->triggerAction(QAbstractSlider::SliderToMinimum);  // as a drag or a wheel turn does
    // A folder made after the user has scrolled must not pull the tree back down to the start
    // folder.
    fs::create_directory(dir.file("later"));
    const QModelIndex later = chooser->folderModel->index(start + "/later");
    // The new folder must be known to the model before the wait, so the check covers a real
    // arrival.
    ASSERT_TRUE(later.isValid());
    // Gives any delayed scroll to the current folder a chance to run; the bar must still be at the
    // top afterwards.
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(chooser->shownFolder(), start);
}

TEST_F(FileChooserTest, FileListFollowsTheTree) {
    // Choosing a folder in the tree re-points the list at once; only the files themselves are
    // waited for.
    chooser->setShownFolder(start + "/sub");
    EXPECT_EQ(chooser->listedFolder(), start + "/sub");
    EXPECT_TRUE(waitForFiles({"B.BIN"}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FileChooserTest, FolderThatCannotBeListedShowsNoFilesAndTheChooserStays) {
    // The folder changes between the tree showing it and the click on it:
    // it is gone, or a file has taken its name. (A folder without read
    // permission fails the same way, but not for root, who runs CI.)
    const struct {
        const char* what;
        void (*change)(const std::string& folder);
    } cases[] = {
        {"gone", [](const std::string& folder) { fs::remove_all(folder); }},
        {"now a file", [](const std::string& folder) {
             fs::remove_all(folder);
             writeBytes(folder, {1, 2});
         }},
    };
    for (const auto& c : cases) {
        // Rebuilt on each pass because the previous pass removed it.
        fs::create_directory(dir.file("sub"));
        writeBytes(dir.file("sub/B.BIN"), {5});
        chooser->setShownFolder(start + "/sub");
        ASSERT_TRUE(waitForFiles({"B.BIN"})) << c.what;
        c.change(dir.file("sub"));
        // Called directly to list the folder again after the change, as a click on it in the tree
        // would.
        chooser->onFolderChanged();
        EXPECT_EQ(chooser->listedFolder(), start + "/sub") << c.what;
        EXPECT_TRUE(filesListed().isEmpty()) << c.what;
        // No message, no end and still visible: an unlistable folder only gives an empty list.
        EXPECT_TRUE(platform.messages.empty()) << c.what;
        EXPECT_FALSE(platform.ended) << c.what;
        EXPECT_TRUE(chooser->isVisible()) << c.what;

        // The chooser goes on working: another folder lists, a file opens.
        fs::remove_all(dir.file("sub"));
        chooser->setShownFolder(start);
        ASSERT_TRUE(waitForFiles({"GAME.SMC", "notes.txt"})) << c.what;
    }
    doubleClickFile("GAME.SMC");
    // Only one open is expected, so neither failed listing set off an open of its own.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, "GAME.SMC");
}

TEST_F(FileChooserTest, BigFolderIsListedWholeAndInNaturalOrderAtOnce) {
    // Shuffled names whose numbers have from one to four digits, in both
    // cases: the list is complete and ordered as soon as the folder change
    // returns, with no events processed in between.
    fs::create_directory(dir.file("big"));
    // 7919 shares no factor with 2000, so i times 7919 modulo 2000, plus one, visits each of 1 to
    // 2000 exactly once: i 1 gives "rom 1920.bin", i 2 gives "ROM 1839.bin".
    const int count = 2000;
    for (int i = count; i >= 1; --i)
        writeBytes(dir.file("big/" + std::string(i % 2 ? "rom " : "ROM ") + std::to_string((i * 7919) % count + 1) +
                            ".bin"),
                   {});
    chooser->setShownFolder(start + "/big");
    const QStringList shown = testing::FilesInListOrder(*chooser);
    ASSERT_EQ(shown.size(), count);
    // mid(4) drops the four-character "rom " or "ROM " prefix, so row n-1 must hold number n:
    // natural order puts 2 before 10 and ignores the prefix's case.
    for (int n = 1; n <= count; ++n)
        EXPECT_EQ(shown[n - 1].mid(4), QString::number(n) + ".bin") << "row " << n - 1;
}

TEST_F(FileChooserTest, ListFollowsFilesComingAndGoingAndKeepsTheChosenOne) {
    // Chosen before the files change, so the test can check that the choice survives rows inserted
    // above it and removed above it.
    chooser->fileList->setCurrentIndex(chooser->fileListModel->indexOf("notes.txt"));
    writeBytes(dir.file("ALPHA.BIN"), {1});
    ASSERT_TRUE(waitForFiles({"ALPHA.BIN", "GAME.SMC", "notes.txt"}));
    fs::remove(dir.file("GAME.SMC"));
    ASSERT_TRUE(waitForFiles({"ALPHA.BIN", "notes.txt"}));
    EXPECT_EQ(testing::FilesInListOrder(*chooser), QStringList({"ALPHA.BIN", "notes.txt"}));
    // The choice follows the file by name, though its row moved down and then back up.
    EXPECT_EQ(chooser->chosenFileName(), "notes.txt");
    EXPECT_TRUE(chooser->fileList->selectionModel()->isSelected(chooser->fileList->currentIndex()));
    doubleClickFile("notes.txt");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, "notes.txt");
}

TEST_F(FileChooserTest, NameThatIsNotUtf8IsListedAndOpensTheRealFile) {
    // Made as any program may make it, byte for byte.
    const std::string rawName = "ROM\xff.SMC";
    const int fd = ::open(dir.file(rawName).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    const unsigned char content[] = {9, 8, 7, 6};
    ASSERT_EQ(::write(fd, content, sizeof content), static_cast<ssize_t>(sizeof content));
    ::close(fd);
    // The list shows a lossy UTF-8 reading of the name, but the name handed to open must be the
    // original bytes.
    ASSERT_TRUE(waitForFiles({"GAME.SMC", QString::fromUtf8("ROM\xef\xbf\xbd.SMC"), "notes.txt"}));

    // The start-up's own steps after OPEN: the working file's name, then the load.
    WorkingImage image;
    open = [&](const std::string& directory, const std::string& fileName) {
        opened.emplace_back(directory, fileName);
        const ChosenPath chosen = SplitChosenPath(directory, fileName);
        image.FileStem = chosen.FileStem;
        image.FileTail = chosen.FileTail;
        // Loading reads the file by the joined stem and tail, so the four bytes only match if the
        // raw name survived the whole way.
        image.LoadBaseImage();
    };
    doubleClickFile(QByteArray::fromStdString(rawName));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, start.toStdString());
    EXPECT_EQ(opened[0].second, rawName);
    EXPECT_EQ(image.FileStem + image.FileTail, start.toStdString() + "/" + rawName);
    EXPECT_EQ(image.RomImage.bytes(), std::vector<std::uint8_t>(std::begin(content), std::end(content)));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FileChooserTest, DoubleClickOnAFileOpensItAndClosesTheChooser) {
    doubleClickFile("GAME.SMC");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, start.toStdString());
    EXPECT_EQ(opened[0].second, "GAME.SMC");
    // A choice hides the chooser without ending the session; ending is left to cancelling and to
    // failures.
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_FALSE(platform.ended);  // closing after a choice is not the end
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FileChooserTest, FailureWhileOpeningIsTheButtonHandlersAndKeepsTheChooser) {
    // The open action's Failure is caught and reported under the handler name the message shows,
    // ends the session, and leaves the chooser shown.
    open = [](const std::string&, const std::string&) { throw Failure(Failure::FileError, "Is a directory"); };
    doubleClickFile("notes.txt");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "A \"Is a directory\" error has occured in \"Command1_Click\".\r\n\r\n"
              "Kestrel has repaired your file successfully.");
    EXPECT_TRUE(platform.ended);
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(FileChooserTest, CancelOrClosingByTheFrameEndsWithoutOpeningOrWritingAnything) {
    // A snapshot of every file below the directory shows that no ending wrote anything.
    const auto before = testing::FilesBelow(dir.path());
    for (const auto& way : testing::ChooserEndings) {
        // Each ending gets its own platform, session and chooser, so one way's end cannot mask
        // another's.
        RecordingPlatform ownPlatform;
        Session ownSession{ownPlatform};
        FileChooser ownChooser(ownSession, open);
        ownChooser.show();
        way.act(ownChooser);
        EXPECT_TRUE(ownPlatform.ended) << way.how;
        // Exit code 0 marks these as ordinary ends.
        EXPECT_EQ(ownPlatform.exitCode, 0) << way.how;
        EXPECT_TRUE(ownPlatform.messages.empty()) << way.how;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(testing::FilesBelow(dir.path()), before);
}

// ---- the keyboard ----

TEST_F(FileChooserTest, TabGoesRoundTheTreeTheListAndCancel) {
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser.get()));
    chooser->folderTree->setFocus(Qt::OtherFocusReason);
    // OPEN is hidden at start, so the cycle has three stops and wraps from CANCEL back to the
    // tree.
    const QWidget* forward[] = {chooser->fileList, chooser->cancelButton, chooser->folderTree};
    for (const QWidget* next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    const QWidget* backward[] = {chooser->cancelButton, chooser->fileList, chooser->folderTree};
    for (const QWidget* next : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Moving the focus alone neither opens nor ends anything.
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(platform.ended);
}

TEST_F(FileChooserTest, ReturnOnTheChosenFileOpensItAsADoubleClickDoes) {
    chooser->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chooser.get()));
    // Tabbing into the list chooses its first file; arrows choose another.
    chooser->folderTree->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(chooser->folderTree, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), chooser->fileList);
    EXPECT_EQ(chooser->chosenFileName(), "GAME.SMC");
    QTest::keyClick(chooser->fileList, Qt::Key_Down);
    EXPECT_EQ(chooser->chosenFileName(), "notes.txt");
    QTest::keyClick(chooser->fileList, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    // Return hands over the same directory and name a double-click would.
    EXPECT_EQ(opened[0], std::make_pair(start.toStdString(), std::string("notes.txt")));
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_FALSE(platform.ended);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FileChooserTest, ReturnWithNoFileChosenOpensNothing) {
    chooser->fileList->setFocus(Qt::MouseFocusReason);
    // Focus with no file chosen: both Return keys, the main one and the keypad one, must do
    // nothing.
    chooser->fileList->selectionModel()->clear();
    QTest::keyClick(chooser->fileList, Qt::Key_Return);
    QTest::keyClick(chooser->fileList, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(FileChooserTest, FailureOpeningByReturnIsTheButtonHandlers) {
    open = [](const std::string&, const std::string&) { throw Failure(Failure::FileError, "Is a directory"); };
    chooser->fileList->setCurrentIndex(chooser->fileListModel->indexOf("GAME.SMC"));
    // Return reaches the same handler as OPEN, so its failure is reported under the same handler
    // name.
    QTest::keyClick(chooser->fileList, Qt::Key_Return);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "A \"Is a directory\" error has occured in \"Command1_Click\".\r\n\r\n"
              "Kestrel has repaired your file successfully.");
    EXPECT_TRUE(platform.ended);
}

TEST_F(FileChooserTest, ReturnOnAFolderEntersIt) {
    // inner gives sub a child folder, so Return has something to expand and Down somewhere to go.
    fs::create_directory(dir.file("sub/inner"));
    chooser->setShownFolder(start + "/sub");
    const QModelIndex sub = chooser->folderModel->index(start + "/sub");
    // setShownFolder chooses sub but leaves it collapsed; Return both expands it and lists its
    // files.
    ASSERT_FALSE(chooser->folderTree->isExpanded(sub));
    QTest::keyClick(chooser->folderTree, Qt::Key_Return);
    EXPECT_TRUE(chooser->folderTree->isExpanded(sub));
    EXPECT_EQ(chooser->listedFolder(), start + "/sub");
    EXPECT_EQ(filesListed(), QStringList({"B.BIN"}));
    // Its folders are there to go on with.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chooser->folderModel->rowCount(sub) == 1; }));
    // Down in the tree moves to the first child, and the list follows it.
    QTest::keyClick(chooser->folderTree, Qt::Key_Down);
    EXPECT_EQ(chooser->shownFolder(), start + "/sub/inner");
    EXPECT_EQ(chooser->listedFolder(), start + "/sub/inner");
    EXPECT_TRUE(opened.empty());
}

TEST_F(FileChooserTest, EscapeAndReturnOnCancelEndAsCancelDoes) {
    const auto before = testing::FilesBelow(dir.path());
    const struct {
        const char* how;
        // Captureless lambdas convert to these function pointers, so each row can pick the widget
        // on its own chooser.
        QWidget* (*focus)(FileChooser&);
        Qt::Key key;
    } ways[] = {
        {"Escape in the tree", [](FileChooser& c) -> QWidget* { return c.folderTree; }, Qt::Key_Escape},
        {"Escape in the list", [](FileChooser& c) -> QWidget* { return c.fileList; }, Qt::Key_Escape},
        {"Escape on CANCEL", [](FileChooser& c) -> QWidget* { return c.cancelButton; }, Qt::Key_Escape},
        {"Escape on the window", [](FileChooser& c) -> QWidget* { return &c; }, Qt::Key_Escape},
        {"Return on CANCEL", [](FileChooser& c) -> QWidget* { return c.cancelButton; }, Qt::Key_Return},
    };
    for (const auto& way : ways) {
        RecordingPlatform ownPlatform;
        Session ownSession{ownPlatform};
        FileChooser ownChooser(ownSession, open);
        ownChooser.show();
        QTest::keyClick(way.focus(ownChooser), way.key);
        EXPECT_TRUE(ownPlatform.ended) << way.how;
        EXPECT_EQ(ownPlatform.exitCode, 0) << way.how;
        EXPECT_TRUE(ownPlatform.messages.empty()) << way.how;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(testing::FilesBelow(dir.path()), before);
}

TEST_F(FileChooserTest, CtrlHShowsHiddenFilesAndFolders) {
    writeBytes(dir.file(".hidden.bin"), {7});
    fs::create_directory(dir.file(".hidden folder"));
    const QModelIndex here = chooser->folderModel->index(start);
    auto foldersInTree = [&] { return chooser->folderModel->rowCount(here); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return foldersInTree() == 1; }));  // "sub"
    EXPECT_EQ(filesListed(), QStringList({"GAME.SMC", "notes.txt"}));

    // Ctrl+H on the list switches hidden entries on for both views: the file appears at once and
    // sorts first, while the tree's extra folder is waited for.
    QTest::keyClick(chooser->fileList, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(filesListed(), QStringList({".hidden.bin", "GAME.SMC", "notes.txt"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return foldersInTree() == 2; }));
    doubleClickFile(".hidden.bin");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, ".hidden.bin");
}

TEST_F(FileChooserTest, CtrlHAgainHidesThem) {
    writeBytes(dir.file(".hidden.bin"), {7});
    // Both views take the key, and each press flips the setting, so two presses in the same view
    // return to hiding.
    for (QWidget* at : {static_cast<QWidget*>(chooser->folderTree), static_cast<QWidget*>(chooser->fileList)}) {
        QTest::keyClick(at, Qt::Key_H, Qt::ControlModifier);
        EXPECT_TRUE(waitForFiles({".hidden.bin", "GAME.SMC", "notes.txt"})) << at->objectName().toStdString();
        QTest::keyClick(at, Qt::Key_H, Qt::ControlModifier);
        EXPECT_TRUE(waitForFiles({"GAME.SMC", "notes.txt"})) << at->objectName().toStdString();
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(platform.ended);
}

// ---- dropping a file ----

// A drop onto the chooser, as the desktop delivers it: the drag enters,
// moves, and is dropped. True when the chooser took the drag.
bool DropOnto(FileChooser& chooser, const QList<QUrl>& urls) {
    // The mime data outlives both events, which only point at it.
    QMimeData data;
    data.setUrls(urls);
    // The centre of the list in chooser coordinates, since the events are sent to the chooser
    // itself.
    const QPoint at = chooser.fileList->geometry().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&chooser, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&chooser, &drop);
    // Whether the enter is accepted is how the chooser takes or refuses the drag; the drop's own
    // result is not what is returned.
    return enter.isAccepted();
}

TEST_F(FileChooserTest, DroppingOneFileOpensItAsADoubleClickDoes) {
    // From the folder the list shows and from elsewhere, and a name that is
    // not valid UTF-8 (its bytes travel percent-encoded).
    fs::create_directory(dir.file("else"));
    writeBytes(dir.file("else/OTHER.BIN"), {1});
    writeBytes(dir.file("else/RAW\xfe.BIN"), {2});
    const struct {
        QUrl url;
        std::string directory;
        std::string fileName;
    } cases[] = {
        {QUrl::fromLocalFile(start + "/GAME.SMC"), start.toStdString(), "GAME.SMC"},
        {QUrl::fromLocalFile(start + "/else/OTHER.BIN"), start.toStdString() + "/else", "OTHER.BIN"},
        {QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(start, "/") + "/else/RAW%FE.BIN"),
         start.toStdString() + "/else", "RAW\xfe.BIN"},
    };
    // Each case gets its own chooser because a successful drop hides it.
    for (const auto& c : cases) {
        RecordingPlatform ownPlatform;
        Session ownSession{ownPlatform};
        FileChooser ownChooser(ownSession, open);
        ownChooser.show();
        opened.clear();
        EXPECT_TRUE(DropOnto(ownChooser, {c.url})) << c.fileName;
        // Not inside the drop: the desktop's drag is still finishing then,
        // and the chooser must not close under it.
        EXPECT_TRUE(opened.empty()) << c.fileName;
        EXPECT_TRUE(ownChooser.isVisible()) << c.fileName;
        // The open runs later from the event loop, so the test waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); })) << c.fileName;
        ASSERT_EQ(opened.size(), 1u) << c.fileName;
        EXPECT_EQ(opened[0], std::make_pair(c.directory, c.fileName));
        EXPECT_FALSE(ownChooser.isVisible()) << c.fileName;
        EXPECT_FALSE(ownPlatform.ended) << c.fileName;
        EXPECT_TRUE(ownPlatform.messages.empty()) << c.fileName;
    }
}

TEST_F(FileChooserTest, DropOfAnythingButOneFileIsRefusedAndOpensNothing) {
    // A FIFO and a link to a missing file are names that exist but are not regular files to open.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.file("missing"), dir.file("broken"));
    const auto local = [&](const char* name) { return QUrl::fromLocalFile(start + "/" + name); };
    const struct {
        const char* what;
        QList<QUrl> urls;
    } cases[] = {
        {"two files", {local("GAME.SMC"), local("notes.txt")}},
        {"a folder", {local("sub")}},
        {"a missing file", {local("gone.bin")}},
        {"a broken link", {local("broken")}},
        {"a FIFO", {local("fifo")}},
        {"a web address", {QUrl("https://example.com/GAME.SMC")}},
        {"a file on another host", {QUrl("file://elsewhere" + start + "/GAME.SMC")}},
        {"a NUL in the name", {QUrl::fromEncoded("file://" + QUrl::toPercentEncoding(start, "/") + "/GAME.SMC%00x")}},
        {"no address at all", {}},
    };
    for (const auto& c : cases) {
        // Every refusal must show in the enter event and leave the shared chooser untouched, so
        // the cases can run one after another on it.
        EXPECT_FALSE(DropOnto(*chooser, c.urls)) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what;
        EXPECT_TRUE(chooser->isVisible()) << c.what;
        EXPECT_FALSE(platform.ended) << c.what;
        EXPECT_TRUE(platform.messages.empty()) << c.what;
    }
}

}  // namespace
}  // namespace kestrel
