// When Text1 wraps its lines: a multi-line edit lays a wrapped paragraph out again at every
// change, at a cost that grows with the square of its length, so a long paragraph turns wrapping off.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace glyphery::win32 {

// A paragraph longer than this turns wrapping off; wrapping comes back once every paragraph is
// at most kWrapAgainParagraph long, so that typing around the limit does not flip it at each key.
inline constexpr std::size_t kLongParagraph = 400;
inline constexpr std::size_t kWrapAgainParagraph = kLongParagraph / 2;

// The length in units of the longest run between CR LF pairs of the pieces read one after the
// other as one text (a pair split across two pieces counts). A lone CR or LF does not end a run.
std::size_t LongestParagraph(std::initializer_list<std::u16string_view> pieces);

// The length of the paragraph that holds the units from `first` to `last` (a range inside
// `text`), and of any paragraph between them; looks no further than those paragraphs.
std::size_t ParagraphAround(std::u16string_view text, std::size_t first, std::size_t last);

// Whether any paragraph of `text` is longer than `limit`; stops at the first one found.
bool HasParagraphLongerThan(std::u16string_view text, std::size_t limit);

// Whether Text1 should wrap, given whether it wraps now and its longest paragraph.
bool WrapsWith(bool wrapsNow, std::size_t longestParagraph);

}  // namespace glyphery::win32
