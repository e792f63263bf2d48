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

RunFields ReadRunFields(const MainWindow& form) {
    return {form.Text1->text().toStdString(), form.Text2->text().toStdString(), form.Text3->text().toStdString(),
            form.Text4->text().toStdString(), form.Text5->text().toStdString()};
}

// The fields for the run log, End as the user left it before the range check.
RunFields FieldsAsTyped(const MainWindow& form) {
    RunFields fields = ReadRunFields(form);
    fields.end = form.runRecorder.endAsTyped().toStdString();
    return fields;
}

QString WorkingFileCaption(const Session& module) {
    return QString::fromStdString(module.image.workingFilePath());
}

}  // namespace

void MainWindow::mnuCorrupt_Click(int index) {
    trap("mnuCorrupt_Click", [&] {
        CorruptCommand1->setPicture(CorruptCommand2.up);
        switch (index) {
        case 0:
            CorruptCommand1->Tag = QStringLiteral("1");
            CorruptCommand1_Click();
            break;
        case 1:
            CorruptCommand1->Tag = QStringLiteral("0");
            CorruptCommand1_Click();
            break;
        case 2:
            RefreshWorkingFile();
            break;
        case 6:
            if (!KeepOriginalAsLoaded()) break;
            RestartProgram();
            break;
        case 7:
            if (!KeepOriginalAsLoaded()) break;
            runRecorder.BaseImageChanging();
            module.image.ReloadBaseImage();
            runRecorder.BaseImageChanged(module.image);
            break;
        default:
            // Separators and the options entry: the button stays pressed-looking
            // while the options submenu is open.
            CorruptCommand1->setPicture(CorruptCommand2.down);
            break;
        }
    });
}

void MainWindow::RefreshWorkingFile() {
    setBusy(true);
    module.image.WriteBaseImage();
    // The records stay: their check marks still protect at the next run.
    StoredList1->removeAllRows();
    setCaption(WorkingFileCaption(module));
    HexEditor->clear();
    HexEditor->Tag.clear();
    setBusy(false);
}

void MainWindow::RestartProgram() {
    // A fresh start on another file; this process ends without writing
    // anything back, so the working file keeps the last run's output.
    EndRecovery(module);
    module.platform.startNewInstance();
    EndProcess(module, 0);
}

bool MainWindow::KeepOriginalAsLoaded() {
    // Until the first of these steps the base image is still the original as
    // loaded, and a refused step leaves it so: the next attempt keeps it then.
    if (originalAsLoadedKept) return true;
    const std::string keptFolder = KeptOriginalsFolderPath();
    try {
        MakeStateFolder();
        const ByteImage& original = module.image.RomImage;
        KeepOriginal(original.data(), original.bytes().size(), keptFolder, module.image.workingFilePath(),
                     std::time(nullptr));
    } catch (const Failure& failure) {
        // Not the trap's: nothing has changed, so there is nothing to rescue.
        module.platform.showMessage(OriginalNotKeptMessage(keptFolder, failure.description()),
                                    OriginalNotKeptTitle, MessageIcon::Warning);
        return false;
    }
    originalAsLoadedKept = true;
    return true;
}

void MainWindow::mnuCorruptOptions_Click(int index) {
    trap("mnuCorruptOptions_Click", [&] {
        if (index == 1 || index == 2) return;
        QAction* item = mnuCorruptOptions.at(static_cast<std::size_t>(index));
        item->setChecked(!item->isChecked());
        ApplyInputLook(mnuCorruptOptions[0]->isChecked() ? kInactiveColour : kActiveColour, -1);
    });
}

void MainWindow::mnuPatterns_Click(int index) {
    trap("mnuPatterns_Click", [&] {
        module.PatternIndex = NarrowToInt16(index);
        for (QAction* item : mnuPatterns) item->setChecked(false);
        // A stored index without an item fails here, after the unchecking.
        if (index < 0 || index >= static_cast<int>(mnuPatterns.size())) throw Failure::outOfRange();
        mnuPatterns[static_cast<std::size_t>(index)]->setChecked(true);
        ApplyInputLook(module.PatternIndex == 0 ? kActiveColour : kInactiveColour, 0);
    });
}

void MainWindow::ApplyInputLook(Rgb colour, std::int16_t scope) {
    // Inactive fields take the window's background, and their transparent
    // reversed-hex labels vanish in it.
    const Rgb fieldBack = colour == kActiveColour ? BackColour(Text1) : BackColour(this);
    if (scope != -1) {
        SetForeColour(Label6[2], colour);
        SetForeColour(Label6[3], colour);
        SetTextBoxColours(Text4, fieldBack);
        SetTextBoxColours(Text5, fieldBack);
        SetForeColour(Label4, fieldBack);
        SetForeColour(Label5, fieldBack);
    }
    const std::int16_t noneChecked = mnuPatterns[0]->isChecked() ? -1 : 0;
    if (noneChecked == scope) {
        SetForeColour(Label3, fieldBack);
        SetForeColour(Check1, colour);
        SetTextBoxColours(Text3, fieldBack);
    }
}

void MainWindow::CorruptCommand1_Click() {
    setBusy(true);
    SetTextBoxColours(StoredList1, kBusyListBack);
    trap("CorruptCommand1_Click", [&] {
        runRecorder.KeepEndAsTyped(Text2->text());
        const RangeCheck range =
            CheckRange(Text1->text().toStdString(), Text2->text().toStdString(), module.image.MaxAddress);
        if (!range.accepted) {
            // The list keeps its busy colour until a later run finishes.
            module.platform.showMessage(RangeRefusedMessage, RangeRefusedTitle, MessageIcon::Information);
            setBusy(false);
            return;
        }
        Text2->setText(QString::fromStdString(range.endText));

        PreparedRun run = PrepareRange(ReadRunFields(*this), Check1->value());
        module.RangeFirst = run.parameters.RangeFirst;
        module.RangeLast = run.parameters.RangeLast;
        if (run.extraValueWasEmpty) Text3->setText(QStringLiteral("0"));
        setCaption(WorkingFileCaption(module));
        if (!mnuPatterns[0]->isChecked()) {
            CorruptCommand2_Click();
            return;
        }

        // Protection comes from the last run's check marks, so it is taken
        // before the records are emptied.
        const ExclusionList exclusions = Matches.TakeExclusionList();
        Matches.Reset();
        setFScroll1ScaleHeight(1);
        StoredList1->removeAllRows();
        // Show the emptied list while the run works. User input waits: no
        // second run or menu action may start inside this one.
        trap.processPendingEvents();

        const RunOptions options{mnuCorruptOptions[0]->isChecked(), mnuCorruptOptions[3]->isChecked(),
                                 CorruptCommand1->Tag.toStdString()};
        PrepareSearch(run, ReadRunFields(*this), options);
        // The run's copy and records go into room the session already has.
        ByteImage& workCopy = module.image.RefillWorkCopy();
        const std::int32_t count = RunSearch(module.image.RomImage, run.parameters, exclusions, workCopy, Matches);

        module.image.WriteWorkCopy(workCopy);
        runRecorder.Record(module.image, [&] {
            return SearchRecipe(FieldsAsTyped(*this), module.image.MaxAddress, run.parameters, exclusions);
        });
        setCaption(QString::fromStdString(SearchCaption(count)));
        setBusy(false);
        SetTextBoxColours(StoredList1, BackColour(Text1));
        if (run.parameters.ListMatches) setFScroll1ScaleHeight(Matches.ScrollerExtentAfterRun(true));
        FScroll1_MouseMove(1, 0.0);
    });
}

void MainWindow::CorruptCommand2_Click() {
    trap("CorrupCommand2_Click", [&] {
        Matches.Reset();
        setFScroll1ScaleHeight(1);
        StoredList1->removeAllRows();
        HexEditor->clear();

        ByteImage& workCopy = module.image.RefillWorkCopy();
        const std::uint8_t step = mnuCorruptOptions[0]->isChecked() ? 1 : 2;
        const QAction* chosen = mnuPatterns.at(static_cast<std::size_t>(module.PatternIndex));
        const std::optional<Pattern> pattern = PatternFromCaption(chosen->text().toStdString());
        if (!pattern) throw Failure(Failure::InvalidValue, "Invalid procedure call or argument");
        // Seeded afresh from the clock, so two runs need not give the same
        // bytes; the run log keeps the seed, so the batch can.
        const std::uint64_t seed = SeedFromSeconds(SecondsSinceMidnight());
        RandomSource random(seed);
        ApplyPattern(workCopy, module.image.RomImage, module.RangeFirst, module.RangeLast, step, *pattern, random);

        module.image.WriteWorkCopy(workCopy);
        runRecorder.Record(module.image, [&] {
            const PatternChoice choice{module.RangeFirst, module.RangeLast, step == 1, *pattern, seed,
                                       Check1->value() != 0, mnuCorruptOptions[3]->isChecked()};
            return PatternRecipe(FieldsAsTyped(*this), module.image.MaxAddress, choice);
        });
        setCaption(QString::fromLatin1(PatternCaption));
        setBusy(false);
        SetTextBoxColours(StoredList1, BackColour(Text1));
    });
}

void MainWindow::RangeCommand1_Click(int index) {
    trap("RangeCommand1_Click", [&] {
        const RangeTexts shifted =
            ShiftRange(index, Text1->text().toStdString(), Text2->text().toStdString(), module.image.MaxAddress);
        Text1->setText(QString::fromStdString(shifted.startText));
        Text2->setText(QString::fromStdString(shifted.endText));
    });
}

void MainWindow::connectCorrupt() {
    for (std::size_t i = 0; i < mnuCorrupt.size(); ++i)
        OnMenuClick(mnuCorrupt[i], this, [this, i] { mnuCorrupt_Click(static_cast<int>(i)); });
    for (std::size_t i = 0; i < mnuCorruptOptions.size(); ++i)
        OnMenuClick(mnuCorruptOptions[i], this, [this, i] { mnuCorruptOptions_Click(static_cast<int>(i)); });
    for (std::size_t i = 0; i < mnuPatterns.size(); ++i)
        OnMenuClick(mnuPatterns[i], this, [this, i] { mnuPatterns_Click(static_cast<int>(i)); });
    // Entries that only open a submenu report their opening as their click.
    connect(mnuCorruptOptionsMenu, &QMenu::aboutToShow, this, [this] { mnuCorrupt_Click(4); });
    connect(mnuPatternsMenu, &QMenu::aboutToShow, this, [this] { mnuCorruptOptions_Click(1); });
    for (int i = 0; i < 2; ++i)
        connect(RangeCommand1[static_cast<std::size_t>(i)], &ImageButton::clicked, this,
                [this, i] { RangeCommand1_Click(i); });
}

}  // namespace kestrel
