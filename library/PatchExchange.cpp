// Where exported patches go and which names they must not take, and the size
// check of what is imported.
#include "PatchExchange.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "CountText.h"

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

std::string ExportFileName(const std::string& workingFile, patch::PatchFormat format) {
    const std::string extension = format == patch::PatchFormat::Ips ? ".ips" : ".bps";
    return fs::path(workingFile).filename().string() + ".kestrel" + extension;
}

std::string DefaultExportPath(const std::string& stateFolder, const std::string& workingFile,
                              const std::string& fileName) {
    const fs::path folder = stateFolder.empty() ? fs::path(workingFile).parent_path() : fs::path(stateFolder) / PatchesFolderName;
    return (folder / fileName).string();
}

std::vector<std::uint8_t> WithChangesAt(std::span<const std::uint8_t> base, std::span<const std::uint8_t> working,
                                        std::span<const std::uint32_t> addresses) {
    if (base.size() != working.size()) throw std::out_of_range("the images differ in size");
    std::vector<std::uint8_t> image(base.begin(), base.end());
    for (const std::uint32_t address : addresses) {
        // Checked before working is read: an assignment reads its right side first.
        if (address >= image.size()) throw std::out_of_range("an address past the image's end");
        image[address] = working[address];
    }
    return image;
}

std::string SizeRefusal(const std::string& refused, std::size_t imageSize, std::size_t workingSize) {
    if (imageSize == workingSize) return {};
    return refused + ": it makes a file of " + BytesText(imageSize) + ", and the working file has " +
           std::to_string(workingSize) + ".";
}

}  // namespace kestrel
