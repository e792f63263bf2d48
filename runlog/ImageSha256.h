#pragma once
// The SHA-256 a run record names its base image by. Taking it is the run log's
// one slow step (tens of milliseconds for 64 MiB), so it can be stopped.
#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>

namespace kestrel {

// SHA-256 of the bytes in lower-case hex; empty when asked to stop first.
std::string ImageSha256(const std::uint8_t* bytes, std::size_t size, std::stop_token stop = {});

}  // namespace kestrel
