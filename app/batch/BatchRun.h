#pragma once
// One corruption run of the batch tool: the same engine steps the window
// takes, from the field texts to the changed copy and what the window shows.
#include <cstdint>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "ImageFiles.h"
#include "RunPreparation.h"

namespace kestrel::batch {

// Everything read from the options before a byte is written.
struct PreparedBatch {
    bool rangeRefused = false;
    PreparedRun run;
};

PreparedBatch PrepareBatch(const BatchOptions& options, std::int32_t imageSize);

// The bytes a run may change, 0-based: a pattern touches RangeFirst to
// RangeLast, a search writes pairs that begin there, whose second byte can
// be RangeLast + 1.
ByteSpan RangeSpan(const PreparedBatch& prepared);

struct BatchReport {
    std::vector<std::string> rows;  // the list's rows, when asked for
    std::string caption;            // the window's caption after the run
    // Every byte the run may have changed lies in one of these, in order.
    std::vector<ByteSpan> changed;
};

// rom holds the image's bytes; the run's copy ends up right in every span
// the report names as changed.
BatchReport RunBatch(const BatchOptions& options, const PreparedBatch& prepared, const std::uint8_t* rom,
                     WorkingCopy& work, std::int32_t imageSize);

}  // namespace kestrel::batch
