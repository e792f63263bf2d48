// The run log on disk: the record's lines, OUTPUT names that overwrite
// nothing, the address file for many protected rows, the rotation, and
// places where nothing may be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <optional>

#include "RunLog.h"
#include "ShellSplit.h"
#include "TempDir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;

// Reads the bytes as they are, so newlines and other control bytes in the log reach the checks
// unchanged.
std::string TextOf(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Each '\n' closes a line. For "a\nb\n" this gives {"a","b"} and from ends at 4, the size;
    // text after the last newline is dropped and flagged below.
    for (std::size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    EXPECT_EQ(from, text.size()) << "the log ends with a whole line";
    return lines;
}

// The field texts as the batch options take them. An empty protect list adds no --protect word to
// the command.
RunRecipe SearchOf(std::vector<std::int32_t> protect = {}) {
    RunRecipe recipe;
    recipe.start = "8";
    recipe.end = "80";
    recipe.change = "4660";
    recipe.to = "22136";
    recipe.value = "0";
    recipe.protect = std::move(protect);
    return recipe;
}

// The address file a record names with --protect @FILE.
std::optional<std::string> ProtectFileOf(const std::string& record) {
    const std::string marker = " --protect @";
    // This takes the text up to the next blank. In these records --protect comes before INPUT, so
    // a blank follows the file name.
    const std::size_t at = record.find(marker);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t from = at + marker.size();
    return record.substr(from, record.find(' ', from) - from);
}

// "2026-12-13T15:39:12+01:00": digits where the pattern has 9, and the offset's sign.
bool IsIsoTime(const std::string& text) {
    const std::string pattern = "9999-99-99T99:99:99+99:99";
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '9' in the pattern wants a digit and the '+' accepts either sign; every other
        // position, such as 'T' or ':', must match exactly.
        const bool ok = pattern[i] == '9'   ? std::isdigit(static_cast<unsigned char>(text[i])) != 0
                        : pattern[i] == '+' ? text[i] == '+' || text[i] == '-'
                                            : text[i] == pattern[i];
        if (!ok) return false;
    }
    return true;
}

std::vector<std::int32_t> Addresses(std::int32_t count) {
    std::vector<std::int32_t> addresses;
    // Steps of 3 from 0x100 give hex texts 100, 103, 106, ..., the prefix checked for the inline
    // list.
    for (std::int32_t i = 0; i < count; ++i) addresses.push_back(0x100 + 3 * i);
    return addresses;
}

// Members start in declaration order: stem needs roms and log needs state, both declared above
// them. stem is a path in roms without an extension.
class RunLogTest : public ::testing::Test {
protected:
    TempDir roms;
    TempDir state;
    std::string stem = roms.file("GAME");
    RunLog log{state.path().string()};
};

TEST_F(RunLogTest, ARecordIsACommentAndOneBatchCommand) {
    RunRecipe recipe = SearchOf({0x10, 0x20});
    recipe.before = true;
    recipe.oneByte = true;
    recipe.increase = false;
    const std::string digest(64, 'a');
    log.Append(recipe, stem, ".SMC", digest, 0);

    const std::vector<std::string> lines = LinesOf(TextOf(log.logPath()));
    ASSERT_EQ(lines.size(), 2u);
    const std::string tail = " " + stem + ".SMC sha256=" + digest;
    ASSERT_TRUE(lines[0].starts_with("# ") && lines[0].ends_with(tail)) << lines[0];
    // The part between "# " (2 bytes) and the tail is the time.
    EXPECT_TRUE(IsIsoTime(lines[0].substr(2, lines[0].size() - 2 - tail.size()))) << lines[0];
    // The protected addresses appear in hex (0x10, 0x20 as 10,20), after the flag options and
    // before INPUT -o OUTPUT.
    EXPECT_EQ(lines[1], "kestrel-batch --start 8 --end 80 --change 4660 --to 22136 --value 0 --before --one-byte "
                        "--no-increase --protect 10,20 " +
                            stem + ".SMC -o " + stem + ".run-1.SMC");

    RunRecipe pattern = SearchOf();
    pattern.pattern = Pattern::Scramble;
    pattern.seed = 1120403456;
    // The second record takes run-2 while run-1 was never created, so the number comes from the
    // record count, not from the files present.
    log.Append(pattern, stem, ".SMC", digest, 0);
    const std::vector<std::string> both = LinesOf(TextOf(log.logPath()));
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both[3], "kestrel-batch --start 8 --end 80 --change 4660 --to 22136 --value 0 --pattern scramble "
                       "--seed 1120403456 " +
                           stem + ".SMC -o " + stem + ".run-2.SMC");
    struct stat status {};
    ASSERT_EQ(::stat(log.logPath().c_str(), &status), 0);
    // The 0600 mode given at creation leaves only the owner's bits.
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "the log is the user's own";
}

TEST_F(RunLogTest, OutputNamesOverwriteNothing) {
    // name before the run's number, extension : what exists already : the OUTPUT name
    std::ofstream(roms.file("GAME.run-1.SMC")) << "an earlier output";
    fs::create_directory(roms.file("GAME.run-2.SMC"));
    // A link to nothing, a folder and a file all count as taken, so the first free number here is
    // 4.
    fs::create_symlink(roms.file("nowhere"), roms.file("GAME.run-3.SMC"));
    const std::string first = log.Append(SearchOf(), stem, ".SMC", "d", 0);
    EXPECT_NE(first.find(" -o " + stem + ".run-4.SMC\n"), std::string::npos) << first;
    // The next record takes the next number even though run-4 was never made.
    const std::string second = log.Append(SearchOf(), stem, ".SMC", "d", 0);
    EXPECT_NE(second.find(" -o " + stem + ".run-5.SMC\n"), std::string::npos) << second;
    EXPECT_EQ(TextOf(roms.file("GAME.run-1.SMC")), "an earlier output");

    // No extension, or a name that is all extension.
    RunLog fresh{state.path().string()};
    // A second RunLog on the same folder starts again at run-1, and its next record, under another
    // name, takes run-2.
    EXPECT_NE(fresh.Append(SearchOf(), roms.file("README"), "", "d", 0).find(" -o " + roms.file("README.run-1") + "\n"),
              std::string::npos);
    // With an empty extension passed, the leading dot stays part of the name, giving
    // .hidden.run-2.
    EXPECT_NE(fresh.Append(SearchOf(), roms.file(".hidden"), "", "d", 0).find(roms.file(".hidden.run-2")),
              std::string::npos);
}

TEST_F(RunLogTest, AnOutputNameTooLongForTheFolderGivesUpAtOnce) {
    // The working file's name fits; with ".run-1" it no longer does.
    const std::string longStem = roms.file(std::string(250, 'x'));
    std::ofstream(longStem + ".SMC") << "rom";
    ASSERT_TRUE(fs::exists(longStem + ".SMC"));
    EXPECT_ANY_THROW(log.Append(SearchOf(), longStem, ".SMC", "d", 0));
    // The refused record leaves no log behind.
    EXPECT_FALSE(fs::exists(log.logPath()));
    // The next run with a usable name is recorded as usual.
    EXPECT_NE(log.Append(SearchOf(), stem, ".SMC", "d", 0).find(stem + ".run-"), std::string::npos);
}

TEST_F(RunLogTest, APathWithALineBreakKeepsTheCommentOneLine) {
    const std::string odd = roms.file("two\nlines \\ it's");
    const std::string text = log.Append(SearchOf(), odd, ".bin", "d", 0);
    const std::size_t firstBreak = text.find('\n');
    // In the comment the newline shows as \x0A and the backslash is doubled, while the blank and
    // the quote stay as typed.
    EXPECT_NE(text.substr(0, firstBreak).find(roms.file("two\\x0Alines \\\\ it's") + ".bin sha256=d"),
              std::string::npos)
        << text;
    // The command gives the batch the name verbatim.
    const std::vector<std::string> words = testing::WordsReadBySh(text.substr(firstBreak + 1));
    ASSERT_GE(words.size(), 3u);
    // The command ends INPUT -o OUTPUT, so INPUT is third from last.
    EXPECT_EQ(words[words.size() - 3], odd + ".bin");
    EXPECT_EQ(words.back(), odd + ".run-1.bin");
}

TEST_F(RunLogTest, ARelativeNameWithALeadingDashBecomesAnAbsolutePath) {
    testing::CurrentDirectory inRoms(roms.path());
    const std::string text = log.Append(SearchOf(), "-GAME", ".SMC", "d", 0);
    const std::vector<std::string> words = testing::WordsReadBySh(text.substr(text.find('\n') + 1));
    ASSERT_GE(words.size(), 3u);
    // INPUT stands alone, where a leading dash would make it an option.
    EXPECT_EQ(words[words.size() - 3], (fs::canonical(roms.path()) / "-GAME.SMC").string());
    EXPECT_EQ(words.back(), (fs::canonical(roms.path()) / "-GAME.run-1.SMC").string());
}

TEST_F(RunLogTest, ManyProtectedAddressesGoToAFileBesideTheLog) {
    // At the limit the list stays on the line.
    const std::string inlined = log.Append(SearchOf(Addresses(InlineProtectLimit)), stem, ".SMC", "d", 0);
    EXPECT_NE(inlined.find("--protect 100,103,106,"), std::string::npos);
    EXPECT_EQ(inlined.find("--protect @"), std::string::npos);

    const std::vector<std::int32_t> many = Addresses(InlineProtectLimit + 1);
    const std::string text = log.Append(SearchOf(many), stem, ".SMC", "d", 0);
    const std::optional<std::string> named = ProtectFileOf(text);
    ASSERT_TRUE(named) << text;
    const fs::path file = *named;
    EXPECT_EQ(file.parent_path(), state.path()) << "the file lies beside the log";
    std::string expected;
    for (std::int32_t address : many) {
        char line[16];
        // %X writes uppercase hex without padding, one address per line: 0x100 becomes "100\n". 16
        // bytes hold any 32-bit value.
        std::snprintf(line, sizeof line, "%X\n", static_cast<unsigned>(address));
        expected += line;
    }
    EXPECT_EQ(TextOf(file.string()), expected);
    EXPECT_EQ(ProtectFileText({0, 0xFFFFFF, 0x1A}), "0\nFFFFFF\n1A\n");

    // A second record writes a file of its own.
    const std::string again = log.Append(SearchOf(many), stem, ".SMC", "d", 0);
    ASSERT_TRUE(ProtectFileOf(again));
    EXPECT_NE(*ProtectFileOf(again), file.string());
    // Writing the second file leaves the first one's contents as they were.
    EXPECT_EQ(TextOf(file.string()), expected);
}

TEST_F(RunLogTest, TheLogRotatesAtTenMiBKeepingOneOldFile) {
    // A log just short of the limit takes no more: it becomes runs.log.1.
    const std::string full(RunLogRotateAt - 10, 'x');
    std::ofstream(log.logPath(), std::ios::binary) << full;
    // Enough addresses to make the record name an address file, whose removal is checked later.
    const std::string record = log.Append(SearchOf(Addresses(InlineProtectLimit + 1)), stem, ".SMC", "d", 0);
    EXPECT_EQ(TextOf(log.oldLogPath()), full);
    EXPECT_EQ(TextOf(log.logPath()), record);

    ASSERT_TRUE(ProtectFileOf(record));
    const std::string protectFile = *ProtectFileOf(record);

    // Filled again, the log replaces the old file; the address file its
    // records named goes with it.
    std::ofstream(log.logPath(), std::ios::binary | std::ios::app) << std::string(RunLogRotateAt - record.size(), 'y');
    const std::string kept = log.Append(SearchOf(Addresses(InlineProtectLimit + 1)), stem, ".SMC", "d", 0);
    ASSERT_TRUE(ProtectFileOf(kept));
    const std::string keptFile = *ProtectFileOf(kept);
    EXPECT_TRUE(fs::exists(protectFile)) << "still named by runs.log.1";
    // Pushes the log well past the limit, so the last record rotates the log holding kept into
    // runs.log.1.
    std::ofstream(log.logPath(), std::ios::binary | std::ios::app) << std::string(RunLogRotateAt, 'z');
    const std::string last = log.Append(SearchOf(), stem, ".SMC", "d", 0);

    EXPECT_EQ(TextOf(log.logPath()), last);
    EXPECT_EQ(TextOf(log.oldLogPath()).substr(0, kept.size()), kept);
    EXPECT_FALSE(fs::exists(protectFile)) << "its log is gone";
    EXPECT_TRUE(fs::exists(keptFile)) << "runs.log.1 still names it";
    // What remains: runs.log, runs.log.1 and the address file kept names.
    EXPECT_EQ(std::distance(fs::directory_iterator(state.path()), fs::directory_iterator{}), 3);
}

TEST_F(RunLogTest, NothingIsWrittenThroughWhatIsNotARegularFile) {
    const std::string target = roms.file("elsewhere.txt");
    std::ofstream(target) << "keep";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a link", [&](const std::string& p) { fs::create_symlink(target, p); }},
        {"a dangling link", [&](const std::string& p) { fs::create_symlink(roms.file("none"), p); }},
        {"a FIFO without a reader", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        RunLog placed{folder.path().string()};
        c.make(placed.logPath());
        EXPECT_ANY_THROW(placed.Append(SearchOf(), stem, ".SMC", "d", 0));
        // symlink_status looks at the link itself, so a link or FIFO that was written through and
        // replaced would still be caught.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(placed.logPath())));
    }
    EXPECT_EQ(TextOf(target), "keep");
    // Opening did not create the dangling link's target.
    EXPECT_FALSE(fs::exists(roms.file("none")));

    // A file where the folder should be: nothing to write into.
    const std::string notAFolder = roms.file("state-file");
    std::ofstream(notAFolder) << "x";
    // The state path is a regular file, so nothing can be placed inside it.
    RunLog blocked{notAFolder};
    EXPECT_ANY_THROW(blocked.Append(SearchOf(), stem, ".SMC", "d", 0));
    EXPECT_EQ(TextOf(notAFolder), "x");
}

TEST(LocalTimeText, IsIso8601WithTheOffset) {
    const char* saved = std::getenv("TZ");
    // getenv's pointer may not survive setenv, so the old value is copied first.
    const std::string previous = saved ? saved : "";
    // zone : the epoch as that zone's local time
    const std::pair<const char*, const char*> cases[] = {
        {"UTC0", "1970-01-01T00:00:00+00:00"},
        {"<+0530>-5:30", "1970-01-01T05:30:00+05:30"},
        {"<-0345>3:45", "1969-12-31T20:15:00-03:45"},
    };
    for (const auto& [zone, text] : cases) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_EQ(LocalTimeText(0), text) << zone;
    }
    // Restores TZ or removes it as before, so later tests see the zone they started with.
    if (saved)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace kestrel
