// Where exported patches go and which names they must not take, and the size
// check of what is imported.
#include "PatchExchange.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace kestrel {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

fs::path FolderOf(const fs::path& path) {
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::absolute(path).parent_path(), error);
    return error ? fs::absolute(path).parent_path() : folder;
}

}  // namespace

bool IsAppliedBesideWorkingFile(const std::string& patchPath, const std::string& workingFile) {
    const fs::path patch(patchPath);
    const fs::path working(workingFile);
    if (FolderOf(patch) != FolderOf(working)) return false;
    const std::string name = Lower(patch.filename().string());
    for (const std::string& own : {Lower(working.filename().string()), Lower(working.stem().string())}) {
        if (name == own + ".ips" || name == own + ".bps") return true;
    }
    return false;
}

std::string DefaultExportPath(const std::string& stateFolder, const std::string& workingFile,
                              patch::PatchFormat format) {
    const std::string extension = format == patch::PatchFormat::Ips ? ".ips" : ".bps";
    return stateFolder + "/" + PatchesFolderName + "/" + fs::path(workingFile).filename().string() + ".kestrel" +
           extension;
}

std::string ImportSizeRefusal(std::size_t importedSize, std::size_t workingSize) {
    if (importedSize == workingSize) return {};
    return "Not imported: it makes a file of " + std::to_string(importedSize) + " bytes, and the working file has " +
           std::to_string(workingSize) + ".";
}

}  // namespace kestrel
