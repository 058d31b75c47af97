// Draws one row of the character list with GDI: the unit's visible stand-in in a fixed first
// column, then " ASCII:[code]", all clipped to the row.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {

class CharacterRowPainter {
public:
    // `font` is the list's font; the painter makes its own smaller and larger ones from it.
    explicit CharacterRowPainter(HFONT font);

    // Draws the row for `unit`, whose exact line is `line`, into `row` of `dc`.
    void Paint(HDC dc, const RECT& row, char16_t unit, const std::u16string& line, bool selected,
               bool focused, bool listHasFocus) const;

    // The width of the first column, in pixels, and a row's height.
    int FirstColumnWidth(HDC dc) const;
    int RowHeight(HDC dc) const;

private:
    bool FontShowsControlPictures(HDC dc) const;

    HFONT font_;
    UniqueFont tagFont_;
    UniqueFont pictureFont_;
    mutable int firstColumn_ = -1;
    mutable int picturesShown_ = -1;  // -1 not asked yet, then 0 or 1
};

}  // namespace glyphery::win32
