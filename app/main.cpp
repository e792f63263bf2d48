// Kestrel's desktop program. It reads no command line: everything starts in Main.
#include <QApplication>

#include "CloseOnSignal.h"
#include "Form1.h"
#include "Module1.h"
#include "QtPlatform.h"
#include "Settings.h"
#include "SettingsLocation.h"
#include "Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    kestrel::QtPlatform platform;
    kestrel::Module1 module(platform);
    kestrel::Startup startup(module);

    const QString settingsFile = kestrel::SettingsFilePath();
    const std::string settingsPath = settingsFile.toStdString();
    startup.ReadAndApplySettings = [settingsFile, settingsPath](kestrel::Form1& form) {
        kestrel::MakeSettingsFolder(settingsFile);
        kestrel::ReadAndApplySettingsFile(form, settingsPath);
    };
    startup.Unload = [settingsPath](kestrel::Form1& form) { kestrel::Form_Unload(form, settingsPath); };
    kestrel::CloseOnSignal closeOnSignal([&startup] { startup.RequestClose(); });

    startup.Main();
    return QApplication::exec();
}
