// A whole listing as readable text, as Copy All and the command line write it: each row's
// readable line (listing/row_look.h), rows apart by the caller's line end, none after the last.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "listing/code_page.h"

namespace glyphery {

// The readable line of each unit, made once by the core however often the unit comes: a text
// has few distinct units, so a listing of all its rows is then a run of short copies.
class ReadableLineCache {
public:
    explicit ReadableLineCache(const CodePage& page) : page_(&page), lines_(0x10000) {}
    const std::u16string& LineOf(char16_t unit);

private:
    const CodePage* page_;
    std::vector<std::u16string> lines_;  // by unit; empty until the unit is met
};

class ReadableListing {
public:
    // Measures the listing of `text` in `page`; `text` must outlive the listing.
    ReadableListing(std::u16string_view text, const CodePage& page, std::u16string_view lineEnd);

    // The listing's length in units, counted before anything is written, so a caller can write
    // it straight into memory of that size (a clipboard's, say).
    std::size_t Length() const { return length_; }
    // Writes Length() units at `target`.
    void WriteTo(char16_t* target);
    std::u16string Text();

private:
    std::u16string_view text_;
    std::u16string lineEnd_;
    ReadableLineCache lines_;
    std::size_t length_ = 0;
};

}  // namespace glyphery
