#include "ChangeNarrowing.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace kestrel {

namespace {

// A number in [0, bound), each equally likely: the generator's numbers in
// the uneven low remainder are drawn again.
std::uint64_t Below(Xoshiro256pp& random, std::uint64_t bound) {
    const std::uint64_t uneven = (0 - bound) % bound;
    for (;;) {
        const std::uint64_t number = random();
        if (number >= uneven) return number % bound;
    }
}

}  // namespace

ChangeNarrowing::ChangeNarrowing(std::vector<std::uint32_t> changes, std::uint64_t seed)
    : seed_(seed), order_(std::move(changes)), end_(order_.size()), random_(Xoshiro256pp::FromSeed(seed)),
      randomBeforeDraw_(random_) {
    if (order_.empty()) throw std::invalid_argument("there are no changes to narrow down");
    std::sort(order_.begin(), order_.end());
    drawHalf();
}

int ChangeNarrowing::stepsExpected() const {
    if (state_ != State::Trying) return 0;
    return static_cast<int>(std::bit_width(changesLeft() - 1));
}

std::span<const std::uint32_t> ChangeNarrowing::tried() const {
    if (state_ != State::Trying) return {};
    return std::span(order_).subspan(begin_, triedEnd_ - begin_);
}

std::span<const std::uint32_t> ChangeNarrowing::left() const {
    return std::span(order_).subspan(begin_, end_ - begin_);
}

std::span<const std::uint32_t> ChangeNarrowing::result() const {
    if (state_ == State::Trying) return {};
    return left();
}

void ChangeNarrowing::drawHalf() {
    randomBeforeDraw_ = random_;
    const std::size_t count = end_ - begin_;
    if (count <= 1) {
        state_ = State::Found;
        triedEnd_ = begin_;
        return;
    }
    state_ = State::Trying;
    // The larger half is tried, so that always answering Yes still ends in
    // ⌈log₂ n⌉ answers. A partial shuffle picks it.
    const std::size_t half = (count + 1) / 2;
    const auto first = order_.begin() + static_cast<std::ptrdiff_t>(begin_);
    for (std::size_t i = 0; i < half; ++i)
        std::swap(first[static_cast<std::ptrdiff_t>(i)],
                  first[static_cast<std::ptrdiff_t>(i + Below(random_, count - i))]);
    triedEnd_ = begin_ + half;
    std::sort(first, first + static_cast<std::ptrdiff_t>(half));
    std::sort(first + static_cast<std::ptrdiff_t>(half), order_.begin() + static_cast<std::ptrdiff_t>(end_));
}

void ChangeNarrowing::mergeHalves(std::size_t from, std::size_t split, std::size_t end) {
    std::inplace_merge(order_.begin() + static_cast<std::ptrdiff_t>(from),
                       order_.begin() + static_cast<std::ptrdiff_t>(split),
                       order_.begin() + static_cast<std::ptrdiff_t>(end));
}

void ChangeNarrowing::answer(bool effectInTried) {
    if (state_ != State::Trying) throw std::logic_error("no half is being tried");
    history_.push_back({begin_, end_, randomBeforeDraw_});
    if (effectInTried)
        end_ = triedEnd_;
    else
        begin_ = triedEnd_;
    drawHalf();
}

bool ChangeNarrowing::undo() {
    if (state_ == State::Stopped || history_.empty()) return false;
    if (state_ == State::Trying) mergeHalves(begin_, triedEnd_, end_);
    const Step step = history_.back();
    history_.pop_back();
    // The half kept by the answer and the other one, each in rising order
    // again, become the changes the answer was given on.
    const std::size_t split = step.begin + (step.end - step.begin + 1) / 2;
    mergeHalves(step.begin, split, step.end);
    begin_ = step.begin;
    end_ = step.end;
    random_ = step.random;
    drawHalf();
    return true;
}

void ChangeNarrowing::stop() {
    state_ = State::Stopped;
    triedEnd_ = begin_;
}

}  // namespace kestrel
