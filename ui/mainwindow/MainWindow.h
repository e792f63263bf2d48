#pragma once
// Kestrel's main window. Controls carry the names the rest of Kestrel uses for
// them, and every event goes to a handler named after its control and event
// (onExtraValueChanged, runSearch, ...). Handlers are public so that the
// start-up, the settings and the tests run them exactly as a user's action does.
//
// The handlers live in one file per concern:
//   MainWindow_Layout.cpp           controls, pictures, menus, image-button presses
//   MainWindow_Fields.cpp           key filter, focus modes, value fields, extraValuePositionToggle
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
    explicit MainWindow(Session& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session;
    Trap trap;

    // Set by the start-up: what closing the window runs (restore, settings, end).
    std::function<void()> onUnload;

    // ---- window state ----
    MatchTable matches;
    std::int32_t matchListTop = 0;
    bool pageScrollerHasFocus = false;
    // Appends every run to the run log (RunRecorder.h).
    RunRecorder runRecorder;

    // ---- controls ----
    RichTextBox* hexView = nullptr;
    QFrame* controlPanel = nullptr;
    ImageButton* hexMenuButton = nullptr;
    QLabel* startCaption = nullptr;
    QLabel* endCaption = nullptr;
    QLabel* findCaption = nullptr;
    QLabel* replaceCaption = nullptr;
    LimitedField* startField = nullptr;
    LimitedField* endField = nullptr;
    LimitedField* extraValueField = nullptr;
    LimitedField* findValueField = nullptr;
    LimitedField* replaceValueField = nullptr;
    std::array<ImageButton*, 2> rangeShiftButtons{};
    ImageButton* corruptMenuButton = nullptr;
    CheckList* matchList = nullptr;
    QScrollBar* pageArrows = nullptr;
    DrawnScroller* pageScroller = nullptr;
    QLabel* extraValueBytes = nullptr;
    QLabel* findValueBytes = nullptr;
    QLabel* replaceValueBytes = nullptr;
    ToggleButton* extraValuePositionToggle = nullptr;
    RichTextBox* hexColouring = nullptr;  // hidden scratch box for the coloured hex text
    ImageButton* helpButton = nullptr;  // never shown
    ButtonPictures hexMenuButtonPictures;
    ButtonPictures corruptMenuButtonPictures;
    std::array<ButtonPictures, 2> rangeShiftPictures;
    ButtonPictures helpPictures;

    // ---- popup menus (hidden tops, so the window has no menu bar) ----
    QMenu* matchListMenu = nullptr;
    QAction* reverseSelectionAction = nullptr;
    QAction* updateCheckmarksAction = nullptr;

    QMenu* corruptMenu = nullptr;
    QAction* corruptAction = nullptr;
    QAction* corruptWithoutListAction = nullptr;
    QAction* refreshAction = nullptr;
    QAction* runOptionsAction = nullptr;  // opens runOptionsMenu
    QAction* openAnotherFileAction = nullptr;
    QAction* adoptFileContentAction = nullptr;
    std::array<QAction*, 2> corruptMenuSeparators{};

    QMenu* runOptionsMenu = nullptr;
    QAction* oneByteSearchAction = nullptr;
    QAction* patternsAction = nullptr;  // opens patternsMenu
    QAction* runOptionsSeparator = nullptr;
    QAction* increaseEndResultsAction = nullptr;

    // The index of an item is the pattern number the settings file stores.
    QMenu* patternsMenu = nullptr;
    std::array<QAction*, 5> patternActions{};

    QMenu* hexMenu = nullptr;
    QAction* saveHexChangesAction = nullptr;
    QAction* goToAction = nullptr;
    QAction* hexMenuSeparator = nullptr;
    QAction* hexOptionsAction = nullptr;  // opens hexOptionsMenu
    QMenu* hexOptionsMenu = nullptr;
    QMenu* hexLinesMenu = nullptr;
    QAction* hexLinesAction = nullptr;  // opens hexLinesMenu
    std::array<QAction*, 6> hexLineCountActions{};

    // ---- layout and pictures (MainWindow_Layout.cpp) ----
    // The load set-up: pictures onto the image buttons, window colours.
    void applyStartAppearance();
    // The window's load up to the settings: empty records, the list's page
    // at the top, the base image read, then applyStartAppearance.
    void loadWorkingImage();
    void onPointerOverWindow();
    void onPointerOverControlPanel();
    void onRangeShiftButtonPressed(int index);
    void onRangeShiftButtonReleased(int index);
    void onCorruptMenuButtonPressed();
    void onCorruptMenuButtonReleased();
    void onHexMenuButtonPressed();
    void onHexMenuButtonReleased();
    void onHelpButtonPressed();
    void onHelpButtonReleased();
    void showHelp();
    void setCaption(const QString& caption);
    void setBusy(bool busy);

    // ---- key filter and value fields (MainWindow_Fields.cpp) ----
    void filterTypedKey(std::int16_t& key);
    void onHexViewFocused();
    void onStartFieldFocused();
    void onEndFieldFocused();
    void onExtraValueFieldFocused();
    void onFindValueFieldFocused();
    void onReplaceValueFieldFocused();
    void onExtraValueChanged();
    void onFindValueChanged();
    void onReplaceValueChanged();
    void onExtraValueFieldPressed(int button);
    void onFindValueFieldPressed(int button);
    void onReplaceValueFieldPressed(int button);
    void onExtraValuePositionToggled();

private:
    // The control that last got the focus: only a move of the focus from one
    // control to another counts as gaining it, not the window's reactivation.
    const QObject* lastFocusControl_ = nullptr;

public:

    // ---- corrupt menu, options and runs (MainWindow_Runs.cpp) ----
    void chooseCorruptMenuItem(int index);
    void chooseRunOption(int index);
    void choosePattern(int index);
    void showFieldsInUse(Rgb colour, std::int16_t scope);
    void runSearch();
    void runPattern();
    void shiftRange(int index);
    void refreshWorkingFile();
    void restartOnAnotherFile();
    // "&Save", "&Open" and a saved hex edit give up the original as loaded:
    // before the session's first of them it is kept in the kept folder. False,
    // after a message saying why, when it could not be kept; the step is then
    // not taken.
    bool keepOriginalAsLoaded();
    // Set once the original as loaded has been kept in this session.
    bool originalAsLoadedKept = false;

    // ---- match list and scroller (MainWindow_MatchList.cpp) ----
    // The page draw is pageScroller's mouse move; button 1 is the left button alone.
    void drawMatchPage(int button, double y);
    void onPageScrollerPressed(int button, double y);
    void applyPageCheckMarks(int button);  // the check-mark apply
    void onPageScrollerFocused();
    void onPageScrollerFocusLost();
    void onPageArrowsStepped();
    void chooseMatchListMenuItem(int index);
    void onMatchListPressed(int button);
    void onMatchRowClicked();
    double pageScrollerScaleHeight() const;
    void setPageScrollerScaleHeight(double height);

private:
    // The context of the list's and the hex window's connections. As a
    // member it goes, and takes them along, before the window's own teardown
    // hides the controls, which reports a lost focus to a half-gone window.
    QObject listAndHexConnections_;

public:
    // ---- hex window (MainWindow_HexView.cpp) ----
    // First step of onMatchRowClicked; false when the image is smaller than
    // the window, which ends the whole row click.
    bool showHexAroundRow();
    void colourHexText();
    void chooseHexLineCount(int index);

    // ---- the keyboard's ways to the image buttons and menus (MainWindow_Keys.cpp) ----
    void onRangeShiftButtonKeyPressed(int index);
    void onRangeShiftButtonKeyReleased(int index);
    void openCorruptMenuByKey();
    void openHexMenuByKey();
    void openMenuOfFocusedControl();

    // ---- hex editing and Go To (MainWindow_HexEdit.cpp) ----
    void overwriteHexDigit(std::int16_t key);
    void saveHexChanges();
    void chooseHexMenuItem(int index);
    void goToAddress();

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
std::int16_t FilterKey(std::int16_t& key, bool hexDigitsAllowed);

}  // namespace kestrel
