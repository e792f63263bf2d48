// Where exported patches go and which names they must not take, and the
// checks of what is imported.
#include "PatchExchange.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "CountText.h"
#include "PatchSizes.h"
#include "RegularFile.h"

namespace kestrel {
namespace fs = std::filesystem;

namespace {

// Each char goes through unsigned char before tolower, which needs a value an unsigned char can
// hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The parent folder is put in canonical form, so two spellings of one folder, through ".." or a
// link, compare equal. When that fails, the plain absolute parent is used.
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
    // For the working file "GAME.sfc", the matching patch names are game.sfc.ips, game.sfc.bps,
    // game.ips and game.bps in any case, since both sides are lower-cased.
    for (const std::string& own : {Lower(working.filename().string()), Lower(working.stem().string())}) {
        if (name == own + ".ips" || name == own + ".bps") return true;
    }
    return false;
}

std::string ExportFileName(const std::string& workingFile, patch::PatchFormat format) {
    // Any format other than Ips gets ".bps", so "GAME.sfc" with Bps gives "GAME.sfc.kestrel.bps".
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
    // With equal sizes, one check of each address against image covers the read from working as
    // well.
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
    // Refusing "Not imported" with sizes 100 and 200 gives "Not imported: it makes a file of ",
    // then BytesText(100), then ", and the working file has 200.".
    if (imageSize == workingSize) return {};
    return refused + ": it makes a file of " + BytesText(imageSize) + ", and the working file has " +
           std::to_string(workingSize) + ".";
}

// The checks run in order: the read is capped, then the header's claim is checked, then the patch
// is applied and the result's size is checked. A std::runtime_error from reading or applying
// becomes a refusal that begins with the quoted path.
ImportedPatch ImportPatchFile(const std::string& path, std::span<const std::uint8_t> base) {
    const std::string cannot = "\"" + path + "\" could not be applied: ";
    const std::size_t size = base.size();
    ImportedPatch imported;
    try {
        const std::vector<std::uint8_t> patchBytes =
            ReadRegularFile(path, LastLink::Followed, patch::LargestPatchFor(size, size));
        if (const std::optional<std::uint64_t> claimed = patch::ClaimedResultSize(patchBytes, size)) {
            imported.refusal = ImportSizeRefusal(static_cast<std::size_t>(*claimed), size);
            if (!imported.refusal.empty()) return imported;
        }
        // IPS says no size: a record past the working file's end is refused as it is read.
        imported.image = patch::ApplyPatch(patchBytes, base, size).image;
    } catch (const FileTooLarge& tooLarge) {
        // The refusal gives the file's size and the largest size a patch for this base may have.
        imported.refusal = cannot + "it has " + BytesText(tooLarge.size()) + ", more than the " +
                           std::to_string(tooLarge.mostBytes()) + " a patch for a file of " + BytesText(size) +
                           " can need.";
        return imported;
    } catch (const std::runtime_error& failure) {
        imported.refusal = cannot + failure.what();
        return imported;
    }
    // The result's own size is checked too, which covers patches that claim no size. The image is
    // cleared so that a refusal never comes with content.
    imported.refusal = ImportSizeRefusal(imported.image.size(), size);
    if (!imported.refusal.empty()) imported.image.clear();
    return imported;
}

}  // namespace kestrel
