#pragma once
// Kestrel's main window. Controls carry the names the rest of Kestrel uses for
// them, and every event goes to a handler named after its control and event
// (Text3_Change, CorruptCommand1_Click, ...). Handlers are public so that the
// start-up, the settings and the tests run them exactly as a user's action does.
//
// The handlers live in one file per concern:
//   MainWindow_Layout.cpp           controls, pictures, menus, image-button presses
//   MainWindow_Fields.cpp           key filter, focus modes, value fields, Check1
//   MainWindow_Runs.cpp             corrupt menu, options, runs, range buttons
//   MainWindow_MatchList.cpp        match list pages, drawn scroller, list menu
//   MainWindow_HexView.cpp          hex window, colouring, Lines choice
//   MainWindow_HexEdit.cpp          overwrite editing, save, Go To
//   MainWindow_Keys.cpp             image buttons and menus from the keyboard
//   MainWindow_AccessibleNames.cpp  what screen readers call the controls
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "MatchTable.h"
#include "Session.h"
#include "RunRecorder.h"
#include "Trap.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;

namespace kestrel {

class CheckList;
class DrawnScroller;
class ImageButton;
class LimitedField;
class RichTextBox;
class ToggleButton;

// A hidden holder of an image button's two pictures.
struct ButtonPictures {
    QPixmap up;
    QPixmap down;
};

class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(Session& module, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& module;
    Trap trap;

    // Set by the start-up: what closing the window runs (restore, settings, end).
    std::function<void()> onUnload;

    // ---- window state ----
    MatchTable Matches;
    std::int32_t ListTop = 0;
    bool ScrollerHasFocus = false;
    // Appends every run to the run log (RunRecorder.h).
    RunRecorder runRecorder;

    // ---- controls ----
    RichTextBox* HexEditor = nullptr;
    QFrame* Frame1 = nullptr;
    ImageButton* HexEditorCommand1 = nullptr;
    std::array<QLabel*, 4> Label6{};
    LimitedField* Text1 = nullptr;
    LimitedField* Text2 = nullptr;
    LimitedField* Text3 = nullptr;
    LimitedField* Text4 = nullptr;
    LimitedField* Text5 = nullptr;
    std::array<ImageButton*, 2> RangeCommand1{};
    ImageButton* CorruptCommand1 = nullptr;
    CheckList* StoredList1 = nullptr;
    QScrollBar* FScroll2 = nullptr;
    DrawnScroller* FScroll1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    ToggleButton* Check1 = nullptr;
    RichTextBox* RTB1 = nullptr;  // hidden scratch box for the coloured hex text
    ImageButton* HelpCommand1 = nullptr;  // never shown
    ButtonPictures Command2;         // pictures of HexEditorCommand1
    ButtonPictures CorruptCommand2;  // pictures of CorruptCommand1
    std::array<ButtonPictures, 3> Command3;  // RangeCommand1(0), (1), HelpCommand1

    // ---- popup menus (hidden tops; indices count separators) ----
    QMenu* mnuListChoices = nullptr;
    std::array<QAction*, 2> mnuList{};
    QMenu* mnuCorruptChoices = nullptr;
    std::array<QAction*, 8> mnuCorrupt{};
    QMenu* mnuCorruptOptionsMenu = nullptr;  // opened by mnuCorrupt(4)
    std::array<QAction*, 4> mnuCorruptOptions{};
    QMenu* mnuPatternsMenu = nullptr;  // opened by mnuCorruptOptions(1)
    std::array<QAction*, 5> mnuPatterns{};
    QMenu* mnuHexEditorChoices = nullptr;
    std::array<QAction*, 4> mnuHexEditor{};
    QMenu* mnuHexOptionsMenu = nullptr;  // opened by mnuHexEditor(3)
    QMenu* mnuHexLinesMenu = nullptr;    // opened by mnuHexOptions
    QAction* mnuHexOptions = nullptr;
    std::array<QAction*, 6> mnuHexLines{};

    // ---- layout and pictures (MainWindow_Layout.cpp) ----
    // The load set-up: pictures onto the image buttons, window colours.
    void LoadSetUp();
    // The window's load up to the settings: empty records, the list's page
    // at the top, the base image read, then LoadSetUp.
    void LoadWindow();
    void Form_MouseMove();
    void Frame1_MouseMove();
    void RangeCommand1_MouseDown(int index);
    void RangeCommand1_MouseUp(int index);
    void CorruptCommand1_MouseDown();
    void CorruptCommand1_MouseUp();
    void HexEditorCommand1_MouseDown();
    void HexEditorCommand1_MouseUp();
    void HelpCommand1_MouseDown();
    void HelpCommand1_MouseUp();
    void HelpCommand1_Click();
    void setCaption(const QString& caption);
    void setBusy(bool busy);

    // ---- key filter and value fields (MainWindow_Fields.cpp) ----
    void Form_KeyPress(std::int16_t& key);
    void HexEditor_GotFocus();
    void Text1_GotFocus();
    void Text2_GotFocus();
    void Text3_GotFocus();
    void Text4_GotFocus();
    void Text5_GotFocus();
    void Text3_Change();
    void Text4_Change();
    void Text5_Change();
    void Text3_MouseDown(int button);
    void Text4_MouseDown(int button);
    void Text5_MouseDown(int button);
    void Check1_Click();

private:
    // The control that last got the focus: only a move of the focus from one
    // control to another counts as gaining it, not the window's reactivation.
    const QObject* lastFocusControl_ = nullptr;

public:

    // ---- corrupt menu, options and runs (MainWindow_Runs.cpp) ----
    void mnuCorrupt_Click(int index);
    void mnuCorruptOptions_Click(int index);
    void mnuPatterns_Click(int index);
    void ApplyInputLook(Rgb colour, std::int16_t scope);
    void CorruptCommand1_Click();
    void CorruptCommand2_Click();
    void RangeCommand1_Click(int index);
    void RefreshWorkingFile();
    void RestartProgram();
    // "&Save", "&Open" and a saved hex edit give up the original as loaded:
    // before the session's first of them it is kept in the kept folder. False,
    // after a message saying why, when it could not be kept; the step is then
    // not taken.
    bool KeepOriginalAsLoaded();
    // Set once the original as loaded has been kept in this session.
    bool originalAsLoadedKept = false;

    // ---- match list and scroller (MainWindow_MatchList.cpp) ----
    // The page draw is FScroll1's mouse move; button 1 is the left button alone.
    void FScroll1_MouseMove(int button, double y);
    void FScroll1_MouseDown(int button, double y);
    void FScroll1_MouseUp(int button);  // the check-mark apply
    void FScroll1_GotFocus();
    void FScroll1_LostFocus();
    void FScroll2_Change();
    void mnuList_Click(int index);
    void StoredList1_MouseDown(int button);
    void StoredList1_Click();
    double FScroll1ScaleHeight() const;
    void setFScroll1ScaleHeight(double height);

private:
    // The context of the list's and the hex window's connections. As a
    // member it goes, and takes them along, before the window's own teardown
    // hides the controls, which reports a lost focus to a half-gone window.
    QObject listAndHexConnections_;

public:
    // ---- hex window (MainWindow_HexView.cpp) ----
    // First step of StoredList1_Click; false when the image is smaller than
    // the window, which ends the whole row click.
    bool HexStep();
    void RTB1_Change();
    void mnuHexLines_Click(int index);

    // ---- the keyboard's ways to the image buttons and menus (MainWindow_Keys.cpp) ----
    void RangeCommand1_KeyDown(int index);
    void RangeCommand1_KeyUp(int index);
    void CorruptCommand1_KeyDown();
    void HexEditorCommand1_KeyDown();
    void Form_MenuKey();

    // ---- hex editing and Go To (MainWindow_HexEdit.cpp) ----
    void HexEditor_KeyPress(std::int16_t key);
    void HexEditorCommand1_Click();
    void mnuHexEditor_Click(int index);
    void GoTo();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The key preview and the fields' focus and mouse events (MainWindow_Fields.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Each concern builds and connects its own controls.
    void buildLayout();
    void connectFields();
    void connectCorrupt();
    void connectList();
    void connectHex();
    void connectKeys();
    // Accessible names and the labels' buddies (MainWindow_AccessibleNames.cpp).
    void nameControls();
};

// The key filter: hex mode passes digits and A-F (a-f made capitals), decimal
// mode digits only; Backspace always; anything else becomes 0.
std::int16_t FilterKeys(std::int16_t& key, bool hexDigitsAllowed);

}  // namespace kestrel
