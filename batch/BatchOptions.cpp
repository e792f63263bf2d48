#include "BatchOptions.h"

#include <charconv>
#include <exception>
#include <getopt.h>
#include <optional>

#include "Campaign.h"
#include "ProtectList.h"

namespace kestrel::batch {

namespace {

bool AllOf(const std::string& text, bool (*digit)(char)) {
    for (char c : text)
        if (!digit(c)) return false;
    return true;
}
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// An address as the "Start at:" and "End at:" fields hold it: six digits
// typed, up to eight where the range buttons or the settings put them (a
// file over 16 MiB), so that every range a window run used can be given.
std::string AddressText(const std::string& option, const std::string& text) {
    if (text.empty() || text.size() > 8 || !AllOf(text, IsHexDigit))
        throw UsageError(option + " needs a hexadecimal address of 1 to 8 digits, not " + Quoted(text));
    return text;
}

// A value as the three decimal fields hold it.
std::string ValueText(const std::string& option, const std::string& text) {
    if (text.empty() || text.size() > 5 || !AllOf(text, IsDecimalDigit))
        throw UsageError(option + " needs a decimal number of 1 to 5 digits, not " + Quoted(text));
    return text;
}

// Refuses a value that a pair (a byte with --one-byte) cannot hold: the
// window would keep only its last four hex digits, so 70000 searches for
// 4464. --wrap-values takes such a value as the window does.
void CheckValueFits(const BatchOptions& o) {
    if (o.wrapValues) return;
    const int most = o.oneByte ? 255 : 65535;
    const std::pair<const char*, const std::string*> values[] = {
        {"--change", &o.change}, {"--to", &o.to}, {"--value", &o.value}};
    for (const auto& [option, text] : values)
        if (std::stoi(*text) > most)
            throw UsageError(std::string(option) + " needs a value from 0 to " + std::to_string(most) +
                             (o.oneByte ? " with --one-byte" : "") + ", not " + Quoted(*text) +
                             "; --wrap-values takes it as the window does");
}

// An intensity thins out a pattern; a checksum fix needs to know the system.
void CheckIntensityAndProfile(const BatchOptions& o) {
    if (o.intensity.kind != IntensityKind::EveryByte && !o.pattern)
        throw UsageError(std::string(o.intensity.kind == IntensityKind::EveryNth ? "--every" : "--one-in") +
                         " needs --pattern");
    if (o.profile.fixChecksums && !o.profile.on()) throw UsageError("--fix-checksums needs --profile");
}

std::optional<std::uint64_t> WholeNumber(const std::string& text) {
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || !AllOf(text, IsDecimalDigit) || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

// --seed N, or --seed FIRST:LAST for a campaign of the seeds from FIRST to LAST.
void ReadSeeds(BatchOptions& o, const std::string& text) {
    const std::size_t colon = text.find(':');
    const auto first = WholeNumber(text.substr(0, colon));
    const auto last = colon == std::string::npos ? std::optional<std::uint64_t>() : WholeNumber(text.substr(colon + 1));
    if (!first || (colon != std::string::npos && (!last || *last < *first)))
        throw UsageError("--seed needs a whole number from 0 to 18446744073709551615, or FIRST:LAST with FIRST up to "
                         "LAST, not " + Quoted(text));
    o.seed = first;
    o.seedLast = colon == std::string::npos ? std::optional<std::uint64_t>() : last;
}

std::uint64_t PositiveNumber(const std::string& option, const std::string& text, std::uint64_t most) {
    const auto number = WholeNumber(text);
    if (!number || *number == 0 || *number > most)
        throw UsageError(option + " needs a whole number from 1 to " + std::to_string(most) + ", not " + Quoted(text));
    return *number;
}

double Seconds(const std::string& text) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(seconds > 0) || seconds > 86400)
        throw UsageError("--timeout needs a number of seconds above 0 and up to 86400, not " + Quoted(text));
    return seconds;
}

// A campaign makes many variants of one pattern run: the pattern must draw
// from the seed, OUTPUT must name each variant, and the options that only
// a campaign reads need one.
void CheckCampaign(const BatchOptions& o) {
    const bool campaign = IsCampaign(o);
    if (!campaign) {
        const std::pair<bool, const char*> campaignOnly[] = {
            {o.jobs != 0, "--jobs"}, {!o.exec.empty(), "--exec"}, {o.timeoutGiven, "--timeout"},
            {o.keepGiven, "--keep"}, {!o.report.empty(), "--report"}};
        for (const auto& [given, option] : campaignOnly)
            if (given) throw UsageError(std::string(option) + " needs --count N or --seed FIRST:LAST");
        return;
    }
    if (o.count && o.seedLast) throw UsageError("--count and --seed FIRST:LAST both say how many; give one of them");
    if (o.seedLast && *o.seedLast - *o.seed >= 1000000000)
        throw UsageError("--seed FIRST:LAST may cover at most 1000000000 seeds");
    if (o.count && o.seed && !SeedsFit(*o.seed, *o.count))
        throw UsageError("--count " + std::to_string(*o.count) + " from --seed " + std::to_string(*o.seed) +
                         " runs past the largest seed, 18446744073709551615");
    if (!DrawsFromSeed(o))
        throw UsageError("variants need a run that draws from the seed: --pattern random or scramble, or a pattern "
                         "with --one-in N");
    if (o.list) throw UsageError("--list does not go with variants");
    if (!o.patch.empty()) throw UsageError("--patch does not go with variants");
    if (o.output == StandardStream) throw UsageError("variants are files: -o - does not go with them");
    if (!NamesEachVariant(o.output))
        throw UsageError("OUTPUT must name each variant by %n (its number) or %s (its seed), not " + Quoted(o.output));
    if ((o.timeoutGiven || o.keepGiven) && o.exec.empty())
        throw UsageError(std::string(o.timeoutGiven ? "--timeout" : "--keep") + " needs --exec");
}

Pattern PatternNamed(const std::string& name) {
    static const std::pair<const char*, Pattern> names[] = {
        {"random", Pattern::Random}, {"scramble", Pattern::Scramble}, {"swap", Pattern::Swap}, {"sloped", Pattern::Sloped}};
    for (const auto& [text, pattern] : names)
        if (name == text) return pattern;
    throw UsageError("--pattern needs one of random, scramble, swap, sloped, not " + Quoted(name));
}

std::string PatchFileName(const std::string& path) {
    if (path.empty() || path == StandardStream)
        throw UsageError("--patch needs a file name; a patch is not written to standard output");
    return path;
}

std::string PatchFormatNamed(const std::string& name) {
    if (name != "ips" && name != "bps") throw UsageError("--patch-format needs ips or bps, not " + Quoted(name));
    return name;
}

// --apply PATCH INPUT -o OUTPUT and --diff CHANGED INPUT --patch FILE stand
// alone; a run may add --patch FILE.
void CheckPatchOptions(const BatchOptions& o, const std::string& runOption) {
    if (!o.apply.empty() && !o.diff.empty()) throw UsageError("--apply and --diff cannot be given together");
    const char* command = !o.apply.empty() ? "--apply" : !o.diff.empty() ? "--diff" : nullptr;
    if (command != nullptr && !runOption.empty())
        throw UsageError(std::string(command) + " makes no run, so " + runOption + " does not go with it");
    if (!o.apply.empty() && !o.patch.empty())
        throw UsageError("--apply reads a patch and writes OUTPUT; --patch does not go with it");
    if (!o.diff.empty() && o.patch.empty()) throw UsageError("--diff needs --patch FILE, the patch it writes");
    if (!o.diff.empty() && !o.output.empty())
        throw UsageError("--diff writes only the patch; -o OUTPUT does not go with it");
    if (!o.patchFormat.empty() && o.patch.empty()) throw UsageError("--patch-format needs --patch FILE");
}

// What getopt_long hands back for each long option; -o and -h are also
// short options and keep their letters.
enum Code : int {
    Output = 'o',
    Help = 'h',
    Version = 'V',
    Start = 256,
    End,
    Change,
    To,
    Value,
    Before,
    OneByte,
    NoIncrease,
    PatternName,
    Seed,
    Protect,
    List,
    WrapValues,
    Force,
    Every,
    OneIn,
    Profile,
    FixChecksums,
    PatchFile,
    PatchFormatName,
    Apply,
    Diff,
    Count,
    Jobs,
    Exec,
    Timeout,
    Keep,
    ReportFile,
};

constexpr option LongOptions[] = {
    {"start", required_argument, nullptr, Start},
    {"end", required_argument, nullptr, End},
    {"change", required_argument, nullptr, Change},
    {"to", required_argument, nullptr, To},
    {"value", required_argument, nullptr, Value},
    {"before", no_argument, nullptr, Before},
    {"one-byte", no_argument, nullptr, OneByte},
    {"no-increase", no_argument, nullptr, NoIncrease},
    {"pattern", required_argument, nullptr, PatternName},
    {"seed", required_argument, nullptr, Seed},
    {"protect", required_argument, nullptr, Protect},
    {"list", no_argument, nullptr, List},
    {"wrap-values", no_argument, nullptr, WrapValues},
    {"force", no_argument, nullptr, Force},
    {"every", required_argument, nullptr, Every},
    {"one-in", required_argument, nullptr, OneIn},
    // "--one", --one-byte shortened, was unambiguous before --one-in came
    // and stays --one-byte: an exact name wins over shortenings.
    {"one", no_argument, nullptr, OneByte},
    {"profile", required_argument, nullptr, Profile},
    {"fix-checksums", no_argument, nullptr, FixChecksums},
    {"output", required_argument, nullptr, Output},
    {"help", no_argument, nullptr, Help},
    {"version", no_argument, nullptr, Version},
    {"patch", required_argument, nullptr, PatchFile},
    {"patch-format", required_argument, nullptr, PatchFormatName},
    {"apply", required_argument, nullptr, Apply},
    {"diff", required_argument, nullptr, Diff},
    {"count", required_argument, nullptr, Count},
    {"jobs", required_argument, nullptr, Jobs},
    {"exec", required_argument, nullptr, Exec},
    {"timeout", required_argument, nullptr, Timeout},
    {"keep", required_argument, nullptr, Keep},
    {"report", required_argument, nullptr, ReportFile},
    {nullptr, 0, nullptr, 0},
};

// Options come back in the order given, INPUT among them ("-"), whatever
// POSIXLY_CORRECT says; missing values come back as ':', and getopt itself
// prints nothing.
constexpr const char* ShortOptions = "-:o:hV";

std::string NameOf(int code) {
    if (code == Output) return "-o (--output)";
    for (const option& o : LongOptions)
        if (o.name != nullptr && o.val == code) return std::string("--") + o.name;
    return std::string("-") + static_cast<char>(code);
}

// The one line for an option getopt_long did not take: code is the option
// it stopped at (0 for a long option it does not know), given the argument
// as typed when it is a long option.
std::string Refusal(int code, const std::string& given) {
    for (const option& o : LongOptions)
        if (o.name != nullptr && o.val == code && o.has_arg == no_argument)
            return NameOf(code) + " takes no value, not " + Quoted(given);
    if (code != 0) return "unknown option " + Quoted(std::string("-") + static_cast<char>(code));
    const std::string name = given.substr(0, given.find('='));
    std::string candidates;
    int count = 0;
    for (const option& o : LongOptions)
        if (o.name != nullptr && name.size() > 2 && ("--" + std::string(o.name)).starts_with(name)) {
            candidates += (count++ == 0 ? "--" : ", --") + std::string(o.name);
        }
    if (count > 1) return "ambiguous option " + Quoted(given) + " (" + candidates + ")";
    return "unknown option " + Quoted(given);
}

}  // namespace

BatchOptions ParseOptions(const std::vector<std::string>& arguments) {
    // getopt_long reorders and reads a writable argv of its own.
    std::vector<std::string> texts{"kestrel-batch"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(texts.size());

    BatchOptions o;
    std::vector<std::string> positional;
    // The first thing wrong, kept until it is known whether --help or
    // --version was asked for anywhere on the line.
    std::exception_ptr refusal;
    // The first option of a run, which --apply and --diff do not take.
    std::string runOption;
    opterr = 0;
    optind = 0;  // starts getopt afresh, should the arguments be read again
    for (;;) {
        const int code = getopt_long(argc, argv.data(), ShortOptions, LongOptions, nullptr);
        if (code == -1) break;
        const std::string value = optarg != nullptr ? optarg : "";
        if (code >= Start && code <= WrapValues && runOption.empty()) runOption = NameOf(code);
        try {
            switch (code) {
            case 1: positional.push_back(value); break;
            case Start: o.start = AddressText("--start", value); break;
            case End: o.end = AddressText("--end", value); break;
            case Change: o.change = ValueText("--change", value); break;
            case To: o.to = ValueText("--to", value); break;
            case Value: o.value = ValueText("--value", value); break;
            case Before: o.before = true; break;
            case OneByte: o.oneByte = true; break;
            case NoIncrease: o.increase = false; break;
            case PatternName: o.pattern = PatternNamed(value); break;
            case Seed: ReadSeeds(o, value); break;
            case Count: o.count = PositiveNumber("--count", value, 1000000000); break;
            case Jobs: o.jobs = static_cast<unsigned>(PositiveNumber("--jobs", value, 1024)); break;
            case Exec:
                if (value.empty()) throw UsageError("--exec needs a command");
                o.exec = value;
                break;
            case Timeout:
                o.timeout = Seconds(value);
                o.timeoutGiven = true;
                break;
            case Keep:
                if (value != "all" && value != "failures")
                    throw UsageError("--keep needs all or failures, not " + Quoted(value));
                o.keepAll = value == "all";
                o.keepGiven = true;
                break;
            case ReportFile:
                if (value.empty() || value == StandardStream)
                    throw UsageError("--report needs a file name; without it the report goes to standard output");
                o.report = value;
                break;
            case Protect: o.protect = ProtectedAddresses(value); break;
            case List: o.list = true; break;
            case WrapValues: o.wrapValues = true; break;
            case Force: o.force = true; break;
            case Every: o.intensity = IntensityFrom("--every", value); break;
            case OneIn: o.intensity = IntensityFrom("--one-in", value); break;
            case Profile: ReadProfileName(o.profile, value); break;
            case FixChecksums: o.profile.fixChecksums = true; break;
            case Output: o.output = value; break;
            case Help: o.help = true; break;
            case Version: o.version = true; break;
            case PatchFile: o.patch = PatchFileName(value); break;
            case PatchFormatName: o.patchFormat = PatchFormatNamed(value); break;
            case Apply: o.apply = value; break;
            case Diff: o.diff = value; break;
            case ':': throw UsageError(NameOf(optopt) + " needs a value");
            default:
                // A long option getopt_long refuses has been stepped over.
                throw UsageError(Refusal(optopt, optind > 0 && optind <= argc ? argv[optind - 1] : ""));
            }
        } catch (...) {
            if (!refusal) refusal = std::current_exception();
        }
    }
    // Whatever follows "--" is INPUT, however it begins.
    for (int i = optind; i < argc; ++i) positional.push_back(argv[i]);

    if (o.help || o.version) return o;
    if (refusal) std::rethrow_exception(refusal);
    CheckValueFits(o);
    CheckIntensityAndProfile(o);
    if (positional.empty()) throw UsageError("no INPUT file given");
    if (positional.size() > 1) throw UsageError("more than one INPUT file given: " + Quoted(positional[1]));
    o.input = positional.front();
    CheckPatchOptions(o, runOption);
    if (o.output.empty() && o.diff.empty()) throw UsageError("no OUTPUT file given (-o OUTPUT)");
    CheckCampaign(o);
    return o;
}

}  // namespace kestrel::batch
