#pragma once
// The files the chooser offers in one folder, read in one pass. Names stay
// the folder's own bytes, so that a name which is not valid UTF-8 is still
// listed and opens the very file it names.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace kestrel {

struct ListedFile {
    QByteArray name;  // as the folder holds it
    QString shown;    // as the user reads it
};

// Regular files and links to them; never folders, broken links, FIFOs,
// sockets or devices. Names starting with a dot only when asked for. Nothing
// when the folder cannot be read (gone, not a folder, no permission).
std::optional<std::vector<ListedFile>> ListFolderFiles(const QByteArray& folder, bool withHidden);

}  // namespace kestrel
