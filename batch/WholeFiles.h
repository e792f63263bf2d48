#pragma once
// Files the patch commands take whole into memory: a patch, and the images
// a patch is applied to or made from. As for a run's INPUT, only a regular
// file is opened (or - for standard input), and one past 2 GiB is refused.
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::batch {

// Every byte of the file at path; messages name it by role ("PATCH", "INPUT",
// "CHANGED"). Throws FileError. An empty file is read as empty: what that
// means is for the patch to say.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, const char* role);

// Every byte of an open regular file of size bytes, for messages `name`.
std::vector<std::uint8_t> ReadWholeDescriptor(int fd, std::int64_t size, const std::string& name);

}  // namespace kestrel::batch
