// The dotted circle is drawn, not taken from a font, so that it shows whatever fonts are
// installed; the mark comes from the first font that has it, centred over the circle by its ink.
#include "platform/win32/combining_mark_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace glyphery::win32 {
namespace {

// Families tried first, in this order, where they are installed: wide coverage of marks, and
// shapes that go with the list's sans-serif font.
constexpr const wchar_t* kPreferredFamilies[] = {
    L"Segoe UI",
    L"Arial",
    L"Microsoft Sans Serif",
    L"Segoe UI Symbol",
    L"Lucida Sans Unicode",
    L"Noto Sans",
    L"DejaVu Sans",
    L"FreeSans",
    L"Arial Unicode MS",
};

// Below this font height in pixels a fallback font is drawn without smoothing.
constexpr LONG kSmoothFromPixels = 20;

struct FamilyList {
    std::vector<std::wstring> names;
};

int CALLBACK CollectFamily(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data) {
    const auto* details = reinterpret_cast<const NEWTEXTMETRICEXW*>(metrics);
    const bool scalable = (type & TRUETYPE_FONTTYPE) != 0 ||
                          (details->ntmTm.ntmFlags & (NTM_PS_OPENTYPE | NTM_TT_OPENTYPE)) != 0;
    // Vertical faces ("@name") and symbol fonts, whose glyphs are not the characters they map.
    if (!scalable || font->lfFaceName[0] == L'@' || font->lfCharSet == SYMBOL_CHARSET) {
        return 1;
    }
    auto& list = reinterpret_cast<FamilyList*>(data)->names;
    const std::wstring name(font->lfFaceName);
    if (std::find(list.begin(), list.end(), name) == list.end()) {
        list.push_back(name);
    }
    return 1;
}

// The glyph of `unit` in the font selected into `dc`, if it has one.
std::optional<WORD> GlyphOf(HDC dc, char16_t unit) {
    const auto wide = static_cast<wchar_t>(unit);
    WORD index = 0xFFFF;
    if (::GetGlyphIndicesW(dc, &wide, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) != 1 || index == 0xFFFF) {
        return std::nullopt;
    }
    return index;
}

// The metrics of glyph `glyph` of the font selected into `dc`, unscaled.
std::optional<GLYPHMETRICS> GlyphMetrics(HDC dc, WORD glyph) {
    GLYPHMETRICS metrics{};
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    if (::GetGlyphOutlineW(dc, glyph, GGO_METRICS | GGO_GLYPH_INDEX, &metrics, 0, nullptr, &identity) ==
        GDI_ERROR) {
        return std::nullopt;
    }
    return metrics;
}

// The x-height of the font selected into `dc` (whose metrics are `metrics`): the top of its x.
int XHeight(HDC dc, const TEXTMETRICW& metrics) {
    if (const std::optional<WORD> x = GlyphOf(dc, u'x')) {
        if (const std::optional<GLYPHMETRICS> letter = GlyphMetrics(dc, *x);
            letter && letter->gmptGlyphOrigin.y > 0) {
            return letter->gmptGlyphOrigin.y;
        }
    }
    return static_cast<int>(std::lround(metrics.tmAscent * 0.55));
}

// The dots of a circle `diameter` pixels wide whose box starts at (`left`, `top`).
void DrawDottedCircle(HDC dc, double left, double top, int diameter, COLORREF color) {
    const int dot = std::max(1, static_cast<int>(std::lround(diameter / 7.0)));
    const double radius = (diameter - dot) / 2.0;
    const double pi = std::acos(-1.0);
    constexpr int kCount = 8;  // apart at every size: neighbours never touch, however rounded
    const double centreX = left + diameter / 2.0;
    const double centreY = top + diameter / 2.0;
    UniqueBrush brush(::CreateSolidBrush(color));
    for (int i = 0; i < kCount; ++i) {
        const double angle = 2 * pi * i / kCount;
        const int x = static_cast<int>(std::lround(centreX + radius * std::cos(angle) - dot / 2.0));
        const int y = static_cast<int>(std::lround(centreY - radius * std::sin(angle) - dot / 2.0));
        const RECT square{x, y, x + dot, y + dot};
        if (dot < 3) {
            ::FillRect(dc, &square, brush.Get());
        } else {
            SelectedObject fill(dc, brush.Get());
            SelectedObject noEdge(dc, ::GetStockObject(NULL_PEN));
            ::Ellipse(dc, square.left, square.top, square.right + 1, square.bottom + 1);
        }
    }
}

}  // namespace

bool FontHasGlyph(HDC dc, char16_t unit) { return GlyphOf(dc, unit).has_value(); }

CombiningMarkPainter::CombiningMarkPainter(HFONT font) : font_(font) {}

const std::vector<std::wstring>& CombiningMarkPainter::Families(HDC dc) const {
    if (!families_) {
        FamilyList installed;
        LOGFONTW all{};
        all.lfCharSet = DEFAULT_CHARSET;
        ::EnumFontFamiliesExW(dc, &all, reinterpret_cast<FONTENUMPROCW>(&CollectFamily),
                              reinterpret_cast<LPARAM>(&installed), 0);
        std::vector<std::wstring> ordered;
        for (const wchar_t* preferred : kPreferredFamilies) {
            const auto found = std::find(installed.names.begin(), installed.names.end(), preferred);
            if (found != installed.names.end()) {
                ordered.push_back(*found);
                installed.names.erase(found);
            }
        }
        std::move(installed.names.begin(), installed.names.end(), std::back_inserter(ordered));
        families_ = std::move(ordered);
        fallbacks_.resize(families_->size());
    }
    return *families_;
}

UniqueFont CombiningMarkPainter::MakeFallbackFont(std::size_t family) const {
    LOGFONTW description{};
    ::GetObjectW(font_, sizeof description, &description);
    const std::wstring& name = (*families_)[family];
    const std::size_t length = std::min<std::size_t>(name.size(), LF_FACESIZE - 1);
    std::copy_n(name.c_str(), length, description.lfFaceName);
    description.lfFaceName[length] = L'\0';
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfWidth = 0;
    // A mark is a few pixels at the list's size, which smoothing greys out of sight.
    if (std::abs(description.lfHeight) < kSmoothFromPixels) {
        description.lfQuality = NONANTIALIASED_QUALITY;
    }
    return UniqueFont(::CreateFontIndirectW(&description));
}

HFONT CombiningMarkPainter::FontFor(HDC dc, char16_t mark) const {
    if (const auto known = chosen_.find(mark); known != chosen_.end()) {
        return known->second;
    }
    HFONT found = nullptr;
    {
        SelectedObject list(dc, font_);
        if (FontHasGlyph(dc, mark)) {
            found = font_;
        }
    }
    // A font already chosen for another mark is tried as it is; any other is made for the
    // look and kept only when it has the mark.
    for (std::size_t family = 0; found == nullptr && family < Families(dc).size(); ++family) {
        UniqueFont made;
        HFONT candidate = fallbacks_[family].Get();
        if (candidate == nullptr) {
            made = MakeFallbackFont(family);
            candidate = made.Get();
        }
        if (candidate == nullptr) {
            continue;
        }
        bool has = false;
        {
            SelectedObject selected(dc, candidate);
            has = FontHasGlyph(dc, mark);
        }
        if (has) {
            found = candidate;
            if (made) {
                fallbacks_[family] = std::move(made);
            }
        }
    }
    chosen_.emplace(mark, found);
    return found;
}

void CombiningMarkPainter::Paint(HDC dc, const RECT& box, char16_t mark, COLORREF color) const {
    HFONT markFont = FontFor(dc, mark);
    // The baseline of the list font's text centred in the box, as the rest of the row has it.
    // The circle, the same in every row, is a little taller than the list font's x-height, as a
    // font's own dotted circle is.
    TEXTMETRICW list{};
    int listXHeight = 0;
    {
        SelectedObject selected(dc, font_);
        ::GetTextMetricsW(dc, &list);
        listXHeight = XHeight(dc, list);
    }
    const int baseline =
        static_cast<int>(box.top + (box.bottom - box.top - list.tmHeight) / 2 + list.tmAscent);
    const int diameter = std::max(static_cast<int>(std::lround(listXHeight * 1.25)), 7);
    const int bearing = std::max(1, diameter / 8);
    const int left = static_cast<int>(box.left) + bearing;
    DrawDottedCircle(dc, left, baseline - diameter, diameter, color);

    if (markFont == nullptr) {
        return;
    }
    SelectedObject selected(dc, markFont);
    TEXTMETRICW markMetrics{};
    ::GetTextMetricsW(dc, &markMetrics);
    // Marks above a small letter are made to sit over the x-height of their font.
    const int xHeight = markFont == font_ ? listXHeight : XHeight(dc, markMetrics);
    const std::optional<WORD> glyph = GlyphOf(dc, mark);
    if (!glyph) {
        return;
    }

    // A mark that takes no room of its own is centred on the circle, and one above the x-height
    // moved to sit over the circle as it would over an x; one that takes room follows the
    // circle. It is drawn as its glyph, so that no layout of the system's adds a circle of its own.
    int penX = left + diameter + bearing;
    int penY = baseline;
    if (const std::optional<GLYPHMETRICS> ink = GlyphMetrics(dc, *glyph);
        ink && (ink->gmCellIncX <= 0 || ink->gmptGlyphOrigin.x < 0)) {
        const double inkCentre = ink->gmptGlyphOrigin.x + ink->gmBlackBoxX / 2.0;
        penX = static_cast<int>(std::lround(left + diameter / 2.0 - inkCentre));
        const int inkBottom = ink->gmptGlyphOrigin.y - static_cast<int>(ink->gmBlackBoxY);
        if (inkBottom > xHeight / 2) {
            penY -= diameter - xHeight;
        }
    }
    const UINT align = ::SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    const int mode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF previous = ::SetTextColor(dc, color);
    const auto index = static_cast<wchar_t>(*glyph);
    ::ExtTextOutW(dc, penX, penY, ETO_GLYPH_INDEX, nullptr, &index, 1, nullptr);
    ::SetTextColor(dc, previous);
    ::SetBkMode(dc, mode);
    ::SetTextAlign(dc, align);
}

}  // namespace glyphery::win32
