// The main window's own figures on one working file, in-process and
// offscreen: opening it (the window built, the file loaded, the settings
// applied, the window shown), a listing search, a search without a list,
// Random, "&Refresh" and the close; and the window's peak memory over many
// runs. bench/run times the batch tool and cp on the same file for the ratios.
//
//   build/bench/window_bench FILE            two lines: milliseconds of each step, wall-clock
//                                            then processor time
//   build/bench/window_bench FILE --runs N   peak memory (KiB) after the open, after runs 1 and 4
//                                            (one of each kind) and after run N; FILE's size (KiB)
//
// FILE is copied first: the window works on the copy, FILE stays as it is.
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

#include "BenchSupport.h"
#include "MainWindow.h"
#include "LimitedField.h"
#include "Session.h"
#include "RecordingPlatform.h"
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
    const fs::path working = folder / "BENCH.BIN";
    fs::copy_file(argv[1], working, fs::copy_options::overwrite_existing);
    const std::string settingsPath = (folder / "Kestrel.ini").string();

    kestrel::RecordingPlatform platform;
    kestrel::Session module(platform);
    kestrel::bench::NameWorkingFile(module, folder.string(), "BENCH.BIN");

    // What the chooser's OPEN does: the window built and loaded, then shown.
    std::unique_ptr<kestrel::MainWindow> form;
    const Time open = Milliseconds([&] {
        form = std::make_unique<kestrel::MainWindow>(module);
        form->LoadWindow();
        kestrel::ApplySettings(*form, kestrel::ReadSettingsFile(module, settingsPath));
        form->show();
        QApplication::processEvents();
    });
    const long afterOpen = PeakKiB();

    // One-byte mode over the most a range holds (16 MiB, or the file), so
    // that a listing run records the most a run keeps.
    form->mnuCorruptOptions_Click(0);
    form->Text1->setText("0");
    form->Text2->setText("FFFFFF");
    form->Text4->setText("65");
    form->Text5->setText("66");
    auto search = [&](int menuItem) {
        form->mnuPatterns_Click(0);
        form->mnuCorrupt_Click(menuItem);
    };
    auto random = [&] {
        form->mnuPatterns_Click(1);
        form->mnuCorrupt_Click(0);
    };

    if (runs > 0) {
        long peaks[3] = {0, 0, 0};
        for (int k = 1; k <= runs; ++k) {
            // The kinds of run in turn: listing, without a list, Random, Scramble.
            switch (k % 4) {
                case 1: search(0); break;
                case 2: search(1); break;
                case 3: random(); break;
                case 0:
                    form->mnuPatterns_Click(2);
                    form->mnuCorrupt_Click(0);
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
        const Time digest = Milliseconds([&] { form->runRecorder.SettleDigest(); });
        std::fprintf(stderr, "run log digest after the load: %.2f ms more\n", digest.wall);
        const Time listing = Milliseconds([&] { search(0); });
        const std::string caption = form->windowTitle().toStdString();
        const int records = form->Matches.UpperBound() + 1;
        const Time noList = Milliseconds([&] { search(1); });
        const Time randomRun = Milliseconds(random);
        const Time refresh = Milliseconds([&] { form->mnuCorrupt_Click(2); });
        const Time close = Milliseconds([&] { kestrel::Form_Unload(*form, settingsPath); });
        std::printf("%.2f %.2f %.2f %.2f %.2f %.2f\n", open.wall, listing.wall, noList.wall, randomRun.wall, refresh.wall,
                    close.wall);
        std::printf("%.2f %.2f %.2f %.2f %.2f %.2f\n", open.processor, listing.processor, noList.processor,
                    randomRun.processor, refresh.processor, close.processor);
        std::fprintf(stderr, "listing run: %s, %d records\n", caption.c_str(), records);
    }
    if (!platform.messages.empty()) {
        std::fprintf(stderr, "the window reported: %s\n", platform.messages.front().text.c_str());
        return 1;
    }
    form.reset();
    fs::remove_all(folder);
    return 0;
}
