// Rows of the listing, built from the unit they stand for.
#include "listing/character_listing.h"

#include "listing/character_line.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace glyphery {

std::size_t CommonPrefixLength(std::u16string_view a, std::u16string_view b) noexcept {
    constexpr std::size_t kBlock = 2048;
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t start = 0;
    while (start + kBlock <= common &&
           std::memcmp(a.data() + start, b.data() + start, kBlock * sizeof(char16_t)) == 0) {
        start += kBlock;
    }
    while (start < common && a[start] == b[start]) ++start;
    return start;
}

std::size_t CharacterListing::Update(std::u16string_view text, std::size_t unchanged) {
    const std::u16string_view kept(text_);
    // std::less orders any two pointers, also ones into different arrays, where < need not.
    const std::less<const char16_t*> before;
    if (!before(text.data(), kept.data()) && before(text.data(), kept.data() + kept.size())) {
        text_ = std::u16string(text);  // a view into the listing itself: copy it out first
        return 0;
    }
    const std::size_t known = std::min({unchanged, kept.size(), text.size()});
    const std::size_t same = known + CommonPrefixLength(kept.substr(known), text.substr(known));
    text_.replace(same, std::u16string::npos, text.substr(same));
    ReleaseSpareRoom();
    return same;
}

void CharacterListing::Replace(std::size_t first, std::size_t removed, std::u16string_view inserted) {
    if (first > text_.size() || removed > text_.size() - first)
        throw std::out_of_range("CharacterListing::Replace: rows past the end");
    text_.replace(first, removed, inserted);  // also right for a view into the listing itself
    ReleaseSpareRoom();
}

void CharacterListing::ReleaseSpareRoom() {
    // A text that shrank by much gives its memory back.
    constexpr std::size_t kSlack = 1 << 16;
    if (text_.capacity() > 2 * text_.size() + kSlack) text_.shrink_to_fit();
}

std::u16string CharacterListing::LineAt(std::size_t row) const {
    return FormatCharacterLine(text_[row], *page_);
}

}  // namespace glyphery
