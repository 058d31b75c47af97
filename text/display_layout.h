// The display breaks of a raw text: how long a paragraph of the document may grow, where a
// longer run of units is cut into pieces, and a stretch of raw text laid out in those pieces.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/break_index.h"
#include "text/document_breaks.h"

namespace glyphery {

// How long a paragraph of the document may grow. A text box lays out a whole paragraph again at
// each change, and wrapping a long run with no break opportunity costs far more than linear, so
// a run of raw units longer than `longest` (between line breaks) is shown as several document
// paragraphs: display breaks, which stand for no raw unit, cut it into pieces of about `piece`
// units, at a space or other break opportunity where one is near. Two neighbouring pieces whose
// units add up to `merge` or less are joined again. The defaults keep a key typed into any shape
// of paragraph within twice the cost of one typed into text in lines of 72 (measured: bench/).
struct DisplayBreakLimits {
    std::size_t longest = 192;
    std::size_t merge = 144;
    std::size_t piece = 96;
};

// The limits made usable: a run of at least 2, pieces of 1 to `longest`, no merge past
// `longest`.
DisplayBreakLimits UsableLimits(DisplayBreakLimits limits) noexcept;

// Where a display break cuts a run of `units` that is too long, near offset `ideal`, within
// `reach` of it and strictly between `low` and `high`: after a space or punctuation mark where
// one is near, never inside what draws as one character where that can be helped (a surrogate
// pair, a joiner sequence, a base and the combining marks after it). The rule RawText's pieces
// follow, for another document's pieces to follow it too.
std::size_t DisplayCutNear(std::u16string_view units, std::size_t ideal, std::size_t reach, std::size_t low,
                           std::size_t high);

// A stretch of raw text as the document shows it: every line break one `rule.paragraph`, every
// run longer than `limits.longest` cut by display breaks. `breaks` holds, in order and relative
// to the stretch's start, the CR LF breaks and the display breaks among `chars`.
struct DisplayLayout {
    std::u16string chars;
    std::vector<BreakIndex::Entry> breaks;
};
DisplayLayout LayOutPieces(std::u16string_view content, const DocumentBreaks& rule,
                           const DisplayBreakLimits& limits);

}  // namespace glyphery
