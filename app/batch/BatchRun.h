#pragma once
// One corruption run of the batch tool: the same engine steps the window
// takes, from the field texts to the changed copy and what the window shows.
#include <cstdint>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "ByteImage.h"

namespace kestrel::batch {

struct BatchResult {
    bool rangeRefused = false;
    ByteImage workCopy;
    std::vector<std::string> rows;  // the list's rows, when asked for
    std::string caption;            // the window's caption after the run
};

BatchResult RunBatch(const BatchOptions& options, const ByteImage& rom);

}  // namespace kestrel::batch
