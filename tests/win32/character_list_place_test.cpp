// List1 under Wine keeps the reader's place across a change of the text that moves no caret (the
// whole text set at once): the top row and the current row stay while they are in range, and a
// list that a change empties starts at the top. A change typed moves the row to the caret.
#include "platform/win32/form1_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "listing/character_line.h"
#include "platform/active_code_page.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// 30,000 units in lines of 60: "line 00000 ..." padded with dots, CR LF.
std::u16string ThirtyThousandUnits() {
    std::u16string text;
    for (int line = 0; text.size() < 30000; ++line) {
        std::u16string row = u"line ";
        const std::u16string number = std::u16string(u"0000") + static_cast<char16_t>(u'0' + line % 10);
        row += number;
        row.resize(58, u'.');
        text += row + u"\r\n";
    }
    text.resize(30000);
    return text;
}

class ListPlaceTest : public Form1Fixture {
protected:
    void SetUp() override {
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        SetText(text_);
        ASSERT_EQ(ListRowCount(List()), 30000);
    }

    // Scrolls the list so that `top` is its first row and makes `current` its current row, as
    // a reader who clicked there would; the focus goes back to Text1.
    void PlaceReader(int top, int current) {
        ListView_SetItemState(List(), current, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        ASSERT_TRUE(ListView_GetItemRect(List(), 0, &row, LVIR_BOUNDS));
        ListView_Scroll(List(), 0, (top - ListView_GetTopIndex(List())) * (row.bottom - row.top));
        Pump(30);
        ASSERT_EQ(ListView_GetTopIndex(List()), top);
        ::SetFocus(window_->Text1());
    }

    // Text1's whole text set to `units`, as a program would set it: no caret of the user's moves.
    void SetText(const std::u16string& units) {
        Form1Fixture::SetText(units);
        Pump(30);
    }

    const std::u16string text_ = ThirtyThousandUnits();
};

TEST_F(ListPlaceTest, AUnitAddedAtTheEndKeepsTheTopRowAndTheCurrentRow) {
    PlaceReader(15945, 15950);
    SetText(text_ + u'x');
    ASSERT_EQ(ListRowCount(List()), 30001);
    EXPECT_EQ(ListRowText(List(), 30000), FormatCharacterLine(u'x', platform::ActiveCodePage()));
    EXPECT_EQ(ListView_GetTopIndex(List()), 15945);
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), 15950);
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), 15950);
    EXPECT_EQ(ListView_GetNextItem(List(), 15950, LVNI_SELECTED), -1);  // only that row

    // Taken away again; the place stays.
    SetText(text_);
    EXPECT_EQ(ListRowCount(List()), 30000);
    EXPECT_EQ(ListView_GetTopIndex(List()), 15945);
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), 15950);
}

TEST_F(ListPlaceTest, AListThatAChangeEmptiesStartsAgainAtTheTopWithNoCurrentRow) {
    PlaceReader(15945, 15950);
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    Pump(30);
    EXPECT_EQ(ListRowCount(List()), 0);
    const std::wstring wide(text_.begin(), text_.end());
    ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    Pump(30);
    ASSERT_EQ(ListRowCount(List()), 30000);
    EXPECT_EQ(ListView_GetTopIndex(List()), 0);
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), -1);
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), -1);
}

TEST_F(ListPlaceTest, ACurrentRowPastTheNewEndIsDroppedAndTheRestStays) {
    PlaceReader(100, 29990);
    SetText(text_.substr(0, 29000));
    ASSERT_EQ(ListRowCount(List()), 29000);
    EXPECT_EQ(ListView_GetTopIndex(List()), 100);
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), -1);
}

// The list's client area as drawn on the screen, pixel by pixel.
std::vector<std::uint32_t> ListPixels(HWND list) {
    RECT client{};
    ::GetClientRect(list, &client);
    const int width = client.right;
    const int height = client.bottom;
    HDC screen = ::GetDC(list);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    ::GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(list, screen);
    return pixels;
}

// Only the rows from the first changed unit on are drawn again after a change: what the list
// then shows must be what a full repaint shows, current row and scroll bar included, also when
// the key typed scrolls the list to the caret's row.
TEST_F(ListPlaceTest, RowsRepaintedAfterAChangeLookAsAFullRepaint) {
    PlaceReader(29980, 29990);
    for (const std::size_t caret : {text_.size(), text_.size() - 5, text_.size() - 15}) {
        SCOPED_TRACE(caret);
        ::SendMessageW(window_->Text1(), EM_SETSEL, caret, caret);
        ::SendMessageW(window_->Text1(), WM_CHAR, L'\u00E9', 0);
        ::UpdateWindow(window_->Hwnd());
        ::RedrawWindow(List(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump(30);
        const std::vector<std::uint32_t> partial = ListPixels(List());
        ::RedrawWindow(List(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
        Pump(30);
        const std::vector<std::uint32_t> full = ListPixels(List());
        ASSERT_EQ(partial.size(), full.size());
        EXPECT_TRUE(partial == full);
    }
    // The list followed the caret, just after the last é typed: that row is current and in view.
    const int caretRow = static_cast<int>(text_.size() - 15 + 1);
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), caretRow);
    EXPECT_LE(ListView_GetTopIndex(List()), caretRow);
    EXPECT_GT(ListView_GetTopIndex(List()) + ListView_GetCountPerPage(List()), caretRow);
}

}  // namespace
}  // namespace glyphery::win32
