// What the character list shows: a copy of the text, one row per code unit, built on demand.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "listing/code_page.h"

namespace glyphery {

// The number of units at the start of `a` and `b` that are the same: the rows a new text leaves
// as they were. Compares in blocks with memcmp, so a 1,000,000-unit text takes microseconds.
std::size_t CommonPrefixLength(std::u16string_view a, std::u16string_view b) noexcept;

class CharacterListing {
public:
    explicit CharacterListing(const CodePage& page) : page_(&page) {}

    // Makes the listing list every unit of `text`, in order, as if emptied and filled again,
    // but by difference: returns the number of rows at the start that stay as they were, and
    // copies only the units after them. `unchanged` units at the start are known to be the
    // listing's own already and are not compared.
    std::size_t Update(std::u16string_view text, std::size_t unchanged = 0);
    // The same when the caller knows what changed: rows [first, first + removed) give way to
    // one row per unit of `inserted`, the rows after them move, nothing else is copied. Throws
    // std::out_of_range (changing nothing) for a range past the end.
    void Replace(std::size_t first, std::size_t removed, std::u16string_view inserted);

    std::size_t RowCount() const { return text_.size(); }
    char16_t UnitAt(std::size_t row) const { return text_[row]; }
    std::int16_t CodeAt(std::size_t row) const { return AnsiCodeOf(text_[row], *page_); }
    std::u16string LineAt(std::size_t row) const;

    const std::u16string& Text() const { return text_; }
    const CodePage& Page() const { return *page_; }

private:
    void ReleaseSpareRoom();

    const CodePage* page_;
    std::u16string text_;
};

}  // namespace glyphery
