// The main window as laid out and loaded: controls in their places, colours,
// pictures, focus order, menus, and what presses and pointer moves do to the
// image buttons.
#include <QAction>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>

#include "ButtonArt.h"
#include "CheckList.h"
#include "ControlColours.h"
#include "DrawnScroller.h"
#include "MainWindowFixture.h"
#include "ImageButton.h"
#include "LimitedField.h"
#include "RichTextBox.h"
#include "ToggleButton.h"
#include "Twips.h"

namespace kestrel::testing {
namespace {

// Each test starts from a window freshly opened on countingBytes(64). Tests that check nothing was
// written compare fileBytes() against that same call.
class LayoutTest : public MainWindowFixture {
protected:
    void SetUp() override { openWindow(countingBytes(64)); }

    // Both sides are converted to QImage, so the check compares pixel data, not pixmap identity.
    bool showsPicture(const ImageButton* button, const QPixmap& picture) const {
        return button->picture().toImage() == picture.toImage();
    }
    // A point of controlPanel with no control on it.
    QPoint bareFramePoint() const {
        // Expressed through Twips like the layout table. The EXPECT makes every test using this
        // point fail if a control is ever placed over it, rather than silently hovering over a
        // control.
        const QPoint point(Twips(300), Twips(2000));
        EXPECT_EQ(mainWindow->controlPanel->childAt(point), nullptr);
        return point;
    }
};

// Table driven: each row gives a control, its parent, its rectangle in layout units, its shown
// text and its tooltip. SCOPED_TRACE adds the row's name to any failure.
TEST_F(LayoutTest, ControlsStandInTheirPlacesWithTheirTextsAndTips) {
    struct Row {
        const char* name;
        QWidget* control;
        QWidget* parent;
        // These four numbers are passed through TwipsRect before comparison, so geometry() is
        // checked in the widget's own units.
        QRect twips;  // left, top, width, height
        // A null QString (the {} entries) skips the text check, while "" demands empty text; the
        // loop tells them apart with isNull.
        QString text;
        QString toolTip;
    };
    MainWindow& f = *mainWindow;
    // The loop's last fallback: rows with text that are neither a LimitedField nor a ToggleButton
    // are assumed to be QLabels.
    auto labelText = [](QWidget* w) { return static_cast<QLabel*>(w)->text(); };
    const Row rows[] = {
        {"hexView", f.hexView, &f, {0, 0, 4815, 255}, {}, "mini-Hex Editor"},
        {"controlPanel", f.controlPanel, &f, {0, 240, 4815, 4575}, {}, {}},
        {"hexMenuButton", f.hexMenuButton, f.controlPanel, {240, 0, 4320, 315}, {}, {}},
        {"startCaption", f.startCaption, f.controlPanel, {240, 465, 1095, 255}, "Start at:", {}},
        {"startField", f.startField, f.controlPanel, {1440, 405, 855, 360}, "", {}},
        {"rangeShiftButtons[0]", f.rangeShiftButtons[0], f.controlPanel, {2640, 405, 615, 375}, {}, "Decrease Addresses"},
        {"rangeShiftButtons[1]", f.rangeShiftButtons[1], f.controlPanel, {3240, 405, 615, 375}, {}, "Increase Addresses"},
        {"endCaption", f.endCaption, f.controlPanel, {240, 810, 1095, 255}, "End at:", {}},
        {"endField", f.endField, f.controlPanel, {1440, 765, 855, 360}, "", {}},
        {"corruptMenuButton", f.corruptMenuButton, f.controlPanel, {2640, 765, 1575, 360}, {}, {}},
        {"matchList", f.matchList, f.controlPanel, {600, 1200, 3255, 2535}, {}, "List of Matches"},
        {"pageArrows", f.pageArrows, f.controlPanel, {3840, 1200, 375, 2535}, {}, {}},
        {"findCaption", f.findCaption, f.controlPanel, {465, 3840, 870, 240}, "Change:", {}},
        {"findValueField", f.findValueField, f.controlPanel, {1335, 3780, 735, 360}, "0", "non-Hex"},
        {"findValueBytes", f.findValueBytes, f.controlPanel, {2070, 3840, 495, 240}, "", "Reversed Hex"},
        {"replaceCaption", f.replaceCaption, f.controlPanel, {2805, 3840, 360, 240}, "To:", {}},
        {"replaceValueField", f.replaceValueField, f.controlPanel, {3165, 3780, 735, 360}, "0", "non-Hex"},
        {"replaceValueBytes", f.replaceValueBytes, f.controlPanel, {3900, 3840, 495, 240}, "", "Reversed Hex"},
        {"extraValuePositionToggle", f.extraValuePositionToggle, f.controlPanel, {450, 4140, 885, 360}, "extra>>", "Extra Byte is AFTER Search Value"},
        {"extraValueField", f.extraValueField, f.controlPanel, {1335, 4140, 735, 360}, "0", "Value (non-Hex)"},
        {"extraValueBytes", f.extraValueBytes, f.controlPanel, {2070, 4200, 495, 240}, "", "Reversed Hex"},
        {"hexColouring", f.hexColouring, f.controlPanel, {240, 4440, 4335, 255}, {}, {}},
        {"helpButton", f.helpButton, f.controlPanel, {3840, 405, 375, 375}, {}, "Help"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Stops this test at a missing control, since every line below dereferences it.
        ASSERT_NE(row.control, nullptr);
        EXPECT_EQ(row.control->parentWidget(), row.parent);
        EXPECT_EQ(row.control->geometry(),
                  TwipsRect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height()));
        EXPECT_EQ(row.control->toolTip(), row.toolTip);
        if (row.text.isNull()) continue;
        QString shown;
        // qobject_cast yields null for other types, so the chain picks the text accessor that fits
        // each control.
        if (auto* field = qobject_cast<LimitedField*>(row.control))
            shown = field->text();
        else if (auto* toggle = qobject_cast<ToggleButton*>(row.control))
            shown = toggle->text();
        else
            shown = labelText(row.control);
        EXPECT_EQ(shown, row.text);
    }
}

TEST_F(LayoutTest, FieldsAndTheScrollersAreSetUpAsTheirRolesNeed) {
    // Start and end fields take 6 characters, the three value fields 5.
    EXPECT_EQ(mainWindow->startField->typingLimit(), 6);
    EXPECT_EQ(mainWindow->endField->typingLimit(), 6);
    for (LimitedField* value : {mainWindow->extraValueField, mainWindow->findValueField, mainWindow->replaceValueField}) {
        EXPECT_EQ(value->typingLimit(), 5);
        // Alignment is tested as a flag, since it may also carry a vertical part.
        EXPECT_TRUE(value->alignment() & Qt::AlignHCenter);
    }
    EXPECT_EQ(mainWindow->pageArrows->orientation(), Qt::Vertical);
    // A range of -1..1 leaves the value 0 in the middle, with one step available in each
    // direction.
    EXPECT_EQ(mainWindow->pageArrows->minimum(), -1);
    EXPECT_EQ(mainWindow->pageArrows->maximum(), 1);
    // The drawn scroller lies in its place, exactly on the bar's track, so
    // only the arrows show.
    const QRect scroller = mainWindow->pageScroller->geometry();
    // Same left edge and width as pageArrows (3840, 375). It starts 240 lower (1440 vs 1200) and
    // ends 240 higher (1440 + 2055 = 3495 vs 1200 + 2535 = 3735), leaving the arrow areas
    // uncovered.
    EXPECT_EQ(scroller, TwipsRect(3840, 1440, 375, 2055));
    // Rebuilds the bar's style option by hand so the style reports its groove rectangle. That
    // rectangle is in the bar's own coordinates, so it is shifted by the bar's pos() into its
    // parent's coordinates before it is compared.
    QStyleOptionSlider bar;
    bar.initFrom(mainWindow->pageArrows);
    bar.orientation = Qt::Vertical;
    bar.minimum = -1;
    bar.maximum = 1;
    bar.subControls = QStyle::SC_All;
    const QRect track = mainWindow->pageArrows->style()
                            ->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarGroove, mainWindow->pageArrows)
                            .translated(mainWindow->pageArrows->pos());
    EXPECT_EQ(scroller, track);
    // At the scroller's centre, childAt must find the scroller, so it lies above the bar and
    // receives the pointer there.
    EXPECT_EQ(mainWindow->controlPanel->childAt(scroller.center()), mainWindow->pageScroller);
    // font().fixedPitch() is the requested flag and QFontInfo the resolved font. The list passes
    // on either, while hexView must resolve to a fixed-pitch font.
    EXPECT_TRUE(mainWindow->matchList->font().fixedPitch() || QFontInfo(mainWindow->matchList->font()).fixedPitch());
    EXPECT_TRUE(QFontInfo(mainWindow->hexView->font()).fixedPitch());
}

TEST_F(LayoutTest, EachControlHasItsFont) {
    struct Row {
        const char* name;
        QWidget* control;
        const char* family;
        double points;  // 0: fitted to the window's lines, so not fixed here
        bool bold;
    };
    const Row rows[] = {
        {"hexView", mainWindow->hexView, "Courier", 0, true},       {"hexColouring", mainWindow->hexColouring, "Courier", 12, true},
        {"matchList", mainWindow->matchList, "Courier", 9.75, false}, {"startCaption", mainWindow->startCaption, "MS Sans Serif", 9.75, true},
        {"replaceCaption", mainWindow->replaceCaption, "MS Sans Serif", 9.75, true}, {"startField", mainWindow->startField, "MS Sans Serif", 9.75, false},
        {"endField", mainWindow->endField, "MS Sans Serif", 9.75, false},       {"extraValueField", mainWindow->extraValueField, "MS Sans Serif", 9.75, false},
        {"findValueField", mainWindow->findValueField, "MS Sans Serif", 9.75, false},       {"replaceValueField", mainWindow->replaceValueField, "MS Sans Serif", 9.75, false},
        {"extraValueBytes", mainWindow->extraValueBytes, "MS Sans Serif", 8.25, false},     {"findValueBytes", mainWindow->findValueBytes, "MS Sans Serif", 8.25, false},
        {"replaceValueBytes", mainWindow->replaceValueBytes, "MS Sans Serif", 8.25, false},     {"extraValuePositionToggle", mainWindow->extraValuePositionToggle, "MS Sans Serif", 9.75, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QFont font = row.control->font();
        EXPECT_EQ(font.family(), row.family);
        // Rows with 0 points check only the family and weight.
        if (row.points > 0) {
            EXPECT_DOUBLE_EQ(font.pointSizeF(), row.points);
        }
        EXPECT_EQ(font.bold(), row.bold);
    }
}

TEST_F(LayoutTest, TheLoadSetsTheWorkingColours) {
    struct Row {
        const char* name;
        QWidget* control;
        Rgb back;
    };
    // Rows are checked against background colours as the load sets them. Foreground colour is
    // checked only for the three controls below.
    const Row rows[] = {
        {"MainWindow", mainWindow.get(), RGB(50, 60, 100)},      {"controlPanel", mainWindow->controlPanel, RGB(50, 60, 100)},
        {"extraValuePositionToggle", mainWindow->extraValuePositionToggle, RGB(50, 60, 100)},   {"startField", mainWindow->startField, RGB(184, 206, 254)},
        {"extraValueField", mainWindow->extraValueField, RGB(184, 206, 254)},   {"matchList", mainWindow->matchList, RGB(184, 206, 254)},
        {"pageScroller", mainWindow->pageScroller, RGB(0, 0, 0)},   {"hexView", mainWindow->hexView, RGB(0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // BackColour and RGB give values of one type, so the comparison is direct.
        EXPECT_EQ(BackColour(row.control), row.back);
    }
    EXPECT_EQ(ForeColour(mainWindow->startCaption), RGB(255, 255, 0));
    EXPECT_EQ(ForeColour(mainWindow->extraValuePositionToggle), RGB(255, 255, 0));
    EXPECT_EQ(ForeColour(mainWindow->findValueBytes), RGB(227, 241, 253));
    EXPECT_FALSE(mainWindow->findValueBytes->autoFillBackground());  // transparent on the frame
}

// A window whose minimum and maximum sizes are equal cannot be resized. Its title, without a
// suffix, is what later tests compare against to show that no run happened.
TEST_F(LayoutTest, TheWindowHasAFixedFrameWithoutMinimiseOrMaximise) {
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel");
    EXPECT_EQ(mainWindow->minimumSize(), mainWindow->maximumSize());
    EXPECT_FALSE(mainWindow->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(mainWindow->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(mainWindow->windowIcon().isNull());
    // Both have a place in the layout table but are hidden after the load. Being hidden also keeps
    // them out of the tab order checked below.
    EXPECT_FALSE(mainWindow->hexColouring->isVisible());
    EXPECT_FALSE(mainWindow->helpButton->isVisible());
}

TEST_F(LayoutTest, PicturesHaveTheirSizesAndEveryButtonShowsItsUpPictureAfterTheLoad) {
    struct Row {
        const char* name;
        ImageButton* button;
        // Holds the button's picture set, whose up and down pixmaps are checked against each other
        // and against what the button shows.
        const ButtonPictures& holder;
        QSize size;
    };
    const Row rows[] = {
        {"hexMenuButton", mainWindow->hexMenuButton, mainWindow->hexMenuButton->pictures(), {285, 18}},
        {"corruptMenuButton", mainWindow->corruptMenuButton, mainWindow->corruptMenuButton->pictures(), {105, 24}},
        {"rangeShiftButtons[0]", mainWindow->rangeShiftButtons[0], mainWindow->rangeShiftButtons[0]->pictures(), {40, 24}},
        {"rangeShiftButtons[1]", mainWindow->rangeShiftButtons[1], mainWindow->rangeShiftButtons[1]->pictures(), {40, 24}},
        {"helpButton", mainWindow->helpButton, mainWindow->helpButton->pictures(), {24, 24}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // deviceIndependentSize divides out the device pixel ratio, so the expected sizes hold on
        // high-density screens too.
        EXPECT_EQ(row.holder.up.deviceIndependentSize().toSize(), row.size);
        EXPECT_EQ(row.holder.down.deviceIndependentSize().toSize(), row.size);
        // Up and down must differ, or showsPicture could not tell the two states apart in the
        // tests below.
        EXPECT_NE(row.holder.up.toImage(), row.holder.down.toImage());
        EXPECT_TRUE(showsPicture(row.button, row.holder.up));
        // Tab reaches an image button; a click never gives it the focus.
        EXPECT_EQ(row.button->focusPolicy(), Qt::TabFocus);
    }
    // Minus and plus are different faces.
    EXPECT_NE(mainWindow->rangeShiftButtons[0]->pictures().up.toImage(), mainWindow->rangeShiftButtons[1]->pictures().up.toImage());
}

TEST_F(LayoutTest, FocusStartsOnTheHexEditorAndTabFollowsTheLaidOutOrder) {
    // After the load the hex editor holds the focus, before any Tab is pressed.
    EXPECT_EQ(QApplication::focusWidget(), mainWindow->hexView);
    const std::vector<QWidget*> order = {mainWindow->pageScroller, mainWindow->extraValueField, mainWindow->extraValuePositionToggle, mainWindow->findValueField, mainWindow->endField,
                                         mainWindow->matchList, mainWindow->replaceValueField, mainWindow->startField, mainWindow->pageArrows,
                                         // the image buttons, top to bottom, after all the rest
                                         mainWindow->hexMenuButton, mainWindow->rangeShiftButtons[0], mainWindow->rangeShiftButtons[1],
                                         mainWindow->corruptMenuButton, mainWindow->hexView};
    // Each Tab goes to whatever widget holds the focus now, so the loop walks the chain. Ending at
    // hexView shows that the chain wraps around, and the class name marks the failing step.
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
}

// One table checks each menu item's caption, separator kind and starting check. The list
// comparisons after it check where each item sits.
TEST_F(LayoutTest, MenusHoldTheirCaptionsInOrderWithTheirStartingChecks) {
    struct Row {
        QAction* item;
        const char* caption;  // nullptr for a separator
        bool checked;
    };
    MainWindow& f = *mainWindow;
    const Row rows[] = {
        {f.reverseSelectionAction, "&Reverse Selection", false},
        {f.updateCheckmarksAction, "&Update Checkmarks", false},
        {f.corruptAction, "&Corrupt", false},
        {f.corruptWithoutListAction, "....Corrupt (no list)", false},
        {f.refreshAction, "&Refresh", false},
        {f.corruptMenuSeparators[0], nullptr, false},
        {f.runOptionsAction, "&Options", false},
        {f.corruptMenuSeparators[1], nullptr, false},
        {f.openAnotherFileAction, "&Open", false},
        {f.adoptFileContentAction, "&Save", false},
        {f.oneByteSearchAction, "&1-Byte Search", false},
        {f.patternsAction, "&Patterns", false},
        {f.runOptionsSeparator, nullptr, false},
        {f.increaseEndResultsAction, "&Increase End Results", true},
        {f.patternActions[0], "<None>", true},
        {f.patternActions[1], "&Random", false},
        {f.patternActions[2], "&Scramble", false},
        {f.patternActions[3], "&Swap", false},
        {f.patternActions[4], "&Sloped", false},
        {f.saveHexChangesAction, "&Save Changes", false},
        {f.goToAction, "&Go To", false},
        {f.hexMenuSeparator, nullptr, false},
        {f.hexOptionsAction, "&Options", false},
        {f.hexLinesAction, "&Lines", false},
        {f.hexLineCountActions[0], "0", false},
        {f.hexLineCountActions[1], "1", false},
        {f.hexLineCountActions[2], "3", false},
        {f.hexLineCountActions[3], "5", false},
        {f.hexLineCountActions[4], "7", false},
        {f.hexLineCountActions[5], "9", false},
    };
    for (const Row& row : rows) {
        // Separators have no caption to trace, so they are traced as "separator".
        SCOPED_TRACE(row.caption ? row.caption : "separator");
        ASSERT_NE(row.item, nullptr);
        // Works both ways: a row with a caption must not be a separator, and a row without one
        // must be.
        EXPECT_EQ(row.item->isSeparator(), row.caption == nullptr);
        if (row.caption) {
            EXPECT_EQ(row.item->text(), row.caption);
        }
        // Only increaseEndResultsAction and patternActions[0] start checked.
        EXPECT_EQ(row.item->isChecked(), row.checked);
    }
    // The items sit in their menus in this order, separators included.
    EXPECT_EQ(f.corruptMenu->actions(),
              QList<QAction*>({f.corruptAction, f.corruptWithoutListAction, f.refreshAction, f.corruptMenuSeparators[0],
                               f.runOptionsAction, f.corruptMenuSeparators[1], f.openAnotherFileAction,
                               f.adoptFileContentAction, f.workbenchSeparator, f.openWorkbenchAction}));
    EXPECT_EQ(f.runOptionsMenu->actions(), QList<QAction*>({f.oneByteSearchAction, f.patternsAction,
                                                            f.runOptionsSeparator, f.increaseEndResultsAction}));
    EXPECT_EQ(f.matchListMenu->actions(), QList<QAction*>({f.reverseSelectionAction, f.updateCheckmarksAction}));
    // patternActions and hexLineCountActions are copied in their own order, which must match the
    // menus exactly.
    EXPECT_EQ(f.patternsMenu->actions(), QList<QAction*>(f.patternActions.begin(), f.patternActions.end()));
    EXPECT_EQ(f.hexMenu->actions(),
              QList<QAction*>({f.saveHexChangesAction, f.goToAction, f.hexMenuSeparator, f.hexOptionsAction}));
    EXPECT_EQ(f.hexOptionsMenu->actions(), QList<QAction*>({f.hexLinesAction}));
    EXPECT_EQ(f.hexLinesMenu->actions(), QList<QAction*>(f.hexLineCountActions.begin(), f.hexLineCountActions.end()));
    // Submenus hang from their parent items through menu(), which is how Run Options, Patterns,
    // Options and Lines open.
    EXPECT_EQ(f.runOptionsAction->menu(), f.runOptionsMenu);
    EXPECT_EQ(f.patternsAction->menu(), f.patternsMenu);
    EXPECT_EQ(f.hexOptionsAction->menu(), f.hexOptionsMenu);
    EXPECT_EQ(f.hexLinesAction->menu(), f.hexLinesMenu);
}

TEST_F(LayoutTest, AnyButtonPressOnTheMenuButtonsShowsTheDownPictureAndOpensTheMenu) {
    struct Row {
        const char* name;
        ImageButton* button;
        const ButtonPictures& holder;
        QMenu* menu;
    };
    const Row rows[] = {
        {"corruptMenuButton", mainWindow->corruptMenuButton, mainWindow->corruptMenuButton->pictures(), mainWindow->corruptMenu},
        {"hexMenuButton", mainWindow->hexMenuButton, mainWindow->hexMenuButton->pictures(), mainWindow->hexMenu},
    };
    for (const Row& row : rows) {
        // Left, right and middle presses must all behave alike, and the trace shows the button's
        // numeric value.
        for (const Qt::MouseButton mouseButton : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            SCOPED_TRACE(std::string(row.name) + " button " + std::to_string(mouseButton));
            QTest::mousePress(row.button, mouseButton);
            EXPECT_TRUE(row.menu->isVisible());
            EXPECT_TRUE(showsPicture(row.button, row.holder.down));
            // Closed without a choice, the button stays pressed-looking ...
            QTest::keyClick(row.menu, Qt::Key_Escape);
            EXPECT_FALSE(row.menu->isVisible());
            EXPECT_TRUE(showsPicture(row.button, row.holder.down));
            // ... until the pointer crosses the bare frame.
            QTest::mouseMove(mainWindow->controlPanel, bareFramePoint());
            EXPECT_TRUE(showsPicture(row.button, row.holder.up));
        }
    }
}

// Start, end, find and replace values a run could use are filled in. A click on the button must
// then only open the menu: file bytes, title, messages and listing all stay as loaded.
TEST_F(LayoutTest, AClickOnTheCorruptButtonStartsNoRun) {
    // A range that a run would accept, and a value that it would replace.
    mainWindow->startField->setText("0");
    mainWindow->endField->setText("3F");
    mainWindow->findValueField->setText("20");
    mainWindow->replaceValueField->setText("99");
    QTest::mouseClick(mainWindow->corruptMenuButton, Qt::LeftButton);
    // The menu is closed by code, with no action chosen.
    mainWindow->corruptMenu->hide();
    EXPECT_EQ(fileBytes(), countingBytes(64));
    EXPECT_EQ(mainWindow->windowTitle(), "Kestrel");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(mainWindow->listsMatches());
}

TEST_F(LayoutTest, AClickOnTheHexEditorButtonSavesNothing) {
    // One hex line and the queued answer "10" for the Go To prompt put content into hexView, so
    // there is an edit to lose.
    mainWindow->chooseHexLineCount(1);
    platform.answers.push_back("10");
    mainWindow->goToAction->trigger();  // Go To 10: the hex window around it
    mainWindow->hexView->setFocus();
    mainWindow->hexView->setCursorPosition(0);
    QTest::keyClicks(mainWindow->hexView, "EE");  // an edit, not saved
    // Confirms the typed edit reached the view, or the checks below would prove nothing.
    ASSERT_TRUE(mainWindow->hexView->toPlainText().startsWith("EE"));
    QTest::mouseClick(mainWindow->hexMenuButton, Qt::LeftButton);
    mainWindow->hexMenu->hide();
    EXPECT_EQ(fileBytes(), countingBytes(64));
    // Neither the file nor the session's image takes the unsaved edit.
    EXPECT_EQ(session.image.RomImage.bytes(), countingBytes(64));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(LayoutTest, ARangeButtonIsDownUntilItsPressEndsWherebyThePointerMayBeElsewhere) {
    QTest::mousePress(mainWindow->rangeShiftButtons[1], Qt::LeftButton);
    EXPECT_TRUE(showsPicture(mainWindow->rangeShiftButtons[1], mainWindow->rangeShiftButtons[1]->pictures().down));
    // A press changes only its own button. The other range button keeps its up picture.
    EXPECT_TRUE(showsPicture(mainWindow->rangeShiftButtons[0], mainWindow->rangeShiftButtons[0]->pictures().up));
    // Released outside the button: no click, but the up picture returns.
    QTest::mouseRelease(mainWindow->rangeShiftButtons[1], Qt::LeftButton, {}, QPoint(-30, -30));
    EXPECT_TRUE(showsPicture(mainWindow->rangeShiftButtons[1], mainWindow->rangeShiftButtons[1]->pictures().up));
}

TEST_F(LayoutTest, OnlyTheBareFrameResetsThePictures) {
    // showDown sets the down picture directly, with no press or menu.
    mainWindow->corruptMenuButton->showDown();
    mainWindow->rangeShiftButtons[0]->showDown();
    mainWindow->helpButton->showDown();

    // Over a label the pointer is over a control, not the frame.
    QTest::mouseMove(mainWindow->startCaption, mainWindow->startCaption->rect().center());
    EXPECT_TRUE(showsPicture(mainWindow->corruptMenuButton, mainWindow->corruptMenuButton->pictures().down));

    QTest::mouseMove(mainWindow->controlPanel, bareFramePoint());
    EXPECT_TRUE(showsPicture(mainWindow->corruptMenuButton, mainWindow->corruptMenuButton->pictures().up));
    EXPECT_TRUE(showsPicture(mainWindow->rangeShiftButtons[0], mainWindow->rangeShiftButtons[0]->pictures().up));
    // The help button keeps its picture: only its own release lifts it.
    EXPECT_TRUE(showsPicture(mainWindow->helpButton, mainWindow->helpButton->pictures().down));
}

TEST_F(LayoutTest, TheHelpButtonSaysThereIsNoHelpYet) {
    // pressByKey triggers the button without a pointer, and exactly one message must result: fixed
    // text, empty title, no icon.
    mainWindow->helpButton->pressByKey();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "No help yet!");
    EXPECT_EQ(platform.messages[0].title, "");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::None);
}

}  // namespace
}  // namespace kestrel::testing
