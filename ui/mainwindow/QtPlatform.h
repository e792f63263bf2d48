/*
 * Declares the Platform that shows Qt dialogs, ends the process at once and starts a detached copy
 * of the program.
 */
#pragma once
// The real platform: Qt's dialogs, an immediate end, a detached restart.
#include "Platform.h"

namespace kestrel {

class QtPlatform final : public Platform {
public:
    void showMessage(const std::string& text, const std::string& title, MessageIcon icon) override;
    std::size_t askChoice(const std::string& text, const std::string& title,
                          const std::vector<std::string>& choices) override;
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override;
    [[noreturn]] void endProcess(int exitCode) override;
    void startNewInstance() override;
    // Always false here: endProcess never returns, so no code runs after an end to ask.
    bool hasEnded() const override { return false; }
};

}  // namespace kestrel
