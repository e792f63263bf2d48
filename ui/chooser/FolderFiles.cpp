#include "FolderFiles.h"

#include <QFile>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace kestrel {
namespace {

bool IsRegularFile(int folder, const dirent& entry) {
    // Most file systems say what an entry is, which spares a stat for each of
    // thousands of plain files; a link has to be followed to know.
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat info {};
    return ::fstatat(folder, entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::optional<std::vector<ListedFile>> ListFolderFiles(const QByteArray& folder, bool withHidden) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), &::closedir);
    if (!dir) return std::nullopt;
    std::vector<ListedFile> files;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) break;
        if (entry->d_name[0] == '.' && !withHidden) continue;
        if (!IsRegularFile(::dirfd(dir.get()), *entry)) continue;
        QByteArray name(entry->d_name);
        QString shown = QFile::decodeName(name);
        files.push_back({std::move(name), std::move(shown)});
    }
    // A folder that fails halfway is not half listed.
    if (errno != 0) return std::nullopt;
    return files;
}

}  // namespace kestrel
