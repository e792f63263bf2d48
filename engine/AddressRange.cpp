/*
 * Checks and shifts the Start/End range, reading both field texts as hexadecimal and clamping
 * results to the highest address.
 */
#include "AddressRange.h"

#include "HexText.h"
#include "Narrowing.h"

namespace kestrel {

RangeCheck CheckRange(const std::string& startText, const std::string& endText, std::int32_t maxAddress) {
    const std::int32_t start = ReadHex(startText);
    std::int32_t end = ReadHex(endText);
    // A start not below the end is refused, with End left as typed.
    if (!(start < end)) return {false, endText};
    if (end > maxAddress) end = maxAddress;
    return {true, HexText(end)};
}

RangeTexts ShiftRange(int index, const std::string& startText, const std::string& endText,
                      std::int32_t maxAddress) {
    const std::int32_t start = ReadHex(startText);
    const std::int32_t end = ReadHex(endText);
    // Subtracting in double avoids int32 overflow before narrowing; start 40 and end 100 give
    // width C0, so a downward shift gives end 40 and start -80, which is reset to "0".
    const std::int32_t width = NarrowToInt32(static_cast<double>(end) - static_cast<double>(start));
    RangeTexts result{startText, endText};
    if (index == 1) {
        result.startText = endText;
        result.endText = HexText(static_cast<double>(end) + width);
        if (ReadHex(result.endText) > maxAddress) result.endText = HexText(maxAddress);
    } else {
        result.endText = startText;
        result.startText = HexText(static_cast<double>(start) - width);
        if (ReadHex(result.startText) < 0) result.startText = "0";
        if (ReadHex(result.endText) < ReadHex(result.startText)) result.startText = "0";
    }
    return result;
}

}  // namespace kestrel
