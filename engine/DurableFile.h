#pragma once
// Files Kestrel creates are never half-written: the bytes go to a temporary
// name in the same folder, are flushed to the disk, and only then take the
// file's name; the folder is flushed too, so the new name survives a power cut.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrel {

enum class ExistingFile {
    Replace,  // a regular file standing at the name is replaced whole
    Keep,     // anything standing at the name (a link too) is left alone: EEXIST
};

// Throws Failure (the system's words) when the file cannot be written; the
// temporary file is removed then. Replace refuses a name held by anything but
// a regular file (a folder, a device, a FIFO, a link), so nothing is ever
// written through a link or into a device; the refusal names what stands there.
void WriteFileDurably(const std::string& path, const std::uint8_t* bytes, std::size_t count,
                      ExistingFile existing, unsigned mode = 0644);

// Makes the folder at path, private to the user, unless a folder stands
// there already; its parent must exist. Throws Failure (the system's words;
// "not a directory" when something else stands at path).
void MakePrivateFolder(const std::string& path);

// Flushes the folder that holds path, so that a rename or removal in it lasts.
// Failures are ignored: some file systems cannot flush a folder.
void SyncFolderOf(const std::string& path) noexcept;

}  // namespace kestrel
