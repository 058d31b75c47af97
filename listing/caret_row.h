// How the text box's caret and the list's current row follow each other, toolkit-free: the row
// a caret or a selection makes current, and the units a row marks in the text box.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace glyphery {

// The row of the unit just after the caret, or of the first unit of a selection that starts at
// `selectionStart`; at or past the end of the text, the last unit's. None for an empty list.
std::optional<std::size_t> RowForCaret(std::size_t selectionStart, std::size_t rows);

// The units [first, end) that row `row` marks in the text: the unit, or for either half of a
// surrogate pair the whole pair (a lone surrogate stays one unit). Empty past the end.
struct UnitSpan {
    std::size_t first = 0;
    std::size_t end = 0;
    bool operator==(const UnitSpan&) const = default;
};
UnitSpan UnitsOfRow(std::u16string_view text, std::size_t row);

}  // namespace glyphery
