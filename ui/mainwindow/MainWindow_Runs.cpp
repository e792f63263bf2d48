// The corrupt menu: starting runs, putting the base image back, adopting the
// file's content, restarting on another file, and the run options with the
// input look that shows which fields the next run reads.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <ctime>

#include "AddressRange.h"
#include "CheckList.h"
#include "ChosenPatternRun.h"
#include "ControlColours.h"
#include "HandlerNames.h"
#include "HeaderChecksums.h"
#include "ImageButton.h"
#include "MainWindow.h"
#include "KeptOriginalStore.h"
#include "LimitedField.h"
#include "Narrowing.h"
#include "PatternRun.h"
#include "RecoveryCopy.h"
#include "RichTextBox.h"
#include "RunRecipe.h"
#include "RunPreparation.h"
#include "RunShapingPanel.h"
#include "SearchRun.h"
#include "StateFolder.h"
#include "ToggleButton.h"
#include "WorkbenchWindow.h"

namespace kestrel {
namespace {

constexpr Rgb kActiveColour = RGB(255, 255, 0);
constexpr Rgb kInactiveColour = RGB(200, 100, 100);
constexpr Rgb kBusyListBack = RGB(50, 60, 100);
// "Save" refused: the working file cannot be read whole.
constexpr const char* NotSavedTitle = "Kestrel: Not Saved";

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

void MainWindow::corruptWithList() {
    trap(handlerName::corruptWithList, [&] {
        corruptMenuButton->showUp();
        listMatches_ = true;
        runSearch();
    });
}

void MainWindow::corruptWithoutList() {
    trap(handlerName::corruptWithoutList, [&] {
        corruptMenuButton->showUp();
        listMatches_ = false;
        runSearch();
    });
}

void MainWindow::refresh() {
    trap(handlerName::refresh, [&] {
        corruptMenuButton->showUp();
        refreshWorkingFile();
    });
}

// The button stays pressed-looking while the options submenu is open.
void MainWindow::onRunOptionsOpened() {
    trap(handlerName::onRunOptionsOpened, [&] { corruptMenuButton->showDown(); });
}

void MainWindow::openAnotherFile() {
    trap(handlerName::openAnotherFile, [&] {
        corruptMenuButton->showUp();
        if (keepOriginalAsLoaded()) restartOnAnotherFile();
    });
}

// The working file's content becomes the base image: what the next run
// starts from, and what the close puts back.
void MainWindow::adoptFileContent() {
    trap(handlerName::adoptFileContent, [&] {
        corruptMenuButton->showUp();
        if (!keepOriginalAsLoaded()) return;
        runRecorder.BaseImageChanging();
        const std::optional<std::string> refusal = session.image.ReloadBaseImage();
        runRecorder.BaseImageChanged(session.image);
        if (refusal) {
            session.platform.showMessage(*refusal, NotSavedTitle, MessageIcon::Warning);
            return;
        }
        emit workingFileChanged();
    });
}

void MainWindow::refreshWorkingFile() {
    setBusy(true);
    emit workingFileWriting();
    session.image.WriteBaseImage();
    // The records stay: their check marks still protect at the next run.
    matchList->removeAllRows();
    setCaption(WorkingFileCaption(session));
    hexView->clear();
    shownHexAddress_.reset();
    setBusy(false);
    emit workingFileChanged();
}

void MainWindow::writeOverWorkingFile(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() != session.image.RomImage.bytes().size()) throw Failure::outOfRange();
    emit workingFileWriting();
    runRecorder.ForgetLastBatchCommand();
    ByteImage& copy = session.image.RefillWorkCopy();
    std::copy(bytes.begin(), bytes.end(), copy.bytes().begin());
    fixChecksumsBeforeWrite(copy, runShaping());
    session.image.WriteWorkCopy(copy);
    emit workingFileChanged();
}

// Only while the Workbench is shown, where its line says what runs do: a
// closed Workbench is only hidden, and its choices must not shape runs unseen.
RunShaping MainWindow::runShaping() const {
    return workbench_ && workbench_->isVisible() ? workbench_->runShapingPanel->runShaping() : RunShaping{};
}

void MainWindow::fixChecksumsBeforeWrite(ByteImage& copy, const RunShaping& shaping) {
    if (!workbench_) return;
    std::vector<ByteRegion>& fixed = workbench_->runShapingPanel->lastFixedFields;
    fixed.clear();
    if (shaping.fixChecksums)
        fixed = FixChecksums(shaping.layout, copy.data(), static_cast<std::int64_t>(copy.bytes().size()));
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
    if (originalAsLoadedKept_) return true;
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
    originalAsLoadedKept_ = true;
    return true;
}

void MainWindow::toggleOneByteSearch() {
    trap(handlerName::toggleOneByteSearch, [&] {
        oneByteSearch_ = !oneByteSearch_;
        oneByteSearchAction->setChecked(oneByteSearch_);
        showFieldsInUse(oneByteSearch_ ? kInactiveColour : kActiveColour, -1);
    });
}

void MainWindow::toggleIncreaseEndResults() {
    trap(handlerName::toggleIncreaseEndResults, [&] {
        increaseEndResults_ = !increaseEndResults_;
        increaseEndResultsAction->setChecked(increaseEndResults_);
        showFieldsInUse(oneByteSearch_ ? kInactiveColour : kActiveColour, -1);
    });
}

void MainWindow::choosePattern(int index) {
    trap(handlerName::choosePattern, [&] {
        patternIndex_ = NarrowToInt16(index);
        for (QAction* item : patternActions) item->setChecked(false);
        // A stored index without an item fails here, after the unchecking.
        if (index < 0 || index >= static_cast<int>(patternActions.size())) throw Failure::outOfRange();
        patternActions[static_cast<std::size_t>(index)]->setChecked(true);
        showFieldsInUse(patternIndex_ == 0 ? kActiveColour : kInactiveColour, 0);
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
    const std::int16_t noneChecked = patternIndex_ == 0 ? -1 : 0;
    if (noneChecked == scope) {
        SetForeColour(extraValueBytes, fieldBack);
        SetForeColour(extraValuePositionToggle, colour);
        SetTextBoxColours(extraValueField, fieldBack);
    }
}

void MainWindow::runSearch() {
    setBusy(true);
    SetTextBoxColours(matchList, kBusyListBack);
    trap(handlerName::runSearch, [&] {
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
        rangeFirst_ = run.parameters.RangeFirst;
        rangeLast_ = run.parameters.RangeLast;
        if (run.extraValueWasEmpty) extraValueField->setText(QStringLiteral("0"));
        setCaption(WorkingFileCaption(session));
        if (patternIndex_ != 0) {
            runPattern();
            return;
        }

        // Protection comes from the last run's check marks, so it is taken
        // before the records are emptied.
        const ExclusionList exclusions = matches.TakeExclusionList();
        const RunShaping shaping = runShaping();
        matches.Reset();
        setPageScrollerScaleHeight(1);
        matchList->removeAllRows();
        // Show the emptied list while the run works. User input waits: no
        // second run or menu action may start inside this one.
        trap.processPendingEvents();

        const RunOptions options{oneByteSearch_, increaseEndResults_, listMatches_};
        PrepareSearch(run, ReadRunFields(*this), options);
        // A profile's header is left alone on top of the check marks; the
        // run log names the profile rather than each of its addresses.
        // Copied only then: the check marks' list may be long.
        const ByteImage& rom = session.image.RomImage;
        const std::vector<ByteRegion> header =
            ProtectedRegions(shaping.layout, rom.data(), static_cast<std::int64_t>(rom.bytes().size()));
        ExclusionList withHeader;
        if (!header.empty()) {
            withHeader = exclusions;
            withHeader.LeaveAlone(header, run.parameters.OneByteSearch);
        }
        // The run's copy and records go into room the session already has.
        ByteImage& workCopy = session.image.RefillWorkCopy();
        const std::int32_t count =
            RunSearch(rom, run.parameters, header.empty() ? exclusions : withHeader, workCopy, matches);
        fixChecksumsBeforeWrite(workCopy, shaping);

        emit workingFileWriting();
        session.image.WriteWorkCopy(workCopy);
        runRecorder.Record(session.image, [&] {
            RunRecipe recipe = SearchRecipe(FieldsAsTyped(*this), session.image.MaxAddress, run.parameters, exclusions);
            recipe.profile = shaping.layout.system;
            recipe.fixChecksums = shaping.fixChecksums;
            return recipe;
        });
        setCaption(QString::fromStdString(SearchCaption(count)));
        setBusy(false);
        SetTextBoxColours(matchList, BackColour(startField));
        if (run.parameters.ListMatches) setPageScrollerScaleHeight(matches.ScrollerExtentAfterRun(true));
        drawMatchPage(1, 0.0);
        emit workingFileChanged();
        emit runWritten();
    });
}

void MainWindow::runPattern() {
    trap(handlerName::runPattern, [&] {
        matches.Reset();
        setPageScrollerScaleHeight(1);
        matchList->removeAllRows();
        hexView->clear();

        ByteImage& workCopy = session.image.RefillWorkCopy();
        const std::uint8_t step = oneByteSearch_ ? 1 : 2;
        const QAction* chosen = patternActions.at(static_cast<std::size_t>(patternIndex_));
        const std::optional<Pattern> pattern = PatternFromCaption(chosen->text().toStdString());
        if (!pattern) throw Failure(Failure::InvalidValue, "Invalid procedure call or argument");
        // Seeded afresh from the clock, so two runs need not give the same
        // bytes; the run log keeps the seed, so the batch can.
        const std::uint64_t seed = SeedFromSeconds(SecondsSinceMidnight());
        const RunShaping shaping = runShaping();
        const ByteImage& rom = session.image.RomImage;
        if (shaping.intensity.choosesAll() && shaping.layout.system == ConsoleSystem::None) {
            RandomSource random(seed);
            ApplyPattern(workCopy, rom, rangeFirst_, rangeLast_, step, *pattern, random);
        } else {
            const auto size = static_cast<std::int32_t>(rom.bytes().size());
            ApplyPatternToChosenBytes(workCopy.data(), rom.data(), size, rangeFirst_, rangeLast_, step, *pattern, seed,
                                      shaping.intensity, ProtectedRegions(shaping.layout, rom.data(), size));
        }
        fixChecksumsBeforeWrite(workCopy, shaping);

        emit workingFileWriting();
        session.image.WriteWorkCopy(workCopy);
        runRecorder.Record(session.image, [&] {
            const PatternChoice choice{rangeFirst_, rangeLast_, step == 1, *pattern, seed,
                                       extraValuePositionToggle->value() != 0, increaseEndResults_, shaping.intensity};
            RunRecipe recipe = PatternRecipe(FieldsAsTyped(*this), session.image.MaxAddress, choice);
            recipe.profile = shaping.layout.system;
            recipe.fixChecksums = shaping.fixChecksums;
            return recipe;
        });
        setCaption(QString::fromLatin1(PatternCaption));
        setBusy(false);
        SetTextBoxColours(matchList, BackColour(startField));
        emit workingFileChanged();
        emit runWritten();
    });
}

void MainWindow::shiftRange(int direction) {
    trap(handlerName::shiftRange, [&] {
        const RangeTexts shifted =
            ShiftRange(direction, startField->text().toStdString(), endField->text().toStdString(), session.image.MaxAddress);
        startField->setText(QString::fromStdString(shifted.startText));
        endField->setText(QString::fromStdString(shifted.endText));
    });
}

}  // namespace kestrel
