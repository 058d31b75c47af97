// The readable listing: each unit's line made once, then counted and copied row by row.
#include "listing/readable_listing.h"

#include <algorithm>

#include "listing/row_look.h"

namespace glyphery {

const std::u16string& ReadableLineCache::LineOf(char16_t unit) {
    std::u16string& line = lines_[unit];
    if (line.empty()) AppendReadableLine(line, unit, *page_);
    return line;
}

ReadableListing::ReadableListing(std::u16string_view text, const CodePage& page, std::u16string_view lineEnd)
    : text_(text), lineEnd_(lineEnd), lines_(page) {
    for (const char16_t unit : text_) length_ += lines_.LineOf(unit).size();
    // Three rows with a two-unit line end add 4; without the test, an empty text would wrap size()
    // - 1 round to a huge count.
    if (!text_.empty()) length_ += lineEnd_.size() * (text_.size() - 1);
}

// Reads the text again, so its units must not have changed since the constructor measured them; no
// terminating NUL is written.
void ReadableListing::WriteTo(char16_t* target) {
    for (std::size_t row = 0; row < text_.size(); ++row) {
        if (row > 0) target = std::copy(lineEnd_.begin(), lineEnd_.end(), target);
        const std::u16string& line = lines_.LineOf(text_[row]);
        target = std::copy(line.begin(), line.end(), target);
    }
}

std::u16string ReadableListing::Text() {
    std::u16string all(length_, u'\0');
    WriteTo(all.data());
    return all;
}

}  // namespace glyphery
