// What the character list shows: a copy of the text, one row per code unit, built on demand.
#pragma once

#include <cstddef>
#include <string>

#include "listing/code_page.h"

namespace glyphery {

class CharacterListing {
public:
    explicit CharacterListing(const CodePage& page) : page_(&page) {}

    // Empties the listing and lists every unit of `text`, in order.
    void Reset(std::u16string text) { text_ = std::move(text); }

    std::size_t RowCount() const { return text_.size(); }
    char16_t UnitAt(std::size_t row) const { return text_[row]; }
    std::int16_t CodeAt(std::size_t row) const { return AnsiCodeOf(text_[row], *page_); }
    std::u16string LineAt(std::size_t row) const;

    const std::u16string& Text() const { return text_; }
    const CodePage& Page() const { return *page_; }

private:
    const CodePage* page_;
    std::u16string text_;
};

}  // namespace glyphery
