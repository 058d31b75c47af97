// The Win32 rows as the row look describes them: a precomposed letter is drawn as itself and
// only a combining mark on a dotted circle, and the list's rows are as tall as the look asks.
#include "platform/win32/character_row_painter.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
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
// as the letter it is, and U+0301 alone on a dotted circle.
TEST_F(RowPainterTest, APrecomposedLetterIsDrawnAsItselfAndOnlyAMarkOnACircle) {
    const CharacterRowPainter painter(font_);
    const struct {
        char16_t unit;
        const wchar_t* drawn;  // what its first column must show, in the list font
    } cases[] = {
        {0x00E9, L"\u00E9"},
        {0x00C5, L"\u00C5"},
        {u'e', L"e"},
        {0x0301, L"\u25CC\u0301"},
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

}  // namespace
}  // namespace glyphery::win32
