// How long the match list takes with the most records a run keeps (99,999):
// the page draw (as every scroller move and arrow runs it) and "&Reverse
// Selection" with its page draw and check-mark apply, in a real offscreen
// main window after a real listing run.
//
//   build/bench/list_bench [repetitions]
#include <QApplication>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "DrawnScroller.h"
#include "MainWindow.h"
#include "LimitedField.h"
#include "Session.h"
#include "RecordingPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Median and worst of the per-step times, in microseconds, as measure returns them.
struct Figures {
    double median;
    double worst;
};

// Runs the step repeatedly (after one warm-up) and gives microseconds a step.
Figures measure(int repetitions, const std::function<void(int)>& step) {
    // The warm-up call with index 0 is not timed, so first-use costs stay out of the figures.
    step(0);
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(repetitions));
    for (int i = 0; i < repetitions; ++i) {
        const auto start = Clock::now();
        step(i);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // Sorting puts the median at index size/2; for 200 timings that is index 100, the upper of the
    // two middle values. repetitions is at least 1, so the vector is never empty.
    return {times[times.size() / 2], times.back()};
}

void print(const char* what, const Figures& f) {
    // The columns line up with the header printed before the first figure.
    std::printf("%-58s %10.1f %10.1f\n", what, f.median, f.worst);
}

}  // namespace

int main(int argc, char** argv) {
    // The window is drawn offscreen unless the caller has already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A missing or non-numeric argument gives atoi 0, which max raises to 1.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    // A working file whose every byte is the sought one: far more matches
    // than a run records.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kestrel-list-bench";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "BENCH.BIN";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        // 150,000 bytes, more than the 99,999 records the check below requires.
        const std::string bytes(150000, '\x41');
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    kestrel::RecordingPlatform platform;
    kestrel::Session session(platform);
    // The file is named first, as the window's load step uses the session's file stem and tail.
    kestrel::bench::NameWorkingFile(session, dir.string(), "BENCH.BIN");

    kestrel::MainWindow mainWindow(session);
    mainWindow.loadWorkingImage();
    mainWindow.show();
    QApplication::processEvents();

    mainWindow.oneByteSearchAction->trigger();  // one-byte search
    mainWindow.startField->setText("0");
    mainWindow.endField->setText("FFFFFF");
    mainWindow.findValueField->setText("65");
    mainWindow.replaceValueField->setText("66");
    const auto runStart = Clock::now();
    // The listing run is timed once, outside the repeated figures.
    mainWindow.corruptAction->trigger();
    const double runMs = std::chrono::duration<double, std::milli>(Clock::now() - runStart).count();
    const int records = mainWindow.matches.UpperBound() + 1;
    const double extent = mainWindow.pageScrollerScaleHeight();
    std::printf("records %d, scroller scale height %.0f, listing run %.1f ms (%s)\n", records, extent, runMs,
                mainWindow.windowTitle().toUtf8().constData());
    // Any other record count, or any message the platform recorded, ends the benchmark before
    // timing, since the figures would not describe a full list.
    if (records != 99999 || !platform.messages.empty()) {
        std::fprintf(stderr, "the run did not list 99,999 records\n");
        return 1;
    }

    std::printf("%-58s %10s %10s\n", "microseconds per step", "median", "worst");
    // Thumb positions spread over the whole scroller.
    const auto spread = [&](int i) { return std::fmod(i * 7919.0, extent + 1); };
    // Emitting the scroller's signal directly times only the handler's page draw, with no repaint.
    print("page draw (handler)", measure(repetitions, [&](int i) { emit mainWindow.pageScroller->moved(1, spread(i)); }));
    print("page draw + repaint of the window", measure(repetitions, [&](int i) {
              emit mainWindow.pageScroller->moved(1, spread(i));
              mainWindow.repaint();
          }));
    print("arrow page step + repaint", measure(repetitions, [&](int i) {
              // Alternating down and up steps keeps the page from running into either end of the
              // list.
              mainWindow.pageArrows->triggerAction(i % 2 ? QAbstractSlider::SliderSingleStepAdd
                                                 : QAbstractSlider::SliderSingleStepSub);
              mainWindow.repaint();
          }));
    // Each trigger reverses the selection again, so successive rounds alternate between the two
    // states.
    print("\"&Reverse Selection\" (all records, page draw, marks)",
          measure(repetitions, [&](int) { mainWindow.reverseSelectionAction->trigger(); }));
    print("\"&Reverse Selection\" + repaint of the window", measure(repetitions, [&](int) {
              mainWindow.reverseSelectionAction->trigger();
              mainWindow.repaint();
          }));
    print("\"&Update Checkmarks\" + repaint", measure(repetitions, [&](int) {
              mainWindow.updateCheckmarksAction->trigger();
              mainWindow.repaint();
          }));

    mainWindow.hide();
    // Only the temporary folder is removed; the window is hidden, not destroyed.
    std::filesystem::remove_all(dir);
    return 0;
}
