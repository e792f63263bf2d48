#pragma once
// "-" as INPUT and as OUTPUT. A run reads INPUT at offsets and copies it
// while it runs, which a pipe cannot do: standard input is first taken into
// a file in memory, unless it already is a regular file read from its start.
// The changed image goes to standard output in one pass, INPUT's bytes and
// the run's changed spans in turn.
#include <cstdint>
#include <vector>

#include "ImageFiles.h"

namespace kestrel::batch {

// A descriptor of its own holding standard input's bytes from its start.
// A pipe is read only until it has given more than `most` bytes: then
// INPUT is refused (FileError) and the rest is never read.
int StandardInputAsFile(std::int64_t most = LargestImage);

// Writes INPUT's image with the run's changed spans ([first, last], 0-based,
// in rising order) taken from work. A reader that goes away (a closed pipe)
// ends the process by SIGPIPE, as it ends other tools; where SIGPIPE is
// ignored, it is a write failure.
void WriteToStandardOutput(const LoadedInput& input, const std::uint8_t* work, const std::vector<ByteSpan>& changed);

// Writes an image made whole in memory (a patch's result) to standard output.
void WriteBytesToStandardOutput(const std::uint8_t* bytes, std::int64_t count);

}  // namespace kestrel::batch
