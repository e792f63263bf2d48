/*
 * Turns a run's recipe into a two-line record and appends it to runs.log in one folder. Append
 * makes the working file's path absolute, picks the next free OUTPUT name, and writes a protect
 * file when there are more than InlineProtectLimit addresses. It then builds the text, rotates the
 * log if that text would take it past rotateAt_, and only then appends. nextRun_ carries the
 * output count from one Append to the next on the same RunLog. Most failures throw Failure; making
 * a path absolute and removing old protect files fall back quietly instead.
 */
#include "RunLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Descriptor.h"
#include "DurableFile.h"
#include "Failure.h"
#include "HexText.h"
#include "OneLineText.h"
#include "ShellWords.h"
#include "WholeAppend.h"

namespace kestrel {
namespace {

// WriteProtectFile's names and RemoveProtectFilesOf's search both start with this, which is how
// rotation finds the files to remove.
constexpr const char* ProtectFilePrefix = "runs.protect-";

// Whether anything, a dangling link included, stands at the name. A name
// that cannot be looked at (too long, a folder that cannot be searched) is
// a failure, not a name taken: trying the next number would never end.
bool Taken(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return true;
    if (errno == ENOENT) return false;
    throw Failure::fromErrno(errno);
}

// Numbers tried for a free name before giving up.
constexpr unsigned MostNamesTried = 100000;

// When no absolute path can be had, the name is kept as given; a relative name such as -x.smc then
// becomes ./-x.smc.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    std::string absolute = std::filesystem::absolute(path, error).string();
    if (error) absolute = path;
    // The batch reads a word starting with a dash as an option.
    if (absolute.empty() || absolute.front() != '/') absolute = "./" + absolute;
    return absolute;
}

// Removes the address files that the records of a log about to be dropped
// refer to. Only names Kestrel gives such files, in the log's own folder.
void RemoveProtectFilesOf(const std::string& logPath, const std::string& folder) {
    std::ifstream in(logPath, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // As --protect names them: "@", the folder, the file.
    const std::string marker = "@" + folder + "/" + ProtectFilePrefix;
    // This is the length of "@" + folder + "/", so the substring starts at the prefix. For folder
    // /s the marker @/s/runs.protect- is 17 bytes, the prefix 13, and the offset 4.
    const std::size_t nameOffset = marker.size() - std::string(ProtectFilePrefix).size();
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        std::size_t end = at + marker.size();
        // The name runs over letters, digits, dots and dashes, as in runs.protect-100-42-1.hex,
        // and stops at the space or newline after it.
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                                     text[end] == '-'))
            ++end;
        std::error_code ignored;
        std::filesystem::remove(folder + "/" + text.substr(at + nameOffset, end - at - nameOffset), ignored);
    }
}

}  // namespace

std::string LocalTimeText(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    // tm_gmtoff counts seconds east of UTC: -16200 gives 270 minutes and the text -04:30.
    const long offset = local.tm_gmtoff;
    // Zone offsets stay within a day.
    const int minutes = static_cast<int>(((offset < 0 ? -offset : offset) / 60) % (24 * 60));
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    return text;
}

std::string RunOutputName(const std::string& fileStem, const std::string& fileTail, unsigned n) {
    return fileStem + ".run-" + std::to_string(n) + fileTail;
}

// Fixed options come first, then flags and optional values, then the working file, -o and OUTPUT.
// A protect file, when set, takes the place of the comma-separated inline list.
std::vector<std::string> BatchWords(const RunRecipe& recipe, const RunRecordText& record) {
    std::vector<std::string> words = {"kestrel-batch", "--start", recipe.start, "--end",   recipe.end,
                                      "--change",      recipe.change, "--to",  recipe.to, "--value",
                                      recipe.value};
    if (recipe.wrapValues) words.push_back("--wrap-values");
    if (recipe.before) words.push_back("--before");
    if (recipe.oneByte) words.push_back("--one-byte");
    if (!recipe.increase) words.push_back("--no-increase");
    if (recipe.pattern) {
        words.push_back("--pattern");
        words.push_back(PatternOptionName(*recipe.pattern));
    }
    if (recipe.seed) {
        words.push_back("--seed");
        words.push_back(std::to_string(*recipe.seed));
    }
    if (!recipe.intensity.choosesAll()) {
        words.push_back(recipe.intensity.kind == IntensityKind::EveryNth ? "--every" : "--one-in");
        words.push_back(std::to_string(recipe.intensity.n));
    }
    if (recipe.profile != ConsoleSystem::None) {
        words.push_back("--profile");
        words.push_back(SystemName(recipe.profile));
        if (recipe.fixChecksums) words.push_back("--fix-checksums");
    }
    if (!record.protectFile.empty()) {
        words.push_back("--protect");
        words.push_back("@" + record.protectFile);
    } else if (!recipe.protect.empty()) {
        std::string list;
        for (std::int32_t address : recipe.protect) {
            if (!list.empty()) list += ',';
            list += HexText(address);
        }
        words.push_back("--protect");
        words.push_back(list);
    }
    words.push_back(record.workingFile);
    words.push_back("-o");
    words.push_back(record.output);
    return words;
}

std::string RunRecordLines(const RunRecipe& recipe, const RunRecordText& record) {
    return "# " + record.when + " " + OneLineText(record.workingFile, true) + " sha256=" + record.baseDigest + "\n" +
           ShellCommand(BatchWords(recipe, record)) + "\n";
}

std::string ProtectFileText(const std::vector<std::int32_t>& addresses) {
    std::string text;
    text.reserve(addresses.size() * 7);
    for (std::int32_t address : addresses) text.append(HexText(address)).append("\n");
    return text;
}

RunLog::RunLog(std::string folder, std::uint64_t rotateAt) : folder_(std::move(folder)), rotateAt_(rotateAt) {}

// The output name and the protect file are made before the log is rotated or written. If a later
// step throws, nextRun_ stays advanced and the protect file stays in place.
std::string RunLog::Append(const RunRecipe& recipe, const std::string& fileStem, const std::string& fileTail,
                           const std::string& baseDigest, std::time_t when) {
    RunRecordText record;
    record.workingFile = AbsolutePath(fileStem + fileTail);
    record.when = LocalTimeText(when);
    record.baseDigest = baseDigest;
    record.output = NextOutputName(AbsolutePath(fileStem), fileTail);
    if (recipe.protect.size() > InlineProtectLimit) record.protectFile = WriteProtectFile(recipe.protect, when);
    const std::string text = RunRecordLines(recipe, record);
    RotateIfFull(text.size());
    AppendToLog(text);
    return text;
}

std::string RunLog::NextOutputName(const std::string& fileStem, const std::string& fileTail) {
    // Counting on from the last name used: a record not yet made again must
    // not share its OUTPUT with a later one.
    for (unsigned tried = 0; tried < MostNamesTried; ++tried, ++nextRun_) {
        if (!Taken(RunOutputName(fileStem, fileTail, nextRun_))) return RunOutputName(fileStem, fileTail, nextRun_++);
    }
    throw Failure(Failure::FileError, "no free name for the run's output");
}

std::string RunLog::WriteProtectFile(const std::vector<std::int32_t>& addresses, std::time_t when) {
    const std::string text = ProtectFileText(addresses);
    // The time, the process id and a counter starting at 1 keep the names of two Kestrels writing
    // in the same second apart.
    const std::string base =
        folder_ + "/" + ProtectFilePrefix + std::to_string(when) + "-" + std::to_string(::getpid()) + "-";
    for (unsigned k = 1; k <= MostNamesTried; ++k) {
        const std::string path = base + std::to_string(k) + ".hex";
        if (Taken(path)) continue;
        WriteFileDurably(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), ExistingFile::Keep,
                         0600);
        return path;
    }
    throw Failure(Failure::FileError, "no free name for the protected addresses");
}

void RunLog::RotateIfFull(std::uint64_t adding) {
    struct stat log {};
    if (::lstat(logPath().c_str(), &log) != 0 || !S_ISREG(log.st_mode)) return;
    const std::uint64_t size = static_cast<std::uint64_t>(log.st_size);
    // An empty log never rotates, so a record larger than rotateAt_ still goes into a fresh log.
    // With rotateAt_ at 100, a 90-byte log and a 20-byte record rotate; a 10-byte record does not.
    if (size == 0 || size + adding <= rotateAt_) return;
    struct stat old {};
    // runs.log.1 is about to be replaced, so the protect files its records name are removed first;
    // after the rename nothing would name them.
    if (::lstat(oldLogPath().c_str(), &old) == 0 && S_ISREG(old.st_mode)) RemoveProtectFilesOf(oldLogPath(), folder_);
    if (::rename(logPath().c_str(), oldLogPath().c_str()) != 0) throw Failure::fromErrno(errno);
    SyncFolderOf(logPath());
}

void RunLog::AppendToLog(const std::string& text) {
    const std::string path = logPath();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // A missing log is created holding the first record. If creating it fails and the file now
    // exists, the record is appended below; any other failure is rethrown.
    if (!Taken(path)) {
        try {
            WriteFileDurably(path, bytes, text.size(), ExistingFile::Keep, 0600);
            return;
        } catch (const Failure&) {
            // Another Kestrel made it meanwhile: append below.
            if (!Taken(path)) throw;
        }
    }
    // Opened without following a link and without waiting on a FIFO; only a
    // regular file is written to.
    Descriptor log{::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    // A link at the name, or a FIFO with no reader, makes the open fail, and that throws instead
    // of writing elsewhere or waiting.
    if (log.fd < 0) throw Failure::fromErrno(errno);
    AppendWhole(log.fd, text, "run log");
}

}  // namespace kestrel
