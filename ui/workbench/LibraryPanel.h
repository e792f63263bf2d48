#pragma once
// The Workbench's library of kept corruptions: Keep stores the working
// file's changes from the base image, and the list of those kept for this
// base image applies, plays, renames, deletes and merges them. Every write
// over the working file goes through the Workbench's one write path; the
// base image is never touched, so the close still restores the original.
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CorruptionLibrary.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kestrel {

class WorkbenchWindow;

class LibraryPanel : public QWidget {
    Q_OBJECT

public:
    explicit LibraryPanel(WorkbenchWindow& workbench);

    // ---- controls ----
    QPushButton* keepButton = nullptr;
    // The kept corruptions, oldest first, then one disabled row for each
    // that cannot be read, saying why.
    QListWidget* corruptionList = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* playButton = nullptr;
    QPushButton* renameButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* mergeButton = nullptr;
    QPushButton* exportButton = nullptr;
    QLabel* libraryStatusLabel = nullptr;

public slots:
    // Keeps the working file's changes (Ctrl+Shift+K in both windows).
    void keep();
    // Reads the list again (the base image may be another one now).
    void refreshList();

private slots:
    void applySelected();
    void playSelected();
    void renameSelected();
    void deleteSelected();
    void mergeSelected();
    void exportSelected();
    void onSelectionChanged();
    // The base image may be another one: read the list again now, or when
    // the panel is next shown.
    void onWorkingFileChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    // The kept corruptions selected in the list, in list order.
    std::vector<KeptCorruption*> selectedCorruptions();
    // The image the one selected corruption makes of the base image; none
    // (the user told why) when it cannot be applied.
    std::optional<std::vector<std::uint8_t>> selectedImage();
    // Writes the selected one over the working file; false (the user told
    // why) when it cannot be applied.
    bool applyOne();
    void showLibraryTrouble(const std::string& text);

    WorkbenchWindow& workbench_;
    KeptCorruptionListing listing_;
    bool listStale_ = false;
};

}  // namespace kestrel
