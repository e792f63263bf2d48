// The batch tool's command line as getopt_long reads it, and the address
// lists of --protect, read in-process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

#include "BatchOptions.h"
#include "ImageFiles.h"
#include "ProtectList.h"
#include "TempDir.h"

namespace {

using kestrel::batch::BatchOptions;
using kestrel::batch::FileError;
using kestrel::batch::ParseOptions;
using kestrel::batch::ProtectedAddresses;
using kestrel::batch::UsageError;
using kestrel::testing::TempDir;

// What the run takes from the options, as one comparable line.
std::string Summary(const BatchOptions& o) {
    // The seven text fields always appear, even when empty, as in "end=". The flags follow only
    // when set, so a plain parse yields just the text fields.
    std::string text = "in=" + o.input + " out=" + o.output + " start=" + o.start + " end=" + o.end +
                       " change=" + o.change + " to=" + o.to + " value=" + o.value;
    if (o.before) text += " before";
    if (o.oneByte) text += " one-byte";
    // increase is the default, so only its absence is written.
    if (!o.increase) text += " no-increase";
    if (o.list) text += " list";
    if (o.wrapValues) text += " wrap-values";
    if (o.force) text += " force";
    // The pattern is written as its enumerator's integer. The seed is written only when one was
    // given.
    if (o.pattern) text += " pattern=" + std::to_string(static_cast<int>(*o.pattern));
    if (o.seed) text += " seed=" + std::to_string(*o.seed);
    // Each protected address appears in the order the list gave it. The test below shows
    // "a,7FFFFFFF,00000010" giving 10, 2147483647 and 16.
    for (std::int32_t address : o.protect) text += " protect=" + std::to_string(address);
    return text;
}

// Returns the UsageError text, or "accepted" when parsing succeeds. Any other exception passes
// through and fails the calling test.
std::string RefusalOf(const std::vector<std::string>& arguments) {
    try {
        ParseOptions(arguments);
    } catch (const UsageError& error) {
        return error.what();
    }
    return "accepted";
}

// Every getopt_long spelling of the same options must parse to one summary line, whatever the
// order, joining, abbreviation or use of "--".
TEST(BatchOptions, GetoptFormsAllReachTheSameOptions) {
    // The defaults are start=0, change=0, to=0 and value=0, with end left empty.
    const std::string plain = "in=game.bin out=out.bin start=10 end=3F change=65 to=0 value=0 one-byte list";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string summary;
    } cases[] = {
        {"separate values", {"game.bin", "-o", "out.bin", "--start", "10", "--end", "3F", "--change", "65", "--one-byte", "--list"}, plain},
        {"values after =", {"game.bin", "--output=out.bin", "--start=10", "--end=3F", "--change=65", "--one-byte", "--list"}, plain},
        {"-o joined to its value", {"-oout.bin", "--start", "10", "--end=3F", "--change", "65", "--one-byte", "--list", "game.bin"}, plain},
        {"INPUT among the options", {"--start", "10", "game.bin", "--end", "3F", "-o", "out.bin", "--list", "--change=65", "--one-byte"}, plain},
        {"shortened long options", {"game.bin", "-o", "out.bin", "--sta", "10", "--en=3F", "--ch", "65", "--one", "--li"}, plain},
        {"-- ends the options", {"-o", "out.bin", "--start", "10", "--end", "3F", "--change", "65", "--one-byte", "--list", "--", "game.bin"}, plain},
        {"-- lets INPUT begin with a dash",
         {"-o", "out.bin", "--", "-game.bin"},
         "in=-game.bin out=out.bin start=0 end= change=0 to=0 value=0"},
        {"- is standard input and output", {"-", "-o", "-"}, "in=- out=- start=0 end= change=0 to=0 value=0"},
        {"-o- joined", {"-o-", "-"}, "in=- out=- start=0 end= change=0 to=0 value=0"},
        {"the last of a repeated option counts",
         {"game.bin", "-o", "first.bin", "--to", "1", "--to=2", "--output", "out.bin"},
         "in=game.bin out=out.bin start=0 end= change=0 to=2 value=0"},
        {"values past a pair with --wrap-values",
         {"game.bin", "-o", "out.bin", "--change", "99999", "--to", "70000", "--value", "65536", "--wrap-values",
          "--force"},
         "in=game.bin out=out.bin start=0 end= change=99999 to=70000 value=65536 wrap-values force"},
        {"every other option",
         {"game.bin", "-o", "out.bin", "--value", "9", "--before", "--no-increase", "--pattern", "swap", "--seed", "18446744073709551615",
          "--protect", "a,7FFFFFFF,00000010"},
         "in=game.bin out=out.bin start=0 end= change=0 to=0 value=9 before no-increase pattern=" +
             std::to_string(static_cast<int>(kestrel::Pattern::Swap)) +
             " seed=18446744073709551615 protect=10 protect=2147483647 protect=16"},
    };
    // Any exception becomes a failure naming its case, so one broken spelling does not stop the
    // other cases from being checked.
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(Summary(ParseOptions(c.arguments)), c.summary) << c.name;
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

// Under POSIXLY_CORRECT, getopt stops at the first word that is not an option, which would leave
// -o and --list unread after game.bin.
TEST(BatchOptions, InputMayComeFirstEvenUnderPosixlyCorrect) {
    // POSIXLY_CORRECT would otherwise end the options at INPUT.
    ::setenv("POSIXLY_CORRECT", "1", 1);
    // The variable is removed before the summary is compared, so no later test in this process
    // parses under it.
    BatchOptions options;
    EXPECT_NO_THROW(options = ParseOptions({"game.bin", "-o", "out.bin", "--list"}));
    ::unsetenv("POSIXLY_CORRECT");
    EXPECT_EQ(Summary(options), "in=game.bin out=out.bin start=0 end= change=0 to=0 value=0 list");
}

// --help and --version parse without INPUT or OUTPUT, and "--vers" is an accepted shortening of
// --version.
TEST(BatchOptions, HelpAndVersionNeedNoFiles) {
    EXPECT_TRUE(ParseOptions({"--help"}).help);
    EXPECT_TRUE(ParseOptions({"-h"}).help);
    EXPECT_TRUE(ParseOptions({"--version"}).version);
    EXPECT_TRUE(ParseOptions({"--vers"}).version);
    EXPECT_TRUE(ParseOptions({"-V"}).version);
    // The flag refuses an attached value in the same way as --list=1 in the refusals below.
    EXPECT_EQ(RefusalOf({"--version=1"}), "--version takes no value, not \"--version=1\"");
}

// Once --help or --version appears, anywhere on the line, no other fault is reported. This covers
// unknown options, a missing value, a bad field, an unreadable --protect file and a second INPUT.
TEST(BatchOptions, HelpOrVersionWinsOverWhateverElseIsWrong) {
    const std::vector<std::string> lines[] = {
        {"--help", "--bogus"}, {"--bogus", "-h"},           {"-h", "--start"},
        {"--help", "--change", "70000"}, {"in", "-o", "out", "--end", "xyz", "--help"},
        {"--protect", "@/nowhere/list.txt", "--help"},
    };
    // The first argument labels each failing line in the test output.
    for (const auto& arguments : lines) EXPECT_TRUE(ParseOptions(arguments).help) << arguments.front();
    EXPECT_TRUE(ParseOptions({"--version", "--bogus"}).version);
    EXPECT_TRUE(ParseOptions({"-V", "in", "in2"}).version);
    // Without --help, parsing stops at the first fault, so "--fast" is never reported.
    EXPECT_EQ(RefusalOf({"--bogus", "--fast"}), "unknown option \"--bogus\"") << "the first fault is named";
}

// Each refusal names the option and echoes the offending text.
TEST(BatchOptions, RefusalsNameWhatWasWrong) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string refusal;
    } cases[] = {
        {"unknown long option", {"in", "-o", "out", "--fast"}, "unknown option \"--fast\""},
        {"unknown short option", {"in", "-o", "out", "-x"}, "unknown option \"-x\""},
        {"ambiguous shortening", {"in", "-o", "out", "--s", "1"}, "ambiguous option \"--s\" (--start, --seed)"},
        {"flag given a value", {"in", "-o", "out", "--list=1"}, "--list takes no value, not \"--list=1\""},
        {"value missing at the end", {"in", "-o", "out", "--start"}, "--start needs a value"},
        {"-o without its value", {"in", "-o"}, "-o (--output) needs a value"},
        {"an option after -- is INPUT", {"-o", "out", "--", "in", "--list"}, "more than one INPUT file given: \"--list\""},
        {"no INPUT", {"-o", "out"}, "no INPUT file given"},
        {"no OUTPUT", {"in"}, "no OUTPUT file given (-o OUTPUT)"},
        {"field check after =", {"in", "-o", "out", "--start=123456789"},
         "--start needs a hexadecimal address of 1 to 8 digits, not \"123456789\""},
        {"empty value after =", {"in", "-o", "out", "--change="}, "--change needs a decimal number of 1 to 5 digits, not \"\""},
        {"a dash value is the value", {"in", "-o", "out", "--to", "-5"}, "--to needs a decimal number of 1 to 5 digits, not \"-5\""},
        {"a value past a pair", {"in", "-o", "out", "--value", "65536"},
         "--value needs a value from 0 to 65535, not \"65536\"; --wrap-values takes it as the window does"},
        {"a value past a byte with --one-byte, given later", {"in", "-o", "out", "--to", "256", "--one-byte"},
         "--to needs a value from 0 to 255 with --one-byte, not \"256\"; --wrap-values takes it as the window does"},
    };
    // "--s" matches both --start and --seed, so the refusal lists both. The --one-byte limit
    // applies to a --to given earlier on the line, so value ranges are checked only after every
    // option has been read.
    for (const auto& c : cases) EXPECT_EQ(RefusalOf(c.arguments), c.refusal) << c.name;
}

// A campaign, meaning --count or a seed range, is accepted only for a run that draws from its
// seed, with OUTPUT naming each variant. The options that serve campaigns are refused without one.
TEST(BatchOptions, CampaignsTakeTheirOptionsAndRefuseWhatDoesNotGoWithThem) {
    const std::vector<std::string> random = {"in", "--pattern", "random", "-o", "v-%n.bin"};
    // Copies the base random campaign and appends the extra arguments, so each case starts from
    // "in --pattern random -o v-%n.bin".
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = random;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    // The seed limits work like this: 18446744073709551000 plus 616 seeds ends exactly at
    // 18446744073709551615 and is accepted, while 1000 seeds would run past it. A count of 2 from
    // the largest seed already overflows.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string refusal;
    } cases[] = {
        {"a count", with({"--count", "3"}), "accepted"},
        {"a seed range", with({"--seed", "5:9", "--jobs", "2", "--exec", "true %f", "--timeout", "0.5", "--keep", "all",
                               "--report", "r.tsv"}),
         "accepted"},
        {"swap with one in N draws too", {"in", "--pattern", "swap", "--one-in", "4", "--count", "2", "-o", "%s"}, "accepted"},
        {"a search draws nothing", {"in", "--count", "2", "-o", "v-%n.bin"},
         "variants need a run that draws from the seed: --pattern random or scramble, or a pattern with --one-in N"},
        {"sloped draws nothing", {"in", "--pattern", "sloped", "--count", "2", "-o", "%n"},
         "variants need a run that draws from the seed: --pattern random or scramble, or a pattern with --one-in N"},
        {"one in 1 chooses every position by no chance", {"in", "--pattern", "sloped", "--one-in", "1", "--count", "2", "-o", "%n"},
         "variants need a run that draws from the seed: --pattern random or scramble, or a pattern with --one-in N"},
        {"OUTPUT names no variant", {"in", "--pattern", "random", "-o", "out.bin", "--count", "2"},
         "OUTPUT must name each variant by %n (its number) or %s (its seed), not \"out.bin\""},
        // A doubled % is one %, the same in every name.
        {"OUTPUT names no variant but by %%", {"in", "--pattern", "random", "-o", "v-%%n.bin", "--count", "2"},
         "OUTPUT must name each variant by %n (its number) or %s (its seed), not \"v-%%n.bin\""},
        {"a % before %n", {"in", "--pattern", "random", "-o", "v-%%%n.bin", "--count", "2"}, "accepted"},
        {"seeds past the largest", with({"--seed", "18446744073709551615", "--count", "2"}),
         "--count 2 from --seed 18446744073709551615 runs past the largest seed, 18446744073709551615"},
        {"seeds past the largest from further back", with({"--seed", "18446744073709551000", "--count", "1000"}),
         "--count 1000 from --seed 18446744073709551000 runs past the largest seed, 18446744073709551615"},
        {"seeds up to the largest", with({"--seed", "18446744073709551000", "--count", "616"}), "accepted"},
        {"the largest seed alone", with({"--seed", "18446744073709551615", "--count", "1"}), "accepted"},
        {"a range to the largest seed", with({"--seed", "18446744073709551610:18446744073709551615"}), "accepted"},
        {"standard output", {"in", "--pattern", "random", "-o", "-", "--count", "2"},
         "variants are files: -o - does not go with them"},
        {"a backwards range", with({"--seed", "9:5"}),
         "--seed needs a whole number from 0 to 18446744073709551615, or FIRST:LAST with FIRST up to LAST, not \"9:5\""},
        {"a range and a count", with({"--seed", "1:5", "--count", "5"}),
         "--count and --seed FIRST:LAST both say how many; give one of them"},
        {"no count", with({"--count", "0"}), "--count needs a whole number from 1 to 1000000000, not \"0\""},
        {"no jobs", with({"--count", "2", "--jobs", "0"}), "--jobs needs a whole number from 1 to 1024, not \"0\""},
        {"jobs without a campaign", with({"--jobs", "2"}), "--jobs needs --count N or --seed FIRST:LAST"},
        {"a report without a campaign", with({"--report", "r.tsv"}), "--report needs --count N or --seed FIRST:LAST"},
        {"keep without a target", with({"--count", "2", "--keep", "all"}), "--keep needs --exec"},
        {"a time limit without a target", with({"--count", "2", "--timeout", "3"}), "--timeout needs --exec"},
        {"keep what", with({"--count", "2", "--exec", "true", "--keep", "some"}), "--keep needs all or failures, not \"some\""},
        {"no time", with({"--count", "2", "--exec", "true", "--timeout", "0"}),
         "--timeout needs a number of seconds above 0 and up to 86400, not \"0\""},
        {"an empty target", with({"--count", "2", "--exec", ""}), "--exec needs a command"},
        {"a report on standard output by name", with({"--count", "2", "--report", "-"}),
         "--report needs a file name; without it the report goes to standard output"},
        {"a listing", with({"--count", "2", "--list"}), "--list does not go with variants"},
        {"a patch", with({"--count", "2", "--patch", "p.bps"}), "--patch does not go with variants"},
    };
    // Each case's refusal text, or "accepted", must match exactly.
    for (const auto& c : cases) EXPECT_EQ(RefusalOf(c.arguments), c.refusal) << c.name;
}

// The inline form is a comma list of 1 to 8 hex digits, in either case, up to 7FFFFFFF. 80000000
// and FFFFFFFF have eight digits but are too large. Empty items, blanks, signs, a 0x prefix and a
// lone "@" are refused.
TEST(BatchOptions, InlineProtectTakesOneToEightHexDigits) {
    EXPECT_EQ(ProtectedAddresses("0,ffffff,1000000,7FFFFFFF"), (std::vector<std::int32_t>{0, 0xFFFFFF, 0x1000000, 0x7FFFFFFF}));
    EXPECT_EQ(ProtectedAddresses("0000000A"), (std::vector<std::int32_t>{10}));
    for (const char* bad : {"80000000", "FFFFFFFF", "123456789", "10,,20", "10,", ",10", "", "1 0", "-1", "+1", "0x10", "@"})
        EXPECT_THROW(ProtectedAddresses(bad), UsageError) << '"' << bad << '"';
}

// The file form, "@" followed by a path, holds one hex address a line. Blanks, tabs and a CR
// around an address are allowed.
TEST(BatchOptions, ProtectFileHoldsOneAddressALine) {
    TempDir dir;
    // Every call rewrites the same protect.txt and returns the "@path" argument that names it.
    const auto fileWith = [&](const std::string& text) {
        const std::string path = dir.file("protect.txt");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before it is read.
        std::ofstream(path, std::ios::binary) << text;
        return "@" + path;
    };
    const struct {
        const char* name;
        std::string text;
        std::vector<std::int32_t> addresses;
    } good[] = {
        {"one a line, empty last line", "10\n3f\n1000010\n", {0x10, 0x3F, 0x1000010}},
        {"no newline at the end", "10\n3F", {0x10, 0x3F}},
        {"blanks around, CRLF", "  10\t\r\n\t7FFFFFFF  \r\n", {0x10, 0x7FFFFFFF}},
        {"an empty file", "", {}},
    };
    // An empty file is no error and protects nothing.
    for (const auto& c : good) EXPECT_EQ(ProtectedAddresses(fileWith(c.text)), c.addresses) << c.name;

    const struct {
        const char* name;
        std::string text;
        std::string says;
    } bad[] = {
        {"not hex", "10\nzz\n", "line 2: needs one hexadecimal address of 1 to 8 digits (up to 7FFFFFFF), not \"zz\""},
        {"an empty line inside", "10\n\n20\n", "line 2:"},
        {"a blank line at the end", "10\n  \n", "line 2:"},
        {"two addresses on a line", "10 20\n", "line 1:"},
        {"commas are for the inline form", "10,20\n", "line 1:"},
        {"too large", "1\n2\n80000000\n", "line 3:"},
        {"nine digits", "000000010\n", "line 1:"},
    };
    // Each refusal must quote the file's path and contain the stated text. An empty line inside
    // the file, or a line of only blanks, counts as a bad line, not a skipped one.
    for (const auto& c : bad) {
        const std::string value = fileWith(c.text);
        try {
            ProtectedAddresses(value);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const UsageError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"" + dir.file("protect.txt") + "\""), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
        }
    }
}

// A path that cannot be read as a regular file gives a FileError, not a UsageError. The message
// names the path and the reason.
TEST(BatchOptions, AnUnreadableProtectFileIsAFileError) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    // The FIFO's case expects a refusal naming it a FIFO. With no writer, opening it for reading
    // would block.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string path;
        std::string says;
    } cases[] = {
        {"missing", dir.file("missing.txt"), "No such file or directory"},
        {"a folder", dir.file("folder"), "it is a folder, not a regular file"},
        {"a FIFO, never opened", dir.file("fifo"), "it is a FIFO, not a regular file"},
        {"a device", "/dev/null", "it is a character device, not a regular file"},
        {"a path through a missing folder", dir.file("missing/protect.txt"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        try {
            ProtectedAddresses("@" + c.path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const FileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("\"" + c.path + "\""), std::string::npos) << c.name << ": " << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
        }
    }
    // A lone "@" names no file, so it is a usage fault, not a file fault.
    EXPECT_THROW(ProtectedAddresses("@"), UsageError) << "no file name";
}

}  // namespace
