// List1's own control under Wine: the keys, clicks, wheel and type-ahead of a list, what a screen
// reader reads through its IAccessible, and its current row drawn exactly as in a list made afresh.
#include "platform/win32/character_list_view.h"

#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "platform/active_code_page.h"
#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// `count` units in lines of ten: "abcdefgh" CR LF, again and again.
std::u16string Lines(std::size_t count) {
    std::u16string text;
    while (text.size() < count) text += u"abcdefgh\r\n";
    text.resize(count);
    return text;
}

// The client area of `window` as drawn on the screen, pixel by pixel.
std::vector<std::uint32_t> ClientPixels(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    HDC screen = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    ::GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return pixels;
}

std::uint32_t AsPixel(COLORREF color) {
    return (static_cast<std::uint32_t>(GetRValue(color)) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

class CharacterListViewTest : public Form1Fixture {
protected:
    CharacterListView& View() { return window_->List1(); }
    std::size_t Top() const { return window_->List1().TopRow(); }
    std::size_t Page() const { return window_->List1().RowsPerPage(); }
    RECT Row(int row) const {
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        ::SendMessageW(List(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
        return bounds;
    }
    LPARAM At(int row, int x = 20) const {
        const RECT bounds = Row(row);
        return MAKELPARAM(x, (bounds.top + bounds.bottom) / 2);
    }
};

TEST_F(CharacterListViewTest, TheKeysOfAListMoveTheCurrentRowAndScrollItIntoView) {
    const std::u16string text = Lines(1000);
    SetText(text);
    ::SetFocus(List());
    ClickRow(0);
    const int page = static_cast<int>(Page());
    ASSERT_GT(page, 3);
    struct Step {
        WPARAM key;
        int row;  // worked out by hand from the page
    };
    const std::vector<Step> steps = {
        {VK_DOWN, 1},
        {VK_NEXT, page - 1},      // to the last whole row in view
        {VK_NEXT, 2 * page - 2},  // then a page on
        {VK_PRIOR, page - 1},     // to the top row in view
        {VK_PRIOR, 0},            // then a page back
        {VK_UP, 0},               // nothing above the first row
        {VK_END, 999},
        {VK_DOWN, 999},
        {VK_HOME, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        Key(List(), step.key);
        EXPECT_EQ(CurrentRow(), step.row);
        EXPECT_LE(static_cast<int>(Top()), step.row);
        EXPECT_GT(static_cast<int>(Top()) + page, step.row) << "in view";
        EXPECT_EQ(::GetFocus(), List());
    }
    // Type-ahead: the next row whose unit is the character typed, capitals or not, wrapping round.
    ::SendMessageW(List(), WM_CHAR, L'D', 0);
    EXPECT_EQ(CurrentRow(), 3);
    ::SendMessageW(List(), WM_CHAR, L'd', 0);
    EXPECT_EQ(CurrentRow(), 13);
    Key(List(), VK_END);
    ::SendMessageW(List(), WM_CHAR, L'a', 0);
    EXPECT_EQ(CurrentRow(), 0) << "wrapped round to the first a";
    ::SendMessageW(List(), WM_CHAR, L'?', 0);
    EXPECT_EQ(CurrentRow(), 0) << "no such unit: the row stays";
}

TEST_F(CharacterListViewTest, AClickMakesTheRowCurrentTheWheelScrollsAndNeitherLooksPastTheRows) {
    SetText(Lines(500));
    ::SetFocus(Text1());
    ::SendMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, At(4));
    ::SendMessageW(List(), WM_LBUTTONUP, 0, At(4));
    EXPECT_EQ(::GetFocus(), List()) << "the click takes the focus";
    EXPECT_EQ(CurrentRow(), 4);
    EXPECT_EQ(Text1Selection(), (std::pair<DWORD, DWORD>(4, 5))) << "and Text1 shows its unit";

    ::SendMessageW(List(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    const std::size_t scrolled = Top();
    EXPECT_GT(scrolled, 0u);
    EXPECT_EQ(CurrentRow(), 4) << "the wheel moves no row";
    ::SendMessageW(List(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(Top(), 0u);
    ::SendMessageW(List(), WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(Top(), 500 - Page()) << "the last row at the bottom";

    // The scroll bar: its down arrow a row, the track below the thumb a page, the thumb dragged
    // to the top the first row; the current row and the focus stay where they were.
    ::SendMessageW(List(), WM_VSCROLL, SB_TOP, 0);
    RECT client{};
    ::GetClientRect(List(), &client);
    const int bar = client.right - ::GetSystemMetrics(SM_CXVSCROLL) / 2;
    const int arrow = ::GetSystemMetrics(SM_CYVSCROLL);
    const auto press = [&](int y) {
        ::SendMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar, y));
        ::SendMessageW(List(), WM_LBUTTONUP, 0, MAKELPARAM(bar, y));
    };
    press(client.bottom - arrow / 2);
    EXPECT_EQ(Top(), 1u) << "the down arrow";
    press(client.bottom - arrow - 2);
    EXPECT_EQ(Top(), 1 + Page()) << "the track below the thumb";
    press(arrow / 2);
    EXPECT_EQ(Top(), Page()) << "the up arrow";
    ::SendMessageW(List(), WM_VSCROLL, SB_TOP, 0);
    ::SendMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar, arrow + 2));  // on the thumb
    ::SendMessageW(List(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar, client.bottom - 1));
    EXPECT_EQ(Top(), 500 - Page()) << "the thumb dragged to the bottom";
    ::SendMessageW(List(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(bar, 0));
    ::SendMessageW(List(), WM_LBUTTONUP, 0, MAKELPARAM(bar, 0));
    EXPECT_EQ(Top(), 0u) << "and back to the top";
    EXPECT_EQ(CurrentRow(), 4);
    EXPECT_EQ(::GetFocus(), List());

    // A short list: a click below its rows changes nothing.
    SetText(u"ab");
    ::SendMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, At(1));
    EXPECT_EQ(CurrentRow(), 1);
    ::SendMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, client.bottom - 2));
    EXPECT_EQ(CurrentRow(), 1);
}

// What a screen reader reads: a list whose children are the rows, the current one selected and
// focused, each named by its exact line and described by its character.
TEST_F(CharacterListViewTest, AScreenReaderReadsTheRowsThroughTheListsAccessibleObject) {
    SetText(u"A\u00A0\U0001F600");
    ::SetFocus(List());
    ClickRow(1);
    ComPtr<IAccessible> list;
    ASSERT_EQ(::AccessibleObjectFromWindow(List(), OBJID_CLIENT, IID_IAccessible,
                                           reinterpret_cast<void**>(list.Put())),
              S_OK);
    long count = 0;
    ASSERT_EQ(list->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 4);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role{};
    ASSERT_EQ(list->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_LIST);
    struct Child {
        long id;
        std::u16string name;
        std::u16string description;
        bool current;
    };
    const std::vector<Child> children = {
        {1, u"A\t ASCII:[65]", u"U+0041 LATIN CAPITAL LETTER A", false},
        {2, u"\u00A0\t ASCII:[160]", u"U+00A0 NO-BREAK SPACE", true},
        {3, u"\xD83D\t ASCII:[63]", u"U+D83D", false},
        {4, u"\xDE00\t ASCII:[63]", u"U+DE00", false},
    };
    for (const Child& c : children) {
        SCOPED_TRACE(c.id);
        VARIANT child{};
        child.vt = VT_I4;
        child.lVal = c.id;
        BSTR name = nullptr;
        ASSERT_EQ(list->get_accName(child, &name), S_OK);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name), ::SysStringLen(name)), c.name);
        ::SysFreeString(name);
        BSTR description = nullptr;
        ASSERT_EQ(list->get_accDescription(child, &description), S_OK);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(description), ::SysStringLen(description)),
                  c.description);
        ::SysFreeString(description);
        VARIANT itemRole{};
        ASSERT_EQ(list->get_accRole(child, &itemRole), S_OK);
        EXPECT_EQ(itemRole.lVal, ROLE_SYSTEM_LISTITEM);
        VARIANT state{};
        ASSERT_EQ(list->get_accState(child, &state), S_OK);
        constexpr long kCurrent = STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED;
        EXPECT_EQ(state.lVal & kCurrent, c.current ? kCurrent : 0);
    }
    VARIANT focus{};
    ASSERT_EQ(list->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    EXPECT_EQ(focus.lVal, 2);
    // A screen reader's "select this row" makes it the current row, as a click would.
    VARIANT fourth{};
    fourth.vt = VT_I4;
    fourth.lVal = 4;
    EXPECT_EQ(list->accSelect(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, fourth), S_OK);
    EXPECT_EQ(CurrentRow(), 3);
    EXPECT_EQ(Text1Selection(), (std::pair<DWORD, DWORD>(2, 4))) << "the pair marked in Text1";
    // Its place on the screen is the row's.
    long left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(list->accLocation(&left, &top, &width, &height, fourth), S_OK);
    RECT row = Row(3);
    ::MapWindowPoints(List(), nullptr, reinterpret_cast<POINT*>(&row), 2);
    EXPECT_EQ(left, row.left);
    EXPECT_EQ(top, row.top);
    EXPECT_EQ(width, row.right - row.left);
    EXPECT_EQ(height, row.bottom - row.top);
    VARIANT hit{};
    ASSERT_EQ(list->accHitTest(row.left + 5, row.top + 2, &hit), S_OK);
    EXPECT_EQ(hit.lVal, 4);
}

// The current row after Home and Down, drawn as a list made afresh with that row current draws
// it: no strip of the old highlight left at row 0's edge, and the highlight as wide as the row,
// up to the scroll bar.
TEST_F(CharacterListViewTest, TheCurrentRowIsDrawnAsInAFreshListUpToTheScrollBar) {
    const std::u16string text = Lines(300);
    SetText(text);
    ::SetFocus(List());
    ClickRow(5);
    Key(List(), VK_HOME);
    Key(List(), VK_DOWN);
    ::UpdateWindow(List());
    Pump(30);
    ASSERT_EQ(CurrentRow(), 1);
    const std::vector<std::uint32_t> used = ClientPixels(List());

    RECT place{};
    ::GetWindowRect(List(), &place);
    ::MapWindowPoints(nullptr, window_->Hwnd(), reinterpret_cast<POINT*>(&place), 2);
    ::ShowWindow(List(), SW_HIDE);
    std::vector<std::uint32_t> fresh;
    RECT client{};
    {
        CharacterListView other(window_->Hwnd(), 998, place, platform::ActiveCodePage(), window_->Font());
        other.ShowCharacters(text, 0);
        ::SetFocus(other.Hwnd());
        other.MakeCurrent(1);
        ::UpdateWindow(other.Hwnd());
        Pump(30);
        fresh = ClientPixels(other.Hwnd());
        ::GetClientRect(other.Hwnd(), &client);
    }
    ::ShowWindow(List(), SW_SHOW);
    ::SetFocus(List());
    ASSERT_EQ(used.size(), fresh.size());
    EXPECT_TRUE(used == fresh) << "the used list looks as the fresh one";

    // Row 1's highlight reaches the scroll bar, which stands right after the rows (inside the
    // focus rectangle at its edge); row 0 has none left.
    const RECT current = Row(1);
    EXPECT_EQ(current.right, client.right - ::GetSystemMetrics(SM_CXVSCROLL)) << "the rows end at the bar";
    const int middle = (current.top + current.bottom) / 2;
    const std::uint32_t highlight = AsPixel(::GetSysColor(COLOR_HIGHLIGHT));
    for (const LONG x : {LONG{1}, LONG{2}, current.right - 3, current.right - 2}) {
        EXPECT_EQ(used[static_cast<std::size_t>(middle) * client.right + x], highlight)
            << "row 1 at x = " << x;
    }
    const RECT first = Row(0);
    for (int x = 0; x < 4; ++x) {
        const std::size_t at = static_cast<std::size_t>((first.top + first.bottom) / 2) * client.right + x;
        EXPECT_EQ(used[at], AsPixel(::GetSysColor(COLOR_WINDOW))) << "row 0 at x = " << x;
    }
}

}  // namespace
}  // namespace glyphery::win32
