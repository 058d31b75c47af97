// The Character Details window on Windows: how it opens (Enter, a double click, the list menu),
// what it shows for the current row, following the row, one instance, closing, its DPI; the
// keyboard into it and out of it (F6, Enter, Esc) and what a screen reader is told of its text.
#include "platform/win32/character_details_window.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "list_context_menu.h"
#include "platform/win32/clipboard_text.h"
#include "real_input.h"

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
             EXPECT_EQ(captions, (std::vector<std::u16string>{
                                     u"&Details\tEnter", u"&Copy\tCtrl+C", u"Copy &All\tCtrl+Shift+C", u"",
                                     u"Next &Finding\tF8", u"&Previous Finding\tShift+F8",
                                     u"F&indings\tCtrl+Shift+F"}));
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
        // Every way in, the mouse's too, moves the focus into its text, for reading at once;
        // F6 goes back to the list.
        EXPECT_EQ(::GetFocus(), Details()->TextBox());
        EXPECT_EQ(::GetActiveWindow(), Details()->Hwnd());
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
    // Another program's window, just below the details: the focus goes back to Form1 all the same.
    const HWND other = ::CreateWindowExW(0, L"STATIC", L"Another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                         0, 200, 100, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        window_->OpenDetails();
        ASSERT_TRUE(IsOpen());
        ASSERT_EQ(::GetFocus(), Details()->TextBox());
        ::SetWindowPos(other, Details()->Hwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        close();
        EXPECT_TRUE(PumpUntil([&] { return !IsOpen(); }, 2000));
        EXPECT_EQ(VisibleDetailsWindows(), 0);
        EXPECT_TRUE(::IsWindow(window_->Hwnd()));  // Form1 goes on
        EXPECT_EQ(::GetActiveWindow(), window_->Hwnd());
        EXPECT_EQ(::GetFocus(), List()) << "the focus back where it was before the details opened";
    }
    ::DestroyWindow(other);
    // Opened afresh, it shows the row as it is now.
    ClickRow(0);
    window_->OpenDetails();
    EXPECT_TRUE(ShowsLine(u"U+0061, unit 1 of 2"));
}

// While it is installed, the system refuses to make an edit control inside a Character Details
// window, as it would when it runs out of window handles.
class EditRefused {
public:
    EditRefused() : hook_(::SetWindowsHookExW(WH_CBT, &EditRefused::Hook, nullptr, ::GetCurrentThreadId())) {}
    ~EditRefused() {
        if (hook_ != nullptr) {
            ::UnhookWindowsHookEx(hook_);
        }
    }
    EditRefused(const EditRefused&) = delete;
    EditRefused& operator=(const EditRefused&) = delete;
    bool Installed() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTW* made = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
            // The class by its name without the version the manifest adds ("6.0.2600.2982!Edit").
            const std::u16string versioned = ClassName(reinterpret_cast<HWND>(wParam));
            const std::u16string name = versioned.substr(versioned.rfind(u'!') + 1);
            const std::wstring wide(name.begin(), name.end());
            if (::lstrcmpiW(wide.c_str(), L"EDIT") == 0 && made->hwndParent != nullptr &&
                ClassName(made->hwndParent) == u"GlypheryCharacterDetails") {
                return 1;  // not made
            }
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_;
};

// Without its text the window cannot work: it does not open, none is left behind half-made,
// Form1 goes on, and it opens as usual once its text can be made again.
TEST_F(DetailsWindowTest, WhenItsTextCannotBeMadeItDoesNotOpenAndLeavesNoWindow) {
    SetText(u"ab");
    ::SetFocus(List());
    ClickRow(1);
    {
        const EditRefused refused;
        ASSERT_TRUE(refused.Installed());
        window_->OpenDetails();
        Pump(20);
        ASSERT_NE(Details(), nullptr);
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(Details()->TextBox(), nullptr);
        EXPECT_EQ(::FindWindowW(L"GlypheryCharacterDetails", nullptr), nullptr);
        EXPECT_EQ(VisibleDetailsWindows(), 0);
        EXPECT_TRUE(::IsWindow(window_->Hwnd()));
        EXPECT_EQ(::GetActiveWindow(), window_->Hwnd());
    }
    window_->OpenDetails();
    ASSERT_TRUE(IsOpen());
    EXPECT_TRUE(ShowsLine(u"U+0062, unit 2 of 2"));
    EXPECT_EQ(::GetFocus(), Details()->TextBox());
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

// The user's own keys, through the program's message loop: Enter opens the details with the
// focus in their text, the arrow keys move the caret there, Esc closes them and the list has
// the focus again; the list menu's Details chosen by its access key does the same.
TEST_F(DetailsWindowTest, EnterOrTheMenuByKeyOpensItWithTheFocusInItsTextAndEscGoesBackToTheList) {
    SetText(u"caf\u00E9");
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Enter", [] { ASSERT_TRUE(PressKey(VK_RETURN)); }},
        {"Shift+F10, D",
         [this] {
             ModalSteps pick({[] {
                 HWND menu = ::FindWindowW(L"#32768", nullptr);
                 return menu != nullptr && ::IsWindowVisible(menu) && PressKey('D');
             }});
             ASSERT_TRUE(PressKey(VK_F10, {VK_SHIFT}));
             PumpAsTheProgram(*window_, [&] { return pick.Finished() || IsOpen(); });
         }},
    };
    for (const auto& [name, open] : ways) {
        SCOPED_TRACE(name);
        ::SetFocus(List());
        ClickRow(3);
        open();
        ASSERT_TRUE(PumpAsTheProgram(*window_, [&] {
            return IsOpen() && ::GetFocus() == Details()->TextBox();
        })) << "the focus is not in the details' text";
        EXPECT_EQ(::GetForegroundWindow(), Details()->Hwnd());
        const HWND text = Details()->TextBox();
        const std::u16string shown = Shown();

        // The caret moves in the text, which stays as it is: Down to the second line, Right once.
        const LRESULT secondLine = ::SendMessageW(text, EM_LINEINDEX, 1, 0);
        ASSERT_GT(secondLine, 0);
        ASSERT_TRUE(PressKey(VK_DOWN));
        ASSERT_TRUE(PressKey(VK_HOME));
        ASSERT_TRUE(PressKey(VK_RIGHT));
        DWORD start = 0;
        DWORD end = 0;
        PumpAsTheProgram(
            *window_,
            [&] {
                ::SendMessageW(text, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                               reinterpret_cast<LPARAM>(&end));
                return start == static_cast<DWORD>(secondLine) + 1;
            },
            2000);
        EXPECT_EQ(start, static_cast<DWORD>(secondLine) + 1);
        EXPECT_EQ(end, start) << "nothing selected";
        EXPECT_EQ(Shown(), shown);

        ASSERT_TRUE(PressKey(VK_ESCAPE));
        EXPECT_TRUE(PumpAsTheProgram(*window_, [&] { return !IsOpen(); }));
        EXPECT_EQ(::GetForegroundWindow(), window_->Hwnd());
        EXPECT_EQ(::GetFocus(), List());
        EXPECT_EQ(CurrentRow(), 3);
    }
}

// F6 and Shift+F6 go from Form1 to the open details and back, to the control of Form1 that had
// the focus; without the details open, F6 leaves the focus where it is.
TEST_F(DetailsWindowTest, F6AndShiftF6MoveTheFocusBetweenForm1AndTheDetails) {
    SetText(u"ab");
    const struct {
        const char* name;
        bool fromList;  // else from Text1
        std::initializer_list<WORD> modifiers;
    } cases[] = {
        {"F6 from the list", true, {}},
        {"Shift+F6 from the list", true, {VK_SHIFT}},
        {"F6 from Text1", false, {}},
        {"Shift+F6 from Text1", false, {VK_SHIFT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND control = c.fromList ? List() : Text1();
        ::SetFocus(control);
        ASSERT_TRUE(PressKey(VK_F6, c.modifiers));
        PumpAsTheProgram(
            *window_, [] { return false; }, 100);
        EXPECT_EQ(::GetFocus(), control) << "F6 with no details open";

        ClickRow(1);
        window_->OpenDetails();
        ::SetForegroundWindow(window_->Hwnd());
        ::SetFocus(control);
        ASSERT_TRUE(IsOpen());
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(PressKey(VK_F6, c.modifiers));
            EXPECT_TRUE(PumpAsTheProgram(*window_, [&] { return ::GetFocus() == Details()->TextBox(); }))
                << "into the details, round " << round;
            EXPECT_EQ(::GetForegroundWindow(), Details()->Hwnd());
            ASSERT_TRUE(PressKey(VK_F6, c.modifiers));
            EXPECT_TRUE(PumpAsTheProgram(*window_, [&] { return ::GetFocus() == control; }))
                << "back to Form1, round " << round;
            EXPECT_EQ(::GetForegroundWindow(), window_->Hwnd());
        }
        EXPECT_EQ(WindowText(Text1()), u"ab");  // no key reached the text
        Details()->Close();
    }
}

// What a screen reader is told of the details' text through the system's accessibility interface:
// an editable-text object that is read-only, focusable and focused, named "Character Details",
// whose value is the whole text.
TEST_F(DetailsWindowTest, AScreenReaderReadsItsTextInFullAsReadOnlyTextNamedCharacterDetails) {
    SetText(u"caf\u00E9");
    ::SetFocus(List());
    ClickRow(3);
    window_->OpenDetails();
    ASSERT_TRUE(IsOpen());
    ComPtr<IAccessible> text;
    ASSERT_EQ(::AccessibleObjectFromWindow(Details()->TextBox(), static_cast<DWORD>(OBJID_CLIENT),
                                           IID_IAccessible, reinterpret_cast<void**>(text.Put())),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    // A text property as a client reads it; "<none>" when there is none.
    using Getter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    const auto read = [&self](IAccessible& object, Getter get) {
        BSTR value = nullptr;
        const HRESULT result = (object.*get)(self, &value);
        std::u16string text = result == S_OK && value != nullptr
                                  ? std::u16string(value, value + ::SysStringLen(value))
                                  : u"<none>";
        ::SysFreeString(value);
        return text;
    };
    EXPECT_EQ(read(*text.Get(), &IAccessible::get_accName), u"Character Details");
    const std::u16string all = read(*text.Get(), &IAccessible::get_accValue);
    EXPECT_EQ(all, Shown()) << "not the whole text";
    EXPECT_NE(all.find(u"Name: LATIN SMALL LETTER E WITH ACUTE"), std::u16string::npos);
    EXPECT_NE(all.find(u"1258 Vietnamese"), std::u16string::npos) << "the last code page";
    VARIANT role{};
    ASSERT_EQ(text->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
    VARIANT state{};
    ASSERT_EQ(text->get_accState(self, &state), S_OK);
    ASSERT_EQ(state.vt, VT_I4);
    for (const LONG flag : {STATE_SYSTEM_READONLY, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_FOCUSED}) {
        EXPECT_NE(state.lVal & flag, 0) << "state flag " << std::hex << flag;
    }
    // The window around it is named by its caption.
    ComPtr<IAccessible> frame;
    ASSERT_EQ(::AccessibleObjectFromWindow(Details()->Hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                           IID_IAccessible, reinterpret_cast<void**>(frame.Put())),
              S_OK);
    EXPECT_EQ(read(*frame.Get(), &IAccessible::get_accName), u"Character Details");
}

}  // namespace

}  // namespace glyphery::win32
