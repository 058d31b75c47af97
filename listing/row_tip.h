// The tooltip of a character list row, the same in both front ends: which character the row is,
// then the row as it is drawn.
#pragma once

#include <string>
#include <string_view>

namespace glyphery {

// "U+XXXX NAME" (the Unicode name, or a control's alias; no name for a surrogate, a private use
// or an unassigned unit), a line feed, then ShownLine(line): the stand-in isolated left to
// right, so the tip holds the row as drawn and never the raw line, whose unit could reorder it.
std::u16string RowTip(std::u16string_view line);

}  // namespace glyphery
