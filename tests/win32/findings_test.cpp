// The findings on Windows: F8 and Shift+F8 stepping the list's row and Text1's caret, the
// Findings window opened by Ctrl+Shift+F and the list menu, a row chosen by Enter or a double
// click, a category left out by its check box, and the rows' marks as the list draws them.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "findings/finding_mark.h"
#include "form1_fixture.h"
#include "list_context_menu.h"
#include "listing/row_look.h"
#include "main_window/findings_window_texts.h"
#include "platform/win32/clipboard_text.h"
#include "real_input.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;
using findings::FindingCategory;

// Findings at units 2 (RLO: bidi, no mapping in 1252), 4 (ZWSP: invisible, no mapping) and
// 6 (NBSP: a space, exact in 1252); the other units are plain letters.
constexpr std::u16string_view kText = u"ab\u202Ec\u200Bd\u00A0e";

class FindingsTest : public Form1Fixture {
protected:
    void SetUp() override {
        Form1Fixture::SetUp();
        SetText(kText);
        Pump(20);
    }
    void TearDown() override {
        if (window_->Findings() != nullptr) window_->Findings()->Close();
        Form1Fixture::TearDown();
    }

    // Keys go through the system's input queue to the window in front, handed on as the
    // program's message loop does; waits until `done`.
    template <typename Done>
    bool Press(WORD key, std::initializer_list<WORD> modifiers, Done done) {
        return PressKey(key, modifiers) && PumpAsTheProgram(*window_, done);
    }
    bool Press(WORD key, std::initializer_list<WORD> modifiers = {}) {
        if (!PressKey(key, modifiers)) return false;
        PumpAsTheProgram(
            *window_, [] { return false; }, 150);
        return true;
    }

    int ListFontHeight() const {
        HDC dc = ::GetDC(List());
        HGDIOBJ old = ::SelectObject(dc, window_->Font());
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(List(), dc);
        return metrics.tmHeight;
    }
    FindingsWindow* Findings() const { return window_->Findings(); }
    bool FindingsOpen() const { return Findings() != nullptr && Findings()->IsOpen(); }
    int FindingRows() const { return FindingsOpen() ? ListView_GetItemCount(Findings()->List()) : -1; }
    // Opens the Findings window from the list menu and waits for its rows.
    void OpenFindingsFromMenu(int rows) {
        PickFromListMenu(window_->List1(), L'i');
        ASSERT_TRUE(PumpUntil([&] { return FindingRows() == rows; }, 3000)) << FindingRows();
    }
};

TEST_F(FindingsTest, F8AndShiftF8StepThroughTheFindingsFromText1AndFromTheList) {
    struct Step {
        WORD key;
        bool shift;
        int row;  // the list's current row after it
    };
    struct Case {
        const char* name;
        bool inList;
        int startRow;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"Text1, forward and back", false, 0, {{VK_F8, false, 2}, {VK_F8, false, 4}, {VK_F8, true, 2}}},
        {"Text1, past the last stays", false, 5, {{VK_F8, false, 6}, {VK_F8, false, 6}}},
        {"the list, forward and back", true, 0, {{VK_F8, false, 2}, {VK_F8, false, 4}, {VK_F8, true, 2}}},
        {"the list, before the first stays", true, 3, {{VK_F8, true, 2}, {VK_F8, true, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.inList) {
            ::SetFocus(List());
            ClickRow(c.startRow);
        } else {
            ::SetFocus(Text1());
            ::SendMessageW(Text1(), EM_SETSEL, c.startRow, c.startRow);
        }
        ASSERT_EQ(CurrentRow(), c.startRow);
        for (const Step& step : c.steps) {
            if (step.shift) {
                ASSERT_TRUE(Press(VK_F8, {VK_SHIFT}));
            } else {
                ASSERT_TRUE(Press(VK_F8));
            }
            EXPECT_EQ(CurrentRow(), step.row);
            const auto unit = static_cast<DWORD>(step.row);
            if (c.inList) {
                // The list keeps the focus and Text1 marks the finding's unit.
                EXPECT_EQ(::GetFocus(), List());
                ASSERT_TRUE(window_->Text1Highlight().has_value());
                EXPECT_EQ(*window_->Text1Highlight(), (std::pair<DWORD, DWORD>(unit, unit + 1)));
            } else {
                // Text1 keeps the focus, the caret before the finding, nothing selected.
                EXPECT_EQ(::GetFocus(), Text1());
                EXPECT_EQ(Text1Selection(), (std::pair<DWORD, DWORD>(unit, unit)));
            }
        }
    }
    EXPECT_EQ(window_->Text1Text().Text(), kText) << "no key typed anything";
}

TEST_F(FindingsTest, CtrlShiftFOpensTheFindingsWindowWithTheFocusAndEscReturnsToForm1) {
    ::SetFocus(Text1());
    ASSERT_TRUE(Press('F', {VK_CONTROL, VK_SHIFT}, [&] { return FindingRows() == 3; })) << FindingRows();
    EXPECT_EQ(WindowText(Findings()->Hwnd()), kFindingsWindowTitle);
    EXPECT_EQ(::GetWindow(Findings()->Hwnd(), GW_OWNER), window_->Hwnd());
    EXPECT_TRUE(::IsWindowEnabled(window_->Hwnd())) << "not modal";
    EXPECT_EQ(::GetActiveWindow(), Findings()->Hwnd());
    EXPECT_EQ(::GetFocus(), Findings()->List());
    EXPECT_EQ(window_->Text1Text().Text(), kText) << "Ctrl+Shift+F typed nothing into Text1";
    EXPECT_FALSE(WindowText(Findings()->Summary()).empty());
    EXPECT_EQ(WindowText(Findings()->CopyButton()), kCopyRepairedTextCaption);
    for (const FindingCategory category : findings::kAllCategories) {
        ASSERT_NE(Findings()->CheckBox(category), nullptr);
        EXPECT_EQ(WindowText(Findings()->CheckBox(category)), FindingsCheckBoxCaption(category));
        EXPECT_EQ(::SendMessageW(Findings()->CheckBox(category), BM_GETCHECK, 0, 0), BST_CHECKED);
    }

    // Tab goes round its controls, through the check boxes to the button and back to the list.
    std::vector<HWND> visited;
    for (int i = 0; i < 20 && (visited.empty() || ::GetFocus() != Findings()->List()); ++i) {
        ASSERT_TRUE(Press(VK_TAB));
        visited.push_back(::GetFocus());
    }
    EXPECT_EQ(::GetFocus(), Findings()->List());
    EXPECT_NE(std::find(visited.begin(), visited.end(), Findings()->CopyButton()), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), Findings()->CheckBox(FindingCategory::Space)),
              visited.end());

    const HWND first = Findings()->Hwnd();
    ASSERT_TRUE(Press(VK_ESCAPE, {}, [&] { return !FindingsOpen(); }));
    EXPECT_EQ(::GetActiveWindow(), window_->Hwnd());
    EXPECT_EQ(::GetFocus(), Text1()) << "back where the focus was";

    // Opened again from the list menu (opened from the keyboard): the same window, still one.
    ::SetFocus(List());
    OpenFindingsFromMenu(3);
    EXPECT_EQ(Findings()->Hwnd(), first);
    EXPECT_EQ(::GetFocus(), Findings()->List());
}

TEST_F(FindingsTest, EnterOrADoubleClickOnARowMakesItsUnitTheListsRow) {
    ::SetFocus(Text1());
    ASSERT_TRUE(Press('F', {VK_CONTROL, VK_SHIFT}, [&] { return FindingRows() == 3; }));
    HWND rows = Findings()->List();
    ListView_SetItemState(rows, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(Press(VK_RETURN, {}, [&] { return CurrentRow() == 6; })) << CurrentRow();
    EXPECT_EQ(window_->Text1Highlight(), (std::pair<DWORD, DWORD>(6, 7))) << "Text1 marks it";
    EXPECT_TRUE(FindingsOpen()) << "the window stays";

    RECT row{LVIR_BOUNDS, 0, 0, 0};
    ASSERT_TRUE(ListView_GetItemRect(rows, 0, &row, LVIR_BOUNDS));
    const LPARAM at = MAKELPARAM(row.left + 10, (row.top + row.bottom) / 2);
    ::SendMessageW(rows, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(rows, WM_LBUTTONUP, 0, at);
    ::SendMessageW(rows, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    ::SendMessageW(rows, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(PumpUntil([&] { return CurrentRow() == 2; }, 2000)) << CurrentRow();
}

TEST_F(FindingsTest, AStepPastTheLastFindingSaysSoInTheStatusLineAndTheNextStepClearsIt) {
    ::SetFocus(List());
    OpenFindingsFromMenu(3);
    ASSERT_TRUE(WindowText(Findings()->Status()).empty());
    ::SetForegroundWindow(window_->Hwnd());
    ::SetFocus(List());
    ClickRow(7);
    ASSERT_TRUE(Press(VK_F8, {}, [&] { return !WindowText(Findings()->Status()).empty(); }));
    const std::u16string status = WindowText(Findings()->Status());
    EXPECT_EQ(status.rfind(u"No finding after ", 0), 0u) << std::string(status.begin(), status.end());
    EXPECT_EQ(CurrentRow(), 7) << "the row stays";
    ASSERT_TRUE(Press(VK_F8, {VK_SHIFT}, [&] { return CurrentRow() == 6; })) << CurrentRow();
    EXPECT_TRUE(WindowText(Findings()->Status()).empty());
}

TEST_F(FindingsTest, CopyRepairedTextPutsTheWholeTextOnTheClipboard) {
    ::SetFocus(List());
    OpenFindingsFromMenu(3);
    ASSERT_TRUE(SetClipboardText(window_->Hwnd(), u"before"));
    ::SendMessageW(Findings()->CopyButton(), BM_CLICK, 0, 0);
    // Nothing in this text is mixed up: the repaired text is the text, every finding kept.
    EXPECT_EQ(ClipboardText(window_->Hwnd()).value_or(u"(nothing)"), kText);
}

// The list's client area as it draws it (WM_PRINTCLIENT), pixel by pixel, as COLORREFs.
std::vector<COLORREF> DrawnList(HWND list, int& width) {
    RECT client{};
    ::GetClientRect(list, &client);
    width = client.right;
    const int height = client.bottom;
    HDC screen = ::GetDC(list);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) pixels.push_back(::GetPixel(memory, x, y));
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(list, screen);
    return pixels;
}

COLORREF ColourOf(const findings::FindingMark& mark) {
    return RGB(mark.colour.red, mark.colour.green, mark.colour.blue);
}

// How many pixels of `row`'s rectangle, from column `from` to `to`, are `colour`.
int CountInRow(const std::vector<COLORREF>& pixels, int width, const RECT& row, int from, int to,
               COLORREF colour) {
    int count = 0;
    for (int y = row.top; y < row.bottom; ++y) {
        for (int x = from; x < to; ++x) count += pixels[static_cast<std::size_t>(y) * width + x] == colour;
    }
    return count;
}

TEST_F(FindingsTest, AFindingsRowHasItsBarAndLetterAndACheckBoxLeavesItsCategoryOut) {
    // No row is current: every row is drawn on the window's colour.
    ASSERT_EQ(CurrentRow(), -1);
    const std::optional<findings::FindingMark> space = findings::MarkFor(FindingCategory::Space);
    ASSERT_TRUE(space.has_value());
    const auto marks = [&](int row) {
        return window_->Controller().MarkOfRow(static_cast<std::size_t>(row));
    };
    ASSERT_TRUE(marks(6).has_value());
    EXPECT_EQ(marks(6)->colour, space->colour) << "the no-break space is a space and nothing else";
    EXPECT_EQ(marks(6)->letter, u'S');
    for (const int plain : {0, 1, 3, 5, 7}) EXPECT_FALSE(marks(plain).has_value()) << plain;

    const auto check = [&](const char* when, const std::vector<int>& marked) {
        SCOPED_TRACE(when);
        int width = 0;
        const std::vector<COLORREF> pixels = DrawnList(List(), width);
        const COLORREF background = ::GetSysColor(COLOR_WINDOW);
        // The bar's width and the row's margin, from the list font's height.
        const int fontHeight = ListFontHeight();
        const int bar =
            std::max(1, static_cast<int>(std::lround(findings::kMarkLayout.barWidth * fontHeight)));
        ASSERT_LT(bar, RowPixelsFor(fontHeight).margin);
        for (int row = 0; row < static_cast<int>(kText.size()); ++row) {
            RECT bounds{LVIR_BOUNDS, 0, 0, 0};
            ASSERT_TRUE(ListView_GetItemRect(List(), row, &bounds, LVIR_BOUNDS));
            const int middle = (bounds.top + bounds.bottom) / 2;
            const COLORREF edge = pixels[static_cast<std::size_t>(middle) * width + bounds.left];
            if (std::find(marked.begin(), marked.end(), row) == marked.end()) {
                EXPECT_EQ(edge, background) << "row " << row << ": no bar";
                continue;
            }
            ASSERT_TRUE(marks(row).has_value()) << row;
            const COLORREF colour = ColourOf(*marks(row));
            // The bar: the row's whole height at its left edge, narrower than the margin.
            EXPECT_EQ(CountInRow(pixels, width, bounds, bounds.left, bounds.left + 1, colour),
                      bounds.bottom - bounds.top)
                << "row " << row;
            // Just past the bar, still inside the row's margin, the row's own colour again.
            EXPECT_EQ(pixels[static_cast<std::size_t>(middle) * width + bounds.left + bar], background)
                << "row " << row << ": the bar is " << bar << " pixels wide";
            EXPECT_EQ(pixels[static_cast<std::size_t>(middle) * width + bounds.left + bar - 1], colour)
                << "row " << row;
            // The letter, in the same colour, at the row's right end.
            EXPECT_GT(CountInRow(pixels, width, bounds, bounds.right - 20, bounds.right, colour), 3)
                << "row " << row;
        }
    };
    check("every category shown", {2, 4, 6});

    ::SetFocus(List());
    OpenFindingsFromMenu(3);
    ::SendMessageW(Findings()->CheckBox(FindingCategory::Space), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return FindingRows() == 2; }, 3000)) << FindingRows();
    EXPECT_FALSE(window_->Controller().CategoryShown(FindingCategory::Space));
    EXPECT_FALSE(marks(6).has_value());
    ::SetFocus(List());
    ListView_SetItemState(List(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ::UpdateWindow(List());
    check("spaces left out", {2, 4});
    // F8 from the last finding shown passes the no-break space by.
    ClickRow(4);
    ASSERT_TRUE(Press(VK_F8));
    EXPECT_EQ(CurrentRow(), 4);

    ::SendMessageW(Findings()->CheckBox(FindingCategory::Space), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return FindingRows() == 3; }, 3000)) << FindingRows();
    EXPECT_TRUE(marks(6).has_value()) << "taken in again";
}

TEST_F(FindingsTest, TheDetailsWindowNamesTheRowsFindings) {
    ::SetFocus(List());
    ClickRow(6);
    window_->OpenDetails();
    ASSERT_NE(window_->DetailsWindow(), nullptr);
    const std::u16string shown = WindowText(window_->DetailsWindow()->TextBox());
    EXPECT_NE(shown.find(u"Findings: unusual space\r\n"), std::u16string::npos)
        << std::string(shown.begin(), shown.end());
    ClickRow(1);
    Pump(20);
    EXPECT_EQ(WindowText(window_->DetailsWindow()->TextBox()).find(u"Findings:"), std::u16string::npos);
    window_->DetailsWindow()->Close();
}

}  // namespace
}  // namespace glyphery::win32
