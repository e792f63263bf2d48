// What the run log costs a window run: the same two-byte listing search over
// 16 MiB of a 32 MiB image, in a real offscreen main window, with the log
// written and with the log unwritable (its folder's name taken by a file,
// so the recorder gives up at once). Also the base image's digest, which
// runs on a thread of its own after the load, and one record's append.
//
//   build/bench/ui_runlog_bench [repetitions]
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MainWindow.h"
#include "LimitedField.h"
#include "Session.h"
#include "RecordingPlatform.h"
#include "RunLog.h"

namespace {

namespace fs = std::filesystem;
using kestrel::bench::MillisecondsOf;

// Median milliseconds of a step, after one warm-up.
double median(int repetitions, const std::function<void()>& step) {
    step();
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) times.push_back(MillisecondsOf(step));
    return kestrel::bench::Median(std::move(times));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const fs::path dir = fs::temp_directory_path() / "kestrel-runlog-bench";
    fs::remove_all(dir);
    fs::create_directories(dir / "state");
    std::ofstream(dir / "not-a-folder") << "x";
    const fs::path file = dir / "BENCH.BIN";
    {
        std::vector<char> bytes(32u << 20);
        std::mt19937 random(7);
        for (char& b : bytes) b = static_cast<char>(random() & 0x7F);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);

    kestrel::RecordingPlatform platform;
    kestrel::Session session(platform);
    kestrel::bench::NameWorkingFile(session, dir.string(), "BENCH.BIN");
    kestrel::MainWindow mainWindow(session);
    const double loadMs = MillisecondsOf([&] { mainWindow.loadWorkingImage(); });
    mainWindow.show();
    QApplication::processEvents();
    mainWindow.startField->setText("800000");
    mainWindow.endField->setText("1800000");
    mainWindow.findValueField->setText("4660");
    mainWindow.replaceValueField->setText("22136");

    // The first run waits for whatever is left of the digest.
    const double firstMs = MillisecondsOf([&] { mainWindow.corruptAction->trigger(); });
    // Rounds of both, so that a busy spell of the machine slows both alike.
    std::vector<double> logged, unlogged;
    for (int i = 0; i < repetitions; ++i) {
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        logged.push_back(MillisecondsOf([&] { mainWindow.corruptAction->trigger(); }));
        ::setenv("XDG_STATE_HOME", (dir / "not-a-folder").c_str(), 1);
        unlogged.push_back(MillisecondsOf([&] { mainWindow.corruptAction->trigger(); }));
    }
    std::sort(logged.begin(), logged.end());
    std::sort(unlogged.begin(), unlogged.end());
    if (!platform.messages.empty()) {
        std::fprintf(stderr, "a run failed: %s\n", platform.messages.front().text.c_str());
        return 1;
    }

    // The digest alone, as the thread takes it, on the image in memory.
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    kestrel::RunRecorder recorder;
    recorder.BaseImageChanged(session.image);
    const double digestMs = MillisecondsOf([&] { recorder.Record(session.image, [] { return kestrel::RunRecipe{}; }); });
    fs::create_directories(dir / "append");
    kestrel::RunLog log((dir / "append").string());
    kestrel::RunRecipe recipe;
    recipe.start = "800000";
    recipe.end = "1800000";
    const int appends = repetitions * 20;
    const double appendMs = median(appends, [&] {
        log.Append(recipe, session.image.FileStem, session.image.FileTail, std::string(64, 'a'), 0);
    });
    std::ifstream appended(dir / "append" / kestrel::RunLogName);
    const auto lines = std::count(std::istreambuf_iterator<char>(appended), std::istreambuf_iterator<char>(), '\n');
    if (lines != 2 * (appends + 1) || recorder.digestsTaken() != 1) {
        std::fprintf(stderr, "the log holds %ld lines, %d digests taken\n", static_cast<long>(lines),
                     recorder.digestsTaken());
        return 1;
    }
    const double withLog = logged[logged.size() / 2];
    const double withoutLog = unlogged[unlogged.size() / 2];

    std::printf("32 MiB image, two-byte listing search over 16 MiB (%s), medians of %d\n",
                mainWindow.windowTitle().toUtf8().constData(), repetitions);
    std::printf("%-62s %9.1f ms\n", "load (the digest's copy included)", loadMs);
    std::printf("%-62s %9.1f ms\n", "SHA-256 of the base image (a thread takes it after a load)", digestMs);
    std::printf("%-62s %9.1f ms\n", "first run right after the load (waits for the digest)", firstMs);
    std::printf("%-62s %9.1f ms\n", "run, record written", withLog);
    std::printf("%-62s %9.1f ms\n", "run, log unwritable", withoutLog);
    std::printf("%-62s %9.3f ms\n", "one record appended (RunLog alone)", appendMs);
    std::printf("%-62s %9.2f\n", "ratio run with record / without", withLog / withoutLog);

    mainWindow.hide();
    fs::remove_all(dir);
    return 0;
}
