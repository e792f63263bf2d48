/*
 * Gives every handler constant its failure-message name as one shared string. The `inline
 * constexpr` definitions give each constant a single definition across all translation units that
 * include this header. A message shows only the string, so constants that share a string cannot be
 * told apart from a report alone. Changing a string changes what users see and quote, and reports
 * that give the old name then no longer lead here.
 */
#pragma once
// The name each handler gives its failures: the failure messages show it
// ("A ... error has occured in "CorruptCommand1_Click"."), and users quote it
// in their reports. Each constant is named after the function that runs under
// it, so a name from a report leads here and from here to the function.
// Several functions may share one name when they are one handler's parts.
namespace kestrel::handlerName {

// ---- start-up and close (Startup, Settings) ----
inline constexpr const char* main = "Main";
// Shares "Main" with main above, so a failure while opening the given file reads the same as one
// anywhere else in main.
inline constexpr const char* openGivenFile = "Main";
inline constexpr const char* loadMainWindow = "Form_Load";
inline constexpr const char* unloadMainWindow = "Form_Unload";

// ---- the file chooser ----
inline constexpr const char* load = "CF1_Load";
inline constexpr const char* onFolderChanged = "Dir1_Change";
inline constexpr const char* onFileActivated = "File1_DblClick";
// cancel and openChosenFile both report as "Command1_Click"; a report with that name can come from
// either.
inline constexpr const char* cancel = "Command1_Click";
inline constexpr const char* openChosenFile = "Command1_Click";
inline constexpr const char* handleKey = "CF1_KeyDown";
inline constexpr const char* openDroppedFile = "CF1_DragDrop";

// ---- the main window: pointer and image buttons ----
inline constexpr const char* onPointerOverWindow = "Form_MouseMove";
// Each pointer handler has its own name, so a report tells the window, the panel and the two
// buttons apart.
inline constexpr const char* onPointerOverControlPanel = "Frame1_MouseMove";
inline constexpr const char* onCorruptMenuButtonPressed = "CorruptCommand1_MouseDown";
inline constexpr const char* onHexMenuButtonPressed = "HexEditorCommand1_MouseDown";
inline constexpr const char* showHelp = "HelpCommand1_Click";

// ---- the main window: keys and fields ----
inline constexpr const char* filterTypedKey = "Form_KeyPress";
// This handler is named apart from filterTypedKey, so a report tells the shared key filter from
// the typed-key handler.
inline constexpr const char* filterKey = "FilterKeys";
inline constexpr const char* onHexViewFocused = "HexEditor_GotFocus";
// The five focus handlers each have their own name, one per field, as do the three change and
// three press handlers below.
inline constexpr const char* onStartFieldFocused = "Text1_GotFocus";
inline constexpr const char* onEndFieldFocused = "Text2_GotFocus";
inline constexpr const char* onExtraValueFieldFocused = "Text3_GotFocus";
inline constexpr const char* onFindValueFieldFocused = "Text4_GotFocus";
inline constexpr const char* onReplaceValueFieldFocused = "Text5_GotFocus";
inline constexpr const char* onExtraValueChanged = "Text3_Change";
inline constexpr const char* onFindValueChanged = "Text4_Change";
inline constexpr const char* onReplaceValueChanged = "Text5_Change";
inline constexpr const char* onExtraValueFieldPressed = "Text3_MouseDown";
inline constexpr const char* onFindValueFieldPressed = "Text4_MouseDown";
inline constexpr const char* onReplaceValueFieldPressed = "Text5_MouseDown";
inline constexpr const char* onExtraValuePositionToggled = "Check1_Click";
inline constexpr const char* openCorruptMenuByKey = "CorruptCommand1_KeyDown";
inline constexpr const char* openHexMenuByKey = "HexEditorCommand1_KeyDown";
inline constexpr const char* openMenuOfFocusedControl = "Form_MenuKey";

// ---- the main window: corrupt menu, options and runs ----
inline constexpr const char* corruptWithList = "mnuCorrupt_Click";
// Six constants from corruptWithList down to adoptFileContent share "mnuCorrupt_Click". A report
// with that name needs its message text to tell which one failed.
inline constexpr const char* corruptWithoutList = "mnuCorrupt_Click";
inline constexpr const char* refresh = "mnuCorrupt_Click";
inline constexpr const char* onRunOptionsOpened = "mnuCorrupt_Click";
inline constexpr const char* openAnotherFile = "mnuCorrupt_Click";
inline constexpr const char* adoptFileContent = "mnuCorrupt_Click";
// Both option toggles report as "mnuCorruptOptions_Click".
inline constexpr const char* toggleOneByteSearch = "mnuCorruptOptions_Click";
inline constexpr const char* toggleIncreaseEndResults = "mnuCorruptOptions_Click";
inline constexpr const char* choosePattern = "mnuPatterns_Click";
// runSearch and runPattern have names of their own, apart from the corrupt menu entries above.
inline constexpr const char* runSearch = "CorruptCommand1_Click";
inline constexpr const char* runPattern = "CorrupCommand2_Click";
inline constexpr const char* shiftRange = "RangeCommand1_Click";

// ---- the main window: match list ----
inline constexpr const char* drawMatchPage = "FScroll1_MouseMove";
inline constexpr const char* onPageScrollerPressed = "FScroll1_MouseDown";
inline constexpr const char* applyPageCheckMarks = "FScroll1_MouseUp";
inline constexpr const char* onPageScrollerFocused = "FScroll1_GotFocus";
inline constexpr const char* onPageScrollerFocusLost = "FScroll1_LostFocus";
inline constexpr const char* onPageArrowsStepped = "FScroll2_Change";
// reverseSelection and updateCheckmarks share "mnuList_Click".
inline constexpr const char* reverseSelection = "mnuList_Click";
inline constexpr const char* updateCheckmarks = "mnuList_Click";
inline constexpr const char* onMatchListPressed = "StoredList1_MouseDown";
inline constexpr const char* onMatchRowClicked = "StoredList1_Click";

// ---- the main window: hex view ----
inline constexpr const char* colourHexText = "RTB1_Change";
inline constexpr const char* chooseHexLineCount = "mnuHexLines_Click";
inline constexpr const char* overwriteHexDigit = "HexEditor_KeyPress";
inline constexpr const char* saveHexChanges = "HexEditorCommand1_Click";
// Three hex-menu constants share "mnuHexEditor_Click"; saveHexChanges above has a name of its own.
inline constexpr const char* saveHexChangesFromMenu = "mnuHexEditor_Click";
inline constexpr const char* goToAddressFromMenu = "mnuHexEditor_Click";
inline constexpr const char* onHexOptionsOpened = "mnuHexEditor_Click";

// ---- the Workbench (opened from the main window) ----
inline constexpr const char* openWorkbench = "Workbench_Open";
// Playing from the main window and from the Workbench share "Workbench_Play", so a report names
// the same handler for both.
inline constexpr const char* playNowFromMainWindow = "Workbench_Play";
inline constexpr const char* playNow = "Workbench_Play";
inline constexpr const char* stopPlay = "Workbench_Stop";
// endPlayBeforeWrite and playAfterRun report apart from playNow and stopPlay.
inline constexpr const char* endPlayBeforeWrite = "Workbench_EndPlay";
inline constexpr const char* playAfterRun = "Workbench_PlayAfterRun";
inline constexpr const char* onPlayCommandEdited = "Workbench_CommandChange";
inline constexpr const char* onPlayAfterEveryRunToggled = "Workbench_AfterEveryRunClick";
inline constexpr const char* showPlayOutcome = "Workbench_ShowOutcome";
inline constexpr const char* showChanges = "Workbench_ShowChanges";
inline constexpr const char* showNextDifference = "Workbench_NextDifference";
inline constexpr const char* showPreviousDifference = "Workbench_PreviousDifference";
inline constexpr const char* onChangeMapClicked = "Workbench_ChangeMapClick";
// Keeping from either window reports as "Workbench_Keep".
inline constexpr const char* keepFromMainWindow = "Workbench_Keep";
inline constexpr const char* keep = "Workbench_Keep";
inline constexpr const char* refreshList = "Workbench_LibraryRefresh";
// Each library action (apply, apply and play, rename, delete, merge, export) has its own name.
inline constexpr const char* applySelected = "Workbench_Apply";
inline constexpr const char* playSelected = "Workbench_ApplyAndPlay";
inline constexpr const char* renameSelected = "Workbench_Rename";
inline constexpr const char* deleteSelected = "Workbench_Delete";
inline constexpr const char* mergeSelected = "Workbench_Merge";
inline constexpr const char* exportSelected = "Workbench_ExportKept";
inline constexpr const char* onSelectionChanged = "Workbench_LibrarySelectionChange";
// Patch export and import, and the file import, each report separately.
inline constexpr const char* exportPatch = "Workbench_ExportPatch";
inline constexpr const char* importPatch = "Workbench_ImportPatch";
inline constexpr const char* importCorruptedFile = "Workbench_ImportFile";
// Changing run shaping and showing it have separate names.
inline constexpr const char* onRunShapingChanged = "Workbench_RunShapingChange";
inline constexpr const char* showRunShaping = "Workbench_ShowRunShaping";
// Each step of narrowing down (start, yes, no, undo, stop, file change) has its own name, so a
// report points to the exact step.
inline constexpr const char* startNarrowing = "Workbench_NarrowDown";
inline constexpr const char* answerYes = "Workbench_NarrowYes";
inline constexpr const char* answerNo = "Workbench_NarrowNo";
inline constexpr const char* undoAnswer = "Workbench_NarrowUndo";
inline constexpr const char* stopNarrowing = "Workbench_NarrowStop";
inline constexpr const char* onNarrowedFileChanged = "Workbench_NarrowFileChange";

}  // namespace kestrel::handlerName
