// Where the input box's word moves, word deletes and double and triple clicks land in the raw
// text: Qt's own rules for words, applied to the raw units around a position, so that the display
// breaks that cut a long paragraph into pieces are no boundary for them.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/document_breaks.h"

namespace glyphery::qt {

struct RawSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    bool operator==(const RawSpan&) const = default;
};

// A paragraph is the run of units between two line breaks of `breaks` (a CR LF pair is one
// break). The rules are those of a text box's word moves: Ctrl+Right goes past the rest of the
// word (or of a run of punctuation) and the spaces after it, and from the end of a paragraph to
// the start of the next; Ctrl+Left the same way back. Each looks at the units between the
// position and where it stops, more only as far as it must: the cost is that of the distance
// moved, not of the text or the paragraph.
std::size_t NextWordPosition(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks);
std::size_t PreviousWordPosition(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks);

// The word a double click at `position` selects (a run of punctuation counts as a word; between
// words, the word before); empty at `position` in an empty paragraph.
RawSpan WordAt(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks);

// The paragraph a triple click at `position` selects, with the line break after it, if any.
RawSpan ParagraphAt(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks);

}  // namespace glyphery::qt
