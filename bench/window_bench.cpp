// The main window's own figures on one working file, in-process and
// offscreen: opening it (the window built, the file loaded, the settings
// applied, the window shown), a listing search, a search without a list,
// Random, "&Refresh" and the close; the window's peak memory over many runs;
// and what a run started right after the load waits for. bench/run times the
// batch tool and cp on the same file for the ratios.
//
//   build/bench/window_bench FILE            two lines: milliseconds of each step, wall-clock
//                                            then processor time; on standard error, among
//                                            others, the open's own steps (wall-clock)
//   build/bench/window_bench FILE --runs N   peak memory (KiB) after the open, after runs 1 and 4
//                                            (one of each kind) and after run N; FILE's size (KiB)
//   build/bench/window_bench FILE --first-run
//                                            milliseconds from the click to the caption of a
//                                            listing run made 50 ms after the load, then of the
//                                            same run in a window whose run log digest and
//                                            recovery copy were done before the click
//
// FILE is copied first: the window works on the copy, FILE stays as it is.
// The run log goes to a folder of the benchmark's own.
#include <QApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "BenchSupport.h"
#include "MainWindow.h"
#include "LimitedField.h"
#include "Session.h"
#include "RecordingPlatform.h"
#include "RecoveryCopy.h"
#include "Settings.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);  // the window works on its one thread
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Wall-clock and processor time of a step: on a busy machine the second
// tells how much work the step was, however long it waited for a processor.
struct Time {
    double wall = 0;
    double processor = 0;
};

Time Milliseconds(const std::function<void()>& step) {
    const auto start = Clock::now();
    const double startProcessor = ProcessorMilliseconds();
    step();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), ProcessorMilliseconds() - startProcessor};
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One-byte mode over the most a range holds (16 MiB, or the file), so that a
// listing run records the most a run keeps.
void SetUpListingRun(kestrel::MainWindow& mainWindow) {
    mainWindow.oneByteSearchAction->trigger();
    mainWindow.startField->setText("0");
    mainWindow.endField->setText("FFFFFF");
    mainWindow.findValueField->setText("65");
    mainWindow.replaceValueField->setText("66");
    mainWindow.choosePattern(0);
}

// The window's first run, a listing one, in a window of its own that keeps a
// recovery copy as the program does: both it and the run log's digest are
// taken on threads of their own from the load on, and a run that comes
// before they end waits for them. The click comes 50 ms after the load, or
// once both are done. Milliseconds from the click to the caption; negative
// when the run did not end as a listing run does.
double FirstListingRun(const char* file, const fs::path& folder, bool afterBoth) {
    fs::create_directories(folder);
    fs::copy_file(file, folder / "BENCH.BIN", fs::copy_options::overwrite_existing);
    kestrel::RecordingPlatform platform;
    kestrel::Session session(platform);
    kestrel::bench::NameWorkingFile(session, folder.string(), "BENCH.BIN");
    kestrel::RecoveryCopy recovery((folder / "recovery").string());
    kestrel::KeepRecoveryCopy(session, recovery);
    const std::string settingsPath = (folder / "Kestrel.ini").string();

    kestrel::MainWindow mainWindow(session);
    mainWindow.loadWorkingImage();
    const auto loaded = Clock::now();
    mainWindow.applySettings(kestrel::ReadSettingsFile(session, settingsPath));
    mainWindow.show();
    QApplication::processEvents();
    SetUpListingRun(mainWindow);
    if (afterBoth) {
        mainWindow.runRecorder.SettleDigest();
        recovery.Settle();
    } else {
        std::this_thread::sleep_until(loaded + std::chrono::milliseconds(50));
    }
    const Time run = Milliseconds([&] { mainWindow.corruptAction->trigger(); });
    const bool listed = mainWindow.windowTitle().endsWith(QStringLiteral(" matches!")) && platform.messages.empty();
    kestrel::UnloadMainWindow(mainWindow, settingsPath);
    return listed ? run.wall : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_bench FILE [--runs N]\n");
        return 2;
    }
    const int runs = argc > 3 && std::string(argv[2]) == "--runs" ? std::max(1, std::atoi(argv[3])) : 0;

    const fs::path folder = fs::temp_directory_path() / ("kestrel-window-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    if (argc > 2 && std::string(argv[2]) == "--first-run") {
        const double early = FirstListingRun(argv[1], folder / "early", false);
        const double late = FirstListingRun(argv[1], folder / "late", true);
        fs::remove_all(folder);
        if (early < 0 || late < 0) {
            std::fprintf(stderr, "the listing run did not end with its count of matches\n");
            return 1;
        }
        std::printf("%.2f %.2f\n", early, late);
        return 0;
    }
    const fs::path working = folder / "BENCH.BIN";
    fs::copy_file(argv[1], working, fs::copy_options::overwrite_existing);
    const std::string settingsPath = (folder / "Kestrel.ini").string();

    kestrel::RecordingPlatform platform;
    kestrel::Session session(platform);
    kestrel::bench::NameWorkingFile(session, folder.string(), "BENCH.BIN");

    // What the chooser's OPEN does: the window built and loaded, then shown.
    // Its steps are timed apart too, to tell where the open's time goes.
    std::unique_ptr<kestrel::MainWindow> mainWindow;
    Time build, load, settings, show;
    const Time open = Milliseconds([&] {
        build = Milliseconds([&] { mainWindow = std::make_unique<kestrel::MainWindow>(session); });
        load = Milliseconds([&] { mainWindow->loadWorkingImage(); });
        settings = Milliseconds([&] { mainWindow->applySettings(kestrel::ReadSettingsFile(session, settingsPath)); });
        show = Milliseconds([&] {
            mainWindow->show();
            QApplication::processEvents();
        });
    });
    const long afterOpen = PeakKiB();

    SetUpListingRun(*mainWindow);
    auto search = [&](QAction* corruptItem) {
        mainWindow->choosePattern(0);
        corruptItem->trigger();
    };
    auto random = [&] {
        mainWindow->choosePattern(1);
        mainWindow->corruptAction->trigger();
    };

    if (runs > 0) {
        long peaks[3] = {0, 0, 0};
        for (int k = 1; k <= runs; ++k) {
            // The kinds of run in turn: listing, without a list, Random, Scramble.
            switch (k % 4) {
                case 1: search(mainWindow->corruptAction); break;
                case 2: search(mainWindow->corruptWithoutListAction); break;
                case 3: random(); break;
                case 0:
                    mainWindow->choosePattern(2);
                    mainWindow->corruptAction->trigger();
                    break;
            }
            if (k == 1) peaks[0] = PeakKiB();
            if (k == 4) peaks[1] = PeakKiB();
            if (k == runs) peaks[2] = PeakKiB();
        }
        std::printf("%ld %ld %ld %ld %lld\n", afterOpen, peaks[0], peaks[1], peaks[2],
                    static_cast<long long>(fs::file_size(working) / 1024));
    } else {
        // The run log digests the base image on a thread after the load; a
        // run started before that ends waits for it. Runs are timed as the
        // user meets them a moment after the window shows, the digest apart
        // (on standard error).
        const Time digest = Milliseconds([&] { mainWindow->runRecorder.SettleDigest(); });
        std::fprintf(stderr, "run log digest after the load: %.2f ms more\n", digest.wall);
        const Time listing = Milliseconds([&] { search(mainWindow->corruptAction); });
        const std::string caption = mainWindow->windowTitle().toStdString();
        const int records = mainWindow->matches.UpperBound() + 1;
        const Time noList = Milliseconds([&] { search(mainWindow->corruptWithoutListAction); });
        const Time randomRun = Milliseconds(random);
        const Time refresh = Milliseconds([&] { mainWindow->refreshAction->trigger(); });
        const Time close = Milliseconds([&] { kestrel::UnloadMainWindow(*mainWindow, settingsPath); });
        std::printf("%.2f %.2f %.2f %.2f %.2f %.2f\n", open.wall, listing.wall, noList.wall, randomRun.wall, refresh.wall,
                    close.wall);
        std::printf("%.2f %.2f %.2f %.2f %.2f %.2f\n", open.processor, listing.processor, noList.processor,
                    randomRun.processor, refresh.processor, close.processor);
        std::fprintf(stderr, "listing run: %s, %d records\n", caption.c_str(), records);
        std::fprintf(stderr, "open steps: build %.2f load %.2f settings %.2f show %.2f\n", build.wall, load.wall,
                     settings.wall, show.wall);
    }
    if (!platform.messages.empty()) {
        std::fprintf(stderr, "the window reported: %s\n", platform.messages.front().text.c_str());
        return 1;
    }
    mainWindow.reset();
    fs::remove_all(folder);
    return 0;
}
