// Form1 on Windows, driven in-process: its frame and geometry, the listing on every change of
// Text1 (WM_SETTEXT, a clipboard paste, typing), copying a row, the keyboard and the menu.
#include "platform/win32/form1_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "core/twips.h"
#include "main_window/form1_layout.h"
#include "platform/active_code_page.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/system_metrics.h"
#include "resources/windows/resource_ids.h"
#include "tests/support/test_registry.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// Drives a live Form1 from inside the test process and reads the results back out of its real
// controls. SetUp builds and shows a new window for each test. A test then changes Text1 through
// window messages, and List1 has been rebuilt by the time SendMessageW returns, so ExpectLines can
// look at the rows at once. The end of the program shows up as ended_, which the callback given to
// Create sets. The clipboard outlives the window, so the tests that check it put known text there
// first.
class Form1Test : public testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can use window_
    // without checking it again.
    void SetUp() override {
        window_ = Form1Window::Create(::GetModuleHandleW(nullptr), platform::ActiveCodePage(), registry_,
                                      [this] { ended_ = true; });
        ASSERT_TRUE(window_);
        window_->Show(SW_SHOWNORMAL);
        ::SetForegroundWindow(window_->Hwnd());
        Pump(30);
        // The lines below are written out for code page 1252, the Wine session's (C.UTF-8).
        ASSERT_EQ(platform::ActiveCodePage().Number(), 1252) << "run under a locale with ANSI code page 1252";
    }

    HWND List() const { return window_->List1().Hwnd(); }

    void SetText(std::u16string_view text) {
        // wchar_t has 16 bits on Windows, so the units are copied one for one and even half a
        // surrogate pair arrives unchanged. WM_SETTEXT reads up to the first zero, so a zero
        // inside the text would cut it short.
        const std::wstring wide(text.begin(), text.end());
        ::SendMessageW(window_->Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    }

    // The list holds exactly these lines, in order.
    void ExpectLines(std::initializer_list<std::u16string_view> lines) {
        // A wrong count ends this helper before the loop can ask for rows that do not exist. It
        // does not end the calling test, which goes on with its next statement.
        ASSERT_EQ(ListRowCount(List()), static_cast<int>(lines.size()));
        int row = 0;
        for (const std::u16string_view line : lines) {
            EXPECT_EQ(ListRowText(List(), row), line) << "row " << row;
            ++row;
        }
    }

    TestRegistry registry_;
    bool ended_ = false;
    // Declared last and so destroyed first: the callback writes ended_ through the captured this,
    // so ended_ has to be alive for as long as the window is.
    std::unique_ptr<Form1Window> window_;
};

TEST_F(Form1Test, StartsWithCaptionInitialTextFocusAndAnEmptyList) {
    EXPECT_EQ(WindowText(window_->Hwnd()), u"Glyphery");
    EXPECT_EQ(WindowText(window_->Text1()), u"Paste text here");
    EXPECT_EQ(::GetFocus(), window_->Text1());
    // The initial text has 15 units but is not listed: rows appear only once Text1 changes.
    EXPECT_EQ(ListRowCount(List()), 0);
}

TEST_F(Form1Test, HasAFixedSingleBorderWithoutMinimizeOrMaximizeAndATaskbarButton) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window_->Hwnd(), GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window_->Hwnd(), GWL_EXSTYLE));
    EXPECT_EQ(style & WS_THICKFRAME, 0u);
    EXPECT_EQ(style & WS_MINIMIZEBOX, 0u);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
    EXPECT_NE(style & WS_SYSMENU, 0u);
    EXPECT_NE(style & WS_CAPTION, 0u);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0u);
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, 0u);
    // A window with an owner gets no taskbar button by default, so the missing owner belongs to
    // the same check as the two extended styles above.
    EXPECT_EQ(::GetWindow(window_->Hwnd(), GW_OWNER), nullptr);
}

TEST_F(Form1Test, ClientAreaAndControlsAreTheTableInTwipsCentredOnTheScreen) {
    const int dpi = SystemDpi();
    const WindowLayout& layout = Form1Layout();
    RECT client{};
    ::GetClientRect(window_->Hwnd(), &client);
    // A client rectangle starts at 0,0, so right and bottom are the width and height. A twip is
    // 1/1440 inch: at 96 dpi, 15 twips make one pixel.
    EXPECT_EQ(client.right, TwipsToPixels(layout.clientWidth, dpi));
    EXPECT_EQ(client.bottom, TwipsToPixels(layout.clientHeight, dpi));

    for (const char* name : {"Text1", "List1"}) {
        const ControlLayout* control = FindControl(layout, name);
        ASSERT_NE(control, nullptr);
        // Comparing with a std::string compares the characters; two const char pointers would be
        // compared by address.
        HWND child = ::GetDlgItem(window_->Hwnd(), name == std::string("Text1") ? IDC_TEXT1 : IDC_LIST1);
        ASSERT_NE(child, nullptr) << name;
        // GetWindowRect answers in screen coordinates, while the layout counts from the client
        // area. MapWindowPoints takes the RECT as two points, top left and bottom right, and moves
        // both.
        RECT bounds{};
        ::GetWindowRect(child, &bounds);
        ::MapWindowPoints(nullptr, window_->Hwnd(), reinterpret_cast<POINT*>(&bounds), 2);
        const RECT expected = ControlRect(*control, dpi);
        EXPECT_EQ(bounds.left, expected.left) << name;
        EXPECT_EQ(bounds.top, expected.top) << name;
        EXPECT_EQ(bounds.right, expected.right) << name;
        EXPECT_EQ(bounds.bottom, expected.bottom) << name;
    }

    RECT frame{};
    RECT work{};
    ::GetWindowRect(window_->Hwnd(), &frame);
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // One pixel of slack, because an odd remainder cannot be split evenly: a frame 401 high
    // centred in 1080 may run from 339 to 740, whose middle comes out as 539 against 540.
    EXPECT_NEAR((frame.left + frame.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

TEST_F(Form1Test, Text1IsAWrappingMultiLineEditWithoutScrollBarsOrLengthLimit) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window_->Text1(), GWL_STYLE));
    EXPECT_NE(style & ES_MULTILINE, 0u);
    // A multi-line edit wraps its lines when it has no ES_AUTOHSCROLL, so this bit is what the
    // wrapping depends on.
    EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL), 0u);
    // The cast makes the limit unsigned, so one reported as -1 counts as 4,294,967,295 and passes
    // instead of looking negative.
    EXPECT_GT(static_cast<DWORD>(::SendMessageW(window_->Text1(), EM_GETLIMITTEXT, 0, 0)), 30000u * 1000u);
}

// The raw units reach the list: CR LF stays two units, a lone LF and a no-break space stay.
constexpr std::u16string_view kRawText = u"a\r\nb\nc\u00A0d\te\r";
// One row for each of the 11 units: the unit itself, a tab, then its code in brackets. In the row
// for the tab the first \t is the unit and the second the separator. The array behind a
// namespace-scope initializer_list lives as long as the list, so both tests may use it.
const std::initializer_list<std::u16string_view> kRawTextLines = {
    u"a\t ASCII:[97]",  u"\r\t ASCII:[13]", u"\n\t ASCII:[10]",      u"b\t ASCII:[98]",
    u"\n\t ASCII:[10]", u"c\t ASCII:[99]",  u"\u00A0\t ASCII:[160]", u"d\t ASCII:[100]",
    u"\t\t ASCII:[9]",  u"e\t ASCII:[101]", u"\r\t ASCII:[13]",
};

TEST_F(Form1Test, SetTextListsEveryUnitExactly) {
    SetText(kRawText);
    ExpectLines(kRawTextLines);
    // The text is read back as well, to show that the listing left it unchanged.
    EXPECT_EQ(window_->Text(), kRawText);
}

TEST_F(Form1Test, ClipboardPasteOverTheTextListsEveryUnitExactly) {
    // The selection set next covers the whole text, from 0 to -1, so the paste replaces the
    // initial text; without it the old units would be listed too.
    ASSERT_TRUE(SetClipboardText(window_->Hwnd(), kRawText));
    ::SendMessageW(window_->Text1(), EM_SETSEL, 0, -1);
    ::SendMessageW(window_->Text1(), WM_PASTE, 0, 0);
    ExpectLines(kRawTextLines);
}

// Text in lines, as pastes usually come: the system's edit control lays a single paragraph of
// hundreds of thousands of units out very slowly, which is the edit's cost, not the list's.
std::u16string LinesOfText(std::size_t size) {
    std::u16string text;
    while (text.size() < size) {
        text += u"The quick brown fox jumps over the lazy dog, again and again\r\n";
    }
    // The loop adds whole lines and overshoots, and the cut may fall anywhere in a line: for 100
    // units it builds 124 and drops 24.
    text.resize(size);
    return text;
}

TEST_F(Form1Test, PasteLongerThanTheEditDefaultLimitIsKeptWhole) {
    std::u16string text = LinesOfText(100000);
    // Unit 50,000 is the 29th of its line (806 lines of 62 units make 49,972), a letter, so no
    // line end is broken by replacing it.
    text[50000] = u'\u20AC';
    ASSERT_TRUE(SetClipboardText(window_->Hwnd(), text));
    ::SendMessageW(window_->Text1(), EM_SETSEL, 0, -1);
    ::SendMessageW(window_->Text1(), WM_PASTE, 0, 0);
    ASSERT_EQ(ListRowCount(List()), 100000);
    EXPECT_EQ(ListRowText(List(), 0), u"T\t ASCII:[84]");
    // The euro sign is byte 80 hex in code page 1252, hence 128. Its code point, 8364, would show
    // that the code page had been passed over.
    EXPECT_EQ(ListRowText(List(), 50000), u"\u20AC\t ASCII:[128]");
    EXPECT_EQ(ListRowText(List(), 99999), u"a\t ASCII:[97]");  // 100,000 = 1,612 lines of 62 and 56 units
}

TEST_F(Form1Test, TypingOneCharacterAfterTheInitialTextListsSixteenRows) {
    ::SendMessageW(window_->Text1(), EM_SETSEL, 15, 15);
    ::SendMessageW(window_->Text1(), WM_CHAR, L'!', 0);
    // The caret was put at 15, behind the last unit of the initial text, so the typed mark becomes
    // row 16.
    ExpectLines({u"P\t ASCII:[80]", u"a\t ASCII:[97]", u"s\t ASCII:[115]", u"t\t ASCII:[116]",
                 u"e\t ASCII:[101]", u" \t ASCII:[32]", u"t\t ASCII:[116]", u"e\t ASCII:[101]",
                 u"x\t ASCII:[120]", u"t\t ASCII:[116]", u" \t ASCII:[32]", u"h\t ASCII:[104]",
                 u"e\t ASCII:[101]", u"r\t ASCII:[114]", u"e\t ASCII:[101]", u"!\t ASCII:[33]"});
}

TEST_F(Form1Test, EnterTypesCarriageReturnLineFeed) {
    // The caret goes between the two letters, so the rows show where the line end was inserted and
    // that one Enter gave two units.
    SetText(u"ab");
    ::SendMessageW(window_->Text1(), EM_SETSEL, 1, 1);
    ::SendMessageW(window_->Text1(), WM_KEYDOWN, VK_RETURN, 0);
    ::SendMessageW(window_->Text1(), WM_CHAR, L'\r', 0);
    ::SendMessageW(window_->Text1(), WM_KEYUP, VK_RETURN, 0);
    ExpectLines({u"a\t ASCII:[97]", u"\r\t ASCII:[13]", u"\n\t ASCII:[10]", u"b\t ASCII:[98]"});
}

TEST_F(Form1Test, EveryChangeRebuildsTheWholeListFromTheText) {
    SetText(u"Hi");
    ExpectLines({u"H\t ASCII:[72]", u"i\t ASCII:[105]"});
    SetText(u"");
    // Empty text must clear the rows of the text before it, not leave them standing.
    EXPECT_EQ(ListRowCount(List()), 0);
    SetText(u"\U0001F600x");  // a surrogate pair is two rows, each half on its own
    // Neither half has a byte in code page 1252, so both give 63, the question mark. The x behind
    // them shows that the rows after a pair stay in step.
    ExpectLines({u"\xD83D\t ASCII:[63]", u"\xDE00\t ASCII:[63]", u"x\t ASCII:[120]"});
}

TEST_F(Form1Test, AMillionUnitsAreListedCompletely) {
    std::u16string text = LinesOfText(1000000);
    // The first, a middle and the last unit are made different from the filler, so a row that is
    // shifted or cut off shows up without reading all million rows.
    text.front() = u'\u3042';
    text[500000] = u'\u00A0';
    text.back() = u'\u00E9';
    SetText(text);
    ASSERT_EQ(ListRowCount(List()), 1000000);
    // Compares the whole text held by the listing in one step; the rows below are samples of what
    // the control itself hands out.
    EXPECT_EQ(window_->List1().Listing().Text(), text);
    EXPECT_EQ(ListRowText(List(), 0), u"\u3042\t ASCII:[63]");  // not in 1252
    EXPECT_EQ(ListRowText(List(), 1), u"h\t ASCII:[104]");
    EXPECT_EQ(ListRowText(List(), 500000), u"\u00A0\t ASCII:[160]");
    EXPECT_EQ(ListRowText(List(), 999999), u"\u00E9\t ASCII:[233]");
    ListView_EnsureVisible(List(), 999999, FALSE);
    Pump(30);
    // With the last row in view, the top index is the row count less the rows that fit. The wide
    // margin keeps the check free of font and window height.
    EXPECT_GT(ListView_GetTopIndex(List()), 990000);
}

TEST_F(Form1Test, CtrlCCopiesTheSelectedRowsExactLine) {
    // Row 1 is the tab, so the copied line has to begin with two tabs: one the unit, one the
    // separator.
    SetText(u"A\tB");
    // With other text there first, a copy that did nothing cannot pass on what an earlier test
    // left behind.
    ASSERT_TRUE(SetClipboardText(window_->Hwnd(), u"before"));
    ListView_SetItemState(List(), 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SetFocus(List());
    EXPECT_TRUE(window_->List1().CopySelectedLine());
    EXPECT_EQ(ClipboardText(window_->Hwnd()).value_or(u""), u"\t\t ASCII:[9]");

    // The same through the keyboard: the list reports Ctrl+C to Form1.
    ListView_SetItemState(List(), 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // SetKeyboardState replaces the state of all 256 keys, so the present state is read first and
    // only Ctrl is altered. The high bit, 0x80, means the key is down.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    ::SendMessageW(List(), WM_KEYDOWN, 'C', 0);
    // Ctrl is released before the check: the state belongs to the thread, and a key left down
    // would reach the tests that follow.
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(ClipboardText(window_->Hwnd()).value_or(u""), u"A\t ASCII:[65]");
}

// What a screen reader reads: the system's accessibility proxy for a list view asks the
// control itself for the row count, the selected row and each row's text, so those messages
// must give the exact lines (Wine's own proxy does not read list view rows, so the messages
// are checked directly).
TEST_F(Form1Test, TheMessagesScreenReadersUseGiveTheExactLines) {
    SetText(u"A\r\n\u00E9");
    ASSERT_EQ(ListRowCount(List()), 4);
    ListView_SetItemState(List(), 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The search begins after the given index, so -1 makes row 0 part of it.
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_SELECTED), 2);
    EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), 2);
    ExpectLines({u"A\t ASCII:[65]", u"\r\t ASCII:[13]", u"\n\t ASCII:[10]", u"\u00E9\t ASCII:[233]"});
    // A reader's buffer that is too small gets the start of the line, ended properly.
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    LVITEMW item{};
    item.pszText = small;
    // The size counts the closing zero, so 4 leaves room for three units: the letter, the tab and
    // the space. The x filling means the zero must come from the control.
    item.cchTextMax = 4;
    ::SendMessageW(List(), LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::wstring(small), L"A\t ");
}

TEST_F(Form1Test, NothingSelectedCopiesNothing) {
    SetText(u"A");
    ASSERT_TRUE(SetClipboardText(window_->Hwnd(), u"kept"));
    // Setting the text selects no row, so the copy reports false, and the clipboard must still
    // hold what was put there.
    EXPECT_FALSE(window_->List1().CopySelectedLine());
    EXPECT_EQ(ClipboardText(window_->Hwnd()).value_or(u""), u"kept");
}

TEST_F(Form1Test, TabAndShiftTabMoveBetweenText1AndList1) {
    MSG tab{window_->Text1(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // True means the key has been dealt with and must not be dispatched. The message is handed
    // over directly, since SendMessageW would go past this step.
    EXPECT_TRUE(window_->PreTranslateMessage(tab));
    EXPECT_EQ(::GetFocus(), List());
    // The same plain key, now coming from List1, goes on round to Text1.
    tab.hwnd = List();
    EXPECT_TRUE(window_->PreTranslateMessage(tab));
    EXPECT_EQ(::GetFocus(), window_->Text1());
    EXPECT_EQ(WindowText(window_->Text1()), u"Paste text here");  // no tab was typed
}

TEST_F(Form1Test, MenuIsTheTablesFileMenuWithItsAccessKeys) {
    HMENU bar = ::GetMenu(window_->Hwnd());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(::GetMenuItemCount(bar), 1);
    wchar_t caption[64] = {};
    ::GetMenuStringW(bar, 0, caption, 64, MF_BYPOSITION);
    const auto& menu = Form1Layout().menu;
    // The table is flat: entry 0 is the caption on the bar and entries 1 and 2 are the items below
    // it, which is why the loop compares item i with entry i + 1.
    ASSERT_EQ(menu.size(), 3u);
    // GetMenuStringW returns the caption with its ampersands, so the comparison covers the access
    // keys too.
    EXPECT_EQ(std::u16string(caption, caption + wcslen(caption)), menu[0].caption);
    HMENU file = ::GetSubMenu(bar, 0);
    ASSERT_EQ(::GetMenuItemCount(file), 2);
    const UINT ids[] = {IDM_MNUFILEABOUT, IDM_MNUFILEEXIT};
    for (int i = 0; i < 2; ++i) {
        ::GetMenuStringW(file, i, caption, 64, MF_BYPOSITION);
        EXPECT_EQ(std::u16string(caption, caption + wcslen(caption)), menu[i + 1].caption);
        EXPECT_EQ(::GetMenuItemID(file, i), ids[i]);
    }
}

TEST_F(Form1Test, ExitUnloadsTheWindowAndEndsTheProgram) {
    // The handle is kept in a local, because the window is gone by the time IsWindow asks about
    // it.
    HWND form1 = window_->Hwnd();
    ::SendMessageW(form1, WM_COMMAND, MAKEWPARAM(IDM_MNUFILEEXIT, 0), 0);
    EXPECT_TRUE(ended_);
    EXPECT_FALSE(::IsWindow(form1));
}

// Alt+F opens the File menu and X chooses Exit, as the keyboard does it.
TEST_F(Form1Test, AltFThenXEndsTheProgram) {
    // These keys are posted, not sent: an open menu runs its own message loop, which has to find
    // the later keys waiting in the queue.
    HWND form1 = window_->Hwnd();
    ::PostMessageW(form1, WM_SYSKEYDOWN, VK_MENU, 0x20000001);
    ::PostMessageW(form1, WM_SYSKEYDOWN, 'F', 0x20210001);
    ::PostMessageW(form1, WM_SYSCHAR, 'f', 0x20210001);
    ::PostMessageW(form1, WM_SYSKEYUP, 'F', 0xE0210001);
    ::PostMessageW(form1, WM_KEYUP, VK_MENU, 0xC0380001);
    ::PostMessageW(form1, WM_KEYDOWN, 'X', 0x002D0001);
    ::PostMessageW(form1, WM_CHAR, 'x', 0x002D0001);
    // Posted messages do nothing until they are pumped. The lambda holds ended_ by reference
    // through this, so it sees the callback's change.
    EXPECT_TRUE(PumpUntil([&] { return ended_; }, 10000));
    EXPECT_FALSE(::IsWindow(form1));
}

TEST_F(Form1Test, CloseButtonEndsTheProgramToo) {
    HWND form1 = window_->Hwnd();
    ::SendMessageW(form1, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(ended_);
    EXPECT_FALSE(::IsWindow(form1));
}

TEST_F(Form1Test, RowsAreDrawnInsideTheirOwnRectangle) {
    // Units that break text drawing: a right-to-left override, a run of marks, line ends.
    // (A NUL cannot reach a Win32 edit: its text, pasted or set, ends at the first zero.)
    SetText(u"\u202E\u0301\u0301\r\n");
    ::UpdateWindow(List());
    // LVM_GETITEMRECT takes the wanted part of the row in left and then overwrites the whole RECT
    // with the answer.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(::SendMessageW(List(), LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row)));
    RECT client{};
    ::GetClientRect(List(), &client);

    // Paint the list into a bitmap, then check that no row's drawing reached below the rows.
    HDC screen = ::GetDC(List());
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.right, client.bottom);
    // The old bitmap is kept so it can be selected again before the cleanup: a bitmap still
    // selected into a device context cannot be deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SendMessageW(List(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    const int rows = ListRowCount(List());
    // The rows share one height, so row 0 gives the end of them all: with a top of 0 and a height
    // of 17, five rows end at 85.
    const int rowsBottom = row.top + rows * (row.bottom - row.top);
    // The sample comes from the bottom right corner, so the rows have to end above it.
    const COLORREF background = ::GetPixel(memory, client.right - 2, client.bottom - 2);
    int strayPixels = 0;
    for (int y = rowsBottom; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            strayPixels += ::GetPixel(memory, x, y) != background ? 1 : 0;
        }
    }
    // Counts the drawing within the rows, because a bitmap left blank would have no stray pixels
    // either and pass for nothing.
    int inkInRows = 0;
    for (int y = row.top; y < rowsBottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            inkInRows += ::GetPixel(memory, x, y) != background ? 1 : 0;
        }
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(List(), screen);
    EXPECT_EQ(rows, 5);
    EXPECT_GT(inkInRows, 0) << "the rows were drawn";
    EXPECT_EQ(strayPixels, 0);
}

}  // namespace
}  // namespace glyphery::win32
