#pragma once
// How one record reads as a row of the match list (and of the batch tool's
// listing): "$01A2B3 = 300($012C)", or "$01A2B3 = 44($2C)" in one-byte mode,
// where only the low byte of the value was written.
#include <string>

#include "MatchTable.h"

namespace kestrel {

std::string MatchRowText(const MatchRecord& record, bool oneByteMode);
// The same row appended to text: a listing of 99,999 rows makes no text per row.
void AppendMatchRowText(std::string& text, const MatchRecord& record, bool oneByteMode);

// The empty records that fill the table up to 12 read so and are never listed.
inline constexpr const char* EmptyRowStart = "$000000 = 0($";

}  // namespace kestrel
