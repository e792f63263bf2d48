#include "DroppedFile.h"

#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace kestrel {

std::optional<DroppedPath> DroppedFile(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1) return std::nullopt;
    const QUrl& url = urls.front();
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) return std::nullopt;
    // The address keeps a name's bytes percent-encoded even where they are
    // not UTF-8; decoding to text first would lose them.
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A NUL would cut the name short and open some other file.
    if (path.isEmpty() || path.front() != '/' || path.contains('\0')) return std::nullopt;
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const qsizetype slash = path.lastIndexOf('/');
    return DroppedPath{slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

}  // namespace kestrel
