/*
 * Turns a RecoveryRecord and a LastWrites into line-based text and back. Each encoder writes a
 * heading line and one "key value" line per field, and ends with Checked's check line over
 * everything before it. Each decoder first goes through CheckedLines, which refuses the whole text
 * unless rebuilding the check line from its body gives back exactly the same bytes, then reads the
 * fields in a fixed order. Paths pass through Escape and Unescape so that a line break inside one
 * never splits a field. WorkingFileOfDamagedRecord skips the check and only pulls out a path for
 * messages.
 */
#include "RecoveryRecord.h"

#include <charconv>
#include <sstream>

#include "ContentDigest.h"

namespace kestrel {
namespace {

// Records under this heading have nine field lines, and DecodeRecord reads their first five the
// same way as under kFirstRecordHeading, which has only those five.
constexpr const char* kRecordHeading = "Kestrel recovery copy 2";
// Written by earlier versions, without the file's identity and times.
constexpr const char* kFirstRecordHeading = "Kestrel recovery copy 1";
// The only heading DecodeLastWrites accepts for the list of last writes.
constexpr const char* kWrittenHeading = "Kestrel last writes 1";

// A path may hold any byte but NUL; a line break or a backslash is escaped so
// that every field stays on its own line.
std::string Escape(const std::string& text) {
    // Example: a path of a, a backslash, b, a line break and c comes out as a, two backslashes, b,
    // a backslash, n and c; every other byte is copied as it is.
    std::string out;
    for (const char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

std::optional<std::string> Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, and any pair other than two
        // backslashes or backslash-n is one Escape never writes; either way the text is refused.
        if (++i == text.size()) return std::nullopt;
        if (text[i] == '\\') out += '\\';
        else if (text[i] == 'n') out += '\n';
        else return std::nullopt;
    }
    return out;
}

std::string Checked(const std::string& body) {
    // The check line is the word check, a blank, the digest of every byte before it, and a line
    // break, so the result always ends in a newline.
    return body + "check " + ContentDigest(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()) + "\n";
}

// The lines before the check line, when the check holds.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the line breaks, and because the body always ends in one, no empty line is
    // added after the last field.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines before the check line, when the check holds; the heading is the
// first of them.
std::optional<std::vector<std::string>> CheckedLines(const std::string& text) {
    // rfind takes the last "check " in the text, since an escaped path may hold those words too,
    // and that occurrence must begin a line.
    const std::size_t checkAt = text.rfind("check ");
    if (checkAt == std::string::npos || (checkAt > 0 && text[checkAt - 1] != '\n')) return std::nullopt;
    const std::string body = text.substr(0, checkAt);
    // Rebuilding the check line from the body and comparing the whole text refuses a changed body,
    // a damaged digest, and anything cut short or added after the check line.
    if (Checked(body) != text) return std::nullopt;
    std::vector<std::string> lines = Lines(body);
    // A body with no lines has no heading, so it is refused.
    if (lines.empty()) return std::nullopt;
    return lines;
}

std::optional<std::vector<std::string>> CheckedLines(const std::string& text, const char* heading) {
    auto lines = CheckedLines(text);
    if (!lines || lines->front() != heading) return std::nullopt;
    // The heading is removed so that callers see field lines only.
    lines->erase(lines->begin());
    return lines;
}

std::optional<std::string> Field(const std::string& line, const std::string& key) {
    // The key must begin the line and be followed by one blank; the value is everything after that
    // blank, and it may be empty.
    if (line.rfind(key + " ", 0) != 0) return std::nullopt;
    return line.substr(key.size() + 1);
}

template <class Number>
std::optional<Number> NumberField(const std::string& line, const std::string& key) {
    const std::optional<std::string> text = Field(line, key);
    if (!text || text->empty()) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars takes no leading blank or plus sign, and the whole value must be used, so "12x"
    // or a number too big for Number fails.
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

bool IsDigest(const std::string& text) {
    // Exactly 32 characters of lowercase hexadecimal; uppercase or any other length fails.
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string EncodeRecord(const RecoveryRecord& record) {
    std::ostringstream body;
    body << kRecordHeading << "\n"
         << "pid " << record.pid << "\n"
         << "file " << Escape(record.workingFile) << "\n"
         << "size " << record.size << "\n"
         << "original " << record.originalDigest << "\n"
         << "copy " << Escape(record.copyName) << "\n"
         << "device " << record.device << "\n"
         << "inode " << record.inode << "\n"
         << "taken " << record.takenAt << "\n"
         << "sequence " << record.sequence << "\n";
    return Checked(body.str());
}

std::optional<RecoveryRecord> DecodeRecord(const std::string& text) {
    auto lines = CheckedLines(text);
    if (!lines) return std::nullopt;
    const std::string heading = lines->front();
    lines->erase(lines->begin());
    const bool first = heading == kFirstRecordHeading;
    // Example: a version 2 record with only eight field lines is refused, and so is a version 1
    // heading followed by nine.
    if (!(first && lines->size() == 5) && !(heading == kRecordHeading && lines->size() == 9)) return std::nullopt;
    const auto pid = NumberField<std::int64_t>((*lines)[0], "pid");
    const auto file = Field((*lines)[1], "file");
    const auto size = NumberField<std::uint64_t>((*lines)[2], "size");
    const auto original = Field((*lines)[3], "original");
    const auto copy = Field((*lines)[4], "copy");
    // Fields must come in this order: a line with the wrong key fails Field, and that fails the
    // whole record.
    if (!pid || !file || !size || !original || !copy || !IsDigest(*original)) return std::nullopt;
    const auto workingFile = Unescape(*file);
    const auto copyName = Unescape(*copy);
    // The copy lies beside the record: a name with a slash would lead elsewhere.
    if (!workingFile || workingFile->empty() || workingFile->front() != '/' || !copyName || copyName->empty() ||
        copyName->find('/') != std::string::npos || *copyName == "." || *copyName == "..")
        return std::nullopt;
    RecoveryRecord record{*pid, *workingFile, *size, *original, *copyName};
    // A version 1 record keeps device, inode, takenAt and sequence at 0, which callers read as
    // predating them.
    if (first) return record;
    const auto device = NumberField<std::uint64_t>((*lines)[5], "device");
    const auto inode = NumberField<std::uint64_t>((*lines)[6], "inode");
    const auto takenAt = NumberField<std::int64_t>((*lines)[7], "taken");
    const auto sequence = NumberField<std::uint64_t>((*lines)[8], "sequence");
    if (!device || !inode || !takenAt || !sequence) return std::nullopt;
    record.device = *device;
    record.inode = *inode;
    record.takenAt = *takenAt;
    record.sequence = *sequence;
    return record;
}

std::optional<std::string> WorkingFileOfDamagedRecord(const std::string& text) {
    // Only a whole line: one cut short would name another file.
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        const auto file = Field(text.substr(from, end - from), "file");
        if (!file) continue;
        const auto path = Unescape(*file);
        // The first file line decides: if it does not unescape to an absolute path, no later line
        // is tried.
        if (path && !path->empty() && path->front() == '/') return path;
        return std::nullopt;
    }
    return std::nullopt;
}

std::string EncodeLastWrites(const LastWrites& writes) {
    std::ostringstream body;
    body << kWrittenHeading << "\n";
    for (const std::string& digest : writes.digests) body << "written " << digest << "\n";
    // At most one writing line, after all the written lines; its digest and five numbers are
    // separated by single blanks for DecodeLastWrites to read back with >>.
    if (const auto& w = writes.underWay)
        body << "writing " << w->digest << " " << w->size << " " << w->sizeBefore << " " << w->device << " "
             << w->inode << " " << w->begunAt << "\n";
    return Checked(body.str());
}

std::optional<LastWrites> DecodeLastWrites(const std::string& text) {
    const auto lines = CheckedLines(text, kWrittenHeading);
    if (!lines) return std::nullopt;
    LastWrites writes;
    for (const std::string& line : *lines) {
        if (const auto digest = Field(line, "written")) {
            // The write under way is the last line: a list naming more after it is no list of Kestrel's.
            if (!IsDigest(*digest) || writes.underWay) return std::nullopt;
            writes.digests.push_back(*digest);
            continue;
        }
        const auto fields = Field(line, "writing");
        // Any line that is neither written nor writing, or a second writing line, makes the whole
        // list unreadable.
        if (!fields || writes.underWay) return std::nullopt;
        std::istringstream in(*fields);
        WriteUnderWay w;
        // eof is set only when begunAt ran to the end of the line, so a seventh field or a
        // trailing blank is refused.
        if (!(in >> w.digest >> w.size >> w.sizeBefore >> w.device >> w.inode >> w.begunAt) || !in.eof() ||
            !IsDigest(w.digest))
            return std::nullopt;
        writes.underWay = w;
    }
    return writes;
}

}  // namespace kestrel
