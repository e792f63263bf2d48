#pragma once
// The batch tool's two files: INPUT is only ever read, OUTPUT is replaced
// whole or not at all.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrel::batch {

// A file that cannot be read or written: one line for the user, exit status 2.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> ReadInput(const std::string& path);

// Refuses an OUTPUT that is INPUT under another name (a link, "./", ".."),
// a folder, or a file in a folder that does not exist.
void CheckOutput(const std::string& input, const std::string& output);

// Writes a temporary file beside OUTPUT and renames it over OUTPUT, so an
// interrupted run leaves either the old file or the complete new one.
void ReplaceOutput(const std::string& output, const std::vector<std::uint8_t>& bytes);

}  // namespace kestrel::batch
