/*
 * Joins a count to a noun, singular only for exactly 1, so 0 is plural.
 */
#include "CountText.h"

namespace kestrel {

std::string CountText(std::uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace kestrel
