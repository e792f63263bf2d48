#pragma once
// One corruption run of the batch tool: the same engine steps the window
// takes, from the field texts to the changed copy and what the window shows.
#include <cstdint>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "ImageFiles.h"
#include "WorkingCopy.h"
#include "RunPreparation.h"

namespace kestrel::batch {

// Everything read from the options before a byte is written.
struct PreparedBatch {
    bool rangeRefused = false;
    PreparedRun run;
    bool pattern = false;
    // A one-byte Random or Sloped run writes every byte of its range and
    // reads none of them: INPUT's range need not be read at all.
    bool overwritesRange = false;
    // The random source's seed: --seed, or for a Random or Scramble run
    // without it the clock's, which the user is then told.
    std::uint64_t seed = 0;
    bool seedFromClock = false;
    // With a profile the run reads the whole image: the header, and for a
    // checksum fix every byte.
    bool wholeImage = false;
    std::int32_t imageSize = 0;
};

// Without --end the range reaches the image's last byte: End is the image's
// size, which the range check clamps as it clamps any End.
PreparedBatch PrepareBatch(const BatchOptions& options, std::int32_t imageSize);

// The bytes a run may read, 0-based: its range and whatever a qualifier
// looks at around an occurrence; none for a run that overwrites its range.
ByteSpan ReadSpan(const PreparedBatch& prepared);
// The bytes a run writes whole into OUTPUT, 0-based, so that they need not
// be copied from INPUT first: a pattern's read span, or its range when it
// reads none. None for a search, which writes only around its replacements.
ByteSpan WrittenSpan(const PreparedBatch& prepared);

struct BatchReport {
    std::string listing;  // the list's rows, one per line, when asked for
    std::string caption;            // the window's caption after the run
    std::string profile;  // with --profile auto, the system found ("none" for none)
};

// rom holds the image's bytes (those ReadSpan names); the run's changes go
// to work.
BatchReport RunBatch(const BatchOptions& options, const PreparedBatch& prepared, const std::uint8_t* rom,
                     WorkingCopy& work, std::int32_t imageSize);

}  // namespace kestrel::batch
