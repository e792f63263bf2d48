/*
 * Drives the CF1 open chooser in a temporary folder made the current directory. The tests cover
 * its layout in twips and colours, the folder tree and file list staying in step, opening by
 * double-click, and each way it ends. A RecordingPlatform catches the messages the chooser would
 * show and the end it would cause, so failure texts and exits can be checked without real dialogs.
 * Listing happens in the background, so tests wait for rows to appear instead of reading them at
 * once.
 */
#include "CF1.h"

#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "ChooserGestures.h"
#include "RecordingPlatform.h"
#include "TempDir.h"
#include "Twips.h"

namespace kestrel {
namespace {

using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

class CF1Test : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir, so the folder already exists when it becomes the current directory.
    testing::CurrentDirectory workIn{dir.path()};
    RecordingPlatform platform;
    Module1 module{platform};
    std::vector<std::pair<std::string, std::string>> opened;
    // A member the chooser's callback calls through, so a test can replace it after the chooser is
    // built, as the failure test does.
    CF1::OpenAction open = [this](const std::string& directory, const std::string& fileName) {
        opened.emplace_back(directory, fileName);
    };
    std::unique_ptr<CF1> chooser;
    QString start;

    void SetUp() override {
        writeBytes(dir.file("GAME.SMC"), {1, 2, 3});
        writeBytes(dir.file("notes.txt"), {4});
        fs::create_directory(dir.file("sub"));
        writeBytes(dir.file("sub/B.BIN"), {5});
        start = QDir::currentPath();
        // The lambda reads open at each call instead of holding its own, which is what lets a
        // later assignment take effect.
        chooser = std::make_unique<CF1>(module, [this](const std::string& d, const std::string& n) { open(d, n); });
        chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
        // The file list fills in the background; tests begin only once both files show.
        ASSERT_TRUE(waitForFiles({"GAME.SMC", "notes.txt"}));
    }

    QStringList filesListed() const { return testing::FilesListed(*chooser); }
    bool waitForFiles(const QStringList& expected) { return testing::WaitForFiles(*chooser, expected); }
    void doubleClickFile(const QByteArray& name) { testing::DoubleClickFile(*chooser, name); }
};

TEST_F(CF1Test, WindowAndControlsAsLaidOut) {
    EXPECT_EQ(chooser->windowTitle(), "Open");
    EXPECT_EQ(chooser->size(), QSize(Twips(5775), Twips(4125)));
    // Equal minimum and maximum sizes mean the window cannot be resized.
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
        {chooser->Dir1, QRect(0, 0, 2895, 3690)},
        {chooser->File1, QRect(2880, 0, 2895, 3690)},
        {chooser->Command1[0], QRect(2280, 3720, 1215, 375)},
        {chooser->Command1[1], QRect(720, 3480, 1695, 375)},
    };
    // Expected places are written in twips and turned into pixels by TwipsRect, just as the sizes
    // above use Twips.
    for (const auto& p : places)
        EXPECT_EQ(p.control->geometry(),
                  TwipsRect(p.twips.x(), p.twips.y(), p.twips.width(), p.twips.height()))
            << p.control->objectName().toStdString();

    for (QWidget* list : {static_cast<QWidget*>(chooser->Dir1), static_cast<QWidget*>(chooser->File1)}) {
        EXPECT_EQ(list->palette().color(QPalette::Base), QColor(230, 242, 253));
        EXPECT_EQ(list->palette().color(QPalette::Text), QColor(Qt::black));
    }
    EXPECT_EQ(chooser->File1->font().family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(chooser->File1->font().pointSizeF(), 9.75);
    EXPECT_FALSE(chooser->File1->font().bold());

    const struct {
        int index;
        const char* caption;
        bool shownAndEnabled;
    } buttons[] = {{0, "CANCEL", true}, {1, "OPEN", false}};
    for (const auto& b : buttons) {
        QPushButton* button = chooser->Command1[static_cast<std::size_t>(b.index)];
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->isVisible(), b.shownAndEnabled) << b.caption;
        EXPECT_EQ(button->isEnabled(), b.shownAndEnabled) << b.caption;
        EXPECT_EQ(button->palette().color(QPalette::Button), QColor(141, 182, 248));
        EXPECT_EQ(button->font().family(), "MS Sans Serif");
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 9.75);
        EXPECT_TRUE(button->font().bold());
    }
}

TEST_F(CF1Test, StartsAtTheCurrentDirectoryAndListsOnlyItsFiles) {
    EXPECT_EQ(chooser->Dir1Path(), start);
    EXPECT_EQ(chooser->File1Path(), start);
    EXPECT_EQ(filesListed(), QStringList({"GAME.SMC", "notes.txt"}));  // not the folder "sub"

    // The tree shows that folder too: opened down to it and scrolled to it,
    // once the background listing has caught up.
    // Rows move as the listing is sorted: the folder's index is asked for
    // afresh each time.
    QTreeView* tree = chooser->Dir1;
    auto at = [&] { return chooser->Dir1Model->index(start); };
    EXPECT_EQ(tree->currentIndex(), at());
    // Each ancestor of the start folder is waited for in turn, because expansion follows the
    // background listing.
    for (QModelIndex parent = at().parent(); parent.isValid(); parent = parent.parent())
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree->isExpanded(parent); })) << parent.data().toString().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QRect row = tree->visualRect(at());
        return row.isValid() && tree->viewport()->rect().contains(row.center());
    }));
}

TEST_F(CF1Test, FoldersArrivingAfterTheUserScrolledLeaveTheTreeWhereTheUserPutIt) {
    QTreeView* tree = chooser->Dir1;
    QScrollBar* bar = tree->verticalScrollBar();
    // The start folder must lie below the first page, so that the automatic scroll to it moves the
    // bar off zero.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; })) << "the start folder lies below the first page";
    bar->triggerAction(QAbstractSlider::SliderToMinimum);  // as a drag or a wheel turn does
    // A folder created now reaches the tree through the background listing, after the user has
    // scrolled.
    fs::create_directory(dir.file("later"));
    const QModelIndex later = chooser->Dir1Model->index(start + "/later");
    ASSERT_TRUE(later.isValid());
    // Gives the listing time to add the new folder before the bar is checked for still being at
    // the top.
    QTest::qWait(200);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(chooser->Dir1Path(), start);
}

TEST_F(CF1Test, FileListFollowsTheTree) {
    chooser->setDir1Path(start + "/sub");
    EXPECT_EQ(chooser->File1Path(), start + "/sub");
    EXPECT_TRUE(waitForFiles({"B.BIN"}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(CF1Test, DirectoryThatCannotBeListedFailsDir1Change) {
    chooser->setDir1Path(start + "/sub");
    fs::remove_all(dir.file("sub"));
    // Called directly once its folder is gone. The failure goes through the trap, which shows the
    // error with the handler's name and ends the program.
    chooser->Dir1_Change();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "A \"No such file or directory\" error has occured in \"Dir1_Change\".\r\n\r\n"
              "Kestrel has repaired your file successfully.");
    EXPECT_TRUE(platform.ended);
}

TEST_F(CF1Test, DoubleClickOnAFileOpensItAndClosesTheChooser) {
    doubleClickFile("GAME.SMC");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, start.toStdString());
    EXPECT_EQ(opened[0].second, "GAME.SMC");
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_FALSE(platform.ended);  // closing after a choice is not the end
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(CF1Test, FailureWhileOpeningIsTheButtonHandlersAndKeepsTheChooser) {
    // The double-click below reaches the open callback through Command1_Click, so the message
    // names that handler. The chooser stays shown because it never closed.
    open = [](const std::string&, const std::string&) { throw Failure(Failure::FileError, "Is a directory"); };
    doubleClickFile("notes.txt");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "A \"Is a directory\" error has occured in \"Command1_Click\".\r\n\r\n"
              "Kestrel has repaired your file successfully.");
    EXPECT_TRUE(platform.ended);
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(CF1Test, CancelOrClosingByTheFrameEndsWithoutOpeningOrWritingAnything) {
    const auto before = testing::FilesBelow(dir.path());
    // Each way of ending gets its own platform, module and chooser, so one ending's recorded state
    // cannot count for the next.
    for (const auto& way : testing::ChooserEndings) {
        RecordingPlatform ownPlatform;
        Module1 ownModule{ownPlatform};
        CF1 ownChooser(ownModule, open);
        ownChooser.show();
        way.act(ownChooser);
        EXPECT_TRUE(ownPlatform.ended) << way.how;
        // An exit code of 0 with no message marks a plain ending, not a trapped failure, which
        // ends with a message.
        EXPECT_EQ(ownPlatform.exitCode, 0) << way.how;
        EXPECT_TRUE(ownPlatform.messages.empty()) << way.how;
    }
    EXPECT_TRUE(opened.empty());
    // Comparing the folder's listing before and after shows that no ending created or removed a
    // file.
    EXPECT_EQ(testing::FilesBelow(dir.path()), before);
}

}  // namespace
}  // namespace kestrel
