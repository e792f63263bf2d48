// The manual page and --help describe one program: every option that --help
// names (those the bash completion offers) stands in the manual page, and
// both give the same numbers of digits for the fields.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "BatchOptions.h"
#include "BatchProcess.h"

namespace {

// The manual page's words as they read once rendered: "\-" is "-", font
// changes are dropped, and every run of blanks and line breaks is one blank.
std::string ManualText() {
    std::string text = kestrel::testing::TextOf(KESTREL_BATCH_MANUAL);
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\n\.[A-Z]+ ?)"), " ");
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

std::string HelpText() { return std::regex_replace(kestrel::batch::HelpText, std::regex(R"(\s+)"), " "); }

// The same pattern the bash completion reads the options with.
std::set<std::string> OptionsIn(const std::string& text) {
    std::set<std::string> options;
    const std::regex option(R"((^|[ ,])(--?[a-zA-Z][a-z-]*))");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) options.insert((*it)[2]);
    return options;
}

// "up to 8 hex digits", "1 to 8 hexadecimal digits", "up to 5 decimal digits".
std::set<std::string> DigitCounts(const std::string& text) {
    std::set<std::string> counts;
    const std::regex count(R"((up to|1 to) ([0-9]+) (hex|hexadecimal|decimal) digits)");
    for (std::sregex_iterator it(text.begin(), text.end(), count), end; it != end; ++it)
        counts.insert((*it)[1].str() + " " + (*it)[2].str() + ((*it)[3] == "decimal" ? " decimal" : " hex"));
    return counts;
}

TEST(BatchManual, NamesEveryOptionOfTheHelpWithTheSameDigits) {
    const std::string manual = ManualText();
    const std::string help = HelpText();
    const std::set<std::string> options = OptionsIn(help);
    for (const char* expected : {"--start", "--wrap-values", "--force", "-V", "--version", "-o", "--output", "-h"})
        EXPECT_TRUE(options.contains(expected)) << expected << " is not read from --help";
    for (const std::string& option : options)
        EXPECT_NE(manual.find(option), std::string::npos) << option << " is missing from the manual page";

    const std::set<std::string> digits = DigitCounts(help);
    EXPECT_EQ(digits, (std::set<std::string>{"up to 8 hex", "up to 5 decimal", "1 to 8 hex"}));
    EXPECT_EQ(DigitCounts(manual), digits);
}

}  // namespace
