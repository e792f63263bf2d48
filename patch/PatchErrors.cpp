/*
 * Builds PatchRefused messages that begin with the patch offset in decimal and hex, and keeps the
 * offset for callers.
 */
#include "PatchErrors.h"

#include <cstdio>

namespace kestrel::patch {

namespace {

// 24 characters hold the 16 hex digits of any 64-bit offset.
std::string Where(std::uint64_t offset) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(offset));
    return "at byte " + std::to_string(offset) + " (0x" + hex + ") of the patch: ";
}

}  // namespace

PatchRefused::PatchRefused(std::uint64_t offset, const std::string& what)
    : std::runtime_error(Where(offset) + what), offset_(offset) {}

}  // namespace kestrel::patch
