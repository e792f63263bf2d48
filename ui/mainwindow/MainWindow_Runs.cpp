// The corrupt menu: starting runs, putting the base image back, adopting the
// file's content, restarting on another file, and the run options with the
// input look that shows which fields the next run reads.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <ctime>

#include "AddressRange.h"
#include "CheckList.h"
#include "ControlColours.h"
#include "MainWindow.h"
#include "ImageButton.h"
#include "KeptOriginalStore.h"
#include "LimitedField.h"
#include "MenuClick.h"
#include "Narrowing.h"
#include "PatternRun.h"
#include "RecoveryCopy.h"
#include "RichTextBox.h"
#include "RunRecipe.h"
#include "RunPreparation.h"
#include "SearchRun.h"
#include "StateFolder.h"
#include "ToggleButton.h"

namespace kestrel {
namespace {

constexpr Rgb kActiveColour = RGB(255, 255, 0);
constexpr Rgb kInactiveColour = RGB(200, 100, 100);
constexpr Rgb kBusyListBack = RGB(50, 60, 100);

RunFields ReadRunFields(const MainWindow& mainWindow) {
    return {mainWindow.startField->text().toStdString(), mainWindow.endField->text().toStdString(), mainWindow.extraValueField->text().toStdString(),
            mainWindow.findValueField->text().toStdString(), mainWindow.replaceValueField->text().toStdString()};
}

// The fields for the run log, End as the user left it before the range check.
RunFields FieldsAsTyped(const MainWindow& mainWindow) {
    RunFields fields = ReadRunFields(mainWindow);
    fields.end = mainWindow.runRecorder.endAsTyped().toStdString();
    return fields;
}

QString WorkingFileCaption(const Session& session) {
    return QString::fromStdString(session.image.workingFilePath());
}

}  // namespace

void MainWindow::chooseCorruptMenuItem(int index) {
    trap("mnuCorrupt_Click", [&] {
        corruptMenuButton->setPicture(corruptMenuButtonPictures.up);
        switch (index) {
        case 0:
            corruptMenuButton->Tag = QStringLiteral("1");
            runSearch();
            break;
        case 1:
            corruptMenuButton->Tag = QStringLiteral("0");
            runSearch();
            break;
        case 2:
            refreshWorkingFile();
            break;
        case 6:
            if (!keepOriginalAsLoaded()) break;
            restartOnAnotherFile();
            break;
        case 7:
            if (!keepOriginalAsLoaded()) break;
            runRecorder.BaseImageChanging();
            session.image.ReloadBaseImage();
            runRecorder.BaseImageChanged(session.image);
            break;
        default:
            // Separators and the options entry: the button stays pressed-looking
            // while the options submenu is open.
            corruptMenuButton->setPicture(corruptMenuButtonPictures.down);
            break;
        }
    });
}

void MainWindow::refreshWorkingFile() {
    setBusy(true);
    session.image.WriteBaseImage();
    // The records stay: their check marks still protect at the next run.
    matchList->removeAllRows();
    setCaption(WorkingFileCaption(session));
    hexView->clear();
    hexView->Tag.clear();
    setBusy(false);
}

void MainWindow::restartOnAnotherFile() {
    // A fresh start on another file; this process ends without writing
    // anything back, so the working file keeps the last run's output.
    EndRecovery(session);
    session.platform.startNewInstance();
    EndProcess(session, 0);
}

bool MainWindow::keepOriginalAsLoaded() {
    // Until the first of these steps the base image is still the original as
    // loaded, and a refused step leaves it so: the next attempt keeps it then.
    if (originalAsLoadedKept) return true;
    const std::string keptFolder = KeptOriginalsFolderPath();
    try {
        MakeStateFolder();
        const ByteImage& original = session.image.RomImage;
        KeepOriginal(original.data(), original.bytes().size(), keptFolder, session.image.workingFilePath(),
                     std::time(nullptr));
    } catch (const Failure& failure) {
        // Not the trap's: nothing has changed, so there is nothing to rescue.
        session.platform.showMessage(OriginalNotKeptMessage(keptFolder, failure.description()),
                                    OriginalNotKeptTitle, MessageIcon::Warning);
        return false;
    }
    originalAsLoadedKept = true;
    return true;
}

void MainWindow::chooseRunOption(int index) {
    trap("mnuCorruptOptions_Click", [&] {
        if (index == 1 || index == 2) return;
        QAction* item = index == 0 ? oneByteSearchAction : increaseEndResultsAction;
        item->setChecked(!item->isChecked());
        showFieldsInUse(oneByteSearchAction->isChecked() ? kInactiveColour : kActiveColour, -1);
    });
}

void MainWindow::choosePattern(int index) {
    trap("mnuPatterns_Click", [&] {
        session.PatternIndex = NarrowToInt16(index);
        for (QAction* item : patternActions) item->setChecked(false);
        // A stored index without an item fails here, after the unchecking.
        if (index < 0 || index >= static_cast<int>(patternActions.size())) throw Failure::outOfRange();
        patternActions[static_cast<std::size_t>(index)]->setChecked(true);
        showFieldsInUse(session.PatternIndex == 0 ? kActiveColour : kInactiveColour, 0);
    });
}

void MainWindow::showFieldsInUse(Rgb colour, std::int16_t scope) {
    // Inactive fields take the window's background, and their transparent
    // reversed-hex labels vanish in it.
    const Rgb fieldBack = colour == kActiveColour ? BackColour(startField) : BackColour(this);
    if (scope != -1) {
        SetForeColour(findCaption, colour);
        SetForeColour(replaceCaption, colour);
        SetTextBoxColours(findValueField, fieldBack);
        SetTextBoxColours(replaceValueField, fieldBack);
        SetForeColour(findValueBytes, fieldBack);
        SetForeColour(replaceValueBytes, fieldBack);
    }
    const std::int16_t noneChecked = patternActions[0]->isChecked() ? -1 : 0;
    if (noneChecked == scope) {
        SetForeColour(extraValueBytes, fieldBack);
        SetForeColour(extraValuePositionToggle, colour);
        SetTextBoxColours(extraValueField, fieldBack);
    }
}

void MainWindow::runSearch() {
    setBusy(true);
    SetTextBoxColours(matchList, kBusyListBack);
    trap("CorruptCommand1_Click", [&] {
        runRecorder.KeepEndAsTyped(endField->text());
        const RangeCheck range =
            CheckRange(startField->text().toStdString(), endField->text().toStdString(), session.image.MaxAddress);
        if (!range.accepted) {
            // The list keeps its busy colour until a later run finishes.
            session.platform.showMessage(RangeRefusedMessage, RangeRefusedTitle, MessageIcon::Information);
            setBusy(false);
            return;
        }
        endField->setText(QString::fromStdString(range.endText));

        PreparedRun run = PrepareRange(ReadRunFields(*this), extraValuePositionToggle->value());
        session.RangeFirst = run.parameters.RangeFirst;
        session.RangeLast = run.parameters.RangeLast;
        if (run.extraValueWasEmpty) extraValueField->setText(QStringLiteral("0"));
        setCaption(WorkingFileCaption(session));
        if (!patternActions[0]->isChecked()) {
            runPattern();
            return;
        }

        // Protection comes from the last run's check marks, so it is taken
        // before the records are emptied.
        const ExclusionList exclusions = matches.TakeExclusionList();
        matches.Reset();
        setPageScrollerScaleHeight(1);
        matchList->removeAllRows();
        // Show the emptied list while the run works. User input waits: no
        // second run or menu action may start inside this one.
        trap.processPendingEvents();

        const RunOptions options{oneByteSearchAction->isChecked(), increaseEndResultsAction->isChecked(),
                                 corruptMenuButton->Tag.toStdString()};
        PrepareSearch(run, ReadRunFields(*this), options);
        // The run's copy and records go into room the session already has.
        ByteImage& workCopy = session.image.RefillWorkCopy();
        const std::int32_t count = RunSearch(session.image.RomImage, run.parameters, exclusions, workCopy, matches);

        session.image.WriteWorkCopy(workCopy);
        runRecorder.Record(session.image, [&] {
            return SearchRecipe(FieldsAsTyped(*this), session.image.MaxAddress, run.parameters, exclusions);
        });
        setCaption(QString::fromStdString(SearchCaption(count)));
        setBusy(false);
        SetTextBoxColours(matchList, BackColour(startField));
        if (run.parameters.ListMatches) setPageScrollerScaleHeight(matches.ScrollerExtentAfterRun(true));
        drawMatchPage(1, 0.0);
    });
}

void MainWindow::runPattern() {
    trap("CorrupCommand2_Click", [&] {
        matches.Reset();
        setPageScrollerScaleHeight(1);
        matchList->removeAllRows();
        hexView->clear();

        ByteImage& workCopy = session.image.RefillWorkCopy();
        const std::uint8_t step = oneByteSearchAction->isChecked() ? 1 : 2;
        const QAction* chosen = patternActions.at(static_cast<std::size_t>(session.PatternIndex));
        const std::optional<Pattern> pattern = PatternFromCaption(chosen->text().toStdString());
        if (!pattern) throw Failure(Failure::InvalidValue, "Invalid procedure call or argument");
        // Seeded afresh from the clock, so two runs need not give the same
        // bytes; the run log keeps the seed, so the batch can.
        const std::uint64_t seed = SeedFromSeconds(SecondsSinceMidnight());
        RandomSource random(seed);
        ApplyPattern(workCopy, session.image.RomImage, session.RangeFirst, session.RangeLast, step, *pattern, random);

        session.image.WriteWorkCopy(workCopy);
        runRecorder.Record(session.image, [&] {
            const PatternChoice choice{session.RangeFirst, session.RangeLast, step == 1, *pattern, seed,
                                       extraValuePositionToggle->value() != 0, increaseEndResultsAction->isChecked()};
            return PatternRecipe(FieldsAsTyped(*this), session.image.MaxAddress, choice);
        });
        setCaption(QString::fromLatin1(PatternCaption));
        setBusy(false);
        SetTextBoxColours(matchList, BackColour(startField));
    });
}

void MainWindow::shiftRange(int index) {
    trap("RangeCommand1_Click", [&] {
        const RangeTexts shifted =
            ShiftRange(index, startField->text().toStdString(), endField->text().toStdString(), session.image.MaxAddress);
        startField->setText(QString::fromStdString(shifted.startText));
        endField->setText(QString::fromStdString(shifted.endText));
    });
}

void MainWindow::connectCorrupt() {
    const std::pair<QAction*, int> corruptItems[] = {
        {corruptAction, 0}, {corruptWithoutListAction, 1}, {refreshAction, 2}, {corruptMenuSeparators[0], 3},
        {runOptionsAction, 4}, {corruptMenuSeparators[1], 5}, {openAnotherFileAction, 6}, {adoptFileContentAction, 7}};
    for (const auto& [item, i] : corruptItems) OnMenuClick(item, this, [this, i] { chooseCorruptMenuItem(i); });
    const std::pair<QAction*, int> optionItems[] = {
        {oneByteSearchAction, 0}, {patternsAction, 1}, {runOptionsSeparator, 2}, {increaseEndResultsAction, 3}};
    for (const auto& [item, i] : optionItems) OnMenuClick(item, this, [this, i] { chooseRunOption(i); });
    for (std::size_t i = 0; i < patternActions.size(); ++i)
        OnMenuClick(patternActions[i], this, [this, i] { choosePattern(static_cast<int>(i)); });
    // Entries that only open a submenu report their opening as their click.
    connect(runOptionsMenu, &QMenu::aboutToShow, this, [this] { chooseCorruptMenuItem(4); });
    connect(patternsMenu, &QMenu::aboutToShow, this, [this] { chooseRunOption(1); });
    for (int i = 0; i < 2; ++i)
        connect(rangeShiftButtons[static_cast<std::size_t>(i)], &ImageButton::clicked, this,
                [this, i] { shiftRange(i); });
}

}  // namespace kestrel
