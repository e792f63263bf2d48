/*
 * Reads --protect's value into a list of addresses. A value starting with @ names a file that is
 * read whole, with one address a line; anything else is a comma-separated list. Both forms parse
 * each entry with AddressOf, so they accept the same entries. The first bad entry throws
 * UsageError naming it, with its line number for a file, and no partial list is returned.
 */
#include "ProtectList.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#include <sys/stat.h>

#include "BatchOptions.h"
#include "FileDescriptions.h"
#include "ImageFiles.h"

namespace kestrel::batch {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::optional<std::int32_t> AddressOf(const std::string& text) {
    // The 8-digit cap comes before parsing, and the cap on the value still refuses "80000000"
    // although it has 8 digits. from_chars skips no spaces and takes no sign, so " 1" and "-1" are
    // refused.
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::vector<std::int32_t> InlineAddresses(const std::string& text) {
    std::vector<std::int32_t> addresses;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // An empty piece, as in "1,,2" or a trailing comma, reaches AddressOf as "" and is
        // refused. For example, "10,ff" gives 0x10 and 0xff.
        const auto address = AddressOf(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (!address)
            throw UsageError("--protect needs hexadecimal addresses of 1 to 8 digits (up to 7FFFFFFF) separated by "
                             "commas, or @FILE, not " + Quoted(text));
        addresses.push_back(*address);
        if (comma == std::string::npos) return addresses;
        from = comma + 1;
    }
}

// The file's whole text. A FIFO or a device could block or never end, so
// only a regular file is opened.
std::string TextOfListFile(const std::string& path) {
    const std::string cannot = "--protect cannot read the address file " + Quoted(path) + ": ";
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) throw FileError(cannot + std::strerror(errno));
    if (!S_ISREG(status.st_mode)) throw FileError(cannot + "it is " + KindOf(status.st_mode) + ", not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An ifstream that failed to open reads nothing, so it is caught here by is_open rather than
    // while reading.
    if (in.bad() || !in.is_open()) throw FileError(cannot + std::strerror(errno));
    return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::int32_t> FileAddresses(const std::string& path) {
    if (path.empty()) throw UsageError("--protect @FILE needs a file name after the @");
    const std::string text = TextOfListFile(path);
    std::vector<std::int32_t> addresses;
    std::size_t from = 0;
    // The condition reads a last line that has no newline. With "10\n20", the second line ends at
    // size 5, and from then becomes 6, which ends the loop.
    for (std::size_t line = 1; from <= text.size(); ++line) {
        std::size_t end = text.find('\n', from);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        // A file ends with its last address's newline, or without it.
        if (last && from == end) break;
        std::size_t first = from, past = end;
        while (first < past && IsBlank(text[first])) ++first;
        while (past > first && IsBlank(text[past - 1])) --past;
        const std::string entry = text.substr(first, past - first);
        const auto address = AddressOf(entry);
        if (!address)
            throw UsageError("--protect file " + Quoted(path) + " line " + std::to_string(line) +
                             ": needs one hexadecimal address of 1 to 8 digits (up to 7FFFFFFF), not " + Quoted(entry));
        addresses.push_back(*address);
        from = end + 1;
    }
    return addresses;
}

}  // namespace

std::vector<std::int32_t> ProtectedAddresses(const std::string& value) {
    // "@" alone leaves an empty name, which FileAddresses refuses as a UsageError.
    if (value.starts_with('@')) return FileAddresses(value.substr(1));
    return InlineAddresses(value);
}

}  // namespace kestrel::batch
