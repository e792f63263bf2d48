#pragma once
// What a drop onto the chooser offers to open: exactly one local regular
// file (or a link to one). Several files, a folder, a remote address or
// anything else that is not a plain file is no choice at all.
#include <QByteArray>
#include <optional>

class QMimeData;

namespace kestrel {

struct DroppedPath {
    QByteArray directory;  // as the file system spells them, byte for byte
    QByteArray fileName;
};

std::optional<DroppedPath> DroppedFile(const QMimeData& data);

}  // namespace kestrel
