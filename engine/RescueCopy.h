#pragma once
// The rescue copy: the base image saved under a name of its own when a
// failure ends Kestrel. It never replaces anything, not even a link: an
// earlier rescue copy or the user's own file under that name stays as it is,
// and the copy takes the next free name instead.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrel {

// Whether a name may be shortened to fit a file name's 255 bytes.
enum class NameFit {
    Exact,    // beside the working file: the names the user expects, or none
    Shorten,  // elsewhere: the stem's name (then the tail) is cut to fit
};

inline constexpr std::size_t MaxFileNameBytes = 255;

// The n-th name for the stem's own name ("GAME") and the tail (".SMC"):
// n = 1 is "GAME .SMC", then "GAME (2).SMC", "GAME (3).SMC", ...
// Shortening never splits a UTF-8 character.
std::string RescueCopyName(const std::string& stemName, const std::string& tail, int number,
                           NameFit fit = NameFit::Exact);

// Writes the bytes durably under the first of those names that is free in
// the folder ("" is the root folder) and returns the path written. Throws Failure (the system's
// words) when the folder cannot take the file under any free name.
std::string WriteRescueCopyIn(const std::string& folder, const std::string& stemName, const std::string& tail,
                              const std::uint8_t* bytes, std::size_t count, NameFit fit, unsigned mode);

}  // namespace kestrel
