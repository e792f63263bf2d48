#pragma once
// The page of the match list: which records get a row for a given first
// record, and where the drawn scroller may put that first record.
#include <cstdint>
#include <string>
#include <vector>

#include "MatchTable.h"

namespace kestrel {

inline constexpr int RowsPerPage = 11;

// The first record of the page for a pointer position y on the scroller: y to
// the nearest integer (halves to even), kept between 0 and the scale height.
std::int32_t ClampListTop(double y, double scaleHeight);

// True for a row text that stands for an empty record.
bool IsEmptyRecordRow(const std::string& rowText);

// The row texts of the page that starts at listTop: at most 11 records, none
// past the last one, empty records left out.
std::vector<std::string> PageRows(const std::vector<MatchRecord>& records, std::int32_t listTop,
                                  bool oneByteMode);

}  // namespace kestrel
