// Kestrel's desktop program. The command line is read first, before any
// window: with no FILE everything starts in Main and its chooser; with FILE
// that file opens directly; help, the version and a bad FILE end right there.
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <vector>

#include "CloseOnSignal.h"
#include "CommandLine.h"
#include "MainWindow.h"
#include "Session.h"
#include "QtPlatform.h"
#include "RecoveryCopy.h"
#include "RecoveryPlaces.h"
#include "RestoreAtExit.h"
#include "Settings.h"
#include "SettingsLocation.h"
#include "Startup.h"
#include "StartupRecovery.h"

int main(int argc, char** argv) {
    const kestrel::CommandLine command = kestrel::ReadCommandLine(argc, argv);
    if (command.action == kestrel::CommandLine::Action::Exit) {
        std::fputs(command.standardOut.toLocal8Bit().constData(), stdout);
        std::fputs(command.standardErr.toLocal8Bit().constData(), stderr);
        return command.exitCode;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrel"));
    kestrel::QtPlatform platform;
    kestrel::Session session(platform);
    kestrel::Startup startup(session);

    // What an earlier Kestrel left behind is sorted out before anything else,
    // and again for the file being opened, under its lock. A copy may lie in
    // any of the recovery places: each is looked through.
    const std::vector<kestrel::RecoveryPlace> recoveryPlaces = kestrel::RecoveryPlaces();
    kestrel::RecoverLeftoverCopies(recoveryPlaces, platform);
    startup.SettleLeftoverCopies = [&recoveryPlaces, &platform](const std::string& workingFile) {
        kestrel::SettleLeftoverCopiesOf(recoveryPlaces, workingFile, platform);
    };
    kestrel::RecoveryCopy recovery(recoveryPlaces);
    kestrel::KeepRecoveryCopy(session, recovery);
    const kestrel::RestoreAtExit restoreAtExit(session);

    const QString settingsFile = kestrel::SettingsFilePath();
    const std::string settingsPath = settingsFile.toStdString();
    startup.ReadAndApplySettings = [settingsFile, settingsPath](kestrel::MainWindow& mainWindow) {
        kestrel::MakeSettingsFolder(settingsFile);
        kestrel::ReadAndApplySettingsFile(mainWindow, settingsPath);
    };
    startup.Unload = [settingsPath](kestrel::MainWindow& mainWindow) { kestrel::UnloadMainWindow(mainWindow, settingsPath); };
    kestrel::CloseOnSignal closeOnSignal([&startup] { startup.RequestClose(); });

    if (command.action == kestrel::CommandLine::Action::OpenFile)
        startup.OpenGivenFile(QFile::encodeName(command.file).toStdString());
    else
        startup.Main();
    return QApplication::exec();
}
