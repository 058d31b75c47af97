// The row a caret makes current and the units a row marks, surrogate pairs kept whole.
#include "listing/caret_row.h"

#include <algorithm>

namespace glyphery {
namespace {

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::size_t> RowForCaret(std::size_t selectionStart, std::size_t rows) {
    if (rows == 0) return std::nullopt;
    return std::min(selectionStart, rows - 1);
}

UnitSpan UnitsOfRow(std::u16string_view text, std::size_t row) {
    if (row >= text.size()) return {text.size(), text.size()};
    UnitSpan span{row, row + 1};
    if (IsHigh(text[row]) && span.end < text.size() && IsLow(text[span.end])) {
        ++span.end;
    } else if (IsLow(text[row]) && row > 0 && IsHigh(text[row - 1])) {
        --span.first;
    }
    return span;
}

}  // namespace glyphery
