/*
 * Turns a scroller position into the page's first record and builds that page's row texts,
 * skipping rows that read as empty records.
 */
#include "ListPage.h"

#include <string_view>

#include "MatchRow.h"
#include "Narrowing.h"

namespace kestrel {

std::int32_t ClampListTop(double y, double scaleHeight) {
    std::int32_t top = NarrowToInt32(y);
    if (top < 0) top = 0;
    // A fractional scale height caps at its rounded value: y 20 with height 12.3 gives 12.
    if (top > scaleHeight) top = NarrowToInt32(scaleHeight);
    return top;
}

bool IsEmptyRecordRow(const std::string& rowText) {
    return std::string_view(rowText).substr(0, 13) == EmptyRowStart;
}

std::vector<std::string> PageRows(const std::vector<MatchRecord>& records, std::int32_t listTop,
                                  bool oneByteMode) {
    std::vector<std::string> rows;
    const auto last = static_cast<std::int64_t>(records.size()) - 1;
    for (std::int64_t index = listTop; index < listTop + RowsPerPage && index <= last; ++index) {
        // A negative listTop still spans 11 positions, so fewer rows show: -3 lists records 0 to
        // 7.
        if (index < 0) continue;
        std::string row = MatchRowText(records[static_cast<std::size_t>(index)], oneByteMode);
        if (!IsEmptyRecordRow(row)) rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace kestrel
