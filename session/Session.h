#pragma once
// Kestrel's process-wide state: the working image and the flags and colours
// that several windows share. One instance lives for the whole process; tests
// make their own.
#include <cstdint>

#include "Platform.h"
#include "Rgb.h"
#include "WorkingImage.h"

namespace kestrel {

class RecoveryCopy;

struct Session {
    explicit Session(Platform& platform) : platform(platform) {}

    Platform& platform;
    WorkingImage image;
    // The copy of the original kept in the state folder while the working
    // file may hold a run's bytes; none when null (RecoveryCopy.h).
    RecoveryCopy* recovery = nullptr;
    // Set once the working file needs no more putting back: the close or the
    // rescue copy saved the original, or "&Open" left the file as it is.
    bool workingFileSettled = false;

    bool HexDigitsAllowed = false;
    std::int16_t PatternIndex = 0;
    std::int32_t RangeFirst = 0;
    std::int32_t RangeLast = 0;
    std::uint8_t HexLines = 0;
    std::int16_t WindowFrom = 0;
    std::int16_t WindowTo = 0;
    std::int16_t MarkShift = 0;
    Rgb HexBaseColour = 0;
    Rgb HexAltColour = 0;
    Rgb HexMarkColour = 0;

    // The hex window's colours, which the start gives the session.
    void SetHexColours() {
        HexAltColour = RGB(255, 255, 255);
        HexBaseColour = RGB(175, 175, 255);
        HexMarkColour = RGB(255, 255, 125);
    }
};

}  // namespace kestrel
