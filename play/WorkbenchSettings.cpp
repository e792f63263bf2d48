#include "WorkbenchSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace kestrel {
namespace {

const QString CommandKey = QStringLiteral("Play/Command");
const QString AfterEveryRunKey = QStringLiteral("Play/AfterEveryRun");

}  // namespace

QString WorkbenchSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kestrel/Workbench.ini");
}

WorkbenchSettings ReadWorkbenchSettings(const QString& path) {
    const QSettings file(path, QSettings::IniFormat);
    WorkbenchSettings settings;
    settings.playCommand = file.value(CommandKey).toString();
    settings.playAfterEveryRun = file.value(AfterEveryRunKey, false).toBool();
    return settings;
}

bool WriteWorkbenchSettings(const WorkbenchSettings& settings, const QString& path) {
    QSettings file(path, QSettings::IniFormat);
    file.setValue(CommandKey, settings.playCommand);
    file.setValue(AfterEveryRunKey, settings.playAfterEveryRun);
    file.sync();
    return file.status() == QSettings::NoError;
}

}  // namespace kestrel
