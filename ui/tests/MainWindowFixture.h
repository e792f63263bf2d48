#pragma once
// The main window on a temporary working file, loaded the way the start-up
// loads it, shown offscreen and active, with a recording platform in place of
// the desktop's dialogs and process control.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MainWindow.h"
#include "PanelFrame.h"
#include "Session.h"
#include "RecordingPlatform.h"
#include "TempDir.h"
#include "WorkingImage.h"

namespace kestrel::testing {

class MainWindowFixture : public ::testing::Test {
protected:
    // Writes the bytes to a fresh working file and opens the window on it.
    void openWindow(const std::vector<std::uint8_t>& bytes, const std::string& fileName = "GAME.SMC") {
        workingFile = dir.file(fileName);
        writeBytes(workingFile, bytes);
        const ChosenPath chosen = SplitChosenPath(dir.path().string(), fileName);
        session.image.FileStem = chosen.FileStem;
        session.image.FileTail = chosen.FileTail;

        // What Main sets before any window exists.
        session.SetHexColours();

        mainWindow = std::make_unique<MainWindow>(session);
        mainWindow->loadWorkingImage();
        mainWindow->show();
        mainWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    }

    // A file of n bytes counting up from 0 (wrapping at 256).
    static std::vector<std::uint8_t> countingBytes(std::size_t n) {
        std::vector<std::uint8_t> bytes(n);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
        return bytes;
    }

    std::vector<std::uint8_t> fileBytes() const { return readBytes(workingFile); }

    TempDir dir;
    RecordingPlatform platform;
    Session session{platform};
    std::unique_ptr<MainWindow> mainWindow;
    std::string workingFile;
};

}  // namespace kestrel::testing
