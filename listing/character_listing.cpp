// Rows of the listing, built from the unit they stand for.
#include "listing/character_listing.h"

#include "listing/character_line.h"

namespace glyphery {

std::u16string CharacterListing::LineAt(std::size_t row) const {
    return FormatCharacterLine(text_[row], *page_);
}

}  // namespace glyphery
