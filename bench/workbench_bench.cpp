// The Workbench's Changes on a file whose every byte changed, in-process and
// offscreen: opening the Workbench (the window built and shown, the working
// file read, the changes counted, the first rows and the map drawn), then
// redrawing the change map, from its cached strip and after a recount.
//
//   build/bench/workbench_bench [MIB]   one line: milliseconds of the open, of a map
//                                       redraw and of a map recount and redraw (medians
//                                       of 50); MIB (16 when left out) is the file's size,
//                                       so 16 gives 16,777,216 changes
//
// The file and the state folder are made in a folder of the benchmark's own.
#include <QApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChangeMap.h"
#include "ChangesModel.h"
#include "ChangesPanel.h"
#include "MainWindow.h"
#include "RecordingPlatform.h"
#include "Session.h"
#include "WorkbenchWindow.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::size_t mebibytes = argc > 1 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[1]))) : 16;
    const fs::path folder = fs::temp_directory_path() / ("kestrel-workbench-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

    std::vector<std::uint8_t> bytes(mebibytes << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    const fs::path working = folder / "BENCH.BIN";
    WriteFile(working, bytes);

    kestrel::RecordingPlatform platform;
    kestrel::Session session(platform);
    kestrel::bench::NameWorkingFile(session, folder.string(), "BENCH.BIN");
    auto mainWindow = std::make_unique<kestrel::MainWindow>(session);
    mainWindow->loadWorkingImage();
    mainWindow->show();
    QApplication::processEvents();

    // Every byte changed, written in place as another program would.
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(~byte);
    WriteFile(working, bytes);

    kestrel::ChangesPanel* panel = nullptr;
    const double open = kestrel::bench::MillisecondsOf([&] {
        mainWindow->openWorkbenchAction->trigger();
        QApplication::processEvents();
        panel = mainWindow->workbench()->changesPanel;
    });
    const bool counted = panel && panel->changesModel->rowCount() == static_cast<int>(bytes.size());

    std::vector<double> redraws, recounts;
    for (int i = 0; i < 50; ++i) {
        redraws.push_back(kestrel::bench::MillisecondsOf([&] { panel->changeMap->repaint(); }));
        recounts.push_back(kestrel::bench::MillisecondsOf([&] {
            panel->changeMap->setIndex(panel->index());
            panel->changeMap->repaint();
        }));
    }
    mainWindow.reset();
    fs::remove_all(folder);
    if (!counted || !platform.messages.empty()) {
        std::fprintf(stderr, "the Workbench did not list every changed byte\n");
        return 1;
    }
    std::printf("%.2f %.3f %.3f\n", open, kestrel::bench::Median(redraws), kestrel::bench::Median(recounts));
    return 0;
}
