// The narrowing panel's controls, their connections and reactions. A step is
// worked out on a copy of the narrowing, and the narrowing as it was stays
// when the step's write fails, so that a handler the trap runs a second time
// takes its step once.
#include "NarrowingPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>
#include <random>
#include <string>

#include "AddressText.h"
#include "ChangeIndex.h"
#include "Failure.h"
#include "HandlerNames.h"
#include "HexText.h"
#include "NarrowingLog.h"
#include "PatchExchange.h"
#include "StateFolder.h"
#include "RunShapingPanel.h"
#include "WorkbenchWindow.h"

namespace kestrel {
namespace {

// The answer row's label; showState enables it only while a half is being tried.
const QString Question = QStringLiteral("Is the effect still there?");

// Describes one change as its address with the base and working byte values, each hex text padded
// to two places.
QString ChangeText(std::uint32_t address, std::uint8_t before, std::uint8_t after) {
    return QStringLiteral("%1 (%2 to %3)")
        .arg(QString::fromStdString(AddressText(static_cast<std::int32_t>(address))),
             QString::fromStdString(PadHex(HexText(before), 2)), QString::fromStdString(PadHex(HexText(after), 2)));
}

// Two 32-bit draws from the random device fill the high and low halves of the 64-bit seed.
std::uint64_t FreshSeed() {
    std::random_device device;
    return (std::uint64_t{device()} << 32) | device();
}

}  // namespace

// showState runs with no narrowing yet, so only Narrow down and the seed field start enabled.
NarrowingPanel::NarrowingPanel(WorkbenchWindow& workbench) : QWidget(&workbench), workbench_(workbench) {
    buildLayout();
    showState();
}

NarrowingPanel::~NarrowingPanel() = default;

// Makes the controls and lays them out in rows: the start row with the seed field taking the spare
// width, the answer row, then the status label.
void NarrowingPanel::buildLayout() {
    narrowDownButton = new QPushButton(QStringLiteral("Narrow do&wn"), this);
    narrowDownButton->setToolTip(
        QStringLiteral("Find the change that makes an effect by trying half of the changes at a time"));
    seedField = new QLineEdit(this);
    seedField->setPlaceholderText(QStringLiteral("fresh"));
    seedField->setToolTip(QStringLiteral("Empty for a new seed; an earlier narrowing's seed repeats its halves"));
    questionLabel = new QLabel(Question, this);
    yesButton = new QPushButton(QStringLiteral("Y&es"), this);
    noButton = new QPushButton(QStringLiteral("N&o"), this);
    undoButton = new QPushButton(QStringLiteral("&Undo last answer"), this);
    stopNarrowingButton = new QPushButton(QStringLiteral("&Stop"), this);
    stopNarrowingButton->setToolTip(QStringLiteral("End the narrowing with the changes left"));
    narrowingStatusLabel = new QLabel(this);
    narrowingStatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    narrowingStatusLabel->setWordWrap(true);

    auto* start = new QHBoxLayout;
    start->addWidget(narrowDownButton);
    start->addWidget(new QLabel(QStringLiteral("Seed:"), this));
    start->addWidget(seedField, 1);
    auto* answers = new QHBoxLayout;
    answers->addWidget(questionLabel);
    answers->addStretch();
    for (QPushButton* button : {yesButton, noButton, undoButton, stopNarrowingButton}) answers->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(start);
    layout->addLayout(answers);
    layout->addWidget(narrowingStatusLabel);

    connect(narrowDownButton, &QPushButton::clicked, this, &NarrowingPanel::startNarrowing);
    connect(yesButton, &QPushButton::clicked, this, &NarrowingPanel::answerYes);
    connect(noButton, &QPushButton::clicked, this, &NarrowingPanel::answerNo);
    connect(undoButton, &QPushButton::clicked, this, &NarrowingPanel::undoAnswer);
    connect(stopNarrowingButton, &QPushButton::clicked, this, &NarrowingPanel::stopNarrowing);
    connect(&workbench_, &WorkbenchWindow::workingFileChanged, this, &NarrowingPanel::onWorkingFileChanged);
}

// Runs under the trap. A narrowing that has found its change or stopped may be replaced by a new
// start; only one still trying refuses.
void NarrowingPanel::startNarrowing() {
    workbench_.trap(handlerName::startNarrowing, [&] {
        // Mid-narrowing the file holds only the tried half: a new start there
        // would lose the other half's values. Stop first writes them all back.
        if (narrowing_ && narrowing_->state() == ChangeNarrowing::State::Trying) return;
        std::uint64_t seed = 0;
        // An empty field draws a fresh seed; otherwise the text must read as an unsigned 64-bit
        // number, so a negative value, letters or a number past the range are refused with the
        // message and nothing starts.
        const QString seedText = seedField->text().trimmed();
        if (seedText.isEmpty()) {
            seed = FreshSeed();
        } else {
            bool isNumber = false;
            seed = seedText.toULongLong(&isNumber);
            if (!isNumber) {
                narrowingStatusLabel->setText(
                    QStringLiteral("The seed is a whole number from 0 to 18446744073709551615, or empty for a new one."));
                return;
            }
        }
        std::vector<std::uint8_t> changed;
        // The working file's present bytes are read, and its differences from the base image
        // become the addresses to narrow.
        if (const std::optional<std::string> refusal = workbench_.session.image.ReadWorkingFile(changed)) {
            narrowingStatusLabel->setText(QString::fromStdString(*refusal));
            return;
        }
        const std::vector<std::uint8_t>& base = workbench_.session.image.RomImage.bytes();
        std::vector<std::uint32_t> addresses = ChangeIndex(base, changed).addresses();
        // Checksum fields the fix wrote are no cause of an effect while the fix
        // is on: every step's write fixes them again. With it off they are
        // changes like any other, or the steps would put the original back.
        if (workbench_.runShapingPanel->runShaping().fixChecksums) {
            const std::vector<ByteRegion>& fixed = workbench_.runShapingPanel->lastFixedFields;
            std::erase_if(addresses, [&](std::uint32_t address) { return InAnyRegion(fixed, address); });
        }
        // An old narrowing is dropped here too, so the panel does not keep showing the previous
        // result beside this message.
        if (addresses.empty()) {
            narrowing_.reset();
            showState();
            narrowingStatusLabel->setText(QStringLiteral("The working file has no changes to narrow down."));
            return;
        }
        // The read bytes are handed to takeStep by pointer; they become changed_ only if the first
        // write succeeds.
        takeStep(std::make_unique<ChangeNarrowing>(std::move(addresses), seed), "start", &changed);
    });
}

// Yes, No and Stop share answer, which acts only while a half is being tried.
void NarrowingPanel::answerYes() { answer(handlerName::answerYes, &ChangeNarrowing::answerYes, "yes"); }

void NarrowingPanel::answerNo() { answer(handlerName::answerNo, &ChangeNarrowing::answerNo, "no"); }

void NarrowingPanel::stopNarrowing() { answer(handlerName::stopNarrowing, &ChangeNarrowing::stop, "stop"); }

// The move is a pointer to a ChangeNarrowing member run on a copy, so the narrowing as it was
// survives a failed write.
void NarrowingPanel::answer(const char* handler, void (ChangeNarrowing::*move)(), const char* step) {
    workbench_.trap(handler, [&] {
        if (!narrowing_ || narrowing_->state() != ChangeNarrowing::State::Trying) return;
        auto next = std::make_unique<ChangeNarrowing>(*narrowing_);
        ((*next).*move)();
        takeStep(std::move(next), step);
    });
}

// Unlike the answers, undo also works after the change has been found; a copy whose undo refuses
// ends the handler without writing.
void NarrowingPanel::undoAnswer() {
    workbench_.trap(handlerName::undoAnswer, [&] {
        if (!narrowing_) return;
        auto next = std::make_unique<ChangeNarrowing>(*narrowing_);
        if (!next->undo()) return;
        takeStep(std::move(next), "undo");
    });
}

// Builds the file's next content: the base image with the changed values put back only at the
// chosen addresses, the tried half while trying and the result once found or stopped. A start
// passes its freshly read bytes, because changed_ still belongs to the old narrowing.
void NarrowingPanel::takeStep(std::unique_ptr<ChangeNarrowing> next, const char* step,
                              std::vector<std::uint8_t>* startChanged) {
    const bool trying = next->state() == ChangeNarrowing::State::Trying;
    const std::vector<std::uint8_t> image =
        WithChangesAt(workbench_.session.image.RomImage.bytes(), startChanged ? *startChanged : changed_,
                      trying ? next->tried() : next->result());
    // Taken over before the write, which tells of itself while it runs; a
    // write that fails puts the previous narrowing back.
    std::swap(narrowing_, next);
    // changed_ takes the start's bytes and the old ones move into *startChanged, so the catch
    // below can swap them back.
    if (startChanged) std::swap(changed_, *startChanged);
    // Set for the write only, so onWorkingFileChanged can tell this panel's own write from any
    // other and does not end the narrowing.
    writingOwnStep_ = true;
    try {
        workbench_.writeWorkingFile(image);
    } catch (...) {
        writingOwnStep_ = false;
        std::swap(narrowing_, next);
        if (startChanged) std::swap(changed_, *startChanged);
        throw;
    }
    writingOwnStep_ = false;
    logStep(step);
    showState();
    // Plays only while a half is being tried and a play command is set; a found or stopped
    // narrowing just leaves its result in the file.
    if (trying && !workbench_.playCommandField->text().trimmed().isEmpty()) workbench_.playNow();
}

// Appends a line with time, base image digest, seed, step and standing to the narrowing log in the
// state folder; with no state folder nothing is logged.
void NarrowingPanel::logStep(const char* step) {
    const std::string folder = MakeStateFolder();
    if (folder.empty()) return;
    // The standing is the found address when found, else the count left, for example "12 changes
    // left".
    std::string standing = narrowing_->state() == ChangeNarrowing::State::Found
                               ? "found " + AddressText(static_cast<std::int32_t>(narrowing_->result().front()))
                               : std::to_string(narrowing_->changesLeft()) + " changes left";
    try {
        AppendNarrowingLine(folder, NarrowingLogLine({std::time(nullptr), workbench_.baseImageDigest(), narrowing_->seed(),
                                                      step, std::move(standing)}));
    } catch (const Failure&) {
        // A narrowing never fails for its log; the panel shows the seed too.
    }
}

// Narrow down is enabled whenever no half is being tried; undo needs a narrowing that is not
// stopped and has at least one answer.
void NarrowingPanel::showState() {
    using State = ChangeNarrowing::State;
    const bool trying = narrowing_ && narrowing_->state() == State::Trying;
    questionLabel->setEnabled(trying);
    narrowDownButton->setEnabled(!trying);
    for (QPushButton* button : {yesButton, noButton, stopNarrowingButton}) button->setEnabled(trying);
    undoButton->setEnabled(narrowing_ && narrowing_->state() != State::Stopped && narrowing_->answersGiven() > 0);
    if (!narrowing_) {
        narrowingStatusLabel->clear();
        return;
    }
    // Every status starts with the seed, so the log's seed can repeat the same halves.
    const QString seed = QStringLiteral("Seed %1. ").arg(narrowing_->seed());
    switch (narrowing_->state()) {
    case State::Trying:
        narrowingStatusLabel->setText(
            seed + QStringLiteral("%1 changes left, %2 expected; the working file holds %3 of them.")
                       .arg(narrowing_->changesLeft())
                       .arg(narrowing_->stepsExpected() == 1 ? QStringLiteral("1 step")
                                                             : QStringLiteral("%1 steps").arg(narrowing_->stepsExpected()))
                       .arg(narrowing_->tried().size()));
        break;
    case State::Found: {
        // The found change is shown from the base byte and changed_'s byte at its address,
        // changed_ being the bytes read at the start.
        const std::uint32_t address = narrowing_->result().front();
        narrowingStatusLabel->setText(
            seed + QStringLiteral("Found the change: %1. The working file holds it alone; Keep keeps it.")
                       .arg(ChangeText(address, workbench_.session.image.RomImage.bytes()[address], changed_[address])));
        break;
    }
    case State::Stopped:
        narrowingStatusLabel->setText(
            seed + QStringLiteral("Stopped with %1 changes left. The working file holds them; Keep keeps them.")
                       .arg(narrowing_->changesLeft()));
        break;
    }
}

// Any write but this panel's own ends the narrowing, whatever its state; the message is shown only
// when a half was being tried, since a found or stopped result was already in the file.
void NarrowingPanel::onWorkingFileChanged() {
    workbench_.trap(handlerName::onNarrowedFileChanged, [&] {
        if (writingOwnStep_ || !narrowing_) return;
        // Whatever the file holds now is no longer the narrowing's.
        const bool trying = narrowing_->state() == ChangeNarrowing::State::Trying;
        narrowing_.reset();
        changed_ = {};
        showState();
        if (trying)
            narrowingStatusLabel->setText(
                QStringLiteral("The narrowing has ended: something else wrote over the working file."));
    });
}

}  // namespace kestrel
