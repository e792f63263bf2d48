/*
 * Turns the --profile name and the --every or --one-in count into the batch's settings, and reads
 * an image under a profile. ReadProfile uses the detect and system fields that ReadProfileName
 * set: with auto the layout is detected, and otherwise it is laid out as the named system. Either
 * way the regions left alone follow from that layout and the image's bytes.
 */
#include "ProfileOption.h"

#include <charconv>
#include <limits>

#include "BatchOptions.h"
#include "ImageFiles.h"

namespace kestrel::batch {

void ReadProfileName(ProfileOption& profile, const std::string& name) {
    const auto system = SystemNamed(name);
    if (name != "auto" && !system)
        throw UsageError("--profile needs one of auto, none, nes, snes, gb, gba, md, not \"" + name + "\"");
    // With auto, SystemNamed gives nothing, so system stays None and detect alone decides.
    profile.detect = name == "auto";
    profile.system = system.value_or(ConsoleSystem::None);
}

Intensity IntensityFrom(const std::string& option, const std::string& text) {
    std::uint32_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Out-of-range text such as "4294967296" fails in from_chars, trailing text such as "12x"
    // leaves end short, and "0" is caught by n == 0.
    if (text.empty() || text.front() == '+' || error != std::errc() || end != text.data() + text.size() || n == 0)
        throw UsageError(option + " needs a whole number from 1 to " +
                         std::to_string(std::numeric_limits<std::uint32_t>::max()) + ", not \"" + text + "\"");
    // Any option other than "--every" is taken as --one-in.
    return Intensity{option == "--every" ? IntensityKind::EveryNth : IntensityKind::OneInN, n};
}

ProfiledImage ReadProfile(const ProfileOption& profile, const std::uint8_t* bytes, std::int64_t size,
                          const std::string& fileName) {
    ProfiledImage image;
    if (profile.detect) {
        image.layout = DetectSystem(bytes, size, fileName);
    } else {
        // An empty result means the image is too small for the named system's header.
        const auto layout = LayoutAs(profile.system, bytes, size);
        if (!layout)
            throw FileError("INPUT \"" + fileName + "\" is too small to hold the header of --profile " +
                            SystemName(profile.system));
        image.layout = *layout;
    }
    image.leftAlone = ProtectedRegions(image.layout, bytes, size);
    return image;
}

}  // namespace kestrel::batch
