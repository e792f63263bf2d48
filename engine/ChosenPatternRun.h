#pragma once
// A pattern run that writes only some of the positions the pattern would
// write: those an intensity chooses, less any byte in a region left alone (a
// system's header and start vectors). A position is a byte, or for Swap a
// swapped pair: a pair is swapped whole or not at all.
#include <cstdint>
#include <vector>

#include "ByteRegion.h"
#include "Intensity.h"
#include "PatternRun.h"

namespace kestrel {

// work and rom hold `size` bytes each, work[0] being index 1, and work starts
// as a copy of rom (never rom itself). The pattern draws from RandomSource(seed)
// and the 1-in-N choice from a stream of its own, so a chosen position of
// Random, Swap or Sloped gets the very byte the run gives it with every byte
// chosen. Scramble permutes only the chosen bytes among themselves. With
// every position chosen and nothing left alone, this is ApplyPatternToBytes.
void ApplyPatternToChosenBytes(std::uint8_t* work, const std::uint8_t* rom, std::int32_t size,
                               std::int32_t rangeFirst, std::int32_t rangeLast, std::uint8_t patternStep,
                               Pattern pattern, std::uint64_t seed, const Intensity& intensity,
                               const std::vector<ByteRegion>& leftAlone);

}  // namespace kestrel
