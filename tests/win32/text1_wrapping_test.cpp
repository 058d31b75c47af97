// Text1's wrapping under Wine: a long paragraph turns it off and a short text turns it on again,
// by re-creating the edit, and the user keeps the exact text, caret, selection, focus, font, id
// and tab order, with each change listed exactly once.
#include "platform/win32/text1_wrapping.h"
#include "platform/win32/form1_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "form1_fixture.h"
#include "platform/active_code_page.h"
#include "platform/win32/clipboard_text.h"
#include "resources/windows/resource_ids.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

TEST(LongestParagraphTest, CountsTheUnitsBetweenCarriageReturnLineFeedPairsAcrossPieces) {
    struct Case {
        std::initializer_list<std::u16string_view> pieces;
        std::size_t longest;
    };
    const Case cases[] = {
        {{u""}, 0},
        {{u"abc"}, 3},
        {{u"ab\r\ncdef\r\ng"}, 4},
        {{u"ab\ncd\ref"}, 8},            // a lone LF or CR does not end a paragraph
        {{u"abc\r", u"\nde"}, 3},        // a pair split across two pieces
        {{u"ab", u"cd", u"e\r\nf"}, 5},  // pieces joined into one paragraph
        {{u"a\r\r\nbc"}, 2},             // CR CR LF: the first CR belongs to the paragraph
        {{u"\r\n\r\n"}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LongestParagraph(c.pieces), c.longest) << "case " << (&c - cases);
    }
}

TEST(LongestParagraphTest, TheParagraphAroundARangeAndWhetherAnyIsLong) {
    constexpr std::u16string_view kText = u"abc\r\ndefgh\r\nij\nk\r\n";
    struct Case {
        std::size_t first, last, around;
    };
    const Case cases[] = {
        {0, 0, 3}, {3, 3, 3}, {5, 5, 5}, {7, 10, 5}, {12, 12, 4}, {2, 8, 5}, {19, 19, 0}, {40, 50, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParagraphAround(kText, c.first, c.last), c.around) << c.first << ".." << c.last;
    }
    EXPECT_TRUE(HasParagraphLongerThan(kText, 4));
    EXPECT_FALSE(HasParagraphLongerThan(kText, 5));
    EXPECT_TRUE(HasParagraphLongerThan(u"ab\ncd\re", 6));  // lone LF and CR join
    EXPECT_FALSE(HasParagraphLongerThan(u"ab\ncd\re", 7));
    EXPECT_FALSE(HasParagraphLongerThan(u"", 0));
    EXPECT_TRUE(HasParagraphLongerThan(u"\r\n\r\nx", 0));
}

TEST(LongestParagraphTest, WrappingTurnsOffPastTheLimitAndOnAgainAtHalfOfIt) {
    EXPECT_TRUE(WrapsWith(true, 400));
    EXPECT_FALSE(WrapsWith(true, 401));
    EXPECT_FALSE(WrapsWith(false, 201));
    EXPECT_TRUE(WrapsWith(false, 200));
}

// Counts the list's refills: each listing of a change sets the list's row count once.
LRESULT CALLBACK CountRefills(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR count) {
    if (message == LVM_SETITEMCOUNT) ++*reinterpret_cast<int*>(count);
    return ::DefSubclassProc(list, message, wParam, lParam);
}

class Text1WrappingTest : public Form1Fixture {
protected:
    void SetUp() override {
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        font_ = reinterpret_cast<HFONT>(::SendMessageW(window_->Text1(), WM_GETFONT, 0, 0));
        ::SetWindowSubclass(window_->List1().Hwnd(), &CountRefills, 7,
                            reinterpret_cast<DWORD_PTR>(&refills_));
    }
    void TearDown() override {
        ::RemoveWindowSubclass(window_->List1().Hwnd(), &CountRefills, 7);
        Form1Fixture::TearDown();
    }

    bool AutoScrollsSideways() const {
        return (::GetWindowLongPtrW(Text1(), GWL_STYLE) & ES_AUTOHSCROLL) != 0;
    }
    std::pair<DWORD, DWORD> Selection() const {
        DWORD start = 0, end = 0;
        ::SendMessageW(Text1(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // What a user relies on of Text1 after any change: one visible Text1 with its id, font,
    // focus and place between the menu bar and List1 in the tab order, and the list showing
    // exactly the edit's text.
    void ExpectText1Intact(std::u16string_view text) {
        EXPECT_EQ(WindowText(Text1()), text);
        EXPECT_EQ(window_->List1().Listing().Text(), text);
        EXPECT_EQ(::GetDlgItem(window_->Hwnd(), IDC_TEXT1), Text1());
        EXPECT_EQ(::GetDlgCtrlID(Text1()), IDC_TEXT1);
        EXPECT_TRUE(::IsWindowVisible(Text1()));
        EXPECT_EQ(::GetFocus(), Text1());
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(Text1(), WM_GETFONT, 0, 0)), font_);
        EXPECT_EQ(::GetNextDlgTabItem(window_->Hwnd(), Text1(), FALSE), window_->List1().Hwnd());
        EXPECT_EQ(::GetNextDlgTabItem(window_->Hwnd(), window_->List1().Hwnd(), FALSE), Text1());
        EXPECT_GT(static_cast<DWORD>(::SendMessageW(Text1(), EM_GETLIMITTEXT, 0, 0)), 30000u * 1000u);
    }

    HFONT font_ = nullptr;
    int refills_ = 0;
};

std::u16string Word(std::size_t size) {
    std::u16string word;
    while (word.size() < size) word += u"abcdefghij";
    word.resize(size);
    return word;
}

enum class Insert { SetText, Paste, ReplaceSelection };

TEST_F(Text1WrappingTest, ALongParagraphPutInTurnsWrappingOffAndIsListedOnceExactly) {
    const std::u16string before = u"first line\r\nsecond ";
    const std::u16string longWord = Word(2500) + u"\u00A0\u20AC";
    for (const Insert how : {Insert::SetText, Insert::Paste, Insert::ReplaceSelection}) {
        SCOPED_TRACE(static_cast<int>(how));
        const std::wstring start(before.begin(), before.end());
        ::SendMessageW(Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(start.c_str()));
        Pump(30);
        ASSERT_FALSE(AutoScrollsSideways());
        ::SendMessageW(Text1(), EM_SETSEL, 6, 10);  // "line" selected
        const HWND wrapping = Text1();
        refills_ = 0;
        const std::wstring wide(longWord.begin(), longWord.end());
        std::u16string expected;
        switch (how) {
            case Insert::SetText:
                ::SendMessageW(Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
                expected = longWord;
                break;
            case Insert::Paste:
                ASSERT_TRUE(SetClipboardText(window_->Hwnd(), longWord));
                ::SendMessageW(Text1(), WM_PASTE, 0, 0);
                expected = u"first " + longWord + u"\r\nsecond ";
                break;
            case Insert::ReplaceSelection:
                ::SendMessageW(Text1(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
                expected = u"first " + longWord + u"\r\nsecond ";
                break;
        }
        EXPECT_EQ(refills_, 1);
        EXPECT_NE(Text1(), wrapping);
        EXPECT_TRUE(AutoScrollsSideways());
        ExpectText1Intact(expected);
        if (how != Insert::SetText) {
            EXPECT_EQ(Selection(), std::make_pair(DWORD{6 + 2502}, DWORD{6 + 2502}));
        }
        Pump(30);
        EXPECT_FALSE(::IsWindow(wrapping));  // the replaced control is gone
        EXPECT_EQ(refills_, 1);
        EXPECT_TRUE(AutoScrollsSideways());
    }
}

TEST_F(Text1WrappingTest, ShorteningEveryParagraphTurnsWrappingOnAgainKeepingCaretAndSelection) {
    const std::u16string longText = u"ab\r\n" + Word(3000) + u"\r\nyz";
    const std::wstring wide(longText.begin(), longText.end());
    ::SendMessageW(Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    Pump(30);
    ASSERT_TRUE(AutoScrollsSideways());

    // Typed down to 300 units, between the two limits: still no wrapping.
    ::SendMessageW(Text1(), EM_SETSEL, 4 + 300, 4 + 3000);
    ::SendMessageW(Text1(), WM_CHAR, L'!', 0);
    Pump(30);
    EXPECT_TRUE(AutoScrollsSideways());
    const std::u16string middle = u"ab\r\n" + Word(300) + u"!\r\nyz";
    ExpectText1Intact(middle);

    // Down to 150 units: wrapping again, once the key is done, with the selection made meanwhile.
    const HWND unwrapped = Text1();
    refills_ = 0;
    ::SendMessageW(Text1(), EM_SETSEL, 4 + 150, 4 + 301);
    ::SendMessageW(Text1(), WM_CHAR, VK_BACK, 0);
    ::SendMessageW(Text1(), EM_SETSEL, 1, 7);
    Pump(50);
    EXPECT_EQ(refills_, 1);
    EXPECT_NE(Text1(), unwrapped);
    EXPECT_FALSE(AutoScrollsSideways());
    ExpectText1Intact(u"ab\r\n" + Word(150) + u"\r\nyz");
    EXPECT_EQ(Selection(), std::make_pair(DWORD{1}, DWORD{7}));
    EXPECT_EQ(::SendMessageW(Text1(), EM_GETMODIFY, 0, 0), TRUE);

    // Typing goes on in the new control and is listed as before.
    ::SendMessageW(Text1(), EM_SETSEL, 0, 0);
    ::SendMessageW(Text1(), WM_CHAR, L'>', 0);
    EXPECT_EQ(refills_, 2);
    ExpectText1Intact(u">ab\r\n" + Word(150) + u"\r\nyz");
}

}  // namespace
}  // namespace glyphery::win32
