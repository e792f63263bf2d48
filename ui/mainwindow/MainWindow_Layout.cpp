// The main window's controls, pictures and popup menus, each connected where
// it is built, and the pointer moves and presses that lift the image buttons
// and open their menus.
#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

#include "AddressText.h"
#include "ArrowBarStyle.h"
#include "ButtonArt.h"
#include "CheckList.h"
#include "ControlColours.h"
#include "DrawnScroller.h"
#include "FixedPalette.h"
#include "Fonts.h"
#include "HandlerNames.h"
#include "ImageButton.h"
#include "KeyFilter.h"
#include "LimitedField.h"
#include "MainWindow.h"
#include "MenuClick.h"
#include "PanelFrame.h"
#include "RichTextBox.h"
#include "ToggleButton.h"
#include "Twips.h"
#include "WindowFrame.h"

namespace kestrel {
namespace {

// The window's outer size in twips, frame included; buildLayout turns it into the fixed client
// size through ClientWidthForOuter and ClientHeightForOuter.
constexpr double kOuterWidth = 4800;
constexpr double kOuterHeight = 4980;

// Colours as laid out; the load set-up replaces the window's, the frame's and
// the toggle's.
constexpr Rgb kDesignWindowBack = RGB(128, 128, 128);
constexpr Rgb kDesignFrameBack = RGB(224, 224, 224);
constexpr Rgb kDesignToggleBack = RGB(192, 192, 192);
// The working background that applyStartAppearance gives the window, the control panel and the
// extra-value toggle once an image is loaded.
constexpr Rgb kWorkingBack = RGB(50, 60, 100);
// Shared by the address fields, the value fields and the match list, and read back through
// BackColour(startField) as the active field colour elsewhere.
constexpr Rgb kFieldBack = RGB(184, 206, 254);
// Ink of the captions and of the toggle's text.
constexpr Rgb kCaptionYellow = RGB(255, 255, 0);
constexpr Rgb kReversedHexInk = RGB(227, 241, 253);

// Every position in this file is given in twips; TwipsRect converts the rectangle to widget
// geometry, so the layout numbers stay in one unit.
void place(QWidget* control, double left, double top, double width, double height) {
    control->setGeometry(TwipsRect(left, top, width, height));
}

// Captions are right-aligned so their text ends against the field placed to their right, e.g.
// "Start at:" spans 240 to 1335 twips and the start field begins at 1440.
QLabel* captionLabel(QWidget* parent, const QString& text, double left, double top, double width, double height) {
    auto* label = new QLabel(text, parent);
    place(label, left, top, width, height);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(SansFont(9.75, true));
    SetForeColour(label, kCaptionYellow);
    return label;
}

// Each of these labels has the same 495 by 240 twip size and starts with no text.
QLabel* reversedHexLabel(QWidget* parent, double left, double top) {
    auto* label = new QLabel(parent);
    place(label, left, top, 495, 240);
    label->setToolTip(QStringLiteral("Reversed Hex"));
    label->setFont(SansFont(8.25, false));
    SetForeColour(label, kReversedHexInk);
    return label;
}

// A value field starts at "0" and takes at most five typed characters, centred.
LimitedField* valueField(QWidget* parent, double left, double top, const QString& toolTip) {
    auto* field = new LimitedField(parent);
    place(field, left, top, 735, 360);
    field->setText(QStringLiteral("0"));
    field->setToolTip(toolTip);
    field->setAlignment(Qt::AlignCenter);
    field->setTypingLimit(5);
    field->setFont(SansFont(9.75, false));
    SetTextBoxColours(field, kFieldBack);
    // A right-button press asks for a hexadecimal value instead.
    field->setContextMenuPolicy(Qt::NoContextMenu);
    // A pasted or dropped character arrives as typing it would, in decimal.
    field->setCharacterRule([](char16_t c) { return FilterPastedCharacter(c, false); });
    return field;
}

// An address field starts empty with a six-character limit, which loadWorkingImage raises for
// images whose last address needs more digits; its paste rule passes true where the value fields
// pass false.
LimitedField* addressField(QWidget* parent, double left, double top) {
    auto* field = new LimitedField(parent);
    place(field, left, top, 855, 360);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setTypingLimit(6);
    field->setFont(SansFont(9.75, false));
    SetTextBoxColours(field, kFieldBack);
    field->setCharacterRule([](char16_t c) { return FilterPastedCharacter(c, true); });
    return field;
}

// With the defaults the item is a plain, unchecked entry; callers pass checked only together with
// checkable.
QAction* addItem(QMenu* menu, const QString& caption, bool checkable = false, bool checked = false) {
    QAction* item = menu->addAction(caption);
    item->setCheckable(checkable);
    item->setChecked(checked);
    return item;
}

// The picture pair is given as the false picture first and the true one second, matching the order
// every caller builds from its picture function.
ImageButton* imageButton(QWidget* parent, const ButtonPictures& pictures, double left, double top, double width,
                         double height) {
    auto* button = new ImageButton(parent);
    place(button, left, top, width, height);
    button->setPictures(pictures);
    return button;
}

}  // namespace

// Builds the whole control tree once; the menus come from buildMenus. Font substitutes are
// installed before any control's font is set, and the key filter is installed last so that it
// reaches every control created above.
void MainWindow::buildLayout() {
    InstallFontSubstitutes();

    setWindowTitle(QStringLiteral("Kestrel"));
    setWindowIcon(KestrelIcon());
    // A fixed dialog frame: no resizing, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    // The frame hints forbid resizing; the fixed size pins the client area as well.
    setFixedSize(ClientWidthForOuter(kOuterWidth), ClientHeightForOuter(kOuterHeight));
    setPalette(FixedWindowPalette(*style()));
    // The design grey, replaced by kWorkingBack once an image is loaded.
    SetBackColour(this, kDesignWindowBack);
    // Without tracking, mouseMoveEvent would arrive only while a button is held, and the
    // bare-background lift would not happen on plain pointer moves.
    setMouseTracking(true);

    // The connections of the list and the hex view go with their own context
    // (MainWindow.h says why).
    QObject* listAndHex = &listAndHexConnections_;

    // ---- the window's direct children ----
    hexView = new RichTextBox(this);
    place(hexView, 0, 0, 4815, 255);
    hexView->setToolTip(QStringLiteral("mini-Hex Editor"));
    hexView->setFont(FixedFont(12, true));
    SetTextBoxColours(hexView, RGB(0, 0, 0));
    hexView->setTabChangesFocus(true);
    // The line height is handed over in pixels; the cast truncates any fraction of a pixel toward
    // zero.
    hexView->useAsHexEditor(static_cast<int>(kTwipsPerHexLine / kTwipsPerPixel));
    connect(hexView, &RichTextBox::focusGained, this, &MainWindow::onHexViewFocused);

    controlPanel = new PanelFrame(this);
    place(controlPanel, 0, 240, 4815, 4575);
    SetBackColour(controlPanel, kDesignFrameBack);
    // The panel covers nearly all of the window, so its own background signal does for it what
    // mouseMoveEvent does for the window: it lifts the image buttons.
    connect(controlPanel, &PanelFrame::pointerOverBackground, this, &MainWindow::onPointerOverControlPanel);

    // ---- the control panel's controls, top to bottom ----
    // The corrupt and hex editor buttons start nothing by a click: their runs
    // and the save start from their menus. A press opens the menu, and the
    // rest of the press belongs to the menu: the button stays down until an
    // item is chosen or the pointer crosses the window.
    hexMenuButton = imageButton(controlPanel, {HexEditorBarPicture(false), HexEditorBarPicture(true)}, 240, 0, 4320, 315);
    hexMenuButton->setStaysDownAfterKeyPress(true);
    connect(hexMenuButton, &ImageButton::pressed, this, &MainWindow::onHexMenuButtonPressed);
    // The key path opens the same menu as a press, through its own handler.
    connect(hexMenuButton, &ImageButton::keyPressed, this, &MainWindow::openHexMenuByKey);

    startCaption = captionLabel(controlPanel, QStringLiteral("Start at:"), 240, 465, 1095, 255);
    startField = addressField(controlPanel, 1440, 405);
    connect(startField, &LimitedField::focusGained, this, &MainWindow::onStartFieldFocused);

    const ButtonPictures shiftPictures[] = {{MinusButtonPicture(false), MinusButtonPicture(true)},
                                            {PlusButtonPicture(false), PlusButtonPicture(true)}};
    const char* shiftTips[] = {"Decrease Addresses", "Increase Addresses"};
    // Direction 0 is the minus button and 1 the plus button, at x = 2640 and 3240. That direction
    // is what shiftRange receives and what indexes rangeShiftButtons, so the picture, tip and
    // array orders must agree.
    for (int direction = 0; direction < 2; ++direction) {
        ImageButton* button = imageButton(controlPanel, shiftPictures[direction], 2640 + 600 * direction, 405, 615, 375);
        button->setToolTip(QString::fromLatin1(shiftTips[direction]));
        // The direction is captured by value, so each button keeps its own 0 or 1.
        connect(button, &ImageButton::clicked, this, [this, direction] { shiftRange(direction); });
        rangeShiftButtons[static_cast<std::size_t>(direction)] = button;
    }

    helpButton = imageButton(controlPanel, {HelpButtonPicture(false), HelpButtonPicture(true)}, 3840, 405, 375, 375);
    helpButton->setToolTip(QStringLiteral("Help"));
    // Hidden here; it sits to the right of the plus button, its right edge at 4215 like the
    // corrupt button's.
    helpButton->hide();
    connect(helpButton, &ImageButton::clicked, this, &MainWindow::showHelp);

    endCaption = captionLabel(controlPanel, QStringLiteral("End at:"), 240, 810, 1095, 255);
    endField = addressField(controlPanel, 1440, 765);
    connect(endField, &LimitedField::focusGained, this, &MainWindow::onEndFieldFocused);

    corruptMenuButton =
        imageButton(controlPanel, {CorruptButtonPicture(false), CorruptButtonPicture(true)}, 2640, 765, 1575, 360);
    corruptMenuButton->setStaysDownAfterKeyPress(true);
    connect(corruptMenuButton, &ImageButton::pressed, this, &MainWindow::onCorruptMenuButtonPressed);
    connect(corruptMenuButton, &ImageButton::keyPressed, this, &MainWindow::openCorruptMenuByKey);

    matchList = new CheckList(controlPanel);
    place(matchList, 600, 1200, 3255, 2535);
    matchList->setToolTip(QStringLiteral("List of Matches"));
    matchList->setFont(FixedFont(9.75, false));
    SetTextBoxColours(matchList, kFieldBack);
    // These connections use the list-and-hex context rather than the window, like every other
    // list, scroller and hex connection in this file.
    connect(matchList, &CheckList::rowClicked, listAndHex, [this] { onMatchRowClicked(); });
    connect(matchList, &CheckList::mousePressed, listAndHex, [this](int button) { onMatchListPressed(button); });

    pageArrows = new QScrollBar(Qt::Vertical, controlPanel);
    place(pageArrows, 3840, 1200, 375, 2535);
    // A range of -1 to 1 resting at 0 makes each arrow click a single step of -1 or +1.
    // onPageArrowsStepped moves the page by PageStep times that value, e.g. a top of 20 becomes 30
    // on the down arrow, then sets the bar back to 0.
    pageArrows->setRange(-1, 1);
    pageArrows->setValue(0);
    pageArrows->setFocusPolicy(Qt::StrongFocus);
    auto* arrowStyle = new ArrowBarStyle(Twips(240));
    // Parented to the bar so that it is destroyed with it; setStyle does not take ownership.
    arrowStyle->setParent(pageArrows);
    pageArrows->setStyle(arrowStyle);
    connect(pageArrows, &QScrollBar::valueChanged, listAndHex, [this] { onPageArrowsStepped(); });

    // The drawn scroller covers the bar's track so that only its arrows show.
    pageScroller = new DrawnScroller(controlPanel);
    // Top 1440 and height 2055 leave 240 twips uncovered at each end of the bar's 1200 to 3735
    // span, the arrow size given to ArrowBarStyle.
    place(pageScroller, 3840, 1440, 375, 2055);
    // Raised so the scroller stays above the bar's track whatever the stacking order.
    pageScroller->raise();
    // Press and move both redraw the page at the pointer's y, and only the release writes the
    // records' check marks into the rows; drawMatchPage and applyPageCheckMarks ignore any button
    // but the left one alone.
    connect(pageScroller, &DrawnScroller::pressed, listAndHex,
            [this](int button, double y) { onPageScrollerPressed(button, y); });
    connect(pageScroller, &DrawnScroller::moved, listAndHex, [this](int button, double y) { drawMatchPage(button, y); });
    connect(pageScroller, &DrawnScroller::released, listAndHex,
            [this](int button, double) { applyPageCheckMarks(button); });
    connect(pageScroller, &DrawnScroller::focusGained, listAndHex, [this] { onPageScrollerFocused(); });
    connect(pageScroller, &DrawnScroller::focusLost, listAndHex, [this] { onPageScrollerFocusLost(); });

    findCaption = captionLabel(controlPanel, QStringLiteral("Change:"), 465, 3840, 870, 240);
    // The find and replace rows share the value-field helper; their captions and byte labels sit
    // 60 twips lower than the fields so the text lines up.
    findValueField = valueField(controlPanel, 1335, 3780, QStringLiteral("non-Hex"));
    findValueBytes = reversedHexLabel(controlPanel, 2070, 3840);
    connect(findValueField, &LimitedField::focusGained, this, &MainWindow::onFindValueFieldFocused);
    connect(findValueField, &QLineEdit::textChanged, this, &MainWindow::onFindValueChanged);
    connect(findValueField, &LimitedField::rightButtonPressed, this, &MainWindow::onFindValueFieldPressed);

    replaceCaption = captionLabel(controlPanel, QStringLiteral("To:"), 2805, 3840, 360, 240);
    replaceValueField = valueField(controlPanel, 3165, 3780, QStringLiteral("non-Hex"));
    replaceValueBytes = reversedHexLabel(controlPanel, 3900, 3840);
    connect(replaceValueField, &LimitedField::focusGained, this, &MainWindow::onReplaceValueFieldFocused);
    connect(replaceValueField, &QLineEdit::textChanged, this, &MainWindow::onReplaceValueChanged);
    connect(replaceValueField, &LimitedField::rightButtonPressed, this, &MainWindow::onReplaceValueFieldPressed);

    extraValuePositionToggle = new ToggleButton(controlPanel);
    place(extraValuePositionToggle, 450, 4140, 885, 360);
    extraValuePositionToggle->setText(QStringLiteral("extra>>"));
    extraValuePositionToggle->setToolTip(QStringLiteral("Extra Byte is AFTER Search Value"));
    extraValuePositionToggle->setFont(SansFont(9.75, true));
    SetBackColour(extraValuePositionToggle, kDesignToggleBack);
    SetForeColour(extraValuePositionToggle, kCaptionYellow);
    // The toggle's state is read again by runSearch and runPattern when a run is prepared.
    connect(extraValuePositionToggle, &ToggleButton::valueChanged, this, &MainWindow::onExtraValuePositionToggled);

    extraValueField = valueField(controlPanel, 1335, 4140, QStringLiteral("Value (non-Hex)"));
    extraValueBytes = reversedHexLabel(controlPanel, 2070, 4200);
    connect(extraValueField, &LimitedField::focusGained, this, &MainWindow::onExtraValueFieldFocused);
    connect(extraValueField, &QLineEdit::textChanged, this, &MainWindow::onExtraValueChanged);
    connect(extraValueField, &LimitedField::rightButtonPressed, this, &MainWindow::onExtraValueFieldPressed);

    // Kept hidden; setting its text triggers colourHexText through the list-and-hex context.
    hexColouring = new RichTextBox(controlPanel);
    place(hexColouring, 240, 4440, 4335, 255);
    hexColouring->setFont(FixedFont(12, true));
    hexColouring->setTabChangesFocus(true);
    hexColouring->hide();
    connect(hexColouring, &RichTextBox::boxTextSet, listAndHex, [this] { colourHexText(); });

    // ---- tab order; labels never take the focus, and the image buttons
    // only from Tab, after all the other controls and top to bottom ----
    QWidget::setTabOrder(hexView, pageScroller);
    QWidget::setTabOrder(pageScroller, extraValueField);
    QWidget::setTabOrder(extraValueField, extraValuePositionToggle);
    QWidget::setTabOrder(extraValuePositionToggle, findValueField);
    QWidget::setTabOrder(findValueField, endField);
    QWidget::setTabOrder(endField, matchList);
    QWidget::setTabOrder(matchList, replaceValueField);
    QWidget::setTabOrder(replaceValueField, startField);
    QWidget::setTabOrder(startField, pageArrows);
    QWidget::setTabOrder(pageArrows, hexMenuButton);
    QWidget::setTabOrder(hexMenuButton, rangeShiftButtons[0]);
    QWidget::setTabOrder(rangeShiftButtons[0], rangeShiftButtons[1]);
    QWidget::setTabOrder(rangeShiftButtons[1], corruptMenuButton);
    // The window opens with the hex view focused.
    hexView->setFocus(Qt::OtherFocusReason);

    // The key preview: every control of the window reports its keys to the
    // window first.
    for (QWidget* control : findChildren<QWidget*>())
        if (!control->isWindow()) control->installEventFilter(this);

    // Open centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A window-sized rectangle is centred on the screen's available area, which leaves out the
        // taskbar; with no primary screen the window stays where it was placed.
        QRect centred(QPoint(0, 0), size());
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
}

// Builds the three popup menus and stores each item in a member. List and hex items connect
// through the list-and-hex context, and corrupt-menu items through the window itself.
void MainWindow::buildMenus() {
    QObject* listAndHex = &listAndHexConnections_;

    matchListMenu = new QMenu(QStringLiteral("&List Choices"), this);
    reverseSelectionAction = addItem(matchListMenu, QStringLiteral("&Reverse Selection"));
    updateCheckmarksAction = addItem(matchListMenu, QStringLiteral("&Update Checkmarks"));
    OnMenuClick(reverseSelectionAction, listAndHex, [this] { reverseSelection(); });
    OnMenuClick(updateCheckmarksAction, listAndHex, [this] { updateCheckmarks(); });

    corruptMenu = new QMenu(QStringLiteral("&Corrupt Choices"), this);
    corruptAction = addItem(corruptMenu, QStringLiteral("&Corrupt"));
    corruptWithoutListAction = addItem(corruptMenu, QStringLiteral("....Corrupt (no list)"));
    refreshAction = addItem(corruptMenu, QStringLiteral("&Refresh"));
    corruptMenuSeparators[0] = corruptMenu->addSeparator();
    runOptionsMenu = new QMenu(QStringLiteral("&Options"), corruptMenu);
    // addMenu returns the entry that stands for the submenu, kept so the entry itself can be
    // reached later.
    runOptionsAction = corruptMenu->addMenu(runOptionsMenu);
    corruptMenuSeparators[1] = corruptMenu->addSeparator();
    openAnotherFileAction = addItem(corruptMenu, QStringLiteral("&Open"));
    adoptFileContentAction = addItem(corruptMenu, QStringLiteral("&Save"));
    workbenchSeparator = corruptMenu->addSeparator();
    openWorkbenchAction = addItem(corruptMenu, QStringLiteral("&Workbench…"));
    // Shown in the menu; the window's own F2 (MainWindow_Keys.cpp) works
    // while the menu is closed.
    openWorkbenchAction->setShortcut(QKeySequence(Qt::Key_F2));
    // WidgetShortcut lets the key act only while the menu holds the focus, so it cannot fire
    // alongside the window's own F2.
    openWorkbenchAction->setShortcutContext(Qt::WidgetShortcut);
    OnMenuClick(corruptAction, this, [this] { corruptWithList(); });
    OnMenuClick(corruptWithoutListAction, this, [this] { corruptWithoutList(); });
    OnMenuClick(refreshAction, this, [this] { refresh(); });
    OnMenuClick(openAnotherFileAction, this, [this] { openAnotherFile(); });
    OnMenuClick(adoptFileContentAction, this, [this] { adoptFileContent(); });
    OnMenuClick(openWorkbenchAction, this, [this] { openWorkbench(); });
    // An entry that only opens a submenu reports its opening as its choice.
    connect(runOptionsMenu, &QMenu::aboutToShow, this, &MainWindow::onRunOptionsOpened);

    // Checkable items; each toggle handler flips its flag and then sets the check from that flag
    // rather than trusting the click's state.
    oneByteSearchAction = addItem(runOptionsMenu, QStringLiteral("&1-Byte Search"), true, false);
    patternsMenu = new QMenu(QStringLiteral("&Patterns"), runOptionsMenu);
    patternsAction = runOptionsMenu->addMenu(patternsMenu);
    runOptionsSeparator = runOptionsMenu->addSeparator();
    increaseEndResultsAction = addItem(runOptionsMenu, QStringLiteral("&Increase End Results"), true, true);
    OnMenuClick(oneByteSearchAction, this, [this] { toggleOneByteSearch(); });
    OnMenuClick(increaseEndResultsAction, this, [this] { toggleIncreaseEndResults(); });

    // The loop stops at patternActions' size, which must not exceed these five captions. Only
    // "<None>" starts checked. runPattern turns the chosen item's text back into a pattern with
    // PatternFromCaption, so these captions, ampersands included, are what that lookup receives.
    const char* patternCaptions[] = {"<None>", "&Random", "&Scramble", "&Swap", "&Sloped"};
    for (int index = 0; index < static_cast<int>(patternActions.size()); ++index) {
        QAction* item = addItem(patternsMenu, QString::fromLatin1(patternCaptions[index]), true, index == 0);
        OnMenuClick(item, this, [this, index] { choosePattern(index); });
        patternActions[static_cast<std::size_t>(index)] = item;
    }

    hexMenu = new QMenu(QStringLiteral("&Hex Editor Choices"), this);
    saveHexChangesAction = addItem(hexMenu, QStringLiteral("&Save Changes"));
    goToAction = addItem(hexMenu, QStringLiteral("&Go To"));
    hexMenuSeparator = hexMenu->addSeparator();
    hexOptionsMenu = new QMenu(QStringLiteral("&Options"), hexMenu);
    hexOptionsAction = hexMenu->addMenu(hexOptionsMenu);
    hexLinesMenu = new QMenu(QStringLiteral("&Lines"), hexOptionsMenu);
    hexLinesAction = hexOptionsMenu->addMenu(hexLinesMenu);
    OnMenuClick(saveHexChangesAction, listAndHex, [this] { saveHexChangesFromMenu(); });
    OnMenuClick(goToAction, listAndHex, [this] { goToAddressFromMenu(); });
    connect(hexOptionsMenu, &QMenu::aboutToShow, listAndHex, [this] { onHexOptionsOpened(); });

    // chooseHexLineCount receives the index, not the count: index 2 is the "3" item.
    // hexLineCountActions may hold at most these six entries.
    const char* lineCounts[] = {"0", "1", "3", "5", "7", "9"};
    for (int index = 0; index < static_cast<int>(hexLineCountActions.size()); ++index) {
        QAction* item = addItem(hexLinesMenu, QString::fromLatin1(lineCounts[index]), true, false);
        OnMenuClick(item, listAndHex, [this, index] { chooseHexLineCount(index); });
        hexLineCountActions[static_cast<std::size_t>(index)] = item;
    }
}

// The records are emptied and drawn as an empty page at the top before the base image loads;
// button 1 is the left button alone, which drawMatchPage requires.
void MainWindow::loadWorkingImage() {
    matches.Reset();
    matches.ReserveForLargestRun();
    drawMatchPage(1, 0.0);  // the list at its top
    session.image.LoadBaseImage();
    // Six digits reach every address of a file up to 16 MiB; a bigger file's
    // address fields take as many as its last address has, or its end could
    // never be typed.
    const int addressDigits = static_cast<int>(AddressText(session.image.MaxAddress).size());
    startField->setTypingLimit(addressDigits);
    endField->setTypingLimit(addressDigits);
    // The recorder is told only after the load and the new limits, so it sees the loaded image.
    runRecorder.BaseImageChanged(session.image);
    applyStartAppearance();
}

void MainWindow::applyStartAppearance() {
    liftImageButtons();
    helpButton->showUp();
    SetBackColour(this, kWorkingBack);
    // Reads the colour just set on the window, so the panel matches it exactly.
    SetBackColour(controlPanel, BackColour(this));
    SetBackColour(extraValuePositionToggle, kWorkingBack);
}

// The help button is left out: its press ends with its own release.
void MainWindow::liftImageButtons() {
    for (ImageButton* button : {rangeShiftButtons[0], rangeShiftButtons[1], corruptMenuButton, hexMenuButton})
        button->showUp();
}

// The pointer back on the bare background lifts every pressed-looking image
// button but the help button, whose press ends with its own release.
void MainWindow::onPointerOverWindow() {
    // Each handler runs inside trap under its own name.
    trap(handlerName::onPointerOverWindow, [&] { liftImageButtons(); });
}

void MainWindow::onPointerOverControlPanel() {
    trap(handlerName::onPointerOverControlPanel, [&] { liftImageButtons(); });
}

void MainWindow::onCorruptMenuButtonPressed() {
    // popup returns at once; the menu opens at the pointer and handles the rest of the press
    // itself.
    trap(handlerName::onCorruptMenuButtonPressed, [&] { corruptMenu->popup(QCursor::pos()); });
}

void MainWindow::onHexMenuButtonPressed() {
    trap(handlerName::onHexMenuButtonPressed, [&] { hexMenu->popup(QCursor::pos()); });
}

void MainWindow::showHelp() {
    trap(handlerName::showHelp, [&] { session.platform.showMessage("No help yet!", "", MessageIcon::None); });
}

void MainWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

// runSearch calls this in pairs around a run; unsetCursor goes back to the inherited cursor rather
// than a stored one.
void MainWindow::setBusy(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // Only the bare background counts, not a control under the pointer.
    if (!childAt(event->position().toPoint())) onPointerOverWindow();
    // The event is still passed on after the lift.
    QWidget::mouseMoveEvent(event);
}

}  // namespace kestrel
