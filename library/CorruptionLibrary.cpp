/*
 * Keeps, reads, lists, renames, deletes and applies corruptions stored in one folder as a BPS
 * patch and a JSON side file that share a stem. KeepCorruption fills in the record's base digest
 * and time. It takes the first stem of that second that neither file uses, then writes the patch
 * before the side file, removing the patch when the side file fails. ReadKeptCorruption derives
 * the patch path from the side file's path and needs a regular file there; ListKeptCorruptions
 * runs it on each side file and keeps those of one base. Renaming rewrites only the side file, and
 * deleting removes the side file first.
 */
#include "CorruptionLibrary.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "BpsPatch.h"
#include "DurableFile.h"
#include "Failure.h"
#include "FileKind.h"
#include "ImageSha256.h"
#include "RegularFile.h"
#include "RunLog.h"

namespace kestrel {
namespace fs = std::filesystem;

namespace {

constexpr const char* PatchExtension = ".bps";
constexpr const char* RecordExtension = ".json";
// Two corruptions of one file kept in the same second get -2, -3, ...
constexpr int MostOfOneSecond = 999;


// The stem of a corruption's two files is the working file's name, then the local time of when, to
// the second. An n of 1 adds nothing and an n of 3 adds "-3". A path with no file name, such as
// one ending in a slash, gives "unknown".
std::string Stem(const std::string& workingFile, std::time_t when, int n) {
    const std::string name = fs::path(workingFile).filename().string();
    std::tm local{};
    ::localtime_r(&when, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y%m%d-%H%M%S", &local);
    return (name.empty() ? "unknown" : name) + ".corruption-" + time + (n > 1 ? "-" + std::to_string(n) : "");
}

// This uses lstat rather than stat, so a dangling link or any other kind of entry still counts as
// taken and its stem is passed over.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

void WriteText(const std::string& path, const std::string& text, ExistingFile existing) {
    WriteFileDurably(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), existing, 0600);
}

}  // namespace

std::string CorruptionsFolderPath(const std::string& stateFolder) {
    return stateFolder.empty() ? std::string() : stateFolder + "/" + CorruptionsFolderName;
}

std::string DefaultCorruptionName(const std::string& workingFile, std::time_t when) {
    const std::string name = fs::path(workingFile).filename().string();
    std::tm local{};
    ::localtime_r(&when, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    return (name.empty() ? "unknown" : name) + " " + time;
}

KeptCorruption KeepCorruption(const std::string& folder, std::span<const std::uint8_t> base,
                              std::span<const std::uint8_t> working, KeptCorruptionRecord record,
                              const std::string& workingFile, std::time_t when) {
    if (folder.empty())
        throw Failure(Failure::FileError, "there is no state folder: neither XDG_STATE_HOME nor HOME names one");
    MakePrivateFolder(folder);
    if (record.name.empty()) record.name = DefaultCorruptionName(workingFile, when);
    // The digest is of base, so ListKeptCorruptions finds this corruption again by the SHA-256 of
    // that same base image.
    record.baseSha256 = ImageSha256(base.data(), base.size());
    record.kept = LocalTimeText(when);
    const std::string recordText = KeptCorruptionJson(record);

    for (int n = 1; n <= MostOfOneSecond; ++n) {
        const std::string stem = folder + "/" + Stem(workingFile, when, n);
        KeptCorruption kept{stem + PatchExtension, stem + RecordExtension, record};
        // A stem counts as used when either file exists, so a patch left alone by a keep that did
        // not finish is never taken over.
        if (Exists(kept.patchPath) || Exists(kept.recordPath)) continue;
        {
            // Out of scope before the side file is written: a corruption of
            // every byte has a patch the size of the file.
            const std::vector<std::uint8_t> patch = patch::WriteBpsPatch(base, working);
            WriteFileDurably(kept.patchPath, patch.data(), patch.size(), ExistingFile::Keep, 0600);
        }
        // A side file that cannot be written takes its patch with it, so no patch is left without
        // a side file, and the error still reaches the caller.
        try {
            WriteText(kept.recordPath, recordText, ExistingFile::Keep);
        } catch (...) {
            ::unlink(kept.patchPath.c_str());
            throw;
        }
        return kept;
    }
    // Reached only when all 999 stems of this second are taken.
    throw Failure::fromErrno(EEXIST);
}

// The patch path comes from the side file's path: "x.json" gives "x.bps", and a path without
// ".json" has ".bps" added, so "x" gives "x.bps".
KeptCorruption ReadKeptCorruption(const std::string& recordPath) {
    const auto unreadable = [&](const std::string& why) {
        return KeptCorruptionUnreadable("\"" + recordPath + "\": " + why);
    };
    KeptCorruption corruption;
    corruption.recordPath = recordPath;
    const std::string extension = RecordExtension;
    corruption.patchPath = (recordPath.ends_with(extension) ? recordPath.substr(0, recordPath.size() - extension.size())
                                                             : recordPath) +
                           PatchExtension;
    try {
        const std::vector<std::uint8_t> text = ReadRegularFile(recordPath, LastLink::Refused);
        corruption.record = ReadKeptCorruptionJson({reinterpret_cast<const char*>(text.data()), text.size()});
    } catch (const Failure& failure) {
        throw unreadable(failure.what());
    } catch (const KeptCorruptionUnreadable& malformed) {
        throw unreadable(malformed.what());
    }
    // This uses lstat, not stat, so a link at the patch path is not followed and is refused as not
    // a regular file.
    struct stat st {};
    if (::lstat(corruption.patchPath.c_str(), &st) != 0)
        throw unreadable("its patch \"" + corruption.patchPath + "\" is missing");
    if (!S_ISREG(st.st_mode))
        throw unreadable("its patch \"" + corruption.patchPath + "\" is " + KindOfFile(st.st_mode) +
                         ", not a regular file");
    return corruption;
}

KeptCorruptionListing ListKeptCorruptions(const std::string& folder, const std::string& baseSha256) {
    KeptCorruptionListing listing;
    std::error_code error;
    // A missing folder gives an empty listing. Any other error, whether opening the folder or
    // moving to the next entry, ends the loop and is thrown below as a Failure.
    fs::directory_iterator entries(folder, error);
    if (error == std::errc::no_such_file_or_directory) return listing;
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        // Names with a leading dot are files still being written.
        if (name.empty() || name.front() == '.' || !name.ends_with(RecordExtension)) continue;
        // A side file that cannot be read, or that has no patch, goes to the unreadable list
        // without stopping the listing. Side files of other bases are passed over silently.
        try {
            KeptCorruption corruption = ReadKeptCorruption(entries->path().string());
            if (corruption.record.baseSha256 == baseSha256) listing.kept.push_back(std::move(corruption));
        } catch (const KeptCorruptionUnreadable& unreadable) {
            listing.unreadable.push_back(unreadable.what());
        }
    }
    if (error) throw Failure::fromErrno(error.value());
    // Those of one second in the order they were kept: the "-n" of the n-th
    // makes a longer name, and "-10" one longer than "-9".
    std::sort(listing.kept.begin(), listing.kept.end(), [](const KeptCorruption& a, const KeptCorruption& b) {
        if (a.record.kept != b.record.kept) return a.record.kept < b.record.kept;
        if (a.recordPath.size() != b.recordPath.size()) return a.recordPath.size() < b.recordPath.size();
        return a.recordPath < b.recordPath;
    });
    std::sort(listing.unreadable.begin(), listing.unreadable.end());
    return listing;
}

// The new record is built on a copy and stored in corruption only after the write succeeds, so a
// failed write leaves the corruption as it was.
void RenameKeptCorruption(KeptCorruption& corruption, const std::string& name) {
    // Blanks alone (spaces, tabs, wider ones) show as no name in the list.
    if (QString::fromStdString(name).trimmed().isEmpty())
        throw Failure(Failure::InvalidValue, "a kept corruption needs a name");
    KeptCorruptionRecord renamed = corruption.record;
    renamed.name = name;
    WriteText(corruption.recordPath, KeptCorruptionJson(renamed), ExistingFile::Replace);
    corruption.record = std::move(renamed);
}

// If the side file cannot be removed, nothing is removed. A failure to remove the patch is held
// until SyncFolderOf has run on the side file's folder, and only then thrown.
void DeleteKeptCorruption(const KeptCorruption& corruption) {
    if (::unlink(corruption.recordPath.c_str()) != 0) throw Failure::fromErrno(errno);
    const int patchError = ::unlink(corruption.patchPath.c_str()) == 0 ? 0 : errno;
    SyncFolderOf(corruption.recordPath);
    if (patchError != 0 && patchError != ENOENT) throw Failure::fromErrno(patchError);
}

std::vector<std::uint8_t> ApplyKeptCorruption(const KeptCorruption& corruption, std::span<const std::uint8_t> base) {
    return patch::ApplyBpsPatch(ReadRegularFile(corruption.patchPath, LastLink::Refused), base).image;
}

}  // namespace kestrel
