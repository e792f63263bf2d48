#pragma once
// Kestrel's process-wide state: the working image, its recovery copy, and the
// hex view's colours that the start sets. One instance lives for the whole
// process; tests make their own.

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

    // The hex view's colours, which the start sets once the chooser is up.
    Rgb HexBaseColour = 0;
    Rgb HexAltColour = 0;
    Rgb HexMarkColour = 0;

    void SetHexColours() {
        HexAltColour = RGB(255, 255, 255);
        HexBaseColour = RGB(175, 175, 255);
        HexMarkColour = RGB(255, 255, 125);
    }
};

}  // namespace kestrel
