#include "MatchRow.h"

#include "HexText.h"

namespace kestrel {

std::string MatchRowText(const MatchRecord& record, bool oneByteMode) {
    const std::int32_t shown = oneByteMode ? (record.Value & 255) : record.Value;
    std::string row = "$";
    row += PadHex(HexText(record.Address), 6);
    row += " = ";
    row += DecimalText(shown);
    row += "($";
    row += PadHex(HexText(shown), oneByteMode ? 2 : 4);
    row += ")";
    return row;
}

}  // namespace kestrel
