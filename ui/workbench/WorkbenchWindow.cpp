// The Workbench window's controls, their connections and reactions.
#include "WorkbenchWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ChangesPanel.h"
#include "HandlerNames.h"
#include "LibraryPanel.h"
#include "NarrowingPanel.h"
#include "PatchExchangeBar.h"
#include "RunShapingPanel.h"
#include "WorkbenchSettings.h"

namespace kestrel {
namespace {

// showPlayOutcome adds the last play's outcome to this title.
const QString WindowTitle = QStringLiteral("Kestrel Workbench");

}  // namespace

WorkbenchWindow::WorkbenchWindow(Session& session, QString settingsPath, std::string playLogFolder,
                                 std::function<std::string()> baseImageDigest, QWidget* parent)
    : QWidget(parent, Qt::Window),
      session(session),
      trap(session),
      player(std::move(playLogFolder)),
      baseImageDigest(std::move(baseImageDigest)),
      settingsPath_(std::move(settingsPath)) {
    buildLayout();
    // Read before the change signals are connected, as the comment below explains.
    const WorkbenchSettings stored = ReadWorkbenchSettings(settingsPath_);
    playCommandField->setText(stored.playCommand);
    playAfterEveryRunSwitch->setChecked(stored.playAfterEveryRun);
    // Connected after the stored values are in, so that reading them writes nothing.
    connect(playCommandField, &QLineEdit::editingFinished, this, &WorkbenchWindow::onPlayCommandEdited);
    connect(playAfterEveryRunSwitch, &QCheckBox::toggled, this, &WorkbenchWindow::onPlayAfterEveryRunToggled);
    // Sets the label, title and Stop button once, before any outcome signal arrives.
    showPlayOutcome();
}

WorkbenchWindow::~WorkbenchWindow() {
    // The controls go after this object's own part: a field that loses the
    // focus then tells of its edit, and must find nobody listening.
    for (QObject* control : findChildren<QObject*>()) QObject::disconnect(control, nullptr, this, nullptr);
}

void WorkbenchWindow::buildLayout() {
    playCommandField = new QLineEdit(this);
    playCommandField->setPlaceholderText(QStringLiteral("emulator %f"));
    playCommandField->setToolTip(
        QStringLiteral("The program to play the working file with. %f is the working file, %% a percent sign; "
                       "quotes and backslashes work as in a shell, but no shell runs it."));
    playAfterEveryRunSwitch = new QCheckBox(QStringLiteral("&After every run"), this);
    playNowButton = new QPushButton(QStringLiteral("&Play now"), this);
    playNowButton->setToolTip(QStringLiteral("F5"));
    stopButton = new QPushButton(QStringLiteral("S&top"), this);
    playOutcomeLabel = new QLabel(this);
    playOutcomeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* commandRow = new QFormLayout;
    commandRow->addRow(QStringLiteral("Play &command:"), playCommandField);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(playAfterEveryRunSwitch);
    buttons->addStretch();
    buttons->addWidget(playNowButton);
    buttons->addWidget(stopButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(commandRow);
    layout->addLayout(buttons);
    layout->addWidget(playOutcomeLabel);
    // The changes panel must exist before RunShapingPanel, whose constructor reaches
    // changesPanel's model and change map.
    changesPanel = new ChangesPanel(session, trap, this);
    layout->addWidget(runShapingPanel = new RunShapingPanel(*this));
    layout->addWidget(changesPanel, 1);
    // Made after RunShapingPanel's own connection, so on workingFileChanged the run shaping panel
    // refreshes before the changes panel.
    connect(this, &WorkbenchWindow::workingFileChanged, changesPanel, &ChangesPanel::onWorkingFileChanged);
    layout->addWidget(libraryPanel = new LibraryPanel(*this), 1);
    layout->addWidget(narrowingPanel = new NarrowingPanel(*this));
    layout->addWidget(patchExchangeBar = new PatchExchangeBar(*this));
    // Width 480, and the height the stacked panels ask for.
    resize(480, sizeHint().height());

    connect(playNowButton, &QPushButton::clicked, this, &WorkbenchWindow::playNow);
    connect(stopButton, &QPushButton::clicked, this, &WorkbenchWindow::stopPlay);
    connect(&player, &Player::outcomeChanged, this, &WorkbenchWindow::showPlayOutcome);
    auto* playKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // WindowShortcut: F5 plays from any widget in this window, not only the focused one.
    playKey->setContext(Qt::WindowShortcut);
    connect(playKey, &QShortcut::activated, this, &WorkbenchWindow::playNow);
}

void WorkbenchWindow::playNow() {
    trap(handlerName::playNow, [&] {
        // Saving first stores the command that is about to be used.
        saveSettings();
        player.play(playCommandField->text(), session.image.workingFilePath());
    });
}

void WorkbenchWindow::stopPlay() {
    trap(handlerName::stopPlay, [&] { player.stop(); });
}

void WorkbenchWindow::endPlayBeforeWrite() {
    trap(handlerName::endPlayBeforeWrite, [&] {
        // player.end waits for the played program before the working file is written.
        player.end();
        // The wait let other handlers run; one of them may have ended the process.
        if (session.platform.hasEnded()) throw ProcessEnded{};
    });
}

void WorkbenchWindow::playAfterRun() {
    trap(handlerName::playAfterRun, [&] {
        // Skipped silently when the switch is off or the command is blank; playNow instead hands
        // even a blank command to the player.
        if (!playAfterEveryRunSwitch->isChecked() || playCommandField->text().trimmed().isEmpty()) return;
        player.play(playCommandField->text(), session.image.workingFilePath());
    });
}

void WorkbenchWindow::onPlayCommandEdited() {
    trap(handlerName::onPlayCommandEdited, [&] { saveSettings(); });
}

void WorkbenchWindow::onPlayAfterEveryRunToggled() {
    trap(handlerName::onPlayAfterEveryRunToggled, [&] { saveSettings(); });
}

void WorkbenchWindow::showPlayOutcome() {
    trap(handlerName::showPlayOutcome, [&] {
        const QString outcome = QString::fromStdString(PlayOutcomeText(player.lastOutcome()));
        playOutcomeLabel->setText(player.hasPlayed() ? QStringLiteral("Last play: ") + outcome
                                                     : QStringLiteral("Not played yet."));
        // In the title too, so that the outcome shows in the task bar while
        // the user looks at the played program.
        setWindowTitle(player.hasPlayed() ? WindowTitle + QStringLiteral(" - ") + outcome : WindowTitle);
        // Stop is enabled only while a play is running.
        stopButton->setEnabled(player.playing());
    });
}

void WorkbenchWindow::saveSettings() {
    // A settings file that cannot be written costs the play nothing.
    WriteWorkbenchSettings({playCommandField->text(), playAfterEveryRunSwitch->isChecked()}, settingsPath_);
}

}  // namespace kestrel
