#pragma once
// The Workbench tests' run: a listing search over a whole 32-byte file that
// turns every 0x4141 into 0x4242 upwards, and the file it is made for.
#include <QAction>

#include <cstdint>
#include <vector>

#include "LimitedField.h"
#include "MainWindow.h"

namespace kestrel::testing {

inline void RunWholeFileSearch(MainWindow& mainWindow) {
    mainWindow.startField->setText("0");
    mainWindow.endField->setText("1F");
    mainWindow.findValueField->setText("16705");
    mainWindow.replaceValueField->setText("16962");
    mainWindow.extraValueField->setText("0");
    mainWindow.corruptAction->trigger();
}

// Zeros with 41 41 41 at 10, and what the search makes of it.
inline std::vector<std::uint8_t> WholeFileSearchInput() {
    std::vector<std::uint8_t> rom(32, 0);
    rom[10] = rom[11] = rom[12] = 0x41;
    return rom;
}

inline std::vector<std::uint8_t> WholeFileSearchOutput() {
    std::vector<std::uint8_t> rom = WholeFileSearchInput();
    rom[10] = 0x42;
    rom[11] = 0x43;
    rom[12] = 0x42;
    return rom;
}

}  // namespace kestrel::testing
