// Everything the program can tell of one unit of the text, as the Character Details window shows
// it: where it stands, which character it is, its encodings, and its fate in every code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "listing/code_page.h"

namespace glyphery {

// The details of unit `index` (0-based) of `text`, one fact a line, lines ended by '\n', for a
// reader and a screen reader alike: the unit and its place, the code point (and, for half of a
// surrogate pair, the pair's and which half), the Unicode name, the category and properties,
// the UTF-8 bytes and UTF-16 units, the active code page, and for each listed code page the
// code the list would show there, its bytes and the verdict, the active one marked. An index
// past the end gives the empty text.
std::u16string CharacterDetailsText(std::u16string_view text, std::size_t index, const CodePage& active);

}  // namespace glyphery
