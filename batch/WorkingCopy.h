#pragma once
// The run's copy of the image, addressed like INPUT. A search that replaces
// a few bytes here and there needs no copy of its range: its replacements are
// kept in a list, and go into INPUT's loaded bytes once the run has read
// them, so only the stretches around them are written over the copied file.
// A pattern, or a search that replaces more than the list is worth, works on
// a whole copy of what INPUT loaded.
#include <cstdint>
#include <vector>

#include "ImageFiles.h"
#include "SearchRun.h"

namespace kestrel::batch {

class WorkingCopy final : public ReplacementTarget {
public:
    explicit WorkingCopy(LoadedInput& input);
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    // A whole copy of INPUT's loaded bytes, to be changed in place.
    std::uint8_t* whole();
    // INPUT's loaded bytes themselves, for a run that reads no byte after
    // it has written it (Random, Swap, Sloped): no copy is made.
    std::uint8_t* loaded();
    // INPUT's room for the span, left unread, for a run that writes every
    // byte of the span and reads none: the span is what the run changes.
    std::uint8_t* overwriting(const ByteSpan& span);
    void Put(std::int32_t index, std::uint8_t byte) override;

    struct Result {
        const std::uint8_t* bytes = nullptr;  // addressed like INPUT
        std::vector<ByteSpan> changed;        // where bytes differ from INPUT, in order
    };
    // The run's bytes. Ends the run: nothing may be put after it.
    Result finish();

private:
    struct Replacement {
        std::int32_t index;
        std::uint8_t byte;
    };

    LoadedInput& input_;
    std::vector<Replacement> replacements_;
    std::size_t listLimit_;
    std::uint8_t* copy_ = nullptr;
    bool inPlace_ = false;
    ByteSpan written_;  // in place: what the run changes
};

}  // namespace kestrel::batch
