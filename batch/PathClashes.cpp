#include "PathClashes.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>

#include "BatchOptions.h"
#include "FileDescriptions.h"
#include "ImageFiles.h"

namespace kestrel::batch {
namespace {

namespace fs = std::filesystem;

// Where a name leads, and the file there, if there is one.
struct Place {
    std::string where;  // absolute, links resolved; empty where no file can be (no such folder)
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};

std::string RealPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

// The name's own place: its folder resolved, its last part as it is. A
// folder's ".." is left to the system, which takes it after a link, not
// before.
std::string EntryPlace(const std::string& path) {
    const fs::path given(path);
    const std::string name = given.filename().string();
    if (name.empty() || name == "." || name == "..") return RealPath(path);
    std::string folder = given.parent_path().string();
    folder = RealPath(folder.empty() ? "." : folder);
    if (folder.empty()) return {};
    return folder == "/" ? "/" + name : folder + "/" + name;
}

void Identify(const std::string& path, Place& place) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return;
    place.exists = true;
    place.device = status.st_dev;
    place.inode = status.st_ino;
}

// Where a file is read or written: through a link, the file it names.
Place FilePlace(const std::string& path) {
    Place place;
    Identify(path, place);
    place.where = place.exists ? RealPath(path) : EntryPlace(path);
    return place;
}

// Where a variant goes: its own name, which the rename replaces.
Place VariantPlace(const std::string& path) {
    Place place;
    Identify(path, place);
    place.where = EntryPlace(path);
    return place;
}

bool SamePlace(const Place& a, const Place& b) {
    return (!a.where.empty() && a.where == b.where) ||
           (a.exists && b.exists && a.device == b.device && a.inode == b.inode);
}

bool Compared(const RoleFile& file) { return !file.path.empty() && file.path != StandardStream; }

// A file and how a message tells it apart: " (variant 3)".
struct Told {
    const RoleFile* file;
    std::string note;
};

// The message is about the later file, the one to choose again; a file that
// is only read is never the one.
FileError ClashOf(Told first, Told second) {
    if (second.file->onlyRead) std::swap(first, second);
    const RoleFile& kept = *first.file;
    const RoleFile& chosen = *second.file;
    const std::string later = Named(chosen.role.c_str(), chosen.path) + second.note;
    if (kept.onlyRead)
        return FileError(later + " is the " + kept.role + " file itself; " + kept.role + " is only read, choose another " +
                         chosen.role);
    const std::string earlier = kept.role + (kept.path == chosen.path ? "" : " \"" + kept.path + "\"") + first.note;
    return FileError(later + " is " + earlier + " itself; choose another name for one of them");
}

struct Placed {
    const RoleFile& file;
    Place place;
};

std::vector<Placed> PlacesOf(const std::vector<RoleFile>& files) {
    std::vector<Placed> placed;
    for (const RoleFile& file : files)
        if (Compared(file)) placed.push_back({file, FilePlace(file.path)});
    return placed;
}

// The numbers of the variants a name pattern gives a name, found from the
// name itself: the first %n or %s stands right after the pattern's text
// before it, so its digits there are the number or the seed.
class NumbersNaming {
public:
    NumbersNaming(const std::string& pattern, const CampaignSeeds& seeds) : pattern_(pattern), seeds_(seeds) {
        // Two names whose numbers and seeds differ in every digit differ
        // first where the first %n or %s stands, and last where the last does.
        const std::string one = VariantName(pattern, 1, 1);
        const std::string two = VariantName(pattern, 2, 2);
        before_ = static_cast<std::size_t>(std::mismatch(one.begin(), one.end(), two.begin(), two.end()).first - one.begin());
        const std::size_t most = std::min(one.size(), two.size()) - before_;
        while (after_ < most && one[one.size() - 1 - after_] == two[two.size() - 1 - after_]) ++after_;
        prefix_ = one.substr(0, before_);
        suffix_ = one.substr(one.size() - after_);
    }

    std::vector<std::uint64_t> operator()(const std::string& name) const {
        std::vector<std::uint64_t> numbers;
        if (name.size() < before_ + after_ || !name.starts_with(prefix_) || !name.ends_with(suffix_)) return numbers;
        const auto take = [&](std::uint64_t number) {
            if (std::find(numbers.begin(), numbers.end(), number) == numbers.end() &&
                VariantName(pattern_, number, seeds_.first + number - 1) == name)
                numbers.push_back(number);
        };
        const char* digits = name.data() + before_;
        for (std::size_t length = 1; before_ + length <= name.size() && length <= 20; ++length) {
            if (digits[length - 1] < '0' || digits[length - 1] > '9' || (length > 1 && digits[0] == '0')) break;
            std::uint64_t value = 0;
            if (std::from_chars(digits, digits + length, value).ec != std::errc()) break;
            if (value >= 1 && value <= seeds_.count) take(value);
            if (value >= seeds_.first && value - seeds_.first < seeds_.count) take(value - seeds_.first + 1);
        }
        return numbers;
    }

private:
    std::string pattern_;
    CampaignSeeds seeds_;
    std::size_t before_ = 0;
    std::size_t after_ = 0;
    std::string prefix_;
    std::string suffix_;
};

}  // namespace

void RefuseSharedFiles(const std::vector<RoleFile>& files) {
    const std::vector<Placed> placed = PlacesOf(files);
    for (std::size_t later = 1; later < placed.size(); ++later)
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const Placed& a = placed[earlier];
            const Placed& b = placed[later];
            // Two files that are only read may well be one.
            if (!(a.file.onlyRead && b.file.onlyRead) && SamePlace(a.place, b.place))
                throw ClashOf({&a.file, ""}, {&b.file, ""});
        }
}

void RefuseVariantClashes(const std::string& pattern, const CampaignSeeds& seeds, const std::vector<RoleFile>& others) {
    const std::vector<Placed> placed = PlacesOf(others);
    const std::size_t slash = pattern.rfind('/');
    const std::string folderPattern = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
    const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    const auto note = [](std::uint64_t number) { return " (variant " + std::to_string(number) + ")"; };

    // Checks variant number against the other files; returns its place.
    const auto check = [&](std::uint64_t number) {
        const RoleFile variant{"OUTPUT", VariantName(pattern, number, seeds.first + number - 1)};
        const Place place = VariantPlace(variant.path);
        for (const Placed& other : placed)
            if (SamePlace(place, other.place)) throw ClashOf({&other.file, ""}, {&variant, note(number)});
        return std::pair(variant, place);
    };

    if (!NamesEachVariant(pattern)) {
        check(1);
        return;
    }
    if (NamesEachVariant(folderPattern)) {
        // Each variant has a folder of its own, which must be there; two
        // folders may still be one through a link.
        std::unordered_map<std::string, std::uint64_t> seen;
        for (std::uint64_t number = 1; number <= seeds.count; ++number) {
            const auto [variant, place] = check(number);
            if (place.where.empty())
                throw FileError("cannot write " + Named("OUTPUT", variant.path) + ": its folder \"" +
                                fs::path(variant.path).parent_path().string() + "\" does not exist");
            const auto [first, added] = seen.emplace(place.where, number);
            if (!added) {
                const RoleFile earlier{"OUTPUT", VariantName(pattern, first->second, seeds.first + first->second - 1)};
                throw ClashOf({&earlier, note(first->second)}, {&variant, note(number)});
            }
        }
        return;
    }
    // One folder for all: the names differ, and only a variant whose name
    // spells another file's name, or one that is there already, can be it.
    const NumbersNaming numbersNaming(namePattern, seeds);
    for (const Placed& other : placed)
        for (const std::string& name : {fs::path(other.file.path).filename().string(),
                                        fs::path(other.place.where).filename().string()})
            for (const std::uint64_t number : numbersNaming(name)) check(number);
    if (std::none_of(placed.begin(), placed.end(), [](const Placed& other) { return other.place.exists; })) return;
    const std::string folder = VariantName(folderPattern, 1, seeds.first);
    std::error_code error;
    for (fs::directory_iterator entry(folder.empty() ? "." : folder, error), end; !error && entry != end;
         entry.increment(error))
        for (const std::uint64_t number : numbersNaming(entry->path().filename().string())) check(number);
}

void RefuseRunClashes(const BatchOptions& options) {
    RefuseSharedFiles({{"INPUT", options.input, true}, {"OUTPUT", options.output}, {"PATCH", options.patch}});
}

void RefuseCampaignClashes(const BatchOptions& options, const CampaignSeeds& seeds) {
    const std::vector<RoleFile> others{{"INPUT", options.input, true}, {"REPORT", options.report}};
    RefuseSharedFiles(others);
    RefuseVariantClashes(options.output, seeds, others);
}

}  // namespace kestrel::batch
