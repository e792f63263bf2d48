#pragma once
// The kept folder in the tests' state folder, which a test that looks into it
// empties first, since every test of the process shares the state folder.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "KeptOriginalStore.h"

namespace kestrel::testing {

inline void EmptyKeptFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(KeptOriginalsFolderPath(), ignored);
}

// The kept folder's entries, by path in order.
inline std::vector<std::string> KeptFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(KeptOriginalsFolderPath(), error), end; !error && it != end;
         it.increment(error))
        files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// What the refusal says when a plain file stands where the kept folder goes.
inline std::string KeptFolderBlockedMessage() {
    return "Kestrel could not keep a copy of the original in \"" + KeptOriginalsFolderPath() +
           "\" (Not a directory), so it has left the file and the image as they are.";
}

}  // namespace kestrel::testing
