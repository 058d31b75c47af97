// Row drawing: a Control Picture (drawn larger), a framed short name, a mark on a dotted
// circle or the unit itself, each in the first column, then the code, never outside the row.
#include "platform/win32/character_row_painter.h"

#include <algorithm>
#include <string_view>

#include "listing/visible_stand_in.h"

namespace glyphery::win32 {
namespace {

constexpr int kMargin = 3;  // padding inside the row, in pixels
constexpr int kGap = 4;     // between the first column and the code

UniqueFont ScaledFont(HFONT font, int numerator, int denominator) {
    LOGFONTW description{};
    ::GetObjectW(font, sizeof description, &description);
    const LONG height = description.lfHeight != 0 ? description.lfHeight : -12;
    description.lfHeight = height * numerator / denominator;
    if (description.lfHeight == 0) {
        description.lfHeight = height < 0 ? -1 : 1;
    }
    description.lfWidth = 0;
    return UniqueFont(::CreateFontIndirectW(&description));
}

bool IsCombiningMark(char16_t unit) {
    const wchar_t wide = static_cast<wchar_t>(unit);
    WORD type = 0;
    return ::GetStringTypeW(CT_CTYPE3, &wide, 1, &type) && (type & C3_NONSPACING) != 0 &&
           !(unit >= 0xD800 && unit <= 0xDFFF);
}

int TextWidth(HDC dc, std::wstring_view text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
}

void DrawLeft(HDC dc, std::wstring_view text, RECT box, UINT extra = 0) {
    ::DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_NOCLIP | extra);
}

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

CharacterRowPainter::CharacterRowPainter(HFONT font)
    : font_(font), tagFont_(ScaledFont(font, 8, 10)), pictureFont_(ScaledFont(font, 3, 2)) {}

int CharacterRowPainter::FirstColumnWidth(HDC dc) const {
    if (firstColumn_ < 0) {
        SelectedObject plain(dc, font_);
        const int letters = TextWidth(dc, L"MM");
        SelectedObject small(dc, tagFont_.get());
        firstColumn_ = std::max(letters, TextWidth(dc, L"ZWNBSP") + 4);
    }
    return firstColumn_;
}

int CharacterRowPainter::RowHeight(HDC dc) const {
    SelectedObject plain(dc, font_);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight + metrics.tmExternalLeading + 2;
}

bool CharacterRowPainter::FontShowsControlPictures(HDC dc) const {
    if (picturesShown_ < 0) {
        SelectedObject large(dc, pictureFont_.get());
        WORD glyphs[2] = {};
        const wchar_t pictures[2] = {0x240D, 0x240A};
        const DWORD found = ::GetGlyphIndicesW(dc, pictures, 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
        picturesShown_ = found == 2 && glyphs[0] != 0xFFFF && glyphs[1] != 0xFFFF ? 1 : 0;
    }
    return picturesShown_ == 1;
}

void CharacterRowPainter::Paint(HDC dc, const RECT& row, char16_t unit, const std::u16string& line,
                                bool selected, bool focused, bool listHasFocus) const {
    const SavedDcState saved(dc);
    ::IntersectClipRect(dc, row.left, row.top, row.right, row.bottom);

    const int background = selected ? (listHasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
    const int foreground = selected && listHasFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    ::FillRect(dc, &row, ::GetSysColorBrush(background));
    const COLORREF color = ::GetSysColor(foreground);
    ::SetTextColor(dc, color);
    ::SetBkMode(dc, TRANSPARENT);

    const int column = FirstColumnWidth(dc);
    const RECT first{row.left + kMargin, row.top, row.left + kMargin + column, row.bottom};
    const StandIn standIn = VisibleStandIn(unit, IsCombiningMark(unit));
    const bool asTag = standIn.kind == StandIn::Kind::Tag ||
                       (standIn.kind == StandIn::Kind::Picture && !FontShowsControlPictures(dc));
    const std::wstring shown =
        Wide(standIn.kind == StandIn::Kind::Picture && asTag ? standIn.name : standIn.text);

    if (asTag) {
        SelectedObject small(dc, tagFont_.get());
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        const int width = TextWidth(dc, shown) + 4;
        const int height = std::min<int>(row.bottom - row.top - 2, metrics.tmHeight + 1);
        const int top = row.top + (row.bottom - row.top - height) / 2;
        RECT frame{first.left, top, first.left + width, top + height};
        LOGBRUSH brush{BS_SOLID, color, 0};
        UniquePen pen(::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr));
        SelectedObject dashed(dc, pen.get());
        SelectedObject hollow(dc, ::GetStockObject(NULL_BRUSH));
        ::RoundRect(dc, frame.left, frame.top, frame.right, frame.bottom, 4, 4);
        ::DrawTextW(dc, shown.data(), static_cast<int>(shown.size()), &frame,
                    DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    } else if (standIn.kind == StandIn::Kind::Picture) {
        SelectedObject large(dc, pictureFont_.get());  // Control Pictures are tiny by design
        DrawLeft(dc, shown, first);
    } else {
        SelectedObject plain(dc, font_);
        DrawLeft(dc, shown, first);
    }

    // The rest of the line after the unit and its tab: " ASCII:[code]", left to right.
    {
        SelectedObject plain(dc, font_);
        const std::wstring rest = line.size() > 2 ? Wide(line.substr(2)) : std::wstring();
        const RECT code{first.right + kGap, row.top, row.right - kMargin, row.bottom};
        DrawLeft(dc, rest, code);
    }
    if (focused && listHasFocus) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawFocusRect(dc, &row);
    }
}

}  // namespace glyphery::win32
