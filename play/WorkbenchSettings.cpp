#include "WorkbenchSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <optional>
#include <sys/stat.h>

#include "DurableFile.h"
#include "Failure.h"
#include "FileSlot.h"
#include "RegularFile.h"

namespace kestrel {
namespace {

const QString CommandKey = QStringLiteral("Play/Command");
const QString AfterEveryRunKey = QStringLiteral("Play/AfterEveryRun");

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What the file holds when it is a regular file (reached through a link
// too, as Kestrel.ini is); nothing for a missing file or anything else
// standing at the name, and never a wait on a FIFO.
std::optional<QByteArray> ReadIfRegular(const QString& path) {
    try {
        const std::vector<std::uint8_t> bytes = ReadRegularFile(LocalPath(path), LastLink::Followed);
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    } catch (const Failure&) {
        return std::nullopt;
    }
}

// QSettings opens its file by name, and an open by name waits on a FIFO for
// good: it works on a private copy of the file's text instead, and only
// Kestrel's own reads and writes touch Workbench.ini.
class PrivateCopy {
public:
    explicit PrivateCopy(const QByteArray& text) {
        ready_ = copy_.open() && copy_.write(text) == text.size() && copy_.flush();
    }
    bool ready() const { return ready_; }
    QString path() const { return copy_.fileName(); }
    // Read by name: QSettings writes a new file in the copy's place.
    std::optional<QByteArray> text() const {
        QFile file(copy_.fileName());
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll();
    }

private:
    QTemporaryFile copy_;
    bool ready_ = false;
};

// As Kestrel.ini is written: a link is replaced by the file itself, and a
// regular file keeps its permissions.
void ReplaceFile(const std::string& path, const QByteArray& text) {
    struct stat st {};
    unsigned mode = 0644;
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) deleteFileIfPresent(path);
        if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    }
    WriteFileDurably(path, reinterpret_cast<const std::uint8_t*>(text.constData()),
                     static_cast<std::size_t>(text.size()), ExistingFile::Replace, mode);
}

}  // namespace

QString WorkbenchSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kestrel/Workbench.ini");
}

WorkbenchSettings ReadWorkbenchSettings(const QString& path) {
    WorkbenchSettings settings;
    const std::optional<QByteArray> text = ReadIfRegular(path);
    if (!text) return settings;
    PrivateCopy copy(*text);
    if (!copy.ready()) return settings;
    const QSettings file(copy.path(), QSettings::IniFormat);
    settings.playCommand = file.value(CommandKey).toString();
    settings.playAfterEveryRun = file.value(AfterEveryRunKey, false).toBool();
    return settings;
}

bool WriteWorkbenchSettings(const WorkbenchSettings& settings, const QString& path) {
    // Whatever else the file holds stays.
    PrivateCopy copy(ReadIfRegular(path).value_or(QByteArray()));
    if (!copy.ready()) return false;
    {
        QSettings file(copy.path(), QSettings::IniFormat);
        file.setValue(CommandKey, settings.playCommand);
        file.setValue(AfterEveryRunKey, settings.playAfterEveryRun);
        file.sync();
        if (file.status() != QSettings::NoError) return false;
    }
    const std::optional<QByteArray> text = copy.text();
    if (!text || !QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    try {
        ReplaceFile(LocalPath(path), *text);
    } catch (const Failure&) {
        return false;
    }
    return true;
}

}  // namespace kestrel
