// Splitting the play command into a program and its arguments, as a shell
// would split it, with the working file put in for %f.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayCommand.h"

namespace kestrel {
namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    const char* name;
    std::string line;
    std::string workingFile;
    Words expected;
};

// Each SplitCase's name becomes the test's suffix through the lambda at the end of the
// instantiation.
class PlayCommandSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PlayCommandSplit, GivesTheWordsAShellWould) {
    const SplitCase& c = GetParam();
    const PlayCommandWords split = SplitPlayCommand(c.line, c.workingFile);
    // Success is an empty error string.
    EXPECT_EQ(split.error, "");
    EXPECT_EQ(split.words, c.expected);
}

const std::string kPlainFile = "/roms/game.nes";
// Besides %f itself, this path holds a space, quotes, $, ;, a backtick and a backslash. The
// substituted file is never split or scanned again, so it stays one word and its own %f is not
// expanded.
const std::string kNastyFile = "/my roms/it's \"$HOME\"; rm -rf ~ `id` \\ %f.nes";

// The rules these cases pin: %% is one %, and any other % stays as typed. A backslash outside
// quotes keeps the next character, and backslash-newline joins lines. Single quotes keep
// everything; in double quotes \n stays two characters. %f is substituted in and out of quotes,
// and quoted parts join their word. Empty quotes, and an empty file name, still make a word. Shell
// operators are ordinary characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlayCommandSplit,
    ::testing::Values(
        SplitCase{"Empty", "", kPlainFile, {}},
        SplitCase{"OnlyBlanks", " \t \n ", kPlainFile, {}},
        SplitCase{"PlainWords", "emu  -sound 0\t%f", kPlainFile, {"emu", "-sound", "0", kPlainFile}},
        SplitCase{"FileInsideAWord", "emu --rom=%f.bak x%fy", kPlainFile,
                  {"emu", "--rom=/roms/game.nes.bak", "x/roms/game.nesy"}},
        SplitCase{"DoubledPercentIsOnePercent", "emu 100%% %%f", kPlainFile, {"emu", "100%", "%f"}},
        SplitCase{"OtherPercentStaysAsTyped", "emu %d 50% %", kPlainFile, {"emu", "%d", "50%", "%"}},
        SplitCase{"EscapedPercentOutsideQuotes", "emu \\%f", kPlainFile, {"emu", "%f"}},
        SplitCase{"SingleQuotesKeepEverything", "emu 'a  b\\n \"c\" $x'", kPlainFile, {"emu", "a  b\\n \"c\" $x"}},
        SplitCase{"DoubleQuotesEscapeOnlyTheirFive", "emu \"a \\\" \\\\ \\$ \\` \\n b\"", kPlainFile,
                  {"emu", "a \" \\ $ ` \\n b"}},
        SplitCase{"FileInsideBothQuotes", "emu '%f' \"-f=%f\"", kPlainFile, {"emu", kPlainFile, "-f=" + kPlainFile}},
        SplitCase{"EmptyQuotesAreAnEmptyArgument", "emu '' \"\" x", kPlainFile, {"emu", "", "", "x"}},
        SplitCase{"QuotedPartsJoinTheirWord", "em'u x'\"y\"z", kPlainFile, {"emu xyz"}},
        SplitCase{"BackslashKeepsABlank", "my\\ emu a\\'b", kPlainFile, {"my emu", "a'b"}},
        SplitCase{"BackslashNewlineJoinsLines", "emu -a \\\n-b", kPlainFile, {"emu", "-a", "-b"}},
        SplitCase{"ShellCharactersAreOrdinary", "emu ; ls | x > y $(z)", kPlainFile,
                  {"emu", ";", "ls", "|", "x", ">", "y", "$(z)"}},
        SplitCase{"AWickedPathStaysOneArgument", "emu %f", kNastyFile, {"emu", kNastyFile}},
        SplitCase{"AWickedPathInsideQuotesStaysOneArgument", "emu \"%f\" '%f'", kNastyFile,
                  {"emu", kNastyFile, kNastyFile}},
        SplitCase{"AnEmptyFileNameStillMakesItsWord", "emu %f", "", {"emu", ""}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::string line;
    std::string error;
};

class PlayCommandError : public ::testing::TestWithParam<ErrorCase> {};

// On any error the result must carry no words at all, not the words before the fault.
TEST_P(PlayCommandError, SaysWhyAndGivesNoWords) {
    const ErrorCase& c = GetParam();
    const PlayCommandWords split = SplitPlayCommand(c.line, kPlainFile);
    EXPECT_EQ(split.error, c.error);
    EXPECT_TRUE(split.words.empty());
}

// In "emu \"a\\\"" the backslash escapes the last quote, so the double quote never closes.
INSTANTIATE_TEST_SUITE_P(
    Lines, PlayCommandError,
    ::testing::Values(
        ErrorCase{"UnclosedSingleQuote", "emu 'a b %f", "The command has a single quote that is never closed."},
        ErrorCase{"UnclosedDoubleQuote", "emu \"a b", "The command has a double quote that is never closed."},
        ErrorCase{"EscapedClosingDoubleQuote", "emu \"a\\\"", "The command has a double quote that is never closed."},
        ErrorCase{"TrailingBackslash", "emu a\\", "The command ends in a backslash that escapes nothing."}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrel
