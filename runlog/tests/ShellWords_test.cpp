// Logged commands go through a real shell: every word must come back as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellSplit.h"
#include "ShellWords.h"

namespace kestrel {
namespace {

using testing::WordsReadBy;
using testing::WordsReadBySh;

// Round trip through sh: each word must come back byte for byte and as a word of its own. The
// words include an empty one, a lone quote, non-UTF-8 bytes, line breaks and shell metacharacters.
TEST(ShellWords, OddFileNamesComeBackFromShUnchanged) {
    const std::vector<std::string> words = {
        "/roms/plain.smc",
        "/roms/with two  spaces.smc",
        "/roms/it's.smc",
        "''",
        "'",
        "-leading-dash.bin",
        "--start",
        "/roms/\"double\" and `back` $HOME ${x} \\ ! ; & | < > ( ) * ? [a] ~ # =",
        "/roms/line\nbreak\r\n.bin",
        std::string("/roms/not-utf8-\xff\xfe\x80\xc3.bin"),
        std::string("/roms/tab\there"),
        "",
    };
    EXPECT_EQ(WordsReadBySh(ShellCommand(words)), words);
}

TEST(ShellWords, PlainWordsStayReadable) {
    // The next three words come back bare, so a logged command stays readable; the space in the
    // fourth forces single quotes.
    EXPECT_EQ(ShellQuoted("--protect"), "--protect");
    EXPECT_EQ(ShellQuoted("/home/me/roms/GAME.run-1.SMC"), "/home/me/roms/GAME.run-1.SMC");
    EXPECT_EQ(ShellQuoted("@/state/runs.protect-1-2-3.hex"), "@/state/runs.protect-1-2-3.hex");
    EXPECT_EQ(ShellQuoted("a b"), "'a b'");
    // A single quote cannot sit inside single quotes. it's becomes 'it', an escaped quote, then
    // 's', which sh joins into one word.
    EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
    // An empty word becomes '' so it still counts as an argument.
    EXPECT_EQ(ShellQuoted(""), "''");
}

TEST(ShellWords, OnOneLineTheWordsComeBackFromBashWithNoControlByteWritten) {
    const std::vector<std::string> words = {
        "/roms/plain.smc",
        "/roms/line\nbreak.bin",
        "/roms/tab\there and 'quote'\r.bin",
        "/roms/back\\slash\x7F\x01" "Fa.bin",  // a hex digit right after an escaped byte
        std::string("/roms/not-utf8-\xff\n\xc3.bin"),
        "/roms/it's \\ $HOME.bin",
        "",
    };
    const std::string command = ShellCommandOnOneLine(words);
    // No byte below 0x20 and no DEL may appear, so the command stays on one log line.
    for (const char c : command) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << command;
    EXPECT_EQ(WordsReadBy("bash", command), words) << command;
}

TEST(ShellWords, OnOneLineAWordWithoutControlBytesIsQuotedAsEver) {
    for (const char* word : {"--protect", "a b", "it's", "", "back\\slash"})
        EXPECT_EQ(ShellQuotedOnOneLine(word), ShellQuoted(word)) << word;
    // Only a word with a control byte switches to the $'...' form, where the newline becomes \x0A
    // and the quote becomes \'.
    EXPECT_EQ(ShellQuotedOnOneLine("a\nb's"), "$'a\\x0Ab\\'s'");
}

}  // namespace
}  // namespace kestrel
