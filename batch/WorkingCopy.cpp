#include "WorkingCopy.h"

#include <algorithm>
#include <cstring>

namespace kestrel::batch {

namespace {

// Changed bytes closer than this share one write: a write costs a system
// call, copying a few more bytes costs next to nothing.
constexpr std::int64_t Join = 4096;

}  // namespace

WorkingCopy::WorkingCopy(LoadedInput& input)
    // The list never takes more memory than a whole copy would.
    : input_(input),
      listLimit_(std::max<std::size_t>(static_cast<std::size_t>(Length(input.loaded())) / sizeof(Replacement), 1024)) {}

WorkingCopy::~WorkingCopy() {
    if (copy_ != nullptr) FreeImageMemory(copy_, static_cast<std::size_t>(input_.size()));
}

std::uint8_t* WorkingCopy::whole() {
    if (copy_ != nullptr) return copy_;
    copy_ = ImageMemory(static_cast<std::size_t>(input_.size()), "the run's copy");
    const ByteSpan loaded = input_.loaded();
    if (Length(loaded) > 0) std::memcpy(copy_ + loaded.first, input_.data() + loaded.first, static_cast<std::size_t>(Length(loaded)));
    for (const Replacement& r : replacements_) copy_[r.index] = r.byte;
    replacements_ = {};
    return copy_;
}

std::uint8_t* WorkingCopy::loaded() {
    if (copy_ != nullptr) return copy_;
    inPlace_ = true;
    written_ = input_.loaded();
    return input_.data();
}

std::uint8_t* WorkingCopy::overwriting(const ByteSpan& span) {
    if (copy_ != nullptr) return copy_;
    inPlace_ = true;
    written_ = span;
    return input_.data();
}

void WorkingCopy::Put(std::int32_t index, std::uint8_t byte) {
    if (copy_ != nullptr) {
        copy_[index] = byte;
        return;
    }
    if (replacements_.size() == listLimit_) {
        whole()[index] = byte;
        return;
    }
    replacements_.push_back(Replacement{index, byte});
}

WorkingCopy::Result WorkingCopy::finish() {
    if (copy_ != nullptr) return Result{copy_, {input_.loaded()}};
    if (inPlace_) return Result{input_.data(), {written_}};

    // In the run's order, so that a byte replaced twice keeps the later one;
    // that order is also by rising index, so the spans build as they come.
    std::uint8_t* bytes = input_.data();
    Result result{bytes, {}};
    for (const Replacement& r : replacements_) {
        bytes[r.index] = r.byte;
        if (!result.changed.empty() && r.index <= result.changed.back().last + Join)
            result.changed.back().last = std::max<std::int64_t>(result.changed.back().last, r.index);
        else
            result.changed.push_back(ByteSpan{r.index, r.index});
    }
    replacements_ = {};
    return result;
}

}  // namespace kestrel::batch
