#include "RescueCopy.h"

#include <sys/stat.h>

#include "DurableFile.h"
#include "Failure.h"

namespace kestrel {
namespace {

// Enough names for any folder a person keeps; past them the folder counts as
// one that cannot take the copy.
constexpr int LastNumber = 999;

// Cuts text to at most length bytes, at the start of a UTF-8 character.
std::string CutTo(const std::string& text, std::size_t length) {
    if (text.size() <= length) return text;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return text.substr(0, length);
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string RescueCopyName(const std::string& stemName, const std::string& tail, int number, NameFit fit) {
    const std::string infix = number == 1 ? std::string(" ") : " (" + std::to_string(number) + ")";
    if (fit == NameFit::Exact || stemName.size() + infix.size() + tail.size() <= MaxFileNameBytes)
        return stemName + infix + tail;
    if (infix.size() + tail.size() <= MaxFileNameBytes)
        return CutTo(stemName, MaxFileNameBytes - infix.size() - tail.size()) + infix + tail;
    return infix + CutTo(tail, MaxFileNameBytes - infix.size());
}

std::string WriteRescueCopyIn(const std::string& folder, const std::string& stemName, const std::string& tail,
                              const std::uint8_t* bytes, std::size_t count, NameFit fit, unsigned mode) {
    for (int number = 1;; ++number) {
        const std::string path = folder + "/" + RescueCopyName(stemName, tail, number, fit);
        if (Exists(path) && number < LastNumber) continue;
        try {
            WriteFileDurably(path, bytes, count, ExistingFile::Keep, mode);
            return path;
        } catch (const Failure&) {
            // Taken in the meantime: the next name. Anything else: this
            // folder cannot take the copy.
            if (!Exists(path) || number >= LastNumber) throw;
        }
    }
}

}  // namespace kestrel
