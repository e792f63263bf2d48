// The main window and the chooser under the desktop's light, dark and
// high-contrast palettes: each looks the same under all of them, every text
// the main window paints reads on the background it paints it on (WCAG
// contrast of 4.5 or more), and the chooser's tree arrows stand out from its
// light lists.
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <filesystem>

#include "FileChooser.h"
#include "CheckList.h"
#include "ChooserGestures.h"
#include "Contrast.h"
#include "ControlColours.h"
#include "DrawnScroller.h"
#include "MainWindowFixture.h"
#include "LimitedField.h"
#include "ListingRun.h"
#include "RichTextBox.h"
#include "ToggleButton.h"

namespace kestrel::testing {
namespace {

QPalette PaletteOf(const QColor& window, const QColor& text, const QColor& base, const QColor& highlight,
                   const QColor& highlightedText) {
    QPalette p(window);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, base);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Highlight, highlight);
        p.setColor(group, QPalette::HighlightedText, highlightedText);
        p.setColor(group, QPalette::Light, window.lighter(150));
        p.setColor(group, QPalette::Dark, window.darker(150));
        p.setColor(group, QPalette::Mid, window.darker(120));
        p.setColor(group, QPalette::Shadow, Qt::black);
    }
    return p;
}

QPalette DarkPalette() {
    return PaletteOf(QColor(45, 45, 45), Qt::white, QColor(30, 30, 30), QColor(42, 130, 218), Qt::white);
}
QPalette HighContrastPalette() { return PaletteOf(Qt::black, Qt::yellow, Qt::black, Qt::cyan, Qt::black); }

// The application's palette for one test, put back afterwards.
class ApplicationPalette {
public:
    explicit ApplicationPalette(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ApplicationPalette() { QApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

class ThemesTest : public MainWindowFixture {
protected:
    void SetUp() override {
        // A steady cursor: what is painted must not depend on the moment.
        flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }
    void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(flashTime_); }

    // The window with something in every text control: a listed run, a
    // row shown in the hex window, values and captions.
    void openFilledWindow() {
        openWindow(imageWithMatches(64, 16, 5));
        listingRun(*mainWindow, "0", "3F");
        setOption(mainWindow->oneByteSearchAction, false);  // two-byte mode: every field in the active look
        mainWindow->chooseHexLineCount(1);
        mainWindow->matchList->setCurrentRow(1);
        emit mainWindow->matchList->rowClicked();
        mainWindow->extraValueField->setText("4660");
        mainWindow->matchList->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    struct Painted {
        int textPixels = 0;
        double contrast = 0;  // the strongest contrast of a text pixel with what lies behind it
    };
    // What the control paints with its text against what it paints without,
    // as it shows in its window (a transparent label on its frame): the
    // pixels that differ are the text's.
    static Painted paintedText(QWidget* control, const std::function<void(bool withText)>& show,
                               QRect region = QRect()) {
        QWidget* window = control->window();
        const QRect shown(control->mapTo(window, QPoint(0, 0)), control->size());
        const auto grab = [&] { return window == control ? control->grab().toImage() : window->grab(shown).toImage(); };
        show(false);
        const QImage bare = grab();
        show(true);
        const QImage written = grab();
        if (region.isNull()) region = QRect(QPoint(0, 0), control->size());
        const qreal ratio = written.devicePixelRatio();
        Painted painted;
        for (int y = int(region.top() * ratio); y <= int(region.bottom() * ratio) && y < written.height(); ++y) {
            for (int x = int(region.left() * ratio); x <= int(region.right() * ratio) && x < written.width(); ++x) {
                const QRgb ink = written.pixel(x, y);
                const QRgb back = bare.pixel(x, y);
                if (ink == back) continue;
                ++painted.textPixels;
                painted.contrast = std::max(painted.contrast, ContrastRatio(ink & 0xFFFFFF, back & 0xFFFFFF));
            }
        }
        return painted;
    }

    struct TextControl {
        std::string name;
        QWidget* control;
        std::function<void(bool)> show;
        QRect region;
    };
    static std::function<void(bool)> fieldText(LimitedField* field, const QString& text) {
        return [field, text](bool with) { field->setText(with ? text : QString()); };
    }
    static std::function<void(bool)> labelText(QLabel* label) {
        const QString text = label->text();
        return [label, text](bool with) { label->setText(with ? text : QString()); };
    }

    // The text controls of the window as it stands; in the inactive look only
    // those whose text colour is not given (the captions then take the
    // described dim red, and the reversed-hex labels vanish on purpose).
    std::vector<TextControl> textControls(bool inactiveLook) {
        MainWindow& f = *mainWindow;
        std::vector<TextControl> controls = {
            {"startField", f.startField, fieldText(f.startField, "ABC123"), {}},
            {"endField", f.endField, fieldText(f.endField, "DEF456"), {}},
            {"extraValueField", f.extraValueField, fieldText(f.extraValueField, "4660"), {}},
            {"findValueField", f.findValueField, fieldText(f.findValueField, "65"), {}},
            {"replaceValueField", f.replaceValueField, fieldText(f.replaceValueField, "66"), {}},
        };
        if (inactiveLook) return controls;
        for (QLabel* label : {f.startCaption, f.endCaption, f.findCaption, f.replaceCaption, f.extraValueBytes, f.findValueBytes, f.replaceValueBytes})
            controls.push_back({"label " + label->text().toStdString(), label, labelText(label), {}});
        controls.push_back({"extraValuePositionToggle", f.extraValuePositionToggle, [&f](bool with) { f.extraValuePositionToggle->setText(with ? "extra>>" : ""); }, {}});

        // The list's rows, the check boxes left out: unchecked and not current.
        CheckList* list = f.matchList;
        list->setCurrentRow(-1);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(list->item(0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        const int rows = list->rowCount();
        QRect rowText(QPoint(box.right() + 2, 0), QPoint(list->width() - 1, option.rect.height() * rows));
        rowText.translate(list->viewport()->mapTo(list, QPoint(0, 0)));
        controls.push_back({"matchList", list,
                            [this, rows](bool with) {
                                if (with)
                                    emit mainWindow->pageScroller->moved(1, 0);
                                else
                                    mainWindow->matchList->removeAllRows();
                                ASSERT_EQ(mainWindow->matchList->rowCount(), with ? rows : 0);
                            },
                            rowText});

        // A selected row: its text on the selection colour. Blanks of the
        // same number keep the row and its highlight as they are.
        const QString selectedText = list->item(1)->text();
        QRect selectedRow = list->visualItemRect(list->item(1));
        selectedRow.setLeft(box.right() + 2);
        selectedRow.translate(list->viewport()->mapTo(list, QPoint(0, 0)));
        controls.push_back({"matchList selected row", list,
                            [list, selectedText](bool with) {
                                list->setCurrentRow(1);
                                list->item(1)->setText(with ? selectedText : QString(selectedText.size(), QChar(' ')));
                            },
                            selectedRow});

        const auto hexText = f.hexView->formattedContent();
        controls.push_back({"hexView", f.hexView,
                            [&f, hexText](bool with) {
                                if (with)
                                    f.hexView->setFormattedContent(hexText);
                                else
                                    f.hexView->clear();
                            },
                            {}});
        return controls;
    }

    void expectEveryTextReads(bool inactiveLook) {
        for (const TextControl& text : textControls(inactiveLook)) {
            SCOPED_TRACE(text.name);
            const Painted painted = paintedText(text.control, text.show, text.region);
            EXPECT_GT(painted.textPixels, 0) << "no text painted";
            EXPECT_GE(painted.contrast, kReadableContrast);
        }
    }

    int flashTime_ = 0;
};

TEST_F(ThemesTest, EveryTextReadsOnItsBackgroundUnderEachPalette) {
    const std::pair<const char*, QPalette> palettes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", DarkPalette()},
        {"high contrast", HighContrastPalette()},
    };
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        ApplicationPalette applied(palette);
        openFilledWindow();
        expectEveryTextReads(false);
        // The fields of the inactive look take the window's dark background.
        mainWindow->choosePattern(1);
        expectEveryTextReads(true);
    }
}

TEST_F(ThemesTest, TheWindowLooksTheSameUnderEachPaletteFromTheStartAndAfterAChange) {
    const std::pair<const char*, QPalette> themes[] = {{"dark", DarkPalette()},
                                                       {"high contrast", HighContrastPalette()}};
    QImage light;
    {
        ApplicationPalette applied(QApplication::style()->standardPalette());
        openFilledWindow();
        light = mainWindow->grab().toImage();
    }
    for (const auto& [name, palette] : themes) {
        ApplicationPalette applied(palette);
        openFilledWindow();
        EXPECT_TRUE(mainWindow->grab().toImage() == light) << "opened under the " << name << " palette";
    }
    // A theme changed while the window is open changes nothing either.
    ApplicationPalette applied(QApplication::style()->standardPalette());
    openFilledWindow();
    ASSERT_TRUE(mainWindow->grab().toImage() == light);
    for (const auto& [name, palette] : themes) {
        ApplicationPalette changed(palette);
        QApplication::processEvents();
        EXPECT_TRUE(mainWindow->grab().toImage() == light) << "changed to the " << name << " palette";
    }
}

TEST_F(ThemesTest, WithoutTheFixedColoursTheDarkThemesTextWouldNotRead) {
    // The measure itself: the theme's white text on a light-blue field.
    ApplicationPalette applied(DarkPalette());
    LimitedField field;
    field.resize(60, 24);
    SetBackColour(&field, RGB(184, 206, 254));
    const Painted painted = paintedText(&field, fieldText(&field, "123"));
    EXPECT_GT(painted.textPixels, 0);
    EXPECT_LT(painted.contrast, kReadableContrast);
}

// ---- the chooser ----

class ChooserThemesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A few folders below the start, so that the tree shows arrows.
        for (const char* folder : {"a", "a/inner", "b", "c"}) std::filesystem::create_directory(dir.file(folder));
        writeBytes(dir.file("GAME.SMC"), {1, 2, 3});
    }

    // The chooser, shown, once its file list and the tree's start folder
    // have arrived.
    std::unique_ptr<FileChooser> openChooser() {
        auto chooser = std::make_unique<FileChooser>(session, [](const std::string&, const std::string&) {});
        chooser->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chooser.get()));
        EXPECT_TRUE(WaitForFiles(*chooser, {"GAME.SMC"}));
        const QModelIndex start = chooser->folderModel->index(QDir::currentPath());
        EXPECT_TRUE(QTest::qWaitFor([&] { return chooser->folderModel->rowCount(start) == 3; }));
        // The tree shows only the test's own folders: the folders around it
        // (the system's temporary folder) come and go with other processes,
        // and each would change the picture without any theme involved.
        chooser->folderTree->setRootIndex(start);
        QTest::qWait(100);  // the tree lays the arrived rows out
        return chooser;
    }

    // The chooser's picture once two grabs a moment apart agree: the file
    // system model goes on filling in folder details in the background, and
    // on a busy machine a row may still change after the wait above.
    static QImage settledPicture(QWidget& widget) {
        QImage last = widget.grab().toImage();
        for (int tries = 0; tries < 40; ++tries) {
            QTest::qWait(50);
            QImage now = widget.grab().toImage();
            if (now == last) return now;
            last = std::move(now);
        }
        return last;
    }

    // The strongest contrast of the tree's arrows with the list's background,
    // over every visible folder that has an arrow; 0 when none shows one.
    static double arrowContrast(QTreeView& tree) {
        const QImage shown = tree.viewport()->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const Rgb back = FromQColor(tree.palette().color(QPalette::Base));
        double strongest = 0;
        for (QModelIndex row = tree.indexAt(QPoint(1, 1)); row.isValid(); row = tree.indexBelow(row)) {
            const QRect text = tree.visualRect(row);
            if (text.top() >= tree.viewport()->height()) break;
            // The current row is painted in the selection's colour, arrow and all.
            if (row == tree.currentIndex() || !tree.model()->hasChildren(row)) continue;
            const QRect arrow(text.left() - tree.indentation(), text.top(), tree.indentation(), text.height());
            for (int y = int(arrow.top() * ratio); y <= int(arrow.bottom() * ratio) && y < shown.height(); ++y)
                for (int x = std::max(0, int(arrow.left() * ratio)); x <= int(arrow.right() * ratio); ++x) {
                    const Rgb pixel = shown.pixel(x, y) & 0xFFFFFF;
                    if (pixel != back) strongest = std::max(strongest, ContrastRatio(pixel, back));
                }
        }
        return strongest;
    }

    TempDir dir;
    CurrentDirectory workIn{dir.path()};
    RecordingPlatform platform;
    Session session{platform};
};

TEST_F(ChooserThemesTest, TheChooserLooksTheSameUnderEachPalette) {
    const std::pair<const char*, QPalette> themes[] = {{"dark", DarkPalette()},
                                                       {"high contrast", HighContrastPalette()}};
    // Each picture is compared with one taken at the same moment, before the
    // background listing can change a row: first a theme changed while the
    // chooser is open, then the chooser opened under the theme.
    for (const auto& [name, palette] : themes) {
        SCOPED_TRACE(name);
        ApplicationPalette light(QApplication::style()->standardPalette());
        std::unique_ptr<FileChooser> chooser = openChooser();
        const QImage before = settledPicture(*chooser);
        ApplicationPalette changed(palette);
        QApplication::processEvents();
        EXPECT_TRUE(settledPicture(*chooser) == before) << "changed to the theme";
    }
    for (const auto& [name, palette] : themes) {
        SCOPED_TRACE(name);
        ApplicationPalette applied(palette);
        std::unique_ptr<FileChooser> chooser = openChooser();
        const QImage underTheme = settledPicture(*chooser);
        ApplicationPalette light(QApplication::style()->standardPalette());
        QApplication::processEvents();
        EXPECT_TRUE(settledPicture(*chooser) == underTheme) << "opened under the theme";
    }
}

TEST_F(ChooserThemesTest, TheTreesArrowsStandOutFromTheListUnderEachPalette) {
    const std::pair<const char*, QPalette> palettes[] = {
        {"light", QApplication::style()->standardPalette()},
        {"dark", DarkPalette()},
        {"high contrast", HighContrastPalette()},
    };
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        ApplicationPalette applied(palette);
        std::unique_ptr<FileChooser> chooser = openChooser();
        // 3:1, what a control's graphics need to be made out.
        EXPECT_GE(arrowContrast(*chooser->folderTree), 3.0);
    }
}

}  // namespace
}  // namespace kestrel::testing
