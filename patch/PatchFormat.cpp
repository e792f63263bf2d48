/*
 * Tells a patch's format from its leading bytes and a format to write from a path's extension, and
 * sends applying to the IPS, BPS or UPS reader. Both ApplyPatch overloads check the header through
 * KnownFormat first, so an empty or unknown patch is refused at byte 0 before any reader runs.
 */
#include "PatchFormat.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "BpsPatch.h"
#include "IpsPatch.h"
#include "PatchErrors.h"
#include "UpsPatch.h"

namespace kestrel::patch {

namespace {

bool BeginsWith(std::span<const std::uint8_t> patch, std::string_view header) {
    // Compares raw bytes with no terminator, so a patch shorter than the header never matches.
    return patch.size() >= header.size() && std::equal(header.begin(), header.end(), patch.begin());
}

}  // namespace

std::optional<PatchFormat> FormatOfPatch(std::span<const std::uint8_t> patch) {
    if (BeginsWith(patch, "PATCH")) return PatchFormat::Ips;
    if (BeginsWith(patch, "BPS1")) return PatchFormat::Bps;
    if (BeginsWith(patch, "UPS1")) return PatchFormat::Ups;
    return std::nullopt;
}

std::optional<PatchFormat> WrittenFormatNamed(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, so "dir.v2/out" has no extension, while
    // "out.IPS" lowers to "ips".
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "ips") return PatchFormat::Ips;
    if (extension == "bps") return PatchFormat::Bps;
    // UPS is read here but never chosen as a format to write.
    return std::nullopt;
}

const char* FormatName(PatchFormat format) {
    switch (format) {
    case PatchFormat::Ips: return "IPS";
    case PatchFormat::Bps: return "BPS";
    case PatchFormat::Ups: return "UPS";
    }
    // Reached only for a value outside the enum.
    return "";
}

namespace {

PatchFormat KnownFormat(std::span<const std::uint8_t> patch) {
    if (patch.empty()) throw PatchRefused(0, "the patch is empty");
    const std::optional<PatchFormat> format = FormatOfPatch(patch);
    if (!format)
        throw PatchRefused(0, "not a patch Kestrel reads: it begins with none of \"PATCH\" (IPS), \"BPS1\" or \"UPS1\"");
    return *format;
}

}  // namespace

AppliedPatch ApplyPatch(std::span<const std::uint8_t> patch, std::vector<std::uint8_t>&& source,
                        std::uint64_t largestTarget) {
    // Only BPS takes the owned source vector. IPS and UPS go on to the span overload, which reads
    // source while this call still owns it.
    if (KnownFormat(patch) == PatchFormat::Bps) return ApplyBpsPatch(patch, std::move(source), largestTarget);
    return ApplyPatch(patch, std::span<const std::uint8_t>(source), largestTarget);
}

AppliedPatch ApplyPatch(std::span<const std::uint8_t> patch, std::span<const std::uint8_t> source,
                        std::uint64_t largestTarget) {
    switch (KnownFormat(patch)) {
    case PatchFormat::Ips: return ApplyIpsPatch(patch, source, largestTarget);
    case PatchFormat::Bps: return ApplyBpsPatch(patch, source, largestTarget);
    case PatchFormat::Ups: return ApplyUpsPatch(patch, source, largestTarget);
    }
    // Reached only for a format value outside the enum.
    return {};
}

}  // namespace kestrel::patch
