// The export and import buttons and their reactions. Trouble with the
// patch or the picked file is told in a message and changes nothing.
#include "PatchExchangeBar.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <filesystem>
#include <stdexcept>

#include "BpsPatch.h"
#include "ChangesPanel.h"
#include "DurableFile.h"
#include "Failure.h"
#include "HandlerNames.h"
#include "IpsPatch.h"
#include "PatchExchange.h"
#include "PatchFormat.h"
#include "RegularFile.h"
#include "StateFolder.h"
#include "WorkbenchWindow.h"

namespace kestrel {
namespace {

// Title of every message box this bar opens through tell.
const std::string MessageTitle = "Kestrel Workbench";

}  // namespace

PatchExchangeBar::PatchExchangeBar(WorkbenchWindow& workbench) : QWidget(&workbench), workbench_(workbench) {
    // The default write chooser lists only .ips and .bps files, but exportImage still checks the
    // picked name's format itself.
    chooseFileToWrite = [this](const std::string& title, const std::string& suggested) {
        return QFileDialog::getSaveFileName(this, QString::fromStdString(title), QString::fromStdString(suggested),
                                            QStringLiteral("Patches (*.ips *.bps)"))
            .toStdString();
    };
    // The read chooser has no filter, so the same dialog serves both patch import and whole-file
    // import.
    chooseFileToRead = [this](const std::string& title) {
        return QFileDialog::getOpenFileName(this, QString::fromStdString(title)).toStdString();
    };
    // buildLayout also connects the three buttons to their slots.
    buildLayout();
}

void PatchExchangeBar::buildLayout() {
    exportPatchButton = new QPushButton(QStringLiteral("E&xport patch…"), this);
    exportPatchButton->setToolTip(
        QStringLiteral("Write the working file's changes as an IPS or BPS patch: the rows selected in the changes "
                       "table, or all of them when none is selected"));
    importPatchButton = new QPushButton(QStringLiteral("&Import patch…"), this);
    importPatchButton->setToolTip(QStringLiteral("Write the original with a patch applied over the working file"));
    importFileButton = new QPushButton(QStringLiteral("Import corrupted &file…"), this);
    importFileButton->setToolTip(QStringLiteral("Write another copy of this file over the working file"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(exportPatchButton);
    layout->addWidget(importPatchButton);
    layout->addWidget(importFileButton);
    layout->addStretch();
    connect(exportPatchButton, &QPushButton::clicked, this, &PatchExchangeBar::exportPatch);
    connect(importPatchButton, &QPushButton::clicked, this, &PatchExchangeBar::importPatch);
    connect(importFileButton, &QPushButton::clicked, this, &PatchExchangeBar::importCorruptedFile);
}

// The rows selected in the changes table, or every change when none is: a
// selection is how a user takes some changes and leaves the others. The
// run's command goes into the patch only with all of its changes.
void PatchExchangeBar::exportPatch() {
    // Each reaction here runs inside workbench_.trap under its own handler name.
    workbench_.trap(handlerName::exportPatch, [&] {
        WorkingImage& image = workbench_.session.image;
        std::vector<std::uint8_t> working;
        // ReadWorkingFile gives a refusal text when the working file cannot be read; the text is
        // shown as trouble and nothing is exported.
        if (const std::optional<std::string> refusal = image.ReadWorkingFile(working)) {
            tell(*refusal, true);
            return;
        }
        // The suggested name is built for BPS; the user may still pick a .ips name in the dialog.
        const std::string fileName = ExportFileName(image.workingFilePath(), patch::PatchFormat::Bps);
        const std::vector<std::uint32_t> selected = workbench_.changesPanel->selectedAddresses();
        const ChangeIndex* index = workbench_.changesPanel->index();
        // The whole working image is exported when nothing is selected or when every row is
        // selected (5 of 5, say). With no index, a non-empty selection never counts as all of it.
        if (selected.empty() || (index && selected.size() == index->count())) {
            // lastBatchCommand is optional; without it the BPS metadata is empty.
            const std::string command = workbench_.lastBatchCommand ? workbench_.lastBatchCommand() : std::string();
            exportImage(working, command, fileName, "the changes");
            return;
        }
        // For example, 1 selected row gives "the selected change" and 3 give "the 3 selected
        // changes".
        const std::string what = selected.size() == 1 ? std::string("the selected change")
                                                       : "the " + std::to_string(selected.size()) + " selected changes";
        // For a partial export the target is the base image carrying the working file's values
        // only at the selected addresses, and the metadata is empty.
        exportImage(WithChangesAt(image.RomImage.bytes(), working, selected), {}, fileName, what);
    });
}

void PatchExchangeBar::exportImage(const std::vector<std::uint8_t>& target, const std::string& metadata,
                                   const std::string& fileName, const std::string& what) {
    const std::string workingFile = workbench_.session.image.workingFilePath();
    // The suggestion lies in the state folder. The folder is made private before the dialog opens
    // so that the dialog can start in it.
    const std::string suggested = DefaultExportPath(MakeStateFolder(), workingFile, fileName);
    try {
        // Private, as the library's own folders are.
        MakePrivateFolder(std::filesystem::path(suggested).parent_path().string());
    } catch (const Failure&) {
        // Without the folder the dialog starts elsewhere.
    }
    // An empty path means the dialog was cancelled, and the export ends without a message.
    const std::string path = chooseFileToWrite("Export patch", suggested);
    if (path.empty()) return;
    // The format comes from the picked name alone; any other name is refused before a patch is
    // built.
    const std::optional<patch::PatchFormat> format = patch::WrittenFormatNamed(path);
    if (!format) {
        tell("Name the patch .ips or .bps: \"" + path + "\"", true);
        return;
    }
    // A name that an emulator would pick up beside the working file is refused.
    if (IsAppliedBesideWorkingFile(path, workingFile)) {
        tell("An emulator would apply \"" + path +
                 "\" on top of the working file every time it loads it. Choose another name or folder.",
             true);
        return;
    }
    // The patch describes the step from the base image to target, whatever the working file holds.
    const std::vector<std::uint8_t>& base = workbench_.session.image.RomImage.bytes();
    try {
        // Only BPS carries the metadata; an IPS patch drops it.
        const std::vector<std::uint8_t> patch = *format == patch::PatchFormat::Ips
                                                    ? patch::WriteIpsPatch(base, target)
                                                    : patch::WriteBpsPatch(base, target, metadata);
        // An existing file at path is replaced. Any runtime_error from building or writing the
        // patch is reported, and no success message follows.
        WriteFileDurably(path, patch.data(), patch.size(), ExistingFile::Replace);
    } catch (const std::runtime_error& failure) {
        tell("The patch could not be written to \"" + path + "\": " + failure.what(), true);
        return;
    }
    tell("Exported " + what + " to \"" + path + "\".", false);
}

void PatchExchangeBar::importPatch() {
    workbench_.trap(handlerName::importPatch, [&] {
        const std::string path = chooseFileToRead("Import patch");
        if (path.empty()) return;
        // The patch is applied to the base image, not the working file, so its result replaces
        // whatever the working file holds now.
        const ImportedPatch imported = ImportPatchFile(path, workbench_.session.image.RomImage.bytes());
        if (!imported.refusal.empty()) {
            tell(imported.refusal, true);
            return;
        }
        // The write goes through the window's single write path, like every other write over the
        // working file.
        workbench_.writeWorkingFile(imported.image);
    });
}

void PatchExchangeBar::importCorruptedFile() {
    workbench_.trap(handlerName::importCorruptedFile, [&] {
        const std::string path = chooseFileToRead("Import corrupted file");
        if (path.empty()) return;
        // An imported file is judged against the base image's size by ImportSizeRefusal.
        const std::size_t baseSize = workbench_.session.image.RomImage.bytes().size();
        std::error_code sizeUnknown;
        // With the error_code overload a failed size query does not throw; the early check is then
        // skipped and the bounded read below decides.
        const std::uintmax_t size = std::filesystem::file_size(path, sizeUnknown);
        // Refused before it is read: a file of another size may be large.
        if (!sizeUnknown) {
            if (const std::string refusal = ImportSizeRefusal(size, baseSize); !refusal.empty()) {
                tell(refusal, true);
                return;
            }
        }
        std::vector<std::uint8_t> bytes;
        try {
            // The read is bounded by baseSize and throws FileTooLarge for a file longer than that.
            bytes = ReadRegularFile(path, LastLink::Followed, baseSize);
        } catch (const FileTooLarge& grown) {  // it grew after the size check
            tell(ImportSizeRefusal(static_cast<std::size_t>(grown.size()), baseSize), true);
            return;
        } catch (const std::runtime_error& failure) {
            tell("\"" + path + "\" could not be read: " + failure.what(), true);
            return;
        }
        // Checked again on the bytes actually read, which catches a file that shrank or whose size
        // could not be queried.
        if (const std::string refusal = ImportSizeRefusal(bytes.size(), baseSize); !refusal.empty()) {
            tell(refusal, true);
            return;
        }
        workbench_.writeWorkingFile(bytes);
    });
}

// trouble selects the warning icon; otherwise the message shows as information.
void PatchExchangeBar::tell(const std::string& text, bool trouble) {
    workbench_.session.platform.showMessage(text, MessageTitle, trouble ? MessageIcon::Warning : MessageIcon::Information);
}

}  // namespace kestrel
