/*
 * Keeps the notices not yet answered as one hidden file in the kept folder, each notice followed
 * by a NUL. WriteUnseenNotices replaces the whole file durably, ReadUnseenNotices splits it back,
 * and ForgetUnseenNotices removes it. A caller must write before showing and forget only after OK,
 * so an interrupted box leaves its notices for the next start.
 */
#include "UnseenNotices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DurableFile.h"
#include "FileTransfer.h"
#include "KeptOriginalStore.h"

namespace kestrel {
namespace {

// Notices name paths, which may hold any byte but NUL: NUL parts them.
constexpr char kSeparator = '\0';
// A list file larger than this, one byte over 1 MiB, is read as no notices at all.
constexpr std::int64_t kLargestList = 1 << 20;

std::string ListPath(const std::string& keptFolder) { return keptFolder + "/.unseen-notices"; }

}  // namespace

std::vector<std::string> ReadUnseenNotices(const std::string& keptFolder) {
    if (keptFolder.empty()) return {};
    const int fd = ::open(ListPath(keptFolder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    std::string text;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kLargestList) {
        text.resize(static_cast<std::size_t>(st.st_size));
        const std::int64_t got = ReadUpTo(fd, reinterpret_cast<std::uint8_t*>(text.data()), st.st_size, 0);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    ::close(fd);
    std::vector<std::string> notices;
    // Empty pieces are skipped: "a\0b\0" yields "a" and "b", with no empty notice after the final
    // separator.
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find(kSeparator, from);
        if (end == std::string::npos) end = text.size();
        if (end > from) notices.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return notices;
}

bool WriteUnseenNotices(const std::string& keptFolder, const std::vector<std::string>& notices) {
    if (keptFolder.empty()) return false;
    std::string text;
    for (const std::string& notice : notices) text += notice + kSeparator;
    try {
        MakeKeptFolder(keptFolder);
        WriteFileDurably(ListPath(keptFolder), reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                         ExistingFile::Replace, 0600);
        return true;
    } catch (...) {
        return false;
    }
}

void ForgetUnseenNotices(const std::string& keptFolder) {
    if (keptFolder.empty()) return;
    // The folder is synced only after a successful unlink, so the removal lasts past a crash.
    if (::unlink(ListPath(keptFolder).c_str()) == 0) SyncFolderOf(ListPath(keptFolder));
}

}  // namespace kestrel
