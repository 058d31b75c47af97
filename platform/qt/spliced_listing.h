// The list's copy of the text with the last small change kept beside it instead of written in:
// typing in the middle of a long text then moves none of the units after the caret.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "listing/character_listing.h"

namespace glyphery::qt {

// The text is the listing's text with one splice: its units [at, at + hidden) give way to
// `units`. Changes that touch the splice join it; any other change, or a caller that wants the
// listing itself, writes the splice into the listing first (one move of the units after it).
class SplicedListing {
public:
    explicit SplicedListing(const CodePage& page) : listing_(page) {}

    std::size_t Size() const noexcept { return listing_.RowCount() - hidden_ + units_.size(); }
    char16_t UnitAt(std::size_t row) const noexcept {
        if (row < at_) return listing_.UnitAt(row);
        if (row - at_ < units_.size()) return units_[row - at_];
        return listing_.UnitAt(row - units_.size() + hidden_);
    }
    const CodePage& Page() const { return listing_.Page(); }

    // The number of units from `start` on that are the same in the text and `other`.
    std::size_t CommonPrefixFrom(std::u16string_view other, std::size_t start) const;
    // The number of units at the end, at most `limit`, that are the same in the text and `other`.
    std::size_t CommonSuffix(std::u16string_view other, std::size_t limit) const;
    bool Equals(std::u16string_view other) const;

    // Units [first, first + removed) of the text give way to `inserted`.
    void Replace(std::size_t first, std::size_t removed, std::u16string_view inserted);
    // The whole text becomes `text`.
    void Assign(std::u16string_view text);

    // The listing with the splice written in.
    const CharacterListing& Listing() const;

private:
    // A splice up to this many units (in and out) waits beside the listing; a larger change is
    // written in at once, as is any change to a listing shorter than kSpliceFrom.
    static constexpr std::size_t kSpliceLimit = 1 << 12;
    static constexpr std::size_t kSpliceFrom = 1 << 14;

    // The text as up to three views: the listing before the splice, its units, the listing after.
    struct Pieces {
        std::u16string_view part[3];
    };
    Pieces Parts() const;
    void WriteIn() const;

    mutable CharacterListing listing_;
    mutable std::size_t at_ = 0;
    mutable std::size_t hidden_ = 0;
    mutable std::u16string units_;
};

}  // namespace glyphery::qt
