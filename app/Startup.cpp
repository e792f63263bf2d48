#include "Startup.h"

#include <QGuiApplication>

#include <filesystem>

#include "FileChooser.h"
#include "CentredWindow.h"
#include "CannotOpen.h"
#include "HandlerNames.h"
#include "MainWindow.h"
#include "WorkingImage.h"

namespace kestrel {

Startup::Startup(Session& session) : session_(session), trap_(session) {}

Startup::~Startup() = default;

void Startup::Main() {
    trap_(handlerName::main, [&] {
        // Kestrel ends only by its own steps (CANCEL, the close, a failure).
        // Qt would also end it when a message over the chooser closes, since
        // a tool window like the chooser is no reason for it to stay.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        chooser_ = std::make_unique<FileChooser>(
            session_, [this](const std::string& directory, const std::string& fileName) {
                OpenChosenFile(directory, fileName);
            });
        chooser_->show();
        session_.SetHexColours();
    });
}

void Startup::OpenGivenFile(const std::string& path) {
    bool refused = false;
    trap_(handlerName::openGivenFile, [&] {
        session_.SetHexColours();
        const std::filesystem::path given(path);
        try {
            OpenChosenFile(given.parent_path().string(), given.filename().string());
        } catch (const BackToChooser&) {
            refused = true;  // the message has been shown
        }
    });
    // A file Kestrel may not open (another Kestrel holds it) leaves the user
    // where a refused double-click does: in the chooser.
    if (refused) Main();
}

void Startup::OpenChosenFile(const std::string& directory, const std::string& fileName) {
    const ChosenPath chosen = SplitChosenPath(directory, fileName);
    session_.image.FileStem = chosen.FileStem;
    session_.image.FileTail = chosen.FileTail;
    try {
        if (!lock_.take(session_.image.workingFilePath())) RefuseChosenFile(HeldByAnotherKestrel);
        if (SettleLeftoverCopies) SettleLeftoverCopies(session_.image.workingFilePath());
        mainWindow_ = std::make_unique<MainWindow>(session_);
        mainWindow_->onUnload = [this] {
            if (Unload) Unload(*mainWindow_);
        };
        LoadMainWindow(*mainWindow_);
    } catch (const BackToChooser&) {
        // As before the choice: no names, no lock, no window.
        lock_.release();
        mainWindow_.reset();
        session_.image.FileStem.clear();
        session_.image.FileTail.clear();
        session_.image.MaxAddress = 0;
        throw;
    }
    ShowCentred(*mainWindow_);
}

void Startup::RefuseChosenFile(const std::string& why) {
    session_.image.slot.close();
    session_.platform.showMessage(CannotOpenText(session_.image.workingFilePath(), why), CannotOpenTitle,
                                 MessageIcon::Warning);
    throw BackToChooser{};
}

void Startup::RequestClose() {
    if (EndIfFailureMessageUp(session_)) return;
    if (mainWindow_ && mainWindow_->isVisible())
        mainWindow_->close();
    else
        session_.platform.endProcess(0);
}

void Startup::LoadMainWindow(MainWindow& mainWindow) {
    mainWindow.trap(handlerName::loadMainWindow, [&] {
        try {
            mainWindow.loadWorkingImage();
        } catch (const StopHandlers&) {
            throw;
        } catch (...) {
            const Failure failure = AsFailure(std::current_exception());
            // Once the image is loaded the trap's rescue copy has something
            // to save; "file already open" is the trap's to repeat.
            if (!session_.image.RomImage.empty() || failure.code() == Failure::FileAlreadyOpen) throw;
            RefuseChosenFile(WhyNotLoaded(failure, session_.image.MaxAddress));
        }
        if (ReadAndApplySettings) ReadAndApplySettings(mainWindow);
    });
}

}  // namespace kestrel
