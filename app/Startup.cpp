#include "Startup.h"

#include <filesystem>

#include "CF1.h"
#include "CentredWindow.h"
#include "Form1.h"
#include "WorkingImage.h"

namespace kestrel {

Startup::Startup(Module1& module) : module_(module), trap_(module) {}

Startup::~Startup() = default;

void Startup::Main() {
    trap_("Main", [&] {
        module_.HexDigitsAllowed = true;
        chooser_ = std::make_unique<CF1>(
            module_, [this](const std::string& directory, const std::string& fileName) {
                OpenChosenFile(directory, fileName);
            });
        chooser_->show();
        module_.SetHexColours();
    });
}

void Startup::OpenGivenFile(const std::string& path) {
    trap_("Main", [&] {
        module_.HexDigitsAllowed = true;
        module_.SetHexColours();
        const std::filesystem::path given(path);
        OpenChosenFile(given.parent_path().string(), given.filename().string());
    });
}

void Startup::OpenChosenFile(const std::string& directory, const std::string& fileName) {
    const ChosenPath chosen = SplitChosenPath(directory, fileName);
    module_.image.FileStem = chosen.FileStem;
    module_.image.FileTail = chosen.FileTail;
    mainWindow_ = std::make_unique<Form1>(module_);
    mainWindow_->onUnload = [this] {
        if (Unload) Unload(*mainWindow_);
    };
    Form_Load(*mainWindow_);
    ShowCentred(*mainWindow_);
}

void Startup::RequestClose() {
    if (mainWindow_ && mainWindow_->isVisible())
        mainWindow_->close();
    else
        module_.platform.endProcess(0);
}

void Startup::Form_Load(Form1& form) {
    form.trap("Form_Load", [&] {
        form.LoadWindow();
        if (ReadAndApplySettings) ReadAndApplySettings(form);
    });
}

}  // namespace kestrel
