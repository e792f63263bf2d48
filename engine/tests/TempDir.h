/*
 * Test helpers that give each test its own scratch folder under the system temporary directory,
 * which is removed with its contents when the TempDir object is destroyed. CurrentDirectory
 * switches the process's current directory for the lifetime of a scope and switches it back
 * afterwards. The free functions write, list and read files in such a folder.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <cstdint>
#include <cstdlib>

namespace kestrel::testing {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-XXXXXX").string();
        // mkdtemp replaces the trailing six X's in the buffer itself, which is why the pattern is
        // held in a mutable std::string and passed through data().
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload keeps a failed cleanup from throwing out of a destructor; such a
        // failure is dropped.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Makes folder the process's current directory for the object's lifetime.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~CurrentDirectory() { std::filesystem::current_path(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    // A default member initializer runs before the constructor body, so this records the directory
    // that was current before the switch.
    std::filesystem::path previous_ = std::filesystem::current_path();
};

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // trunc discards earlier content, so a shorter write leaves no old bytes behind it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every file and folder below folder, by path: what a step left behind.
inline std::set<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::set<std::string> paths;
    // The set is sorted and includes folders, so two listings can be compared as a whole.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) paths.insert(entry.path().string());
    return paths;
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // istreambuf_iterator copies raw bytes without skipping whitespace; a file that cannot be
    // opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kestrel::testing
