/*
 * Chooses between the executable's folder and the user's configuration folder by two file-system
 * probes, with a wrapper that fills both from the running process.
 */
#include "SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace kestrel {
namespace {

bool isInstalledProgram(const QString& programFolder) {
    // For /usr/bin this checks /usr/bin/../share/applications/kestrel.desktop, that is
    // /usr/share/applications/kestrel.desktop.
    return QFileInfo::exists(programFolder + QStringLiteral("/../share/applications/kestrel.desktop"));
}

bool isWritableFolder(const QString& folder) {
    // access() checks write permission against the real user ids, and also fails for a missing
    // folder.
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

}  // namespace

QString SettingsFilePath(const QString& programFolder, const QString& userConfigFolder) {
    const QString name = QString::fromLatin1(SettingsFileName);
    if (!isInstalledProgram(programFolder) && isWritableFolder(programFolder))
        return programFolder + QLatin1Char('/') + name;
    return userConfigFolder + QLatin1Char('/') + name;
}

void MakeSettingsFolder(const QString& settingsPath) { QDir().mkpath(QFileInfo(settingsPath).absolutePath()); }

QString SettingsFilePath() {
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/Kestrel");
    return SettingsFilePath(QCoreApplication::applicationDirPath(), config);
}

}  // namespace kestrel
