// The main window's controls, pictures and popup menus, and the presses and
// pointer moves that swap the image buttons' pictures.
#include <QAction>
#include <QCursor>
#include <QFrame>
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
#include "MainWindow.h"
#include "ImageButton.h"
#include "LimitedField.h"
#include "RichTextBox.h"
#include "ToggleButton.h"
#include "Twips.h"
#include "WindowFrame.h"

namespace kestrel {
namespace {

constexpr double kOuterWidth = 4800;
constexpr double kOuterHeight = 4980;

// Colours as laid out; the load set-up replaces the window's, the frame's and
// the toggle's.
constexpr Rgb kDesignWindowBack = RGB(128, 128, 128);
constexpr Rgb kDesignFrameBack = RGB(224, 224, 224);
constexpr Rgb kDesignToggleBack = RGB(192, 192, 192);
constexpr Rgb kWorkingBack = RGB(50, 60, 100);
constexpr Rgb kFieldBack = RGB(184, 206, 254);
constexpr Rgb kCaptionYellow = RGB(255, 255, 0);
constexpr Rgb kReversedHexInk = RGB(227, 241, 253);

void place(QWidget* control, double left, double top, double width, double height) {
    control->setGeometry(TwipsRect(left, top, width, height));
}

QLabel* captionLabel(QWidget* parent, const QString& text, double left, double top, double width, double height) {
    auto* label = new QLabel(text, parent);
    place(label, left, top, width, height);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(SansFont(9.75, true));
    SetForeColour(label, kCaptionYellow);
    return label;
}

QLabel* reversedHexLabel(QWidget* parent, double left, double top) {
    auto* label = new QLabel(parent);
    place(label, left, top, 495, 240);
    label->setToolTip(QStringLiteral("Reversed Hex"));
    label->setFont(SansFont(8.25, false));
    SetForeColour(label, kReversedHexInk);
    return label;
}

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
    return field;
}

LimitedField* addressField(QWidget* parent, double left, double top) {
    auto* field = new LimitedField(parent);
    place(field, left, top, 855, 360);
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setTypingLimit(6);
    field->setFont(SansFont(9.75, false));
    SetTextBoxColours(field, kFieldBack);
    return field;
}

QAction* addItem(QMenu* menu, const QString& caption, bool checkable = false, bool checked = false) {
    QAction* item = menu->addAction(caption);
    item->setCheckable(checkable);
    item->setChecked(checked);
    return item;
}

void putUpPictures(MainWindow& mainWindow) {
    mainWindow.rangeShiftButtons[0]->setPicture(mainWindow.rangeShiftPictures[0].up);
    mainWindow.rangeShiftButtons[1]->setPicture(mainWindow.rangeShiftPictures[1].up);
    mainWindow.corruptMenuButton->setPicture(mainWindow.corruptMenuButtonPictures.up);
    mainWindow.hexMenuButton->setPicture(mainWindow.hexMenuButtonPictures.up);
}

}  // namespace

void MainWindow::buildLayout() {
    InstallFontSubstitutes();

    setWindowTitle(QStringLiteral("Kestrel"));
    setWindowIcon(KestrelIcon());
    // A fixed dialog frame: no resizing, no minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ClientWidthForOuter(kOuterWidth), ClientHeightForOuter(kOuterHeight));
    setPalette(FixedWindowPalette(*style()));
    SetBackColour(this, kDesignWindowBack);
    setMouseTracking(true);

    // ---- the pictures, kept in hidden holders ----
    hexMenuButtonPictures = {HexEditorBarPicture(false), HexEditorBarPicture(true)};
    corruptMenuButtonPictures = {CorruptButtonPicture(false), CorruptButtonPicture(true)};
    rangeShiftPictures[0] = {MinusButtonPicture(false), MinusButtonPicture(true)};
    rangeShiftPictures[1] = {PlusButtonPicture(false), PlusButtonPicture(true)};
    helpPictures = {HelpButtonPicture(false), HelpButtonPicture(true)};

    // ---- the window's direct children ----
    hexView = new RichTextBox(this);
    place(hexView, 0, 0, 4815, 255);
    hexView->setToolTip(QStringLiteral("mini-Hex Editor"));
    hexView->setFont(FixedFont(12, true));
    SetTextBoxColours(hexView, RGB(0, 0, 0));
    hexView->setTabChangesFocus(true);

    controlPanel = new QFrame(this);
    place(controlPanel, 0, 240, 4815, 4575);
    controlPanel->setFrameShape(QFrame::NoFrame);
    SetBackColour(controlPanel, kDesignFrameBack);
    controlPanel->setMouseTracking(true);

    // ---- controlPanel's controls, top to bottom ----
    hexMenuButton = new ImageButton(controlPanel);
    place(hexMenuButton, 240, 0, 4320, 315);

    startCaption = captionLabel(controlPanel, QStringLiteral("Start at:"), 240, 465, 1095, 255);
    startField = addressField(controlPanel, 1440, 405);

    rangeShiftButtons[0] = new ImageButton(controlPanel);
    place(rangeShiftButtons[0], 2640, 405, 615, 375);
    rangeShiftButtons[0]->setToolTip(QStringLiteral("Decrease Addresses"));
    rangeShiftButtons[1] = new ImageButton(controlPanel);
    place(rangeShiftButtons[1], 3240, 405, 615, 375);
    rangeShiftButtons[1]->setToolTip(QStringLiteral("Increase Addresses"));

    helpButton = new ImageButton(controlPanel);
    place(helpButton, 3840, 405, 375, 375);
    helpButton->setToolTip(QStringLiteral("Help"));
    helpButton->hide();

    endCaption = captionLabel(controlPanel, QStringLiteral("End at:"), 240, 810, 1095, 255);
    endField = addressField(controlPanel, 1440, 765);

    corruptMenuButton = new ImageButton(controlPanel);
    place(corruptMenuButton, 2640, 765, 1575, 360);

    matchList = new CheckList(controlPanel);
    place(matchList, 600, 1200, 3255, 2535);
    matchList->setToolTip(QStringLiteral("List of Matches"));
    matchList->setFont(FixedFont(9.75, false));
    SetTextBoxColours(matchList, kFieldBack);

    pageArrows = new QScrollBar(Qt::Vertical, controlPanel);
    place(pageArrows, 3840, 1200, 375, 2535);
    pageArrows->setRange(-1, 1);
    pageArrows->setValue(0);
    pageArrows->setFocusPolicy(Qt::StrongFocus);
    auto* arrowStyle = new ArrowBarStyle(Twips(240));
    arrowStyle->setParent(pageArrows);
    pageArrows->setStyle(arrowStyle);

    // The drawn scroller covers the bar's track so that only its arrows show.
    pageScroller = new DrawnScroller(controlPanel);
    place(pageScroller, 3840, 1440, 375, 2055);
    pageScroller->raise();

    findCaption = captionLabel(controlPanel, QStringLiteral("Change:"), 465, 3840, 870, 240);
    findValueField = valueField(controlPanel, 1335, 3780, QStringLiteral("non-Hex"));
    findValueBytes = reversedHexLabel(controlPanel, 2070, 3840);
    replaceCaption = captionLabel(controlPanel, QStringLiteral("To:"), 2805, 3840, 360, 240);
    replaceValueField = valueField(controlPanel, 3165, 3780, QStringLiteral("non-Hex"));
    replaceValueBytes = reversedHexLabel(controlPanel, 3900, 3840);

    extraValuePositionToggle = new ToggleButton(controlPanel);
    place(extraValuePositionToggle, 450, 4140, 885, 360);
    extraValuePositionToggle->setText(QStringLiteral("extra>>"));
    extraValuePositionToggle->setToolTip(QStringLiteral("Extra Byte is AFTER Search Value"));
    extraValuePositionToggle->setFont(SansFont(9.75, true));
    SetBackColour(extraValuePositionToggle, kDesignToggleBack);
    SetForeColour(extraValuePositionToggle, kCaptionYellow);

    extraValueField = valueField(controlPanel, 1335, 4140, QStringLiteral("Value (non-Hex)"));
    extraValueBytes = reversedHexLabel(controlPanel, 2070, 4200);

    hexColouring = new RichTextBox(controlPanel);
    place(hexColouring, 240, 4440, 4335, 255);
    hexColouring->setFont(FixedFont(12, true));
    hexColouring->setTabChangesFocus(true);
    hexColouring->hide();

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
    hexView->setFocus(Qt::OtherFocusReason);

    // ---- popup menus: hidden tops, so the window has no menu bar ----
    matchListMenu = new QMenu(QStringLiteral("&List Choices"), this);
    reverseSelectionAction = addItem(matchListMenu, QStringLiteral("&Reverse Selection"));
    updateCheckmarksAction = addItem(matchListMenu, QStringLiteral("&Update Checkmarks"));

    corruptMenu = new QMenu(QStringLiteral("&Corrupt Choices"), this);
    corruptAction = addItem(corruptMenu, QStringLiteral("&Corrupt"));
    corruptWithoutListAction = addItem(corruptMenu, QStringLiteral("....Corrupt (no list)"));
    refreshAction = addItem(corruptMenu, QStringLiteral("&Refresh"));
    corruptMenuSeparators[0] = corruptMenu->addSeparator();
    runOptionsMenu = new QMenu(QStringLiteral("&Options"), corruptMenu);
    runOptionsAction = corruptMenu->addMenu(runOptionsMenu);
    corruptMenuSeparators[1] = corruptMenu->addSeparator();
    openAnotherFileAction = addItem(corruptMenu, QStringLiteral("&Open"));
    adoptFileContentAction = addItem(corruptMenu, QStringLiteral("&Save"));

    oneByteSearchAction = addItem(runOptionsMenu, QStringLiteral("&1-Byte Search"), true, false);
    patternsMenu = new QMenu(QStringLiteral("&Patterns"), runOptionsMenu);
    patternsAction = runOptionsMenu->addMenu(patternsMenu);
    runOptionsSeparator = runOptionsMenu->addSeparator();
    increaseEndResultsAction = addItem(runOptionsMenu, QStringLiteral("&Increase End Results"), true, true);

    patternActions[0] = addItem(patternsMenu, QStringLiteral("<None>"), true, true);
    patternActions[1] = addItem(patternsMenu, QStringLiteral("&Random"), true, false);
    patternActions[2] = addItem(patternsMenu, QStringLiteral("&Scramble"), true, false);
    patternActions[3] = addItem(patternsMenu, QStringLiteral("&Swap"), true, false);
    patternActions[4] = addItem(patternsMenu, QStringLiteral("&Sloped"), true, false);

    hexMenu = new QMenu(QStringLiteral("&Hex Editor Choices"), this);
    saveHexChangesAction = addItem(hexMenu, QStringLiteral("&Save Changes"));
    goToAction = addItem(hexMenu, QStringLiteral("&Go To"));
    hexMenuSeparator = hexMenu->addSeparator();
    hexOptionsMenu = new QMenu(QStringLiteral("&Options"), hexMenu);
    hexOptionsAction = hexMenu->addMenu(hexOptionsMenu);
    hexLinesMenu = new QMenu(QStringLiteral("&Lines"), hexOptionsMenu);
    hexLinesAction = hexOptionsMenu->addMenu(hexLinesMenu);
    const char* lineCounts[] = {"0", "1", "3", "5", "7", "9"};
    for (std::size_t i = 0; i < hexLineCountActions.size(); ++i)
        hexLineCountActions[i] = addItem(hexLinesMenu, QString::fromLatin1(lineCounts[i]), true, false);

    // ---- image buttons: presses, releases, clicks ----
    for (int i = 0; i < 2; ++i) {
        connect(rangeShiftButtons[i], &ImageButton::pressed, this, [this, i] { onRangeShiftButtonPressed(i); });
        connect(rangeShiftButtons[i], &ImageButton::released, this, [this, i] { onRangeShiftButtonReleased(i); });
    }
    // The corrupt and hex editor buttons start nothing by a click: their runs
    // and the save start from their menus, after the menu has set what they need.
    connect(corruptMenuButton, &ImageButton::pressed, this, [this] { onCorruptMenuButtonPressed(); });
    connect(corruptMenuButton, &ImageButton::released, this, [this] { onCorruptMenuButtonReleased(); });
    connect(hexMenuButton, &ImageButton::pressed, this, [this] { onHexMenuButtonPressed(); });
    connect(hexMenuButton, &ImageButton::released, this, [this] { onHexMenuButtonReleased(); });
    connect(helpButton, &ImageButton::pressed, this, [this] { onHelpButtonPressed(); });
    connect(helpButton, &ImageButton::released, this, [this] { onHelpButtonReleased(); });
    connect(helpButton, &ImageButton::clicked, this, [this] { showHelp(); });

    // The key preview and the pointer over the bare frame: every control of
    // the window reports to the window first.
    for (QWidget* control : findChildren<QWidget*>())
        if (!control->isWindow()) control->installEventFilter(this);

    // Open centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(0, 0), size());
        centred.moveCenter(screen->availableGeometry().center());
        move(centred.topLeft());
    }
}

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
    runRecorder.BaseImageChanged(session.image);
    applyStartAppearance();
}

void MainWindow::applyStartAppearance() {
    putUpPictures(*this);
    helpButton->setPicture(helpPictures.up);
    SetBackColour(this, kWorkingBack);
    SetBackColour(controlPanel, BackColour(this));
    SetBackColour(extraValuePositionToggle, kWorkingBack);
}

// The pointer back on the bare background lifts every pressed-looking image
// button but the help button, whose press ends with its own release.
void MainWindow::onPointerOverWindow() {
    trap("Form_MouseMove", [&] { putUpPictures(*this); });
}

void MainWindow::onPointerOverControlPanel() {
    trap("Frame1_MouseMove", [&] { putUpPictures(*this); });
}

void MainWindow::onRangeShiftButtonPressed(int index) {
    trap("RangeCommand1_MouseDown", [&] { rangeShiftButtons.at(index)->setPicture(rangeShiftPictures.at(index).down); });
}

void MainWindow::onRangeShiftButtonReleased(int index) {
    trap("RangeCommand1_MouseUp", [&] { rangeShiftButtons.at(index)->setPicture(rangeShiftPictures.at(index).up); });
}

void MainWindow::onCorruptMenuButtonPressed() {
    trap("CorruptCommand1_MouseDown", [&] {
        corruptMenuButton->setPicture(corruptMenuButtonPictures.down);
        corruptMenu->popup(QCursor::pos());
    });
}

void MainWindow::onCorruptMenuButtonReleased() {
    trap("CorruptCommand1_MouseUp", [&] { corruptMenuButton->setPicture(corruptMenuButtonPictures.up); });
}

void MainWindow::onHexMenuButtonPressed() {
    trap("HexEditorCommand1_MouseDown", [&] {
        hexMenuButton->setPicture(hexMenuButtonPictures.down);
        hexMenu->popup(QCursor::pos());
    });
}

void MainWindow::onHexMenuButtonReleased() {
    trap("HexEditorCommand1_MouseUp", [&] { hexMenuButton->setPicture(hexMenuButtonPictures.up); });
}

void MainWindow::onHelpButtonPressed() {
    trap("HelpCommand1_MouseDown", [&] { helpButton->setPicture(helpPictures.down); });
}

void MainWindow::onHelpButtonReleased() {
    trap("HelpCommand1_MouseUp", [&] { helpButton->setPicture(helpPictures.up); });
}

void MainWindow::showHelp() {
    trap("HelpCommand1_Click", [&] { session.platform.showMessage("No help yet!", "", MessageIcon::None); });
}

void MainWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

void MainWindow::setBusy(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // Only the bare background counts, not a control under the pointer.
    if (!childAt(event->position().toPoint())) onPointerOverWindow();
    QWidget::mouseMoveEvent(event);
}

}  // namespace kestrel
