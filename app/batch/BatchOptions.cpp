/*
 * Turns the tool's arguments into a BatchOptions that holds the field texts as typed, the menu
 * choices and the pattern. ParseOptions looks each option up in one of two tables of lambdas that
 * all write into the same BatchOptions: one table for bare flags and one for options that take a
 * value. Each value passes through a checker that throws UsageError on bad text. A repeated option
 * simply overwrites the earlier one. Arguments that are not options collect as positionals, and
 * INPUT and OUTPUT are checked only after every argument is read, unless help was asked for.
 */
#include "BatchOptions.h"

#include <charconv>
#include <functional>
#include <map>

#include "HexText.h"

namespace kestrel::batch {

// Printed as is for --help. Its exit statuses are the ones main returns.
const char* const HelpText =
    "Usage: kestrel-batch [options] INPUT -o OUTPUT\n"
    "\n"
    "Runs one Kestrel corruption on INPUT, exactly as the window would with the\n"
    "same fields and options, and writes the changed image to OUTPUT. INPUT is\n"
    "only read.\n"
    "\n"
    "  --start HEX --end HEX      the range, as typed into \"Start at:\" and \"End at:\"\n"
    "                             (up to 6 hex digits each; default 0 and 0); End is\n"
    "                             clamped to the last address of the image\n"
    "  --change DEC --to DEC --value DEC\n"
    "                             the three value fields, as typed (up to 5 decimal\n"
    "                             digits each; default 0); --value 0 means no extra value\n"
    "  --before                   the extra value stands before the searched value\n"
    "                             (default: after it)\n"
    "  --one-byte                 1-byte search (patterns: every byte, not every second)\n"
    "  --no-increase              replacements are not raised (by default each further\n"
    "                             replacement is one higher)\n"
    "  --pattern random|scramble|swap|sloped\n"
    "                             overwrite the range with a pattern instead of searching\n"
    "  --seed N                   random source seed for random and scramble\n"
    "                             (default: the seconds since midnight)\n"
    "  --protect HEX[,HEX...]     addresses a search leaves alone, as a previous run's\n"
    "                             checked rows would\n"
    "  --list                     print every replacement as the list shows its row,\n"
    "                             one per line, in run order (at most 99,999)\n"
    "  -o, --output OUTPUT        where the changed image goes; it is written whole\n"
    "                             through a temporary file in the same folder, and may\n"
    "                             not be INPUT itself (under any path or link)\n"
    "  --help                     show this text\n"
    "\n"
    "The last line printed is the window's caption after the run:\n"
    "\"Kestrel - N matches!\" or \"Kestrel - Pattern Completed!\".\n"
    "\n"
    "Kestrel's window logs each of its runs as such a command, to make it again:\nruns.log in $XDG_STATE_HOME/Kestrel (~/.local/state/Kestrel); see the README.\n\n"
    "Exit status: 0 done; 1 the range was refused (\"End address must be larger\n"
    "than starting point.\"), nothing written; 2 a bad option or value, or a file\n"
    "that cannot be read or written, nothing written.\n";

namespace {

// Gives true for empty text, so every caller rejects empty text on its own.
bool AllOf(const std::string& text, bool (*digit)(char)) {
    for (char c : text)
        if (!digit(c)) return false;
    return true;
}
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// An address as the "Start at:" and "End at:" fields hold it.
std::string AddressText(const std::string& option, const std::string& text) {
    // The text is returned unchanged, with its case and leading zeros, because the fields hold
    // exactly what was typed. The length is checked before the digits.
    if (text.empty() || text.size() > 6 || !AllOf(text, IsHexDigit))
        throw UsageError(option + " needs a hexadecimal address of 1 to 6 digits, not " + Quoted(text));
    return text;
}

// A value as the three decimal fields hold it.
std::string ValueText(const std::string& option, const std::string& text) {
    // At most 5 digits, so the largest value is 99999.
    if (text.empty() || text.size() > 5 || !AllOf(text, IsDecimalDigit))
        throw UsageError(option + " needs a decimal number of 1 to 5 digits, not " + Quoted(text));
    return text;
}

std::uint64_t SeedNumber(const std::string& text) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // from_chars stops at the first non-digit and reports out_of_range on overflow. For example,
    // "12x" fails both the digit test and the end test, and "18446744073709551616" fails on error.
    // The digit test also refuses a sign.
    if (text.empty() || !AllOf(text, IsDecimalDigit) || error != std::errc() || end != text.data() + text.size())
        throw UsageError("--seed needs a whole number from 0 to 18446744073709551615, not " + Quoted(text));
    return seed;
}

Pattern PatternNamed(const std::string& name) {
    // The names must match exactly, including case.
    static const std::map<std::string, Pattern> names = {
        {"random", Pattern::Random}, {"scramble", Pattern::Scramble}, {"swap", Pattern::Swap}, {"sloped", Pattern::Sloped}};
    const auto found = names.find(name);
    if (found == names.end())
        throw UsageError("--pattern needs one of random, scramble, swap, sloped, not " + Quoted(name));
    return found->second;
}

// Splits on commas and checks each piece. For "10,A0", the first pass finds the comma at 2 and
// reads "10", and the second pass reads "A0" and returns. An empty piece, as in "1,,2" or a
// trailing comma, throws. Duplicates are kept.
std::vector<std::int32_t> ProtectedAddresses(const std::string& text) {
    std::vector<std::int32_t> addresses;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        const std::string piece = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        if (piece.empty() || piece.size() > 6 || !AllOf(piece, IsHexDigit))
            throw UsageError("--protect needs hexadecimal addresses of 1 to 6 digits separated by commas, not " +
                             Quoted(text));
        addresses.push_back(ReadHex(piece));
        if (comma == std::string::npos) return addresses;
        from = comma + 1;
    }
}

}  // namespace

BatchOptions ParseOptions(const std::vector<std::string>& arguments) {
    BatchOptions o;
    // The lambdas capture o by reference, so calling one sets that field of the result.
    const std::map<std::string, std::function<void()>> flags = {
        {"--before", [&] { o.before = true; }},       {"--one-byte", [&] { o.oneByte = true; }},
        {"--no-increase", [&] { o.increase = false; }}, {"--list", [&] { o.list = true; }},
        {"--help", [&] { o.help = true; }},           {"-h", [&] { o.help = true; }},
    };
    const std::map<std::string, std::function<void(const std::string&)>> valued = {
        {"--start", [&](const std::string& v) { o.start = AddressText("--start", v); }},
        {"--end", [&](const std::string& v) { o.end = AddressText("--end", v); }},
        {"--change", [&](const std::string& v) { o.change = ValueText("--change", v); }},
        {"--to", [&](const std::string& v) { o.to = ValueText("--to", v); }},
        {"--value", [&](const std::string& v) { o.value = ValueText("--value", v); }},
        {"--pattern", [&](const std::string& v) { o.pattern = PatternNamed(v); }},
        {"--seed", [&](const std::string& v) { o.seed = SeedNumber(v); }},
        {"--protect", [&](const std::string& v) { o.protect = ProtectedAddresses(v); }},
        {"--output", [&](const std::string& v) { o.output = v; }},
        {"-o", [&](const std::string& v) { o.output = v; }},
    };

    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" counts as a positional, like any text that does not start with '-'.
        if (argument.size() < 2 || argument[0] != '-') {
            positional.push_back(argument);
            continue;
        }
        std::string name = argument;
        std::optional<std::string> attached;
        // Only long options may carry "=value". "-o=x" is not split, so it is looked up whole and
        // refused as unknown.
        if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
            name = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        // A flag written with "=value", such as "--list=1", is not in the valued table either, so
        // it ends as an unknown option.
        if (const auto flag = flags.find(name); flag != flags.end() && !attached) {
            flag->second();
        } else if (const auto option = valued.find(name); option != valued.end()) {
            if (!attached && i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
            // The next argument is taken as the value even when it starts with '-'. For example,
            // "--output --list" makes the output "--list".
            option->second(attached ? *attached : arguments[++i]);
        } else {
            throw UsageError("unknown option " + Quoted(argument));
        }
    }
    // Help wins only after every argument has been parsed, so a bad option elsewhere still throws.
    // The INPUT and OUTPUT checks are skipped.
    if (o.help) return o;
    if (positional.empty()) throw UsageError("no INPUT file given");
    if (positional.size() > 1) throw UsageError("more than one INPUT file given: " + Quoted(positional[1]));
    o.input = positional.front();
    if (o.output.empty()) throw UsageError("no OUTPUT file given (-o OUTPUT)");
    return o;
}

}  // namespace kestrel::batch
