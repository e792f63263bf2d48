#pragma once
// What the Workbench asks of the main window's runs: how many of a pattern's
// positions to write, which system's header every run leaves alone, and
// whether the checksum fields are rewritten before each write. The default
// is today's run: every byte, no system, no fix.
#include <vector>

#include "ByteRegion.h"
#include "Intensity.h"
#include "SystemProfile.h"

namespace kestrel {

struct RunShaping {
    Intensity intensity;
    // System None: nothing is left alone and nothing is fixed.
    SystemLayout layout;
    bool fixChecksums = false;
};

}  // namespace kestrel
