// Row drawing: a framed short name, a mark on a dotted circle or the unit itself in the first
// column, then the code, never outside the row; what is drawn where comes from the row's look,
// and a finding's mark from its own layout.
#include "platform/win32/character_row_painter.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace glyphery::win32 {
namespace {

// The height's sign is kept, since GDI reads a negative height as character height and a positive
// one as cell height: -12 at a scale of 0.7 gives -8.4, so -8.
UniqueFont ScaledFont(HFONT font, double scale) {
    LOGFONTW description{};
    ::GetObjectW(font, sizeof description, &description);
    // A zero height means the font mapper's default size and cannot be scaled, so -12 takes its
    // place.
    const LONG height = description.lfHeight != 0 ? description.lfHeight : -12;
    description.lfHeight = static_cast<LONG>(std::lround(height * scale));
    // Rounding to zero would ask for the default size, larger than wanted; one pixel of the same
    // sign is used instead.
    if (description.lfHeight == 0) {
        description.lfHeight = height < 0 ? -1 : 1;
    }
    // Zero lets GDI pick the width that suits the new height; the old width would stretch the
    // glyphs.
    description.lfWidth = 0;
    return UniqueFont(::CreateFontIndirectW(&description));
}

// Measures in whatever font is selected into `dc`, so callers select theirs first.
int TextWidth(HDC dc, std::u16string_view text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()),
                            &size);
    return size.cx;
}

int FontHeight(HDC dc, HFONT font) {
    SelectedObject selected(dc, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight;
}

// `box` is a copy because DrawTextW takes a non-const rectangle. Text may run past it, as
// DT_NOCLIP leaves the limit to the clip region that Paint sets; DT_NOPREFIX keeps an ampersand
// visible.
void DrawLeft(HDC dc, std::u16string_view text, RECT box) {
    ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()), &box,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_NOCLIP);
}

}  // namespace

CharacterRowPainter::CharacterRowPainter(HFONT font)
    : font_(font),
      tagFont_(ScaledFont(font, kRowLayout.tagScale)),
      letterFont_(ScaledFont(font, findings::kMarkLayout.letterScale)),
      marks_(font) {}

RowPixels CharacterRowPainter::Pixels(HDC dc) const {
    // -1 means not measured yet. Both heights are filled together, so `tagFontHeight_` is valid
    // after any call to this method.
    if (fontHeight_ < 0) {
        fontHeight_ = FontHeight(dc, font_);
        tagFontHeight_ = FontHeight(dc, tagFont_.Get());
    }
    return RowPixelsFor(fontHeight_);
}

int CharacterRowPainter::FirstColumnWidth(HDC dc) const {
    if (firstColumn_ < 0) {
        SelectedObject plain(dc, font_);
        const int letters = TextWidth(dc, kPlainSample);
        SelectedObject small(dc, tagFont_.Get());
        int widestTag = 0;
        for (const std::u16string& name : TagSamples()) widestTag = std::max(widestTag, TextWidth(dc, name));
        // The qualification is needed: inside the class the plain name finds this member, not the
        // namespace's function.
        firstColumn_ = glyphery::FirstColumnWidth(letters, widestTag, Pixels(dc));
    }
    return firstColumn_;
}

int CharacterRowPainter::RowHeight(HDC dc) const { return Pixels(dc).rowHeight; }

int CharacterRowPainter::MarkBarWidth(HDC dc) const {
    // At least one pixel, so that a small font still gets a bar: 0.02 of 16 pixels would round to
    // 0.
    return std::max(1, static_cast<int>(std::lround(findings::kMarkLayout.barWidth * Pixels(dc).fontHeight)));
}

// The bar fills the row's height at its left edge, inside the margin; the letter stands at the
// row's right end, in the mark's colour.
void CharacterRowPainter::PaintMark(HDC dc, const RECT& row, const findings::FindingMark& mark) const {
    const COLORREF colour = RGB(mark.colour.red, mark.colour.green, mark.colour.blue);
    const RECT bar{row.left, row.top, row.left + MarkBarWidth(dc), row.bottom};
    const UniqueBrush brush(::CreateSolidBrush(colour));
    if (brush) ::FillRect(dc, &bar, brush.Get());
    // The letter's background is left alone only because Paint has already made the background
    // mode transparent.
    SelectedObject small(dc, letterFont_.Get());
    ::SetTextColor(dc, colour);
    RECT letter{row.left, row.top, row.right - Pixels(dc).margin, row.bottom};
    const wchar_t shown = static_cast<wchar_t>(mark.letter);
    ::DrawTextW(dc, &shown, 1, &letter, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX | DT_NOCLIP);
}

void CharacterRowPainter::Paint(HDC dc, const RECT& row, const std::u16string& line, bool selected,
                                bool focused, bool listHasFocus,
                                const std::optional<findings::FindingMark>& mark) const {
    // Declared first so that it is destroyed last, after the selections below have ended. The
    // clip, colours and background mode set here are not undone one by one.
    const SavedDcState saved(dc);
    ::IntersectClipRect(dc, row.left, row.top, row.right, row.bottom);

    // A selected row in a list without the focus gets the button face colour and keeps the
    // ordinary text colour.
    const int background = selected ? (listHasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : COLOR_WINDOW;
    const int foreground = selected && listHasFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    ::FillRect(dc, &row, ::GetSysColorBrush(background));
    const COLORREF color = ::GetSysColor(foreground);
    ::SetTextColor(dc, color);
    ::SetBkMode(dc, TRANSPARENT);

    const RowPixels pixels = Pixels(dc);
    const int column = FirstColumnWidth(dc);
    const RECT first{row.left + pixels.margin, row.top, row.left + pixels.margin + column, row.bottom};
    const RowLook look = LookOfLine(line);
    const StandIn* standIn = &look.standIn;
    StandIn named{StandIn::Kind::Plain, {}};  // a mark no installed font has, named by its hex number
    // The empty check must come before back(), which is undefined on an empty string. Only the
    // last unit is taken as the mark.
    if (standIn->kind == StandIn::Kind::Mark && !standIn->text.empty() &&
        !marks_.CanDraw(dc, standIn->text.back())) {
        named = StandIn{StandIn::Kind::Hex, ShortName(standIn->text.back())};
        standIn = &named;
    }
    // `shown` may refer into `named` or `look`, so both must live until the drawing is done.
    const std::u16string& shown = standIn->text;

    if (standIn->Framed()) {
        SelectedObject small(dc, tagFont_.Get());
        // The short name's font has to be selected before this measurement. A name 20 pixels wide
        // with a padding of 3 gives a frame of 26.
        const int width = TextWidth(dc, shown) + 2 * pixels.tagPadding;
        const int height = pixels.FrameHeight(tagFontHeight_);
        // Centres the frame: in a row from 100 to 120, a frame 14 high starts at 103.
        const int top = row.top + (row.bottom - row.top - height) / 2;
        RECT frame{first.left, top, first.left + width, top + height};
        LOGBRUSH brush{BS_SOLID, color, 0};
        // PS_ALTERNATE sets every other pixel and works only with a cosmetic pen, whose width must
        // be 1. The pen is declared before its selection, so it is deselected before being
        // deleted.
        UniquePen pen(::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr));
        SelectedObject dashed(dc, pen.Get());
        // Without the hollow brush RoundRect would fill the frame over the row's background.
        SelectedObject hollow(dc, ::GetStockObject(NULL_BRUSH));
        ::RoundRect(dc, frame.left, frame.top, frame.right, frame.bottom, 4, 4);
        ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(shown.data()), static_cast<int>(shown.size()),
                    &frame, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    } else if (standIn->kind == StandIn::Kind::Mark && !shown.empty()) {
        marks_.Paint(dc, first, shown.back(), color);
    } else {
        SelectedObject plain(dc, font_);
        DrawLeft(dc, shown, first);
    }

    // The rest of the line after the unit and its tab: " ASCII:[code]", left to right.
    {
        SelectedObject plain(dc, font_);
        const RECT code{first.right + pixels.gap, row.top, row.right - pixels.margin, row.bottom};
        DrawLeft(dc, look.rest, code);
    }
    // Comes after the text because PaintMark changes the text colour and does not put it back.
    if (mark) {
        PaintMark(dc, row, *mark);
    }
    if (focused && listHasFocus) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::DrawFocusRect(dc, &row);
    }
}

}  // namespace glyphery::win32
