#pragma once
// The Workbench's way to take changes out of Kestrel and bring them in: the
// working file's changes exported as an IPS or BPS patch, a patch applied to
// the original, or another copy of the same file taken as the working file's
// new bytes. Every write over the working file goes through the Workbench's
// one write path; the original is never touched.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPushButton;

namespace kestrel {

class WorkbenchWindow;

class PatchExchangeBar : public QWidget {
    Q_OBJECT

public:
    explicit PatchExchangeBar(WorkbenchWindow& workbench);

    // The file the user picks to write (suggested first) or to read; "" when
    // the choice is cancelled. Qt's file dialogs; tests put in their own.
    std::function<std::string(const std::string& title, const std::string& suggested)> chooseFileToWrite;
    std::function<std::string(const std::string& title)> chooseFileToRead;

    // Writes the patch that makes target of the base image to a file the
    // user picks, first offered as fileName in the state folder's patches
    // folder; a BPS patch carries metadata (a kestrel-batch command or "").
    // what names the changes in the message that tells where they went.
    // Trouble is told in a message; nothing else changes.
    void exportImage(const std::vector<std::uint8_t>& target, const std::string& metadata, const std::string& fileName,
                     const std::string& what);

    // ---- controls ----
    QPushButton* exportPatchButton = nullptr;
    QPushButton* importPatchButton = nullptr;
    QPushButton* importFileButton = nullptr;

private slots:
    void exportPatch();
    void importPatch();
    void importCorruptedFile();

private:
    void buildLayout();
    void tell(const std::string& text, bool trouble);

    WorkbenchWindow& workbench_;
};

}  // namespace kestrel
