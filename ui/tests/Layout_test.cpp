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

class LayoutTest : public MainWindowFixture {
protected:
    void SetUp() override { openWindow(countingBytes(64)); }

    bool showsPicture(const ImageButton* button, const QPixmap& picture) const {
        return button->picture().toImage() == picture.toImage();
    }
    // A point of Frame1 with no control on it.
    QPoint bareFramePoint() const {
        const QPoint point(Twips(300), Twips(2000));
        EXPECT_EQ(form->Frame1->childAt(point), nullptr);
        return point;
    }
};

TEST_F(LayoutTest, ControlsStandInTheirPlacesWithTheirTextsAndTips) {
    struct Row {
        const char* name;
        QWidget* control;
        QWidget* parent;
        QRect twips;  // left, top, width, height
        QString text;
        QString toolTip;
    };
    MainWindow& f = *form;
    auto labelText = [](QWidget* w) { return static_cast<QLabel*>(w)->text(); };
    const Row rows[] = {
        {"HexEditor", f.HexEditor, &f, {0, 0, 4815, 255}, {}, "mini-Hex Editor"},
        {"Frame1", f.Frame1, &f, {0, 240, 4815, 4575}, {}, {}},
        {"HexEditorCommand1", f.HexEditorCommand1, f.Frame1, {240, 0, 4320, 315}, {}, {}},
        {"Label6(0)", f.Label6[0], f.Frame1, {240, 465, 1095, 255}, "Start at:", {}},
        {"Text1", f.Text1, f.Frame1, {1440, 405, 855, 360}, "", {}},
        {"RangeCommand1(0)", f.RangeCommand1[0], f.Frame1, {2640, 405, 615, 375}, {}, "Decrease Addresses"},
        {"RangeCommand1(1)", f.RangeCommand1[1], f.Frame1, {3240, 405, 615, 375}, {}, "Increase Addresses"},
        {"Label6(1)", f.Label6[1], f.Frame1, {240, 810, 1095, 255}, "End at:", {}},
        {"Text2", f.Text2, f.Frame1, {1440, 765, 855, 360}, "", {}},
        {"CorruptCommand1", f.CorruptCommand1, f.Frame1, {2640, 765, 1575, 360}, {}, {}},
        {"StoredList1", f.StoredList1, f.Frame1, {600, 1200, 3255, 2535}, {}, "List of Matches"},
        {"FScroll2", f.FScroll2, f.Frame1, {3840, 1200, 375, 2535}, {}, {}},
        {"Label6(2)", f.Label6[2], f.Frame1, {465, 3840, 870, 240}, "Change:", {}},
        {"Text4", f.Text4, f.Frame1, {1335, 3780, 735, 360}, "0", "non-Hex"},
        {"Label4", f.Label4, f.Frame1, {2070, 3840, 495, 240}, "", "Reversed Hex"},
        {"Label6(3)", f.Label6[3], f.Frame1, {2805, 3840, 360, 240}, "To:", {}},
        {"Text5", f.Text5, f.Frame1, {3165, 3780, 735, 360}, "0", "non-Hex"},
        {"Label5", f.Label5, f.Frame1, {3900, 3840, 495, 240}, "", "Reversed Hex"},
        {"Check1", f.Check1, f.Frame1, {450, 4140, 885, 360}, "extra>>", "Extra Byte is AFTER Search Value"},
        {"Text3", f.Text3, f.Frame1, {1335, 4140, 735, 360}, "0", "Value (non-Hex)"},
        {"Label3", f.Label3, f.Frame1, {2070, 4200, 495, 240}, "", "Reversed Hex"},
        {"RTB1", f.RTB1, f.Frame1, {240, 4440, 4335, 255}, {}, {}},
        {"HelpCommand1", f.HelpCommand1, f.Frame1, {3840, 405, 375, 375}, {}, "Help"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.control, nullptr);
        EXPECT_EQ(row.control->parentWidget(), row.parent);
        EXPECT_EQ(row.control->geometry(),
                  TwipsRect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height()));
        EXPECT_EQ(row.control->toolTip(), row.toolTip);
        if (row.text.isNull()) continue;
        QString shown;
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
    EXPECT_EQ(form->Text1->typingLimit(), 6);
    EXPECT_EQ(form->Text2->typingLimit(), 6);
    for (LimitedField* value : {form->Text3, form->Text4, form->Text5}) {
        EXPECT_EQ(value->typingLimit(), 5);
        EXPECT_TRUE(value->alignment() & Qt::AlignHCenter);
    }
    EXPECT_EQ(form->FScroll2->orientation(), Qt::Vertical);
    EXPECT_EQ(form->FScroll2->minimum(), -1);
    EXPECT_EQ(form->FScroll2->maximum(), 1);
    // The drawn scroller lies in its place, exactly on the bar's track, so
    // only the arrows show.
    const QRect scroller = form->FScroll1->geometry();
    EXPECT_EQ(scroller, TwipsRect(3840, 1440, 375, 2055));
    QStyleOptionSlider bar;
    bar.initFrom(form->FScroll2);
    bar.orientation = Qt::Vertical;
    bar.minimum = -1;
    bar.maximum = 1;
    bar.subControls = QStyle::SC_All;
    const QRect track = form->FScroll2->style()
                            ->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarGroove, form->FScroll2)
                            .translated(form->FScroll2->pos());
    EXPECT_EQ(scroller, track);
    EXPECT_EQ(form->Frame1->childAt(scroller.center()), form->FScroll1);
    EXPECT_TRUE(form->StoredList1->font().fixedPitch() || QFontInfo(form->StoredList1->font()).fixedPitch());
    EXPECT_TRUE(QFontInfo(form->HexEditor->font()).fixedPitch());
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
        {"HexEditor", form->HexEditor, "Courier", 0, true},       {"RTB1", form->RTB1, "Courier", 12, true},
        {"StoredList1", form->StoredList1, "Courier", 9.75, false}, {"Label6(0)", form->Label6[0], "MS Sans Serif", 9.75, true},
        {"Label6(3)", form->Label6[3], "MS Sans Serif", 9.75, true}, {"Text1", form->Text1, "MS Sans Serif", 9.75, false},
        {"Text2", form->Text2, "MS Sans Serif", 9.75, false},       {"Text3", form->Text3, "MS Sans Serif", 9.75, false},
        {"Text4", form->Text4, "MS Sans Serif", 9.75, false},       {"Text5", form->Text5, "MS Sans Serif", 9.75, false},
        {"Label3", form->Label3, "MS Sans Serif", 8.25, false},     {"Label4", form->Label4, "MS Sans Serif", 8.25, false},
        {"Label5", form->Label5, "MS Sans Serif", 8.25, false},     {"Check1", form->Check1, "MS Sans Serif", 9.75, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QFont font = row.control->font();
        EXPECT_EQ(font.family(), row.family);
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
    const Row rows[] = {
        {"MainWindow", form.get(), RGB(50, 60, 100)},      {"Frame1", form->Frame1, RGB(50, 60, 100)},
        {"Check1", form->Check1, RGB(50, 60, 100)},   {"Text1", form->Text1, RGB(184, 206, 254)},
        {"Text3", form->Text3, RGB(184, 206, 254)},   {"StoredList1", form->StoredList1, RGB(184, 206, 254)},
        {"FScroll1", form->FScroll1, RGB(0, 0, 0)},   {"HexEditor", form->HexEditor, RGB(0, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BackColour(row.control), row.back);
    }
    EXPECT_EQ(ForeColour(form->Label6[0]), RGB(255, 255, 0));
    EXPECT_EQ(ForeColour(form->Check1), RGB(255, 255, 0));
    EXPECT_EQ(ForeColour(form->Label4), RGB(227, 241, 253));
    EXPECT_FALSE(form->Label4->autoFillBackground());  // transparent on the frame
}

TEST_F(LayoutTest, TheWindowHasAFixedFrameWithoutMinimiseOrMaximise) {
    EXPECT_EQ(form->windowTitle(), "Kestrel");
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_FALSE(form->RTB1->isVisible());
    EXPECT_FALSE(form->HelpCommand1->isVisible());
}

TEST_F(LayoutTest, PicturesHaveTheirSizesAndEveryButtonShowsItsUpPictureAfterTheLoad) {
    struct Row {
        const char* name;
        ImageButton* button;
        const ButtonPictures& holder;
        QSize size;
    };
    const Row rows[] = {
        {"HexEditorCommand1", form->HexEditorCommand1, form->Command2, {285, 18}},
        {"CorruptCommand1", form->CorruptCommand1, form->CorruptCommand2, {105, 24}},
        {"RangeCommand1(0)", form->RangeCommand1[0], form->Command3[0], {40, 24}},
        {"RangeCommand1(1)", form->RangeCommand1[1], form->Command3[1], {40, 24}},
        {"HelpCommand1", form->HelpCommand1, form->Command3[2], {24, 24}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.holder.up.deviceIndependentSize().toSize(), row.size);
        EXPECT_EQ(row.holder.down.deviceIndependentSize().toSize(), row.size);
        EXPECT_NE(row.holder.up.toImage(), row.holder.down.toImage());
        EXPECT_TRUE(showsPicture(row.button, row.holder.up));
        // Tab reaches an image button; a click never gives it the focus.
        EXPECT_EQ(row.button->focusPolicy(), Qt::TabFocus);
    }
    // Minus and plus are different faces.
    EXPECT_NE(form->Command3[0].up.toImage(), form->Command3[1].up.toImage());
}

TEST_F(LayoutTest, FocusStartsOnTheHexEditorAndTabFollowsTheLaidOutOrder) {
    EXPECT_EQ(QApplication::focusWidget(), form->HexEditor);
    const std::vector<QWidget*> order = {form->FScroll1, form->Text3, form->Check1, form->Text4, form->Text2,
                                         form->StoredList1, form->Text5, form->Text1, form->FScroll2,
                                         // the image buttons, top to bottom, after all the rest
                                         form->HexEditorCommand1, form->RangeCommand1[0], form->RangeCommand1[1],
                                         form->CorruptCommand1, form->HexEditor};
    for (QWidget* expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
}

TEST_F(LayoutTest, MenusHoldTheirCaptionsAtTheirIndicesWithTheirStartingChecks) {
    struct Row {
        QAction* item;
        const char* caption;  // nullptr for a separator
        bool checked;
    };
    MainWindow& f = *form;
    const Row rows[] = {
        {f.mnuList[0], "&Reverse Selection", false},
        {f.mnuList[1], "&Update Checkmarks", false},
        {f.mnuCorrupt[0], "&Corrupt", false},
        {f.mnuCorrupt[1], "....Corrupt (no list)", false},
        {f.mnuCorrupt[2], "&Refresh", false},
        {f.mnuCorrupt[3], nullptr, false},
        {f.mnuCorrupt[4], "&Options", false},
        {f.mnuCorrupt[5], nullptr, false},
        {f.mnuCorrupt[6], "&Open", false},
        {f.mnuCorrupt[7], "&Save", false},
        {f.mnuCorruptOptions[0], "&1-Byte Search", false},
        {f.mnuCorruptOptions[1], "&Patterns", false},
        {f.mnuCorruptOptions[2], nullptr, false},
        {f.mnuCorruptOptions[3], "&Increase End Results", true},
        {f.mnuPatterns[0], "<None>", true},
        {f.mnuPatterns[1], "&Random", false},
        {f.mnuPatterns[2], "&Scramble", false},
        {f.mnuPatterns[3], "&Swap", false},
        {f.mnuPatterns[4], "&Sloped", false},
        {f.mnuHexEditor[0], "&Save Changes", false},
        {f.mnuHexEditor[1], "&Go To", false},
        {f.mnuHexEditor[2], nullptr, false},
        {f.mnuHexEditor[3], "&Options", false},
        {f.mnuHexOptions, "&Lines", false},
        {f.mnuHexLines[0], "0", false},
        {f.mnuHexLines[1], "1", false},
        {f.mnuHexLines[2], "3", false},
        {f.mnuHexLines[3], "5", false},
        {f.mnuHexLines[4], "7", false},
        {f.mnuHexLines[5], "9", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption ? row.caption : "separator");
        ASSERT_NE(row.item, nullptr);
        EXPECT_EQ(row.item->isSeparator(), row.caption == nullptr);
        if (row.caption) {
            EXPECT_EQ(row.item->text(), row.caption);
        }
        EXPECT_EQ(row.item->isChecked(), row.checked);
    }
    // The items sit in their menus in index order, separators included.
    EXPECT_EQ(f.mnuCorruptChoices->actions(), QList<QAction*>(f.mnuCorrupt.begin(), f.mnuCorrupt.end()));
    EXPECT_EQ(f.mnuCorruptOptionsMenu->actions(),
              QList<QAction*>(f.mnuCorruptOptions.begin(), f.mnuCorruptOptions.end()));
    EXPECT_EQ(f.mnuListChoices->actions(), QList<QAction*>(f.mnuList.begin(), f.mnuList.end()));
    EXPECT_EQ(f.mnuPatternsMenu->actions(), QList<QAction*>(f.mnuPatterns.begin(), f.mnuPatterns.end()));
    EXPECT_EQ(f.mnuHexEditorChoices->actions(), QList<QAction*>(f.mnuHexEditor.begin(), f.mnuHexEditor.end()));
    EXPECT_EQ(f.mnuHexOptionsMenu->actions(), QList<QAction*>({f.mnuHexOptions}));
    EXPECT_EQ(f.mnuHexLinesMenu->actions(), QList<QAction*>(f.mnuHexLines.begin(), f.mnuHexLines.end()));
    EXPECT_EQ(f.mnuCorrupt[4]->menu(), f.mnuCorruptOptionsMenu);
    EXPECT_EQ(f.mnuCorruptOptions[1]->menu(), f.mnuPatternsMenu);
    EXPECT_EQ(f.mnuHexEditor[3]->menu(), f.mnuHexOptionsMenu);
    EXPECT_EQ(f.mnuHexOptions->menu(), f.mnuHexLinesMenu);
}

TEST_F(LayoutTest, AnyButtonPressOnTheMenuButtonsShowsTheDownPictureAndOpensTheMenu) {
    struct Row {
        const char* name;
        ImageButton* button;
        const ButtonPictures& holder;
        QMenu* menu;
    };
    const Row rows[] = {
        {"CorruptCommand1", form->CorruptCommand1, form->CorruptCommand2, form->mnuCorruptChoices},
        {"HexEditorCommand1", form->HexEditorCommand1, form->Command2, form->mnuHexEditorChoices},
    };
    for (const Row& row : rows) {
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
            QTest::mouseMove(form->Frame1, bareFramePoint());
            EXPECT_TRUE(showsPicture(row.button, row.holder.up));
        }
    }
}

TEST_F(LayoutTest, AClickOnTheCorruptButtonStartsNoRun) {
    // A range that a run would accept, and a value that it would replace.
    form->Text1->setText("0");
    form->Text2->setText("3F");
    form->Text4->setText("20");
    form->Text5->setText("99");
    QTest::mouseClick(form->CorruptCommand1, Qt::LeftButton);
    form->mnuCorruptChoices->hide();
    EXPECT_EQ(fileBytes(), countingBytes(64));
    EXPECT_EQ(form->windowTitle(), "Kestrel");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(form->CorruptCommand1->Tag.isEmpty());
}

TEST_F(LayoutTest, AClickOnTheHexEditorButtonSavesNothing) {
    form->mnuHexLines_Click(1);
    platform.answers.push_back("10");
    form->mnuHexEditor_Click(1);  // Go To 10: the hex window around it
    form->HexEditor->setFocus();
    form->HexEditor->setCursorPosition(0);
    QTest::keyClicks(form->HexEditor, "EE");  // an edit, not saved
    ASSERT_TRUE(form->HexEditor->toPlainText().startsWith("EE"));
    QTest::mouseClick(form->HexEditorCommand1, Qt::LeftButton);
    form->mnuHexEditorChoices->hide();
    EXPECT_EQ(fileBytes(), countingBytes(64));
    EXPECT_EQ(module.image.RomImage.bytes(), countingBytes(64));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(LayoutTest, ARangeButtonIsDownUntilItsPressEndsWherebyThePointerMayBeElsewhere) {
    QTest::mousePress(form->RangeCommand1[1], Qt::LeftButton);
    EXPECT_TRUE(showsPicture(form->RangeCommand1[1], form->Command3[1].down));
    EXPECT_TRUE(showsPicture(form->RangeCommand1[0], form->Command3[0].up));
    // Released outside the button: no click, but the up picture returns.
    QTest::mouseRelease(form->RangeCommand1[1], Qt::LeftButton, {}, QPoint(-30, -30));
    EXPECT_TRUE(showsPicture(form->RangeCommand1[1], form->Command3[1].up));
}

TEST_F(LayoutTest, OnlyTheBareFrameResetsThePictures) {
    form->CorruptCommand1_MouseDown();
    form->mnuCorruptChoices->hide();
    form->RangeCommand1_MouseDown(0);
    form->HelpCommand1_MouseDown();

    // Over a label the pointer is over a control, not the frame.
    QTest::mouseMove(form->Label6[0], form->Label6[0]->rect().center());
    EXPECT_TRUE(showsPicture(form->CorruptCommand1, form->CorruptCommand2.down));

    QTest::mouseMove(form->Frame1, bareFramePoint());
    EXPECT_TRUE(showsPicture(form->CorruptCommand1, form->CorruptCommand2.up));
    EXPECT_TRUE(showsPicture(form->RangeCommand1[0], form->Command3[0].up));
    // The help button keeps its picture: only its own release lifts it.
    EXPECT_TRUE(showsPicture(form->HelpCommand1, form->Command3[2].down));
}

TEST_F(LayoutTest, TheHelpButtonSaysThereIsNoHelpYet) {
    form->HelpCommand1_Click();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "No help yet!");
    EXPECT_EQ(platform.messages[0].title, "");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::None);
}

}  // namespace
}  // namespace kestrel::testing
