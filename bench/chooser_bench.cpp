// How long the chooser takes to show a big folder: a temporary folder of
// 30,000 files (mixed case, numbers of every length, in no order), the
// chooser started in it offscreen, and the time from its construction until
// its file list holds every file in natural order (its final state). The
// floor is listing the same folder with readdir and stat alone; the ratio
// says how much the list costs beyond that. The chooser's own listing and
// sort are timed apart as well: the rest is the window (the folder tree
// reading the folders above, the list's layout).
//
//   build/bench/chooser_bench [files] [repetitions]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileChooser.h"
#include "FolderFiles.h"
#include "Session.h"
#include "NaturalOrder.h"
#include "RecordingPlatform.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QStringList listShown(const kestrel::FileChooser& chooser) {
    const QAbstractItemModel* model = chooser.fileList->model();
    const QModelIndex root = chooser.fileList->rootIndex();
    QStringList names;
    const int rows = model->rowCount(root);
    names.reserve(rows);
    for (int row = 0; row < rows; ++row) names << model->index(row, 0, root).data().toString();
    return names;
}

// What a bare listing costs: the same readdir and one stat per entry that
// telling files from the rest needs.
double floorMilliseconds(const fs::path& folder) {
    const auto start = Clock::now();
    DIR* dir = ::opendir(folder.c_str());
    int regular = 0;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) ++regular;
    }
    ::closedir(dir);
    const double ms = millisecondsSince(start);
    if (regular == 0) std::fprintf(stderr, "no files listed\n");
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const double giveUpMs = 120000;

    const fs::path folder = fs::temp_directory_path() / ("kestrel-chooser-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const char* stems[] = {"rom ", "Rom ", "ROM_", "track", "Level-"};
    std::vector<int> numbers(static_cast<std::size_t>(files));
    for (int i = 0; i < files; ++i) numbers[static_cast<std::size_t>(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    QStringList expected;
    for (int i = 0; i < files; ++i) {
        const std::string name =
            stems[i % 5] + std::to_string(numbers[static_cast<std::size_t>(i)]) + (i % 3 ? ".bin" : ".SMC");
        std::ofstream(folder / name).put('x');
        expected << QString::fromStdString(name);
    }
    const QCollator natural = kestrel::NaturalCollator();
    std::sort(expected.begin(), expected.end(),
              [&](const QString& a, const QString& b) { return natural.compare(a, b) < 0; });

    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    std::vector<double> complete, sorted;
    for (int round = 0; round < repetitions; ++round) {
        kestrel::RecordingPlatform platform;
        kestrel::Session session(platform);
        const auto start = Clock::now();
        kestrel::FileChooser chooser(session, [](const std::string&, const std::string&) {});
        chooser.show();
        double allRows = -1;
        double inOrder = -1;
        while (inOrder < 0 && millisecondsSince(start) < giveUpMs) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const QStringList shown = listShown(chooser);
            if (shown.size() != expected.size()) continue;
            if (allRows < 0) allRows = millisecondsSince(start);
            if (shown == expected) inOrder = millisecondsSince(start);
        }
        complete.push_back(allRows);
        sorted.push_back(inOrder);
        std::printf("round %d: every file listed after %.1f ms, in natural order after %.1f ms%s\n", round + 1,
                    allRows, inOrder, inOrder < 0 ? " (not reached: given up)" : "");
    }
    std::vector<double> floors, listings;
    for (int round = 0; round < repetitions; ++round) {
        floors.push_back(floorMilliseconds(folder));
        const auto start = Clock::now();
        std::optional<std::vector<kestrel::ListedFile>> listed =
            kestrel::ListFolderFiles(QFile::encodeName(QString::fromStdString(folder.string())), false);
        if (listed) kestrel::SortNaturally(*listed);
        listings.push_back(millisecondsSince(start));
    }
    fs::current_path(previous);
    fs::remove_all(folder);

    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double listed = median(sorted);
    const double floor = median(floors);
    std::printf("%d files, %d rounds (medians)\n", files, repetitions);
    std::printf("%-46s %10.1f ms\n", "chooser: every file listed", median(complete));
    std::printf("%-46s %10.1f ms\n", "chooser: complete list in natural order", listed);
    std::printf("%-46s %10.1f ms\n", "of which: listing and natural sort", median(listings));
    std::printf("%-46s %10.1f ms\n", "floor: readdir + stat of every entry", floor);
    if (listed >= 0) std::printf("%-46s %10.1f\n", "ratio chooser / floor", listed / floor);
    return listed >= 0 ? 0 : 1;
}
