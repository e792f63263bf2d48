// The run shaping panel's controls and reactions. The profile is read from
// the base image at every run and every change of the image, so that a run
// leaves alone what the base image's header says, as the batch tool reads it.
#include "RunShapingPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>
#include <optional>

#include "ChangeMap.h"
#include "ChangesModel.h"
#include "ChangesPanel.h"
#include "HandlerNames.h"
#include "WorkbenchWindow.h"

namespace kestrel {
namespace {

// Indexed by profile row. Entries 0 and 1 (None and Detect) are placeholders that ProfileLayout
// never reads; rows 2 to 6 follow ProfileRow and the profile combo's items in the same order.
const ConsoleSystem RowSystems[] = {ConsoleSystem::None, ConsoleSystem::None,    ConsoleSystem::Nes,
                                    ConsoleSystem::Snes, ConsoleSystem::GameBoy, ConsoleSystem::GameBoyAdvance,
                                    ConsoleSystem::MegaDrive};

// The return after the switch covers values outside the listed enumerators.
QString SystemTitle(ConsoleSystem system) {
    switch (system) {
    case ConsoleSystem::None: return QStringLiteral("no system");
    case ConsoleSystem::Nes: return QStringLiteral("NES");
    case ConsoleSystem::Snes: return QStringLiteral("SNES");
    case ConsoleSystem::GameBoy: return QStringLiteral("Game Boy");
    case ConsoleSystem::GameBoyAdvance: return QStringLiteral("Game Boy Advance");
    case ConsoleSystem::MegaDrive: return QStringLiteral("Mega Drive");
    }
    return {};
}

// Only SNES gets the mapping in its title. For example, hiRom false with a positive romStart gives
// "SNES LoROM with a copier header", and hiRom true with romStart 0 gives "SNES HiROM".
QString LayoutTitle(const SystemLayout& layout) {
    if (layout.system != ConsoleSystem::Snes) return SystemTitle(layout.system);
    return SystemTitle(layout.system) + (layout.hiRom ? QStringLiteral(" HiROM") : QStringLiteral(" LoROM")) +
           (layout.romStart > 0 ? QStringLiteral(" with a copier header") : QString());
}

// For example, 1 gives 1st, 2 gives 2nd, 3 gives 3rd, and 11, 12 and 13 give 11th, 12th and 13th.
// The last-two-digits test also makes 111 "111th", while 21 is "21st" and 22 is "22nd".
QString Ordinal(std::uint32_t n) {
    const std::uint32_t lastTwo = n % 100;
    const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th"
                         : n % 10 == 1                  ? "st"
                         : n % 10 == 2                  ? "nd"
                         : n % 10 == 3                  ? "rd"
                                                        : "th";
    return QString::number(n) + QLatin1String(suffix);
}

// The layout the profile row gives for the image; nothing when a system
// chosen by name has no room for its header there.
std::optional<SystemLayout> ProfileLayout(int row, const WorkingImage& image) {
    const std::vector<std::uint8_t>& bytes = image.RomImage.bytes();
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (row == RunShapingPanel::DetectRow) return DetectSystem(bytes.data(), size, image.workingFilePath());
    // Rows at or below NoProfileRow, including -1 when the combo has no current item, and rows
    // past the table give a layout of system None.
    if (row <= RunShapingPanel::NoProfileRow || row >= static_cast<int>(std::size(RowSystems))) return SystemLayout{};
    return LayoutAs(RowSystems[row], bytes.data(), size);
}

}  // namespace

RunShapingPanel::RunShapingPanel(WorkbenchWindow& workbench) : QWidget(&workbench), workbench_(workbench) {
    buildLayout();
    // Connected here in the constructor, before the window connects the changes panel, so on a
    // change this panel's slot runs first.
    connect(&workbench, &WorkbenchWindow::workingFileChanged, this, &RunShapingPanel::onWorkingFileChanged);
    // The changes model is handed this member's address, so it reads lastFixedFields where this
    // panel keeps it.
    workbench_.changesPanel->changesModel->setFixedFields(&lastFixedFields);
    // Fills the labels and the change map once from the default controls.
    showShaping();
}

void RunShapingPanel::buildLayout() {
    intensityChoice = new QComboBox(this);
    // Item order must match IntensityRow, which shapingWith and showShaping compare against.
    intensityChoice->addItems({QStringLiteral("Every byte"), QStringLiteral("Every Nth"), QStringLiteral("1 in N at random")});
    intensityChoice->setToolTip(QStringLiteral("Which of the positions a pattern run would write it writes. "
                                               "For Swap a position is a swapped pair."));
    intensityNField = new QSpinBox(this);
    // N is at least 1; the default 2 means every 2nd position or a random 1 in 2.
    intensityNField->setRange(1, std::numeric_limits<int>::max());
    intensityNField->setValue(2);
    intensityNField->setPrefix(QStringLiteral("N = "));
    profileChoice = new QComboBox(this);
    // Item order must match ProfileRow and RowSystems.
    profileChoice->addItems({QStringLiteral("None"), QStringLiteral("Detect"), QStringLiteral("NES"),
                             QStringLiteral("SNES"), QStringLiteral("Game Boy"), QStringLiteral("Game Boy Advance"),
                             QStringLiteral("Mega Drive")});
    profileChoice->setToolTip(QStringLiteral("The system whose header and start vectors every run leaves alone"));
    fixChecksumsSwitch = new QCheckBox(QStringLiteral("Fix checksums"), this);
    fixChecksumsSwitch->setToolTip(QStringLiteral("Rewrite the system's checksum fields in the working file "
                                                  "after every run, apply and import; the base image keeps its own"));
    profileNoteLabel = new QLabel(this);
    shapingSummaryLabel = new QLabel(this);
    shapingSummaryLabel->setWordWrap(true);
    QFont bold = shapingSummaryLabel->font();
    bold.setBold(true);
    shapingSummaryLabel->setFont(bold);

    auto* intensityLabel = new QLabel(QStringLiteral("&Bytes written:"), this);
    intensityLabel->setBuddy(intensityChoice);
    auto* profileLabel = new QLabel(QStringLiteral("&Game system:"), this);
    profileLabel->setBuddy(profileChoice);
    auto* row = new QHBoxLayout;
    row->addWidget(intensityLabel);
    row->addWidget(intensityChoice);
    row->addWidget(intensityNField);
    row->addSpacing(12);
    row->addWidget(profileLabel);
    row->addWidget(profileChoice);
    row->addWidget(profileNoteLabel);
    row->addStretch();
    row->addWidget(fixChecksumsSwitch);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(shapingSummaryLabel);

    // All four controls lead to one redraw. runShaping reads the controls when asked, so no copy
    // of the shaping is kept.
    connect(intensityChoice, &QComboBox::currentIndexChanged, this, &RunShapingPanel::onShapingChanged);
    connect(intensityNField, &QSpinBox::valueChanged, this, &RunShapingPanel::onShapingChanged);
    connect(profileChoice, &QComboBox::currentIndexChanged, this, &RunShapingPanel::onShapingChanged);
    connect(fixChecksumsSwitch, &QCheckBox::toggled, this, &RunShapingPanel::onShapingChanged);
}

RunShaping RunShapingPanel::runShaping() const {
    // The profile is read from the base image at each call, so a run sees the image as it is now.
    return shapingWith(ProfileLayout(profileChoice->currentIndex(), workbench_.session.image));
}

RunShaping RunShapingPanel::shapingWith(const std::optional<SystemLayout>& layout) const {
    RunShaping shaping;
    const int intensityRow = intensityChoice->currentIndex();
    // Every byte leaves the default intensity. For example, Every Nth with N = 3 gives {EveryNth,
    // 3}.
    if (intensityRow == EveryNthRow || intensityRow == OneInNRow)
        shaping.intensity = Intensity{intensityRow == EveryNthRow ? IntensityKind::EveryNth : IntensityKind::OneInN,
                                      static_cast<std::uint32_t>(intensityNField->value())};
    // No layout (a system with no room for its header) becomes system None, so the run is shaped
    // as with no profile.
    shaping.layout = layout.value_or(SystemLayout{});
    // The fix needs a system. A checked switch still gives false with None, with detection finding
    // nothing, or with a file too small for the chosen system.
    shaping.fixChecksums = fixChecksumsSwitch->isChecked() && shaping.layout.system != ConsoleSystem::None;
    return shaping;
}

// A hidden Workbench shapes no run, so it reads the profile again only when
// it is shown.
void RunShapingPanel::onWorkingFileChanged() {
    // While hidden the redraw is only marked due; showEvent performs it.
    if (!isVisible()) {
        shownStale_ = true;
        return;
    }
    workbench_.trap(handlerName::showRunShaping, [&] { showShaping(); });
}

void RunShapingPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownStale_) workbench_.trap(handlerName::showRunShaping, [&] { showShaping(); });
}

void RunShapingPanel::onShapingChanged() {
    workbench_.trap(handlerName::onRunShapingChanged, [&] { showShaping(); });
}

void RunShapingPanel::showShaping() {
    // Cleared first so that a later showEvent does not redraw again.
    shownStale_ = false;
    const int profileRow = profileChoice->currentIndex();
    intensityNField->setEnabled(intensityChoice->currentIndex() != EveryByteRow);
    // The switch stays enabled for Detect or a chosen system even when no layout fits; shapingWith
    // then turns the fix off.
    fixChecksumsSwitch->setEnabled(profileRow != NoProfileRow);

    const WorkingImage& image = workbench_.session.image;
    const std::optional<SystemLayout> layout = ProfileLayout(profileRow, image);
    if (profileRow == DetectRow)
        profileNoteLabel->setText(layout->system == ConsoleSystem::None ? QStringLiteral("(no system found)")
                                                                        : QStringLiteral("(found: %1)").arg(LayoutTitle(*layout)));
    else if (!layout)
        profileNoteLabel->setText(QStringLiteral("(the file is too small for its header)"));
    else if (layout->system == ConsoleSystem::Snes)
        profileNoteLabel->setText(QStringLiteral("(%1)").arg(LayoutTitle(*layout)));
    else
        profileNoteLabel->clear();

    const RunShaping shaping = shapingWith(layout);
    QStringList summary;
    // For example, Every Nth with N = 3 reads "Pattern runs write every 3rd position."
    if (!shaping.intensity.choosesAll())
        summary << (shaping.intensity.kind == IntensityKind::EveryNth
                        ? QStringLiteral("Pattern runs write every %1 position.").arg(Ordinal(shaping.intensity.n))
                        : QStringLiteral("Pattern runs write a random 1 in %1 positions.").arg(shaping.intensity.n));
    if (shaping.layout.system != ConsoleSystem::None)
        summary << QStringLiteral("Every run leaves the %1 header alone.").arg(SystemTitle(shaping.layout.system));
    if (shaping.fixChecksums) summary << QStringLiteral("Checksums are fixed at every write.");
    shapingSummaryLabel->setText(summary.join(QLatin1Char(' ')));
    // The label is hidden when nothing differs from the default run.
    shapingSummaryLabel->setVisible(!summary.isEmpty());

    const std::vector<std::uint8_t>& bytes = image.RomImage.bytes();
    // The change map's protected regions come from the same layout as the summary, so the two
    // agree.
    workbench_.changesPanel->changeMap->setProtectedRegions(
        ProtectedRegions(shaping.layout, bytes.data(), static_cast<std::int64_t>(bytes.size())));
}

}  // namespace kestrel
