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

void putUpPictures(MainWindow& form) {
    form.RangeCommand1[0]->setPicture(form.Command3[0].up);
    form.RangeCommand1[1]->setPicture(form.Command3[1].up);
    form.CorruptCommand1->setPicture(form.CorruptCommand2.up);
    form.HexEditorCommand1->setPicture(form.Command2.up);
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
    Command2 = {HexEditorBarPicture(false), HexEditorBarPicture(true)};
    CorruptCommand2 = {CorruptButtonPicture(false), CorruptButtonPicture(true)};
    Command3[0] = {MinusButtonPicture(false), MinusButtonPicture(true)};
    Command3[1] = {PlusButtonPicture(false), PlusButtonPicture(true)};
    Command3[2] = {HelpButtonPicture(false), HelpButtonPicture(true)};

    // ---- the window's direct children ----
    HexEditor = new RichTextBox(this);
    place(HexEditor, 0, 0, 4815, 255);
    HexEditor->setToolTip(QStringLiteral("mini-Hex Editor"));
    HexEditor->setFont(FixedFont(12, true));
    SetTextBoxColours(HexEditor, RGB(0, 0, 0));
    HexEditor->setTabChangesFocus(true);

    Frame1 = new QFrame(this);
    place(Frame1, 0, 240, 4815, 4575);
    Frame1->setFrameShape(QFrame::NoFrame);
    SetBackColour(Frame1, kDesignFrameBack);
    Frame1->setMouseTracking(true);

    // ---- Frame1's controls, top to bottom ----
    HexEditorCommand1 = new ImageButton(Frame1);
    place(HexEditorCommand1, 240, 0, 4320, 315);

    Label6[0] = captionLabel(Frame1, QStringLiteral("Start at:"), 240, 465, 1095, 255);
    Text1 = addressField(Frame1, 1440, 405);

    RangeCommand1[0] = new ImageButton(Frame1);
    place(RangeCommand1[0], 2640, 405, 615, 375);
    RangeCommand1[0]->setToolTip(QStringLiteral("Decrease Addresses"));
    RangeCommand1[1] = new ImageButton(Frame1);
    place(RangeCommand1[1], 3240, 405, 615, 375);
    RangeCommand1[1]->setToolTip(QStringLiteral("Increase Addresses"));

    HelpCommand1 = new ImageButton(Frame1);
    place(HelpCommand1, 3840, 405, 375, 375);
    HelpCommand1->setToolTip(QStringLiteral("Help"));
    HelpCommand1->hide();

    Label6[1] = captionLabel(Frame1, QStringLiteral("End at:"), 240, 810, 1095, 255);
    Text2 = addressField(Frame1, 1440, 765);

    CorruptCommand1 = new ImageButton(Frame1);
    place(CorruptCommand1, 2640, 765, 1575, 360);

    StoredList1 = new CheckList(Frame1);
    place(StoredList1, 600, 1200, 3255, 2535);
    StoredList1->setToolTip(QStringLiteral("List of Matches"));
    StoredList1->setFont(FixedFont(9.75, false));
    SetTextBoxColours(StoredList1, kFieldBack);

    FScroll2 = new QScrollBar(Qt::Vertical, Frame1);
    place(FScroll2, 3840, 1200, 375, 2535);
    FScroll2->setRange(-1, 1);
    FScroll2->setValue(0);
    FScroll2->setFocusPolicy(Qt::StrongFocus);
    auto* arrowStyle = new ArrowBarStyle(Twips(240));
    arrowStyle->setParent(FScroll2);
    FScroll2->setStyle(arrowStyle);

    // The drawn scroller covers the bar's track so that only its arrows show.
    FScroll1 = new DrawnScroller(Frame1);
    place(FScroll1, 3840, 1440, 375, 2055);
    FScroll1->raise();

    Label6[2] = captionLabel(Frame1, QStringLiteral("Change:"), 465, 3840, 870, 240);
    Text4 = valueField(Frame1, 1335, 3780, QStringLiteral("non-Hex"));
    Label4 = reversedHexLabel(Frame1, 2070, 3840);
    Label6[3] = captionLabel(Frame1, QStringLiteral("To:"), 2805, 3840, 360, 240);
    Text5 = valueField(Frame1, 3165, 3780, QStringLiteral("non-Hex"));
    Label5 = reversedHexLabel(Frame1, 3900, 3840);

    Check1 = new ToggleButton(Frame1);
    place(Check1, 450, 4140, 885, 360);
    Check1->setText(QStringLiteral("extra>>"));
    Check1->setToolTip(QStringLiteral("Extra Byte is AFTER Search Value"));
    Check1->setFont(SansFont(9.75, true));
    SetBackColour(Check1, kDesignToggleBack);
    SetForeColour(Check1, kCaptionYellow);

    Text3 = valueField(Frame1, 1335, 4140, QStringLiteral("Value (non-Hex)"));
    Label3 = reversedHexLabel(Frame1, 2070, 4200);

    RTB1 = new RichTextBox(Frame1);
    place(RTB1, 240, 4440, 4335, 255);
    RTB1->setFont(FixedFont(12, true));
    RTB1->setTabChangesFocus(true);
    RTB1->hide();

    // ---- tab order; labels never take the focus, and the image buttons
    // only from Tab, after all the other controls and top to bottom ----
    QWidget::setTabOrder(HexEditor, FScroll1);
    QWidget::setTabOrder(FScroll1, Text3);
    QWidget::setTabOrder(Text3, Check1);
    QWidget::setTabOrder(Check1, Text4);
    QWidget::setTabOrder(Text4, Text2);
    QWidget::setTabOrder(Text2, StoredList1);
    QWidget::setTabOrder(StoredList1, Text5);
    QWidget::setTabOrder(Text5, Text1);
    QWidget::setTabOrder(Text1, FScroll2);
    QWidget::setTabOrder(FScroll2, HexEditorCommand1);
    QWidget::setTabOrder(HexEditorCommand1, RangeCommand1[0]);
    QWidget::setTabOrder(RangeCommand1[0], RangeCommand1[1]);
    QWidget::setTabOrder(RangeCommand1[1], CorruptCommand1);
    HexEditor->setFocus(Qt::OtherFocusReason);

    // ---- popup menus: hidden tops, so the window has no menu bar ----
    mnuListChoices = new QMenu(QStringLiteral("&List Choices"), this);
    mnuList[0] = addItem(mnuListChoices, QStringLiteral("&Reverse Selection"));
    mnuList[1] = addItem(mnuListChoices, QStringLiteral("&Update Checkmarks"));

    mnuCorruptChoices = new QMenu(QStringLiteral("&Corrupt Choices"), this);
    mnuCorrupt[0] = addItem(mnuCorruptChoices, QStringLiteral("&Corrupt"));
    mnuCorrupt[1] = addItem(mnuCorruptChoices, QStringLiteral("....Corrupt (no list)"));
    mnuCorrupt[2] = addItem(mnuCorruptChoices, QStringLiteral("&Refresh"));
    mnuCorrupt[3] = mnuCorruptChoices->addSeparator();
    mnuCorruptOptionsMenu = new QMenu(QStringLiteral("&Options"), mnuCorruptChoices);
    mnuCorrupt[4] = mnuCorruptChoices->addMenu(mnuCorruptOptionsMenu);
    mnuCorrupt[5] = mnuCorruptChoices->addSeparator();
    mnuCorrupt[6] = addItem(mnuCorruptChoices, QStringLiteral("&Open"));
    mnuCorrupt[7] = addItem(mnuCorruptChoices, QStringLiteral("&Save"));

    mnuCorruptOptions[0] = addItem(mnuCorruptOptionsMenu, QStringLiteral("&1-Byte Search"), true, false);
    mnuPatternsMenu = new QMenu(QStringLiteral("&Patterns"), mnuCorruptOptionsMenu);
    mnuCorruptOptions[1] = mnuCorruptOptionsMenu->addMenu(mnuPatternsMenu);
    mnuCorruptOptions[2] = mnuCorruptOptionsMenu->addSeparator();
    mnuCorruptOptions[3] = addItem(mnuCorruptOptionsMenu, QStringLiteral("&Increase End Results"), true, true);

    mnuPatterns[0] = addItem(mnuPatternsMenu, QStringLiteral("<None>"), true, true);
    mnuPatterns[1] = addItem(mnuPatternsMenu, QStringLiteral("&Random"), true, false);
    mnuPatterns[2] = addItem(mnuPatternsMenu, QStringLiteral("&Scramble"), true, false);
    mnuPatterns[3] = addItem(mnuPatternsMenu, QStringLiteral("&Swap"), true, false);
    mnuPatterns[4] = addItem(mnuPatternsMenu, QStringLiteral("&Sloped"), true, false);

    mnuHexEditorChoices = new QMenu(QStringLiteral("&Hex Editor Choices"), this);
    mnuHexEditor[0] = addItem(mnuHexEditorChoices, QStringLiteral("&Save Changes"));
    mnuHexEditor[1] = addItem(mnuHexEditorChoices, QStringLiteral("&Go To"));
    mnuHexEditor[2] = mnuHexEditorChoices->addSeparator();
    mnuHexOptionsMenu = new QMenu(QStringLiteral("&Options"), mnuHexEditorChoices);
    mnuHexEditor[3] = mnuHexEditorChoices->addMenu(mnuHexOptionsMenu);
    mnuHexLinesMenu = new QMenu(QStringLiteral("&Lines"), mnuHexOptionsMenu);
    mnuHexOptions = mnuHexOptionsMenu->addMenu(mnuHexLinesMenu);
    const char* lineCounts[] = {"0", "1", "3", "5", "7", "9"};
    for (std::size_t i = 0; i < mnuHexLines.size(); ++i)
        mnuHexLines[i] = addItem(mnuHexLinesMenu, QString::fromLatin1(lineCounts[i]), true, false);

    // ---- image buttons: presses, releases, clicks ----
    for (int i = 0; i < 2; ++i) {
        connect(RangeCommand1[i], &ImageButton::pressed, this, [this, i] { RangeCommand1_MouseDown(i); });
        connect(RangeCommand1[i], &ImageButton::released, this, [this, i] { RangeCommand1_MouseUp(i); });
    }
    // The corrupt and hex editor buttons start nothing by a click: their runs
    // and the save start from their menus, after the menu has set what they need.
    connect(CorruptCommand1, &ImageButton::pressed, this, [this] { CorruptCommand1_MouseDown(); });
    connect(CorruptCommand1, &ImageButton::released, this, [this] { CorruptCommand1_MouseUp(); });
    connect(HexEditorCommand1, &ImageButton::pressed, this, [this] { HexEditorCommand1_MouseDown(); });
    connect(HexEditorCommand1, &ImageButton::released, this, [this] { HexEditorCommand1_MouseUp(); });
    connect(HelpCommand1, &ImageButton::pressed, this, [this] { HelpCommand1_MouseDown(); });
    connect(HelpCommand1, &ImageButton::released, this, [this] { HelpCommand1_MouseUp(); });
    connect(HelpCommand1, &ImageButton::clicked, this, [this] { HelpCommand1_Click(); });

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

void MainWindow::LoadWindow() {
    Matches.Reset();
    Matches.ReserveForLargestRun();
    FScroll1_MouseMove(1, 0.0);  // the list at its top
    module.image.LoadBaseImage();
    // Six digits reach every address of a file up to 16 MiB; a bigger file's
    // address fields take as many as its last address has, or its end could
    // never be typed.
    const int addressDigits = static_cast<int>(AddressText(module.image.MaxAddress).size());
    Text1->setTypingLimit(addressDigits);
    Text2->setTypingLimit(addressDigits);
    runRecorder.BaseImageChanged(module.image);
    LoadSetUp();
}

void MainWindow::LoadSetUp() {
    putUpPictures(*this);
    HelpCommand1->setPicture(Command3[2].up);
    SetBackColour(this, kWorkingBack);
    SetBackColour(Frame1, BackColour(this));
    SetBackColour(Check1, kWorkingBack);
}

// The pointer back on the bare background lifts every pressed-looking image
// button but the help button, whose press ends with its own release.
void MainWindow::Form_MouseMove() {
    trap("Form_MouseMove", [&] { putUpPictures(*this); });
}

void MainWindow::Frame1_MouseMove() {
    trap("Frame1_MouseMove", [&] { putUpPictures(*this); });
}

void MainWindow::RangeCommand1_MouseDown(int index) {
    trap("RangeCommand1_MouseDown", [&] { RangeCommand1.at(index)->setPicture(Command3.at(index).down); });
}

void MainWindow::RangeCommand1_MouseUp(int index) {
    trap("RangeCommand1_MouseUp", [&] { RangeCommand1.at(index)->setPicture(Command3.at(index).up); });
}

void MainWindow::CorruptCommand1_MouseDown() {
    trap("CorruptCommand1_MouseDown", [&] {
        CorruptCommand1->setPicture(CorruptCommand2.down);
        mnuCorruptChoices->popup(QCursor::pos());
    });
}

void MainWindow::CorruptCommand1_MouseUp() {
    trap("CorruptCommand1_MouseUp", [&] { CorruptCommand1->setPicture(CorruptCommand2.up); });
}

void MainWindow::HexEditorCommand1_MouseDown() {
    trap("HexEditorCommand1_MouseDown", [&] {
        HexEditorCommand1->setPicture(Command2.down);
        mnuHexEditorChoices->popup(QCursor::pos());
    });
}

void MainWindow::HexEditorCommand1_MouseUp() {
    trap("HexEditorCommand1_MouseUp", [&] { HexEditorCommand1->setPicture(Command2.up); });
}

void MainWindow::HelpCommand1_MouseDown() {
    trap("HelpCommand1_MouseDown", [&] { HelpCommand1->setPicture(Command3[2].down); });
}

void MainWindow::HelpCommand1_MouseUp() {
    trap("HelpCommand1_MouseUp", [&] { HelpCommand1->setPicture(Command3[2].up); });
}

void MainWindow::HelpCommand1_Click() {
    trap("HelpCommand1_Click", [&] { module.platform.showMessage("No help yet!", "", MessageIcon::None); });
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
    if (!childAt(event->position().toPoint())) Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

}  // namespace kestrel
