#pragma once
// What Kestrel's benchmarks share: timing a step, the median of timings, and
// the session as the chooser's OPEN leaves it for a working file.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Session.h"
#include "WorkingImage.h"

namespace kestrel::bench {

inline double MillisecondsOf(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The working file named, and what Main sets before any window exists.
inline void NameWorkingFile(Session& session, const std::string& folder, const std::string& fileName) {
    const ChosenPath chosen = SplitChosenPath(folder, fileName);
    session.image.FileStem = chosen.FileStem;
    session.image.FileTail = chosen.FileTail;
    session.SetHexColours();
}

}  // namespace kestrel::bench
