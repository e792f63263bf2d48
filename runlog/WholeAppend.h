#pragma once
// Appending to a log that other lines are appended to: a line goes in whole
// or not at all, so that a full disk never leaves half a line behind.
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel {

// Appends text to the log open as fd (with O_APPEND) and returns the log's
// size before it. A log that is not a regular file is refused as "the
// logName is not a regular file"; a write that fails part-way cuts the log
// back to what it held and throws.
std::int64_t AppendWhole(int fd, std::string_view text, const std::string& logName);

// Appends text to the log at path, made private to the user when new, and
// flushes it to the disk. Opened without following a link and without
// waiting on a FIFO; only a regular file is written to. Throws Failure.
void AppendWholeAndSync(const std::string& path, std::string_view text, const std::string& logName);

}  // namespace kestrel
