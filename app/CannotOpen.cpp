/*
 * Builds the one-line refusal shown when a chosen file cannot be loaded, and its plain-words
 * reason.
 */
#include "CannotOpen.h"

namespace kestrel {

std::string CannotOpenText(const std::string& path, const std::string& why) {
    return "Kestrel cannot open \"" + path + "\": " + why + ".";
}

std::string WhyNotLoaded(const Failure& failure, std::int32_t maxAddress) {
    // An empty file is told by maxAddress alone, whatever the failure's code.
    if (maxAddress == -1) return "the file is empty";
    switch (failure.code()) {
    case Failure::Overflow: return "the file is too big (Kestrel opens files of up to 2 GiB)";
    case Failure::OutOfMemory: return "there is not enough memory to load it";
    default: return failure.description();
    }
}

}  // namespace kestrel
