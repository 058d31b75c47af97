// A combining mark as the list's first column shows it on Windows: a dotted circle drawn with GDI
// at the list font's size, and the mark on it, in the list font or an installed font that has it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {

class CombiningMarkPainter {
public:
    // `font` is the list's font; the caller keeps it alive as long as the painter.
    explicit CombiningMarkPainter(HFONT font);

    // Whether the list font or some installed font has a glyph for `mark`: a mark that no font
    // has cannot be drawn, and the row names it instead.
    bool CanDraw(HDC dc, char16_t mark) const { return FontFor(dc, mark) != nullptr; }

    // Draws the dotted circle at the left of `box`, sitting on the baseline the list font's text
    // has when it is centred in `box`, and `mark` over it (after it, for a mark that takes room
    // of its own), in `color`.
    void Paint(HDC dc, const RECT& box, char16_t mark, COLORREF color) const;

private:
    // The font to draw `mark` in: the list font when it has the mark, else the first installed
    // font that has it, else null. Found once per mark.
    HFONT FontFor(HDC dc, char16_t mark) const;
    // The installed scalable font families, a few common ones with wide coverage first.
    const std::vector<std::wstring>& Families(HDC dc) const;
    // The list font's size and weight in installed family `family`.
    UniqueFont MakeFallbackFont(std::size_t family) const;

    HFONT font_;
    mutable std::unordered_map<char16_t, HFONT> chosen_;  // null: no font has the mark
    mutable std::optional<std::vector<std::wstring>> families_;
    mutable std::vector<UniqueFont> fallbacks_;  // beside families_: the fonts chosen for some mark
};

// Whether the font selected into `dc` has a glyph of its own for `unit`.
bool FontHasGlyph(HDC dc, char16_t unit);

}  // namespace glyphery::win32
