// The list's text as a listing and one splice beside it: compared, changed and written in.
#include "platform/qt/spliced_listing.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace glyphery::qt {
namespace {

// The number of units at the end of `a` and `b` that are the same, compared in blocks from the end.
std::size_t CommonSuffixLength(std::u16string_view a, std::u16string_view b) noexcept {
    // Whole blocks go through memcmp; the loop after them handles what is left or finds the first
    // difference inside a block. With 5000 equal units, two blocks cover 4096 and the last 904 are
    // compared singly.
    constexpr std::size_t kBlock = 2048;
    const std::size_t common = std::min(a.size(), b.size());
    const char16_t* aEnd = a.data() + a.size();
    const char16_t* bEnd = b.data() + b.size();
    std::size_t same = 0;
    while (same + kBlock <= common &&
           std::memcmp(aEnd - same - kBlock, bEnd - same - kBlock, kBlock * sizeof(char16_t)) == 0) {
        same += kBlock;
    }
    while (same < common && *(aEnd - same - 1) == *(bEnd - same - 1)) ++same;
    return same;
}

}  // namespace

// The views point into the listing and units_, so they hold only until either changes. Without a
// splice the first two are empty and the third is the whole text.
SplicedListing::Pieces SplicedListing::Parts() const {
    const std::u16string_view text(listing_.Text());
    return {{text.substr(0, at_), units_, text.substr(at_ + hidden_)}};
}

std::size_t SplicedListing::CommonPrefixFrom(std::u16string_view other, std::size_t start) const {
    std::size_t position = start;
    std::size_t offset = 0;  // where the part begins in the text
    for (const std::u16string_view part : Parts().part) {
        const std::size_t end = offset + part.size();
        if (position < end) {
            if (position >= other.size()) break;
            // Parts that end at or before `position` were skipped, so `position - offset` cannot
            // wrap below zero.
            const std::u16string_view rest = part.substr(position - offset);
            const std::size_t same = CommonPrefixLength(rest, other.substr(position));
            position += same;
            if (same < rest.size()) break;
        }
        offset = end;
    }
    return position - start;
}

std::size_t SplicedListing::CommonSuffix(std::u16string_view other, std::size_t limit) const {
    const Pieces pieces = Parts();
    std::size_t same = 0;
    for (int i = 2; i >= 0 && same < limit && same < other.size(); --i) {
        std::u16string_view part = pieces.part[i];
        // Only the last `limit - same` units of the part count, so a part cut short here and
        // matched in full ends the loop at the limit.
        part = part.substr(part.size() - std::min(part.size(), limit - same));
        const std::size_t found = CommonSuffixLength(part, other.substr(0, other.size() - same));
        same += found;
        if (found < part.size()) break;
    }
    return std::min(same, limit);
}

bool SplicedListing::Equals(std::u16string_view other) const {
    return other.size() == Size() && CommonPrefixFrom(other, 0) == Size();
}

void SplicedListing::Replace(std::size_t first, std::size_t removed, std::u16string_view inserted) {
    // Tested in this order, `Size() - first` cannot wrap, and a huge `removed` cannot overflow a
    // sum.
    if (first > Size() || removed > Size() - first)
        throw std::out_of_range("SplicedListing::Replace: units past the end");
    // Units out of the listing itself are copied out first: writing the splice in moves them.
    const std::u16string_view listed(listing_.Text());
    // std::less orders pointers into unrelated buffers as well, which the built-in < does not
    // promise.
    const std::less<const char16_t*> before;
    if (!inserted.empty() && !before(inserted.data(), listed.data()) &&
        before(inserted.data(), listed.data() + listed.size())) {
        const std::u16string copy(inserted);
        Replace(first, removed, copy);
        return;
    }
    const bool small = removed <= kSpliceLimit && inserted.size() <= kSpliceLimit;
    if (hidden_ > 0 || !units_.empty()) {
        const std::size_t end = at_ + units_.size();
        // Touching includes both edges, so a unit typed right after the splice (first == end)
        // joins it.
        if (small && first <= end && first + removed >= at_) {
            // The change touches the splice: the two become one.
            std::u16string merged;
            merged.reserve((first > at_ ? first - at_ : 0) + inserted.size() +
                           (first + removed < end ? end - first - removed : 0));
            if (first > at_) merged.append(units_, 0, first - at_);
            merged.append(inserted);
            if (first + removed < end) merged.append(units_, first + removed - at_);
            const std::size_t start = std::min(at_, first);
            // Back from text positions to listing positions, with the old units_ and hidden_. With
            // at_ 100, hidden_ 2 and 5 units, end is 105; removing 4 units at 103 reaches 107,
            // which is 104 in the listing, so hidden_ becomes 4.
            const std::size_t listedEnd = std::max(first + removed, end) - units_.size() + hidden_;
            at_ = start;
            hidden_ = listedEnd - start;
            units_ = std::move(merged);
            // Two small changes can add up to more than the limit: 4000 units kept and 200
            // inserted make 4200, over 4096.
            if (hidden_ > kSpliceLimit || units_.size() > kSpliceLimit) WriteIn();
            return;
        }
        // The text stays the same, so `first` and `removed` still fit, and the change may start a
        // new splice below.
        WriteIn();
    }
    if (small && listing_.RowCount() >= kSpliceFrom) {
        units_.assign(inserted);
        at_ = first;
        hidden_ = removed;
        return;
    }
    listing_.Replace(first, removed, inserted);
}

void SplicedListing::Assign(std::u16string_view text) {
    units_.clear();
    at_ = 0;
    hidden_ = 0;
    listing_.Update(text, 0);
}

void SplicedListing::WriteIn() const {
    if (hidden_ == 0 && units_.empty()) return;
    listing_.Replace(at_, hidden_, units_);
    units_.clear();
    at_ = 0;
    hidden_ = 0;
}

// A later small Replace may wait in a new splice, so a reference kept from here can fall behind
// the text until the next call.
const CharacterListing& SplicedListing::Listing() const {
    WriteIn();
    return listing_;
}

}  // namespace glyphery::qt
