#pragma once
// The Workbench's run shaping: the intensity of pattern runs, the system
// profile whose header and start vectors every run leaves alone, and the
// checksum fix after every write over the working file. None of it is kept
// across starts: each start runs every byte with no profile, and while any
// of it is on the panel says so in plain words.
#include <QWidget>
#include <optional>
#include <vector>

#include "ByteRegion.h"
#include "RunShaping.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace kestrel {

class WorkbenchWindow;

class RunShapingPanel : public QWidget {
    Q_OBJECT

public:
    // The intensity choices' and profile choices' rows, in list order.
    enum IntensityRow { EveryByteRow, EveryNthRow, OneInNRow };
    enum ProfileRow { NoProfileRow, DetectRow, NesRow, SnesRow, GameBoyRow, GameBoyAdvanceRow, MegaDriveRow };

    explicit RunShapingPanel(WorkbenchWindow& workbench);

    // What the next run does, the profile read from the base image as it is now.
    RunShaping runShaping() const;
    // The checksum fields that the last write over the working file
    // rewrote, 0-based; empty when the fix was off. The changes table marks
    // them as fixes.
    std::vector<ByteRegion> lastFixedFields;

    // ---- controls ----
    QComboBox* intensityChoice = nullptr;
    QSpinBox* intensityNField = nullptr;
    QComboBox* profileChoice = nullptr;
    QCheckBox* fixChecksumsSwitch = nullptr;
    // With detection, the system found; with a system that does not fit, why.
    QLabel* profileNoteLabel = nullptr;
    // What runs do unlike today's, or "" when nothing is on.
    QLabel* shapingSummaryLabel = nullptr;

public slots:
    // The base image may be another one: the profile is read again now, or
    // when the panel is next shown.
    void onWorkingFileChanged();

private slots:
    void onShapingChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    // What runs do with the profile's layout already read from the base image.
    RunShaping shapingWith(const std::optional<SystemLayout>& layout) const;
    // The labels, the switch's and the N field's enabling, and the change
    // map's protected regions, from the controls and the base image.
    void showShaping();

    WorkbenchWindow& workbench_;
    bool shownStale_ = false;
};

}  // namespace kestrel
