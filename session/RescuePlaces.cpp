#include "RescuePlaces.h"

#include <cstdlib>

#include "Failure.h"
#include "RescueCopy.h"
#include "StateFolder.h"

namespace kestrel {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) : std::string();
}

}  // namespace

std::string SaveRescueCopy(const WorkingImage& image) {
    const std::string& stem = image.FileStem;
    const std::size_t slash = stem.rfind('/');
    // The folder as the stem spells it, so that the first name is exactly
    // FileStem, a blank and FileTail ("" for the root folder).
    const std::string folder = slash == std::string::npos ? std::string(".") : stem.substr(0, slash);
    const std::string stemName = slash == std::string::npos ? stem : stem.substr(slash + 1);
    const std::uint8_t* bytes = image.RomImage.data();
    const std::size_t count = image.RomImage.bytes().size();
    try {
        return WriteRescueCopyIn(folder, stemName, image.FileTail, bytes, count,
                                 NameFit::Exact, 0644);
    } catch (const Failure&) {
        // Only Kestrel's user should read the original in the folders that
        // are not the working file's own.
        for (const std::string& elsewhere : {MakeStateFolder(), HomeFolder()}) {
            if (elsewhere.empty()) continue;
            try {
                return WriteRescueCopyIn(elsewhere, stemName, image.FileTail, bytes, count, NameFit::Shorten, 0600);
            } catch (const Failure&) {
            }
        }
        throw;
    }
}

}  // namespace kestrel
