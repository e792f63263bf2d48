#pragma once
// Narrowing a corruption down to the change that matters, by halves: a
// seeded random half of the changes still in is tried; the user says whether
// the effect is still there, and the half that holds it stays in. A step can
// be taken back, and the same seed with the same answers tries the same
// halves again, so a narrowing can be repeated.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Xoshiro256pp.h"

namespace kestrel {

class ChangeNarrowing {
public:
    enum class State {
        Trying,   // a half is being tried and waits for an answer
        Found,    // one change is left
        Stopped,  // the user stopped; the changes left are the result
    };

    // Starts on the changes' addresses (any order, no address twice), with
    // the first half to try drawn already. Throws std::invalid_argument when
    // there is no change.
    ChangeNarrowing(std::vector<std::uint32_t> changes, std::uint64_t seed);

    State state() const { return state_; }
    std::uint64_t seed() const { return seed_; }
    std::size_t changesLeft() const { return end_ - begin_; }
    // ⌈log₂ changesLeft()⌉: the most answers still needed (0 unless Trying).
    int stepsExpected() const;
    // The answers given and not taken back.
    std::size_t answersGiven() const { return history_.size(); }

    // The half being tried, in rising address order; the working file holds
    // exactly these changes while the user looks. Empty unless Trying.
    std::span<const std::uint32_t> tried() const;
    // The changes still in, tried or not.
    std::span<const std::uint32_t> left() const;
    // When Found, the one change; when Stopped, the changes left; otherwise
    // empty.
    std::span<const std::uint32_t> result() const;

    // "Yes, the effect is still there": the tried half stays in. "No": the
    // other half does. Either draws the next half, or ends Found when one
    // change is left. Throws std::logic_error unless Trying.
    void answerYes() { answer(true); }
    void answerNo() { answer(false); }
    // Takes the last answer back: the half tried before it is tried again.
    // False (and nothing changes) when there is none or the user stopped.
    bool undo();
    // Ends the narrowing with the changes left as its result.
    void stop();

private:
    struct Step {
        std::size_t begin;
        std::size_t end;
        Xoshiro256pp random;  // as it was before the step's half was drawn
    };

    void answer(bool effectInTried);
    // Draws the half to try from the changes in [begin_, end_), which are in
    // rising order, so that the draw depends on the seed and the answers only.
    void drawHalf();
    // Puts [from, end) back in rising order; [from, split) and [split, end)
    // each are.
    void mergeHalves(std::size_t from, std::size_t split, std::size_t end);

    std::uint64_t seed_;
    // The changes; those still in are [begin_, end_), the tried half first.
    std::vector<std::uint32_t> order_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t triedEnd_ = 0;
    Xoshiro256pp random_;
    Xoshiro256pp randomBeforeDraw_;
    std::vector<Step> history_;
    State state_ = State::Trying;
};

}  // namespace kestrel
