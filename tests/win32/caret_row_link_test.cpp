// Text1's caret and List1's current row following each other on Windows: the caret moves the
// row without taking the focus; the row highlights its unit (a pair for half a pair) in Text1
// without taking the focus, and nothing is left selected once Text1 has the focus back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form1_fixture.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

using Range = std::pair<DWORD, DWORD>;

class CaretRowLinkTest : public Form1Fixture {
protected:
    // a, b, a pair (two rows), c: six units with the end.
    static constexpr std::u16string_view kText = u"ab\U0001F600c";
};

struct CaretCase {
    const char* name;
    DWORD start;
    DWORD end;
    int row;  // written out by hand
};

TEST_F(CaretRowLinkTest, TheListFollowsTheCaretAndTheSelectionWithoutTakingTheFocus) {
    SetText(kText);
    ::SetFocus(Text1());
    const std::vector<CaretCase> cases = {
        {"caret at the start", 0, 0, 0},    {"caret before b", 1, 1, 1},
        {"caret inside the pair", 3, 3, 3}, {"selection of b and the pair", 1, 4, 1},
        {"caret at the end", 5, 5, 4},      {"all selected", 0, 5, 0},
    };
    for (const CaretCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::SendMessageW(Text1(), EM_SETSEL, c.start, c.end);
        EXPECT_EQ(CurrentRow(), c.row);
        EXPECT_EQ(ListView_GetNextItem(List(), -1, LVNI_FOCUSED), c.row);
        EXPECT_EQ(::GetFocus(), Text1());
        EXPECT_EQ(Text1Selection(), Range(c.start, c.end)) << "the caret stays where it was put";
        EXPECT_FALSE(window_->Text1Highlight());
    }
    // The arrow keys, a click and typing move the caret, and the row with it.
    ::SendMessageW(Text1(), EM_SETSEL, 0, 0);
    Key(Text1(), VK_RIGHT);
    EXPECT_EQ(CurrentRow(), 1) << "Right";
    Key(Text1(), VK_END);
    EXPECT_EQ(CurrentRow(), 4) << "End";
    const LRESULT place = ::SendMessageW(Text1(), EM_POSFROMCHAR, 1, 0);
    const LPARAM at = MAKELPARAM(LOWORD(place) + 1, HIWORD(place) + 2);
    ::SendMessageW(Text1(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(Text1(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(Text1Selection(), Range(1, 1)) << "the click";
    EXPECT_EQ(CurrentRow(), 1) << "a click before b";
    ::SendMessageW(Text1(), WM_CHAR, L'x', 1);
    EXPECT_EQ(CurrentRow(), 2) << "typed x: the caret is before b";
    EXPECT_EQ(::GetFocus(), Text1());
}

TEST_F(CaretRowLinkTest, ALongListScrollsTheCaretsRowIntoView) {
    std::u16string text;
    for (int i = 0; i < 2000; ++i) {
        text += u"line\r\n";
    }
    SetText(text);
    ::SetFocus(Text1());
    ::SendMessageW(Text1(), EM_SETSEL, 9000, 9000);
    EXPECT_EQ(CurrentRow(), 9000);
    const int top = ListView_GetTopIndex(List());
    const int page = ListView_GetCountPerPage(List());
    EXPECT_LE(top, 9000);
    EXPECT_GT(top + page, 9000);
    EXPECT_EQ(::GetFocus(), Text1());
}

struct RowCase {
    const char* name;
    int row;
    Range highlighted;  // written out by hand
};

TEST_F(CaretRowLinkTest, TheRowHighlightsItsUnitOrItsPairInText1WhileTheListKeepsTheFocus) {
    SetText(kText);
    ::SetFocus(List());
    const std::vector<RowCase> cases = {
        {"a", 0, {0, 1}}, {"high half", 2, {2, 4}}, {"low half", 3, {2, 4}},
        {"c", 4, {4, 5}}, {"b", 1, {1, 2}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClickRow(c.row);
        EXPECT_EQ(Text1Selection(), c.highlighted);
        EXPECT_EQ(window_->Text1Highlight(), std::optional<Range>(c.highlighted));
        EXPECT_EQ(::GetFocus(), List());
        EXPECT_EQ(CurrentRow(), c.row) << "the highlight does not move the row";
    }
    Key(List(), VK_DOWN);  // from b to the high half
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_EQ(Text1Selection(), Range(2, 4)) << "Down";
    Key(List(), VK_HOME);
    EXPECT_EQ(Text1Selection(), Range(0, 1)) << "Home";
    EXPECT_EQ(::GetFocus(), List());
}

TEST_F(CaretRowLinkTest, Text1TakingTheFocusBackByTabOrAClickLeavesNothingSelected) {
    SetText(kText);
    // By Tab: the caret after the highlighted unit, nothing selected.
    ::SetFocus(List());
    ClickRow(2);
    ASSERT_EQ(Text1Selection(), Range(2, 4));
    MSG tab{List(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    ASSERT_TRUE(window_->PreTranslateMessage(tab));
    EXPECT_EQ(::GetFocus(), Text1());
    EXPECT_EQ(Text1Selection(), Range(4, 4)) << "after the pair";
    EXPECT_FALSE(window_->Text1Highlight());
    EXPECT_EQ(CurrentRow(), 2) << "the row stays on the unit it showed";

    // By a click: the caret where the click put it.
    ::SetFocus(List());
    ClickRow(4);
    ASSERT_EQ(Text1Selection(), Range(4, 5));
    const LRESULT place = ::SendMessageW(Text1(), EM_POSFROMCHAR, 1, 0);
    const LPARAM at = MAKELPARAM(LOWORD(place) + 1, HIWORD(place) + 2);
    ::SendMessageW(Text1(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(Text1(), WM_LBUTTONUP, 0, at);
    EXPECT_EQ(::GetFocus(), Text1());
    EXPECT_EQ(Text1Selection(), Range(1, 1));
    EXPECT_EQ(CurrentRow(), 1);
}

TEST_F(CaretRowLinkTest, TheHighlightIsNeverReplacedByWhatComesIntoText1) {
    SetText(kText);
    ::SetFocus(List());
    ClickRow(1);
    ASSERT_EQ(Text1Selection(), Range(1, 2));
    // A character and a replacement reach Text1 while the list has the focus: b stays.
    ::SendMessageW(Text1(), WM_CHAR, L'x', 1);
    EXPECT_EQ(WindowText(Text1()), u"abx\U0001F600c");
    ClickRow(0);
    ::SendMessageW(Text1(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"y"));
    EXPECT_EQ(WindowText(Text1()), u"aybx\U0001F600c");
    EXPECT_FALSE(window_->Text1Highlight());
}

TEST_F(CaretRowLinkTest, BothWaysKeepWorkingWhenText1IsMadeAgainForALongParagraph) {
    const std::u16string paragraph(500, u'w');
    SetText(paragraph);
    Pump(30);
    ASSERT_FALSE(window_->Text1Wraps()) << "a long paragraph: Text1 made again without wrapping";
    ::SetFocus(Text1());
    ::SendMessageW(Text1(), EM_SETSEL, 450, 450);
    EXPECT_EQ(CurrentRow(), 450);
    ::SetFocus(List());
    ClickRow(10);
    EXPECT_EQ(Text1Selection(), Range(10, 11));
    EXPECT_EQ(::GetFocus(), List());

    // Back to short paragraphs while the highlight is shown: the new Text1 has it, and drops it on focus.
    HWND before = Text1();
    ::SendMessageW(Text1(), EM_SETSEL, 0, 500);
    ::SendMessageW(Text1(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"short\r\ntext"));
    Pump(30);
    ASSERT_TRUE(window_->Text1Wraps());
    ASSERT_NE(Text1(), before);
    ::SetFocus(List());
    ClickRow(3);
    EXPECT_EQ(Text1Selection(), Range(3, 4));
    ::SetFocus(Text1());
    EXPECT_EQ(Text1Selection(), Range(4, 4));
    ::SendMessageW(Text1(), EM_SETSEL, 8, 8);
    EXPECT_EQ(CurrentRow(), 8);
}

}  // namespace
}  // namespace glyphery::win32
