// The Win32 rows as the row look describes them: a precomposed letter is drawn as itself and
// only a combining mark on a dotted circle, and the list's rows are as tall as the look asks.
#include "platform/win32/character_row_painter.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "listing/character_line.h"
#include "listing/row_look.h"
#include "platform/active_code_page.h"
#include "platform/win32/character_list_view.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/form1_window.h"
#include "registry/in_memory_registry.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// A white 32-bit bitmap to draw into, with its pixels readable.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), dc_(::CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_.Reset(::CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        old_ = ::SelectObject(dc_.Get(), bitmap_.Get());
        RECT all{0, 0, width, height};
        ::FillRect(dc_.Get(), &all, ::GetSysColorBrush(COLOR_WINDOW));
    }
    ~Canvas() { ::SelectObject(dc_.Get(), old_); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_.Get(); }
    bool Ok() const { return bits_ != nullptr; }
    DWORD Background() const {
        ::GdiFlush();
        return static_cast<const DWORD*>(bits_)[0];
    }
    // Which pixels within columns [0, right) are ink: cropped to the ink as Ink crops it, or
    // in the canvas's own coordinates.
    std::vector<std::vector<bool>> Mask(int right, bool cropped = true) const {
        std::vector<std::vector<bool>> mask;
        const DWORD background = Background();
        if (cropped) {
            for (const auto& line : Ink(right)) {
                std::vector<bool> row;
                for (const DWORD pixel : line) row.push_back(pixel != background);
                mask.push_back(row);
            }
            return mask;
        }
        const auto* pixels = static_cast<const DWORD*>(bits_);
        for (int y = 0; y < height_; ++y) {
            std::vector<bool> row;
            for (int x = 0; x < right; ++x) row.push_back(pixels[y * width_ + x] != background);
            mask.push_back(row);
        }
        return mask;
    }

    // The pixels that differ from the background within columns [0, right), cropped to their
    // bounding box: the ink, wherever it was drawn.
    std::vector<std::vector<DWORD>> Ink(int right) const {
        ::GdiFlush();
        const auto* pixels = static_cast<const DWORD*>(bits_);
        const DWORD background = pixels[0];
        int left = right, top = height_, rightmost = -1, bottom = -1;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < right; ++x) {
                if (pixels[y * width_ + x] != background) {
                    left = std::min(left, x);
                    rightmost = std::max(rightmost, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        std::vector<std::vector<DWORD>> ink;
        for (int y = top; y <= bottom; ++y) {
            ink.emplace_back(pixels + y * width_ + left, pixels + y * width_ + rightmost + 1);
        }
        return ink;
    }

private:
    int width_;
    int height_;
    UniqueMemoryDc dc_;
    UniqueBitmap bitmap_;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
};

using InkMask = std::vector<std::vector<bool>>;

// Whether `part` appears anywhere in `whole`, ink for ink and blank for blank.
bool Contains(const InkMask& whole, const InkMask& part) {
    if (part.empty() || whole.size() < part.size() || whole[0].size() < part[0].size()) {
        return false;
    }
    for (std::size_t top = 0; top + part.size() <= whole.size(); ++top) {
        for (std::size_t left = 0; left + part[0].size() <= whole[0].size(); ++left) {
            bool same = true;
            for (std::size_t y = 0; same && y < part.size(); ++y) {
                for (std::size_t x = 0; same && x < part[0].size(); ++x) {
                    same = whole[top + y][left + x] == part[y][x];
                }
            }
            if (same) return true;
        }
    }
    return false;
}

// The separate blobs of ink (pixels touching side by side or corner to corner), as boxes.
std::vector<RECT> Blobs(const InkMask& mask) {
    std::vector<RECT> blobs;
    const int height = static_cast<int>(mask.size());
    const int width = height > 0 ? static_cast<int>(mask[0].size()) : 0;
    std::vector<std::vector<bool>> seen(height, std::vector<bool>(width, false));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!mask[y][x] || seen[y][x]) continue;
            RECT box{x, y, x + 1, y + 1};
            std::vector<POINT> todo{{x, y}};
            seen[y][x] = true;
            while (!todo.empty()) {
                const POINT at = todo.back();
                todo.pop_back();
                box = {std::min<LONG>(box.left, at.x), std::min<LONG>(box.top, at.y),
                       std::max<LONG>(box.right, at.x + 1), std::max<LONG>(box.bottom, at.y + 1)};
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = at.x + dx, ny = at.y + dy;
                        if (nx >= 0 && ny >= 0 && nx < width && ny < height && mask[ny][nx] &&
                            !seen[ny][nx]) {
                            seen[ny][nx] = true;
                            todo.push_back({nx, ny});
                        }
                    }
                }
            }
            blobs.push_back(box);
        }
    }
    return blobs;
}

class RowPainterTest : public testing::Test {
protected:
    void SetUp() override {
        window_ =
            Form1Window::Create(::GetModuleHandleW(nullptr), platform::ActiveCodePage(), registry_, [] {});
        ASSERT_TRUE(window_);
        window_->Show(SW_SHOWNORMAL);
        Pump(30);
        font_ = reinterpret_cast<HFONT>(::SendMessageW(List(), WM_GETFONT, 0, 0));
        ASSERT_NE(font_, nullptr);
        const WindowDc screen(nullptr);
        SelectedObject selected(screen.Get(), font_);
        TEXTMETRICW metrics{};
        ASSERT_TRUE(::GetTextMetricsW(screen.Get(), &metrics));
        fontHeight_ = metrics.tmHeight;
    }

    HWND List() const { return window_->List1().Hwnd(); }

    InMemoryRegistry registry_;
    std::unique_ptr<Form1Window> window_;
    HFONT font_ = nullptr;
    int fontHeight_ = 0;
};

// GetStringTypeW calls é NONSPACING; the row look goes by the general category, so é is drawn
// as the letter it is, not on a dotted circle (U+0301 alone is, below).
TEST_F(RowPainterTest, APrecomposedLetterIsDrawnAsItselfAndOnlyAMarkOnACircle) {
    const CharacterRowPainter painter(font_);
    const struct {
        char16_t unit;
        const wchar_t* drawn;  // what its first column must show, in the list font
    } cases[] = {
        {0x00E9, L"\u00E9"},
        {0x00C5, L"\u00C5"},
        {u'e', L"e"},
    };
    for (const auto& c : cases) {
        Canvas row(400, 3 * fontHeight_);
        Canvas plain(400, 3 * fontHeight_);
        ASSERT_TRUE(row.Ok() && plain.Ok());
        const RECT bounds{0, 0, 400, 3 * fontHeight_};
        const int column = painter.FirstColumnWidth(row.Dc()) + RowPixelsFor(fontHeight_).margin;
        painter.Paint(row.Dc(), bounds, FormatCharacterLine(c.unit, platform::ActiveCodePage()), false, false,
                      false);
        {
            SelectedObject selected(plain.Dc(), font_);
            ::SetBkMode(plain.Dc(), TRANSPARENT);
            ::SetTextColor(plain.Dc(), ::GetSysColor(COLOR_WINDOWTEXT));
            RECT box = bounds;
            ::DrawTextW(plain.Dc(), c.drawn, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        }
        const auto drawn = row.Ink(column);
        ASSERT_FALSE(drawn.empty()) << std::hex << unsigned{c.unit};
        EXPECT_EQ(drawn, plain.Ink(400)) << "U+" << std::hex << unsigned{c.unit};
    }
}

// A list view's rows take the height of its font unless told otherwise; they must be as tall as
// the row look asks for the list's font, so a frame or a mark is never clipped.
TEST_F(RowPainterTest, RowsAreAsTallAsTheRowLookAsks) {
    const std::wstring text = L"A\r\n\u0301\u00A0";
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Pump(30);
    ASSERT_EQ(ListRowCount(List()), 5);
    const int wanted = RowPixelsFor(fontHeight_).rowHeight;
    ASSERT_GE(wanted, fontHeight_ + 2);
    for (int row = 0; row < 5; ++row) {
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(::SendMessageW(List(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds)));
        EXPECT_GE(bounds.bottom - bounds.top, wanted) << "row " << row << ", font " << fontHeight_ << " px";
        EXPECT_LE(bounds.bottom - bounds.top, wanted + 2) << "row " << row;
        if (row > 0) {
            RECT above{LVIR_BOUNDS, 0, 0, 0};
            ::SendMessageW(List(), LVM_GETITEMRECT, row - 1, reinterpret_cast<LPARAM>(&above));
            EXPECT_EQ(bounds.top, above.bottom) << "row " << row;
        }
    }
}

// A NUL ends the text a list view hands out and a CF_UNICODETEXT copy: a NUL row (Text1 cannot
// hold one, but the list can be given one) reads and copies as its short name; a lone surrogate,
// which UTF-16 carries, stays exact.
TEST_F(RowPainterTest, ANulRowReadsAndCopiesAsItsNameAndOtherRowsExactly) {
    CharacterListView own(window_->Hwnd(), 999, RECT{0, 0, 200, 200}, platform::ActiveCodePage(), font_);
    ASSERT_NE(own.Hwnd(), nullptr);
    own.ShowCharacters(std::u16string_view(u"\0\xD83Dx", 3), 0);
    ASSERT_EQ(ListRowCount(own.Hwnd()), 3);
    const struct {
        int row;
        std::u16string line;
    } cases[] = {
        {0, u"NUL\t ASCII:[0]"},
        {1, u"\xD83D\t ASCII:[63]"},
        {2, u"x\t ASCII:[120]"},
    };
    for (const auto& c : cases) {
        // The row's text as a program reads it from the list.
        EXPECT_EQ(ListRowText(own.Hwnd(), c.row), c.line) << "row " << c.row;
        ListView_SetItemState(own.Hwnd(), c.row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ASSERT_TRUE(own.CopySelectedLine()) << "row " << c.row;
        EXPECT_EQ(ClipboardText(own.Hwnd()).value_or(u"<none>"), c.line) << "row " << c.row;
    }
}

// The empty box a font draws for a character it has no glyph for: the list font's, for the first
// of U+25CC, U+0301 and U+E000 that GetGlyphIndicesW reports missing. Empty when it has them all.
InkMask MissingGlyphBox(HFONT font, int fontHeight) {
    const WindowDc screen(nullptr);
    SelectedObject selected(screen.Get(), font);
    const wchar_t candidates[] = {0x25CC, 0x0301, 0xE000};
    WORD glyphs[3] = {};
    ::GetGlyphIndicesW(screen.Get(), candidates, 3, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
    const auto missing = std::find(std::begin(glyphs), std::end(glyphs), WORD{0xFFFF});
    if (missing == std::end(glyphs)) {
        return {};
    }
    Canvas sample(100, 3 * fontHeight);
    SelectedObject inSample(sample.Dc(), font);
    ::SetTextColor(sample.Dc(), ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkMode(sample.Dc(), TRANSPARENT);
    ::TextOutW(sample.Dc(), 10, fontHeight, &candidates[missing - std::begin(glyphs)], 1);
    return sample.Mask(100);
}

// Under Wine the list font has neither the dotted circle nor the marks. A mark's row draws the
// circle itself, a ring of separate dots standing on the baseline, and takes the mark from a
// font that has it, above or below the ring; no row draws the empty box of a missing glyph.
TEST_F(RowPainterTest, AMarkIsDrawnOnARingOfDotsAndNoRowOfItDrawsAnEmptyBox) {
    const InkMask box = MissingGlyphBox(font_, fontHeight_);
    ASSERT_GE(box.size(), 3u) << "the list font lacks none of the characters, or draws nothing for them";
    const CharacterRowPainter painter(font_);
    const int height = RowPixelsFor(fontHeight_).rowHeight;
    // Each row's first column as drawn, in the row's own coordinates.
    const auto firstColumn = [&](char16_t unit) {
        Canvas row(400, height);
        const int column = painter.FirstColumnWidth(row.Dc()) + RowPixelsFor(fontHeight_).margin;
        painter.Paint(row.Dc(), RECT{0, 0, 400, height},
                      FormatCharacterLine(unit, platform::ActiveCodePage()), false, false, false);
        return row.Mask(column, false);
    };
    const InkMask letter = firstColumn(u'e');     // the base of e + U+0301
    const InkMask acute = firstColumn(0x0301);    // COMBINING ACUTE ACCENT, after its e or alone
    const InkMask cedilla = firstColumn(0x0327);  // COMBINING CEDILLA
    const InkMask thai = firstColumn(0x0E31);     // THAI CHARACTER MAI HAN-AKAT, in fewer fonts
    for (const auto& [name, drawn] :
         {std::pair{"e", &letter}, {"U+0301", &acute}, {"U+0327", &cedilla}, {"U+0E31", &thai}}) {
        EXPECT_FALSE(Contains(*drawn, box)) << name << " draws an empty box";
    }

    // The ring: what the rows of a mark above and of a mark below both draw.
    InkMask ring = acute;
    for (std::size_t y = 0; y < ring.size(); ++y) {
        for (std::size_t x = 0; x < ring[y].size(); ++x) ring[y][x] = acute[y][x] && cedilla[y][x];
    }
    const std::vector<RECT> dots = Blobs(ring);
    ASSERT_GE(dots.size(), 8u) << "not a ring of separate dots";
    RECT around = dots[0];
    for (const RECT& dot : dots) {
        EXPECT_LE(dot.right - dot.left, std::max(2, fontHeight_ / 6)) << "a dot, not a line";
        ::UnionRect(&around, &around, &dot);
    }
    EXPECT_NEAR(around.right - around.left, around.bottom - around.top, 1) << "as wide as it is tall";
    EXPECT_GE(around.bottom - around.top, fontHeight_ / 3);
    const double centreX = (around.left + around.right) / 2.0;
    const double centreY = (around.top + around.bottom) / 2.0;
    double nearest = 1e9, farthest = 0;
    for (const RECT& dot : dots) {
        const double distance =
            std::hypot((dot.left + dot.right) / 2.0 - centreX, (dot.top + dot.bottom) / 2.0 - centreY);
        nearest = std::min(nearest, distance);
        farthest = std::max(farthest, distance);
    }
    EXPECT_LE(farthest - nearest, 1.5) << "every dot on one circle";
    EXPECT_FALSE(ring[static_cast<int>(centreY)][static_cast<int>(centreX)]) << "a ring, not a disc";
    // Standing on the baseline: its bottom where the letter e's is.
    int letterBottom = -1;
    for (int y = 0; y < height; ++y) {
        if (std::find(letter[y].begin(), letter[y].end(), true) != letter[y].end()) letterBottom = y;
    }
    EXPECT_NEAR(around.bottom - 1, letterBottom, 1);

    // The marks: ink besides the ring, over it or under it, and the ring in the Thai row too.
    const struct {
        const char* name;
        const InkMask* drawn;
        bool above;
    } marks[] = {{"U+0301", &acute, true}, {"U+0327", &cedilla, false}, {"U+0E31", &thai, true}};
    for (const auto& mark : marks) {
        SCOPED_TRACE(mark.name);
        RECT ink{1000, 1000, -1, -1};
        bool ringDrawn = true;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < static_cast<int>(ring[y].size()); ++x) {
                ringDrawn = ringDrawn && (!ring[y][x] || (*mark.drawn)[y][x]);
                if ((*mark.drawn)[y][x] && !ring[y][x]) {
                    ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                           std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
                }
            }
        }
        EXPECT_TRUE(ringDrawn);
        ASSERT_GT(ink.right, ink.left) << "no mark drawn";
        const double inkCentre = (ink.left + ink.right) / 2.0;
        EXPECT_TRUE(inkCentre > around.left && inkCentre < around.right) << "on the ring, not beside it";
        if (mark.above) {
            EXPECT_LT(ink.top, around.top) << "above the ring";
        } else {
            EXPECT_GT(ink.bottom, around.bottom) << "below the ring";
        }
    }
}

// Form1's list draws e + U+0301 without an empty box, as the user sees it.
TEST_F(RowPainterTest, TheListDrawsAnEAndItsAcuteWithoutAnEmptyBox) {
    const InkMask box = MissingGlyphBox(font_, fontHeight_);
    ASSERT_GE(box.size(), 3u);
    const std::wstring text = L"e\u0301";
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Pump(30);
    ASSERT_EQ(ListRowCount(List()), 2);
    RECT client{};
    ::GetClientRect(List(), &client);
    Canvas shown(client.right, client.bottom);
    ASSERT_TRUE(::PrintWindow(List(), shown.Dc(), PW_CLIENTONLY));
    RECT second{LVIR_BOUNDS, 0, 0, 0};
    ::SendMessageW(List(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    const InkMask drawn = shown.Mask(client.right / 3, false);
    EXPECT_FALSE(Contains(drawn, box));
    // Both rows have ink in their first column: the letter, and the ring with its mark.
    for (const int top : {0, static_cast<int>(second.top)}) {
        bool ink = false;
        for (int y = top; y < top + (second.bottom - second.top); ++y) {
            ink = ink || std::find(drawn[y].begin(), drawn[y].end(), true) != drawn[y].end();
        }
        EXPECT_TRUE(ink) << "row at " << top;
    }
}

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
    reinterpret_cast<std::vector<std::wstring>*>(faces)->emplace_back(font->lfFaceName);
    return 1;
}

// A mark that no installed font has cannot be drawn: its row names it, by its hex number in a
// frame as a lone surrogate's is, rather than drawing a ring with nothing on it.
TEST_F(RowPainterTest, AMarkNoFontHasIsNamedByItsHexNumber) {
    constexpr wchar_t kMark = 0x1AB0;  // COMBINING DOUBLED CIRCUMFLEX ACCENT
    const WindowDc screen(nullptr);
    std::vector<std::wstring> faces;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(screen.Get(), &all, reinterpret_cast<FONTENUMPROCW>(&CollectFace),
                          reinterpret_cast<LPARAM>(&faces), 0);
    for (const std::wstring& face : faces) {
        LOGFONTW description{};
        description.lfHeight = -fontHeight_;
        description.lfCharSet = DEFAULT_CHARSET;
        face.copy(description.lfFaceName, LF_FACESIZE - 1);
        const UniqueFont font(::CreateFontIndirectW(&description));
        SelectedObject selected(screen.Get(), font.Get());
        WORD glyph = 0;
        ::GetGlyphIndicesW(screen.Get(), &kMark, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
        ASSERT_EQ(glyph, 0xFFFF) << "choose another mark: this session has a font with U+1AB0";
    }

    const CharacterRowPainter painter(font_);
    const int height = RowPixelsFor(fontHeight_).rowHeight;
    Canvas row(400, height);
    const int column = painter.FirstColumnWidth(row.Dc()) + RowPixelsFor(fontHeight_).margin;
    painter.Paint(row.Dc(), RECT{0, 0, 400, height}, FormatCharacterLine(kMark, platform::ActiveCodePage()),
                  false, false, false);
    // The digits as the short names' font draws them: the list font at its tag scale.
    LOGFONTW small{};
    ::GetObjectW(font_, sizeof small, &small);
    small.lfHeight = static_cast<LONG>(std::lround(small.lfHeight * kRowLayout.tagScale));
    const UniqueFont tagFont(::CreateFontIndirectW(&small));
    Canvas digits(100, height);
    {
        SelectedObject selected(digits.Dc(), tagFont.Get());
        ::SetTextColor(digits.Dc(), ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkMode(digits.Dc(), TRANSPARENT);
        ::TextOutW(digits.Dc(), 10, 0, L"1AB0", 4);
    }
    const InkMask drawn = row.Mask(column);
    EXPECT_TRUE(Contains(drawn, digits.Mask(100))) << "its hex number is not drawn";
    const InkMask box = MissingGlyphBox(font_, fontHeight_);
    EXPECT_FALSE(Contains(drawn, box));
}

}  // namespace
}  // namespace glyphery::win32
