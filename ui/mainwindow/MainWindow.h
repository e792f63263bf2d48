#pragma once
// Kestrel's main window: the range and value fields, the corrupt menu that
// starts the runs, the paged list of what a listing run replaced, and the hex
// view around a listed address.
//
// The controls and menu actions are public: the start-up, the settings and
// the tests drive the window through them as a user does. Every reaction is a
// private slot that runs under the failure trap with its name from
// HandlerNames.h. The code lives in one file per concern:
//   MainWindow_Layout.cpp           controls, pictures, menus, and their connections
//   MainWindow_Fields.cpp           key filter, focus modes, value fields, extra-value side
//   MainWindow_Runs.cpp             corrupt menu, run options, runs, range buttons
//   MainWindow_MatchList.cpp        match list pages, drawn scroller, list menu
//   MainWindow_HexView.cpp          hex view, colouring, line count
//   MainWindow_HexEdit.cpp          overwrite editing, save, Go To
//   MainWindow_Keys.cpp             image buttons and menus from the keyboard
//   MainWindow_Settings.cpp         the options and fields as the settings file keeps them
//   MainWindow_AccessibleNames.cpp  what screen readers call the controls
//   MainWindow_Workbench.cpp        the Workbench's door: F2, its menu item, F5, Ctrl+Shift+K
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "HexWindow.h"
#include "MatchTable.h"
#include "RunRecorder.h"
#include "RunShaping.h"
#include "Session.h"
#include "SettingsRecord.h"
#include "Trap.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;

namespace kestrel {

class CheckList;
class DrawnScroller;
class ImageButton;
class LimitedField;
class PanelFrame;
class RichTextBox;
class ToggleButton;
class WorkbenchWindow;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(Session& session, QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session;
    Trap trap;

    // Set by the start-up: what closing the window runs (restore, settings, end).
    std::function<void()> onUnload;

    // The window's load up to the settings: empty records, the list's page
    // at the top, the base image read, then the start appearance.
    void loadWorkingImage();
    // The stored options, line count, range and values, each through the
    // reaction a user's choice runs, so that a bad stored pattern fails as a
    // bad choice would. Unusable numbers show as 0.
    void applySettings(const SettingsRecord& stored);
    // What the window holds now, as the settings file stores it.
    SettingsRecord currentSettings() const;
    // A pattern and a line count by their index, which the settings file
    // stores; what choosing the item does.
    void choosePattern(int index);
    void chooseHexLineCount(int index);

    // The Workbench's writes over the working file (applying a kept
    // corruption, a patch, a narrowing step) take the path a run's write
    // takes: whatever plays ends first, the recovery copy is on the disk
    // before the file changes, the file's identity is checked. bytes has the
    // base image's size. To be called inside a trapped handler.
    void writeOverWorkingFile(const std::vector<std::uint8_t>& bytes);

    void setCaption(const QString& caption);
    void setBusy(bool busy);

    // The Workbench, made the first time it is opened (F2, its menu item,
    // F5); none before. It closes with the main window.
    WorkbenchWindow* workbench() const { return workbench_; }

    // ---- window state ----
    MatchTable matches;
    std::int32_t matchListTop = 0;
    bool pageScrollerHasFocus = false;
    // Appends every run to the run log (RunRecorder.h).
    RunRecorder runRecorder;

    // What the window shows and runs with, for the tests.
    bool typingHexDigits() const { return typingHexDigits_; }
    std::int16_t patternIndex() const { return patternIndex_; }
    std::int32_t rangeFirst() const { return rangeFirst_; }
    std::int32_t rangeLast() const { return rangeLast_; }
    std::uint8_t hexLineCount() const { return hexLineCount_; }
    const HexWindow& hexWindow() const { return hexWindow_; }
    std::optional<std::int32_t> shownHexAddress() const { return shownHexAddress_; }
    bool listsMatches() const { return listMatches_; }
    double pageScrollerScaleHeight() const;

    // ---- controls ----
    RichTextBox* hexView = nullptr;
    PanelFrame* controlPanel = nullptr;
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
    std::array<ImageButton*, 2> rangeShiftButtons{};  // down, up
    ImageButton* corruptMenuButton = nullptr;
    CheckList* matchList = nullptr;
    QScrollBar* pageArrows = nullptr;
    DrawnScroller* pageScroller = nullptr;
    QLabel* extraValueBytes = nullptr;
    QLabel* findValueBytes = nullptr;
    QLabel* replaceValueBytes = nullptr;
    ToggleButton* extraValuePositionToggle = nullptr;
    RichTextBox* hexColouring = nullptr;  // hidden scratch box for the coloured hex text
    ImageButton* helpButton = nullptr;    // never shown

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
    QAction* workbenchSeparator = nullptr;
    QAction* openWorkbenchAction = nullptr;

    QMenu* runOptionsMenu = nullptr;
    QAction* oneByteSearchAction = nullptr;
    QAction* patternsAction = nullptr;  // opens patternsMenu
    QAction* runOptionsSeparator = nullptr;
    QAction* increaseEndResultsAction = nullptr;

    // An item's index is the pattern number the settings file stores.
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
    // An item's caption is the line count the settings file stores.
    std::array<QAction*, 6> hexLineCountActions{};

signals:
    // Something is about to write over the working file (a run, Refresh, a
    // saved hex edit, the close): whatever plays it is ended first.
    void workingFileWriting();
    // A run has written the working file.
    void runWritten();
    // The working file or the base image has changed (a run, Refresh, Save,
    // a saved hex edit, a write of the Workbench): what differs between them
    // may have changed too.
    void workingFileChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The window-wide key preview: every typed character passes the key
    // filter before the control under the focus sees it (MainWindow_Fields.cpp).
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // ---- the pointer and the image buttons (MainWindow_Layout.cpp) ----
    void onPointerOverWindow();
    void onPointerOverControlPanel();
    void onCorruptMenuButtonPressed();
    void onHexMenuButtonPressed();
    void showHelp();

    // ---- fields (MainWindow_Fields.cpp) ----
    void onHexViewFocused();
    void onStartFieldFocused();
    void onEndFieldFocused();
    void onExtraValueFieldFocused();
    void onFindValueFieldFocused();
    void onReplaceValueFieldFocused();
    void onExtraValueChanged();
    void onFindValueChanged();
    void onReplaceValueChanged();
    void onExtraValueFieldPressed();
    void onFindValueFieldPressed();
    void onReplaceValueFieldPressed();
    void onExtraValuePositionToggled();

    // ---- corrupt menu and run options (MainWindow_Runs.cpp) ----
    void corruptWithList();
    void corruptWithoutList();
    void refresh();
    void onRunOptionsOpened();
    void openAnotherFile();
    void adoptFileContent();
    void toggleOneByteSearch();
    void toggleIncreaseEndResults();
    void shiftRange(int direction);

    // ---- match list (MainWindow_MatchList.cpp) ----
    void onPageScrollerPressed(int button, double y);
    void drawMatchPage(int button, double y);
    void applyPageCheckMarks(int button);
    void onPageScrollerFocused();
    void onPageScrollerFocusLost();
    void onPageArrowsStepped();
    void reverseSelection();
    void updateCheckmarks();
    void onMatchListPressed(int button);
    void onMatchRowClicked();

    // ---- hex view and editing (MainWindow_HexView.cpp, MainWindow_HexEdit.cpp) ----
    void colourHexText();
    void saveHexChangesFromMenu();
    void goToAddressFromMenu();
    void onHexOptionsOpened();

    // ---- the Workbench (MainWindow_Workbench.cpp) ----
    void openWorkbench();
    void playNowFromMainWindow();
    void keepFromMainWindow();

    // ---- keyboard (MainWindow_Keys.cpp) ----
    void openCorruptMenuByKey();
    void openHexMenuByKey();
    void openMenuOfFocusedControl();

private:
    // Building: each concern's controls are built and connected where they are laid out.
    void buildLayout();
    void buildMenus();
    void buildShortcuts();
    void nameControls();
    // The pictures onto the image buttons and the window's working colours.
    void applyStartAppearance();
    // Every image button but the help button shows its up picture.
    void liftImageButtons();

    void filterTypedKey(std::int16_t& key);
    void enterField(LimitedField* field, bool hexDigits);
    void overwriteHexDigit(std::int16_t key);
    void showFieldsInUse(Rgb colour, std::int16_t scope);
    void runSearch();
    void runPattern();
    // What the Workbench asks of runs; without a Workbench shown, today's runs.
    RunShaping runShaping() const;
    // With the fix on, rewrites the checksum fields in the copy about to be
    // written and tells the Workbench which; the base image keeps its own.
    void fixChecksumsBeforeWrite(ByteImage& copy, const RunShaping& shaping);
    void refreshWorkingFile();
    void restartOnAnotherFile();
    // "&Save", "&Open" and a saved hex edit give up the original as loaded:
    // before the session's first of them it is kept in the kept folder. False,
    // after a message saying why, when it could not be kept; the step is then
    // not taken.
    bool keepOriginalAsLoaded();
    void setPageScrollerScaleHeight(double height);
    // First step of the row click; false when the image is smaller than the
    // window, which ends the whole row click.
    bool showHexAroundRow();
    void saveHexChanges();
    void goToAddress();
    // The Workbench, made and shown when it is not there yet.
    WorkbenchWindow& showWorkbench();

    // The height of one line of the hex view.
    static constexpr double kTwipsPerHexLine = 250;

    // ---- state ----
    // The key filter's mode: the address fields and the hex view type hex
    // digits, the value fields decimal ones.
    bool typingHexDigits_ = true;
    // The run options as their menus show them.
    bool oneByteSearch_ = false;
    bool increaseEndResults_ = true;
    std::int16_t patternIndex_ = 0;
    // Whether the next search lists what it replaces ("&Corrupt") or not.
    bool listMatches_ = false;
    // The last run's range, which a pattern run reads.
    std::int32_t rangeFirst_ = 0;
    std::int32_t rangeLast_ = 0;
    // The hex view: its line count, the window of bytes it shows, and the
    // address of the row it shows them around; none before a row click.
    std::uint8_t hexLineCount_ = 0;
    HexWindow hexWindow_;
    std::optional<std::int32_t> shownHexAddress_;
    // Set once the original as loaded has been kept in this session.
    bool originalAsLoadedKept_ = false;
    // A window of its own that the main window owns; null until first opened.
    WorkbenchWindow* workbench_ = nullptr;
    // The context of the list's and the hex view's connections. As a member
    // it goes, and takes them along, before the window's own teardown hides
    // the controls, which reports a lost focus to a half-gone window.
    QObject listAndHexConnections_;
};

}  // namespace kestrel
