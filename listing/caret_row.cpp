// The row a caret makes current and the units a row marks, surrogate pairs kept whole.
#include "listing/caret_row.h"

#include <algorithm>

#include "unicode/utf16.h"

namespace glyphery {

std::optional<std::size_t> RowForCaret(std::size_t selectionStart, std::size_t rows) {
    if (rows == 0) return std::nullopt;
    return std::min(selectionStart, rows - 1);
}

UnitSpan UnitsOfRow(std::u16string_view text, std::size_t row) {
    if (row >= text.size()) return {text.size(), text.size()};
    const unicode::CharacterAt character = unicode::CharacterOfUnit(text, row);
    return {character.first, character.first + character.size};
}

}  // namespace glyphery
