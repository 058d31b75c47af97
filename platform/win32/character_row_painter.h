// Draws one row of the character list with GDI as listing/row_look.h describes it: the unit's
// visible stand-in in a fixed first column, then " ASCII:[code]", all clipped to the row, and a
// finding's mark as findings/finding_mark.h places it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "findings/finding_mark.h"
#include "listing/row_look.h"
#include "platform/win32/combining_mark_painter.h"
#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {

class CharacterRowPainter {
public:
    // `font` is the list's font; the painter makes the short names' smaller one from it.
    explicit CharacterRowPainter(HFONT font);

    // Draws the row whose exact line is `line` into `row` of `dc`, with `mark` when its unit is
    // a finding: the bar at the row's left edge, the letter at its right end.
    void Paint(HDC dc, const RECT& row, const std::u16string& line, bool selected, bool focused,
               bool listHasFocus, const std::optional<findings::FindingMark>& mark = std::nullopt) const;

    // The mark's bar and letter, in pixels, for the list's font.
    int MarkBarWidth(HDC dc) const;

    // The width of the first column and a row's height, in pixels, for the list's font.
    int FirstColumnWidth(HDC dc) const;
    int RowHeight(HDC dc) const;

private:
    RowPixels Pixels(HDC dc) const;
    void PaintMark(HDC dc, const RECT& row, const findings::FindingMark& mark) const;

    HFONT font_;
    UniqueFont tagFont_;
    UniqueFont letterFont_;
    CombiningMarkPainter marks_;
    mutable int firstColumn_ = -1;
    mutable int fontHeight_ = -1;
    mutable int tagFontHeight_ = -1;
};

}  // namespace glyphery::win32
