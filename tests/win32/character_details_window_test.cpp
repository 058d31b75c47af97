// The Character Details window on Windows: how it opens (Enter, a double click, the list menu),
// what it shows for the current row, following the row, one instance, closing, its DPI.
#include "platform/win32/character_details_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "list_context_menu.h"
#include "platform/win32/clipboard_text.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

class DetailsWindowTest : public Form1Fixture {
protected:
    CharacterDetailsWindow* Details() const { return window_->DetailsWindow(); }
    bool IsOpen() const { return Details() != nullptr && Details()->IsOpen(); }
    std::u16string Shown() const { return IsOpen() ? WindowText(Details()->TextBox()) : u""; }
    // Whether the details text holds `line` as one whole line.
    bool ShowsLine(std::u16string_view line) const {
        const std::u16string text = u"\r\n" + Shown();
        return text.find(u"\r\n" + std::u16string(line) + u"\r\n") != std::u16string::npos;
    }
};

BOOL CALLBACK CountDetailsWindows(HWND hwnd, LPARAM count) {
    if (::IsWindowVisible(hwnd) && WindowText(hwnd) == u"Character Details") {
        ++*reinterpret_cast<int*>(count);
    }
    return TRUE;
}

int VisibleDetailsWindows() {
    int count = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CountDetailsWindows, reinterpret_cast<LPARAM>(&count));
    return count;
}

struct OpenWay {
    const char* name;
    std::function<void(DetailsWindowTest&, HWND list, CharacterListView& view)> open;
};

TEST_F(DetailsWindowTest, OpensByEnterDoubleClickOrTheMenuOnTheCurrentRowOnceOwnedAndNotModal) {
    const std::vector<OpenWay> ways = {
        {"Enter", [](DetailsWindowTest&, HWND list, CharacterListView&) { Key(list, VK_RETURN); }},
        {"double click",
         [](DetailsWindowTest&, HWND list, CharacterListView&) {
             RECT row{LVIR_BOUNDS, 0, 0, 0};
             ::SendMessageW(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
             const LPARAM at = MAKELPARAM(row.left + 20, (row.top + row.bottom) / 2);
             ::SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
             ::SendMessageW(list, WM_LBUTTONUP, 0, at);
         }},
        {"menu",
         [](DetailsWindowTest&, HWND, CharacterListView& view) {
             const std::vector<std::u16string> captions = PickFromListMenu(view, L'd');
             EXPECT_EQ(captions, (std::vector<std::u16string>{u"&Details\tEnter", u"&Copy\tCtrl+C",
                                                              u"Copy &All\tCtrl+Shift+C"}));
         }},
    };
    for (const OpenWay& way : ways) {
        SCOPED_TRACE(way.name);
        SetText(u"caf\u00E9");
        ::SetFocus(List());
        ClickRow(3);
        way.open(*this, List(), window_->List1());
        Pump(30);
        ASSERT_TRUE(IsOpen());
        EXPECT_EQ(WindowText(Details()->Hwnd()), u"Character Details");
        EXPECT_TRUE(ShowsLine(u"U+00E9, unit 4 of 4"));
        EXPECT_EQ(::GetWindow(Details()->Hwnd(), GW_OWNER), window_->Hwnd());
        EXPECT_TRUE(::IsWindowEnabled(window_->Hwnd()));  // not modal
        EXPECT_EQ(::GetFocus(), List());                  // the list keeps the focus to move on
        // Opened again: the same window, still one.
        const HWND first = Details()->Hwnd();
        Key(List(), VK_RETURN);
        Pump(20);
        EXPECT_EQ(Details()->Hwnd(), first);
        EXPECT_EQ(VisibleDetailsWindows(), 1);
        Details()->Close();
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(VisibleDetailsWindows(), 0);
    }
}

TEST_F(DetailsWindowTest, ShowsTheCurrentRowsDetailsAndFollowsTheRowTheCaretAndTheText) {
    SetText(u"caf\u00E9");
    ::SetFocus(List());
    ClickRow(3);
    window_->OpenDetails();
    ASSERT_TRUE(IsOpen());
    for (const std::u16string_view line :
         {u"U+00E9, unit 4 of 4", u"Code point: U+00E9", u"Name: LATIN SMALL LETTER E WITH ACUTE",
          u"Category: Ll, Lowercase Letter", u"UTF-8: C3 A9", u"UTF-16: 00E9",
          u"Active code page: 1252 Western European", u"* 1252 Western European: 233, E9, exact (active)",
          u"  932 Japanese (Shift-JIS): 63, 3F, best fit: 65 e"}) {
        EXPECT_TRUE(ShowsLine(line)) << std::string(line.begin(), line.end());
    }
    EXPECT_EQ(Shown().find(u'\n'), Shown().find(u"\r\n") + 1);  // CR LF line ends, as an edit shows lines

    // The list's row moves: by the arrow keys, and by the caret in Text1.
    Key(List(), VK_HOME);
    Pump(10);
    EXPECT_TRUE(ShowsLine(u"Name: LATIN SMALL LETTER C")) << "after Home";
    EXPECT_TRUE(ShowsLine(u"U+0063, unit 1 of 4"));
    ::SetFocus(Text1());
    ::SendMessageW(Text1(), EM_SETSEL, 1, 1);
    EXPECT_TRUE(ShowsLine(u"Name: LATIN SMALL LETTER A")) << "after the caret moved";
    // The text changes under the same row.
    ::SendMessageW(Text1(), EM_SETSEL, 0, 4);
    ::SendMessageW(Text1(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\x20AC"));
    EXPECT_TRUE(ShowsLine(u"U+20AC, unit 1 of 1"));
    EXPECT_TRUE(ShowsLine(u"Name: EURO SIGN"));
    // An empty text leaves nothing to show.
    SetText(u"");
    EXPECT_EQ(Shown(), u"");
}

TEST_F(DetailsWindowTest, EscFromItsTextFromTheListOrItsCloseButtonClosesItAndItOpensAfresh) {
    SetText(u"ab");
    ::SetFocus(List());
    ClickRow(1);
    const std::vector<std::pair<const char*, std::function<void()>>> closings = {
        {"Esc in its text", [&] { Key(Details()->TextBox(), VK_ESCAPE); }},
        {"Esc in the list", [&] { Key(List(), VK_ESCAPE); }},
        {"close button", [&] { ::SendMessageW(Details()->Hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        window_->OpenDetails();
        ASSERT_TRUE(IsOpen());
        close();
        EXPECT_TRUE(PumpUntil([&] { return !IsOpen(); }, 2000));
        EXPECT_EQ(VisibleDetailsWindows(), 0);
        EXPECT_TRUE(::IsWindow(window_->Hwnd()));  // Form1 goes on
    }
    // Opened afresh, it shows the row as it is now.
    ClickRow(0);
    window_->OpenDetails();
    EXPECT_TRUE(ShowsLine(u"U+0061, unit 1 of 2"));
}

TEST_F(DetailsWindowTest, ItsTextIsReadOnlyMultiLineAndCanBeSelectedAndCopied) {
    SetText(u"x");
    ClickRow(0);
    window_->OpenDetails();
    ASSERT_TRUE(IsOpen());
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Details()->TextBox(), GWL_STYLE));
    EXPECT_NE(style & ES_READONLY, 0u);
    EXPECT_NE(style & ES_MULTILINE, 0u);
    EXPECT_EQ(ClassName(Details()->TextBox()), u"Edit");
    const std::u16string before = Shown();
    ::SendMessageW(Details()->TextBox(), WM_CHAR, L'z', 0);  // typing changes nothing
    EXPECT_EQ(Shown(), before);
    ::SendMessageW(Details()->TextBox(), EM_SETSEL, 0, 6);
    ::SendMessageW(Details()->TextBox(), WM_COPY, 0, 0);
    EXPECT_EQ(ClipboardText(window_->Hwnd()).value_or(u""), u"U+0078");
}

}  // namespace

}  // namespace glyphery::win32
