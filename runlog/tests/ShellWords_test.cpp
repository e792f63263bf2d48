// Logged commands go through a real shell: every word must come back as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellSplit.h"
#include "ShellWords.h"

namespace kestrel {
namespace {

using testing::WordsReadBySh;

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
    EXPECT_EQ(ShellQuoted("--protect"), "--protect");
    EXPECT_EQ(ShellQuoted("/home/me/roms/GAME.run-1.SMC"), "/home/me/roms/GAME.run-1.SMC");
    EXPECT_EQ(ShellQuoted("@/state/runs.protect-1-2-3.hex"), "@/state/runs.protect-1-2-3.hex");
    EXPECT_EQ(ShellQuoted("a b"), "'a b'");
    EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(ShellQuoted(""), "''");
}

}  // namespace
}  // namespace kestrel
