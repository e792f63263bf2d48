#pragma once
// The address range held by the "Start at:" and "End at:" fields: the check
// before a run and the shift by the two range buttons, as functions of the
// two field texts and the highest address.
#include <cstdint>
#include <string>

namespace kestrel {

struct RangeCheck {
    bool accepted = false;
    // The End field's new text when accepted (clamped to the image, and
    // rewritten even when unchanged: "00ff" becomes "FF").
    std::string endText;
};

inline constexpr const char* RangeRefusedMessage = "End address must be larger than starting point.";
inline constexpr const char* RangeRefusedTitle = "Oops!";

RangeCheck CheckRange(const std::string& startText, const std::string& endText, std::int32_t maxAddress);

struct RangeTexts {
    std::string startText;
    std::string endText;
};

// index 1 moves the range up by its own width, any other index moves it down.
RangeTexts ShiftRange(int index, const std::string& startText, const std::string& endText,
                      std::int32_t maxAddress);

}  // namespace kestrel
