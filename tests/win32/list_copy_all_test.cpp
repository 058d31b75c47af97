// Copy All on Windows: every row's readable line, rows separated by CR LF, from the list menu
// and Ctrl+Shift+C, while Ctrl+C on one row still copies its exact line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "list_context_menu.h"
#include "platform/win32/clipboard_text.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// Fills the character list, copies all of its rows, and compares the clipboard with text written
// out by hand. The tests drive the same copy three ways: by direct call, by key message and
// through the context menu. Each test that checks the clipboard first puts known text there, so a
// copy that did nothing cannot pass on leftovers.
class CopyAllTest : public Form1Fixture {
protected:
    // The fallback text keeps a clipboard without text apart from one holding an empty string.
    std::u16string Clipboard() const { return ClipboardText(window_->Hwnd()).value_or(u"(nothing)"); }
};

struct CopyAllCase {
    const char* name;
    // Both views point into string literals, which last for the whole run, so a case owns no text.
    std::u16string_view text;
    std::u16string_view lines;  // written out by hand, code page 1252
};

TEST_F(CopyAllTest, EveryRowIsOneReadableLineAndRowsAreSeparatedByCrLf) {
    // Rows are UTF-16 units, not code points: U+1F600 is stored as D83D DE00 and gives two rows,
    // so with the lone DC00 there are three. The NUL case passes its length, 2, because a view
    // built from the bare pointer would stop at the NUL and be empty.
    const std::vector<CopyAllCase> cases = {
        {"a line end", u"A\r\n", u"A\t ASCII:[65]\r\n<CR>\t ASCII:[13]\r\n<LF>\t ASCII:[10]"},
        {"one row", u"\u00E9", u"\u00E9\t ASCII:[233]"},
        {"tab, no-break space, space", u"\t\u00A0 ",
         u"<HT>\t ASCII:[9]\r\n<NBSP>\t ASCII:[160]\r\n<SP>\t ASCII:[32]"},
        {"direction and line separators", u"\u202E\u2028\u0085",
         u"<RLO>\t ASCII:[63]\r\n<U+2028>\t ASCII:[63]\r\n<NEL>\t ASCII:[63]"},
        {"a pair and a lone half", u"\U0001F600\xDC00",
         u"<U+D83D>\t ASCII:[63]\r\n<U+DE00>\t ASCII:[63]\r\n<U+DC00>\t ASCII:[63]"},
        {"a NUL and a euro", std::u16string_view(u"\0\u20AC", 2),
         u"<NUL>\t ASCII:[0]\r\n\u20AC\t ASCII:[128]"},
    };
    for (const CopyAllCase& c : cases) {
        SCOPED_TRACE(c.name);
        window_->List1().ShowCharacters(c.text, 0);  // filled directly: Text1 cannot hold a NUL
        EXPECT_EQ(window_->List1().AllReadableLines(), c.lines);
        ASSERT_TRUE(SetClipboardText(window_->Hwnd(), u"before"));
        EXPECT_TRUE(window_->List1().CopyAllLines());
        EXPECT_EQ(Clipboard(), c.lines);
    }
}

TEST_F(CopyAllTest, CtrlShiftCAndTheMenuCopyAllWhileCtrlCCopiesTheExactLine) {
    SetText(u"A\r\n");
    const std::u16string all = u"A\t ASCII:[65]\r\n<CR>\t ASCII:[13]\r\n<LF>\t ASCII:[10]";
    ::SetFocus(List());
    // Row 1, counted from zero, is the CR of A, CR, LF.
    ClickRow(1);
    ASSERT_TRUE(SetClipboardText(window_->Hwnd(), u"before"));
    // WM_KEYDOWN carries only the key, so the modifiers are set apart from it and cleared again
    // before the next step.
    SetModifiers(true, true);
    ::SendMessageW(List(), WM_KEYDOWN, 'C', 1);
    SetModifiers(false, false);
    EXPECT_EQ(Clipboard(), all) << "Ctrl+Shift+C";

    SetModifiers(true, false);
    ::SendMessageW(List(), WM_KEYDOWN, 'C', 1);
    SetModifiers(false, false);
    // The exact line holds the raw CR where the readable one spells out <CR>.
    EXPECT_EQ(Clipboard(), u"\r\t ASCII:[13]") << "Ctrl+C: the row's exact line";

    const std::vector<std::u16string> captions = PickFromListMenu(window_->List1(), L'a');
    // An assertion that stops the test, since captions is empty when no menu appeared and
    // captions[2] is read next.
    ASSERT_EQ(captions.size(), 7u);  // the steps through the findings after a separator
    EXPECT_EQ(captions[2], u"Copy &All\tCtrl+Shift+C");
    EXPECT_EQ(Clipboard(), all) << "the menu's Copy All";
    EXPECT_EQ(CurrentRow(), 1) << "the row stays";
}

TEST_F(CopyAllTest, AnEmptyListCopiesNothingAndLeavesTheClipboard) {
    SetText(u"");
    ASSERT_TRUE(SetClipboardText(window_->Hwnd(), u"kept"));
    EXPECT_EQ(window_->List1().AllReadableLines(), u"");
    EXPECT_FALSE(window_->List1().CopyAllLines());
    EXPECT_EQ(Clipboard(), u"kept");
}

TEST_F(CopyAllTest, AHundredThousandRowsGiveAsManyLines) {
    std::u16string text;
    for (int i = 0; i < 25000; ++i) {
        text += u"a\r\n\u00A0";
    }
    SetText(text);
    const std::u16string lines = window_->List1().AllReadableLines();
    std::size_t breaks = 0;
    for (std::size_t at = lines.find(u"\r\n"); at != std::u16string::npos; at = lines.find(u"\r\n", at + 2)) {
        ++breaks;
    }
    // 25,000 repeats of four characters make 100,000 rows, and the last one has no break after it.
    EXPECT_EQ(breaks, 99999u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u'\r'), 99999);  // no CR or LF inside a line
    EXPECT_EQ(std::count(lines.begin(), lines.end(), u'\n'), 99999);
    // 21 is 2 for CR LF, 6 for <NBSP>, 1 for the tab and 12 for the rest.
    EXPECT_EQ(lines.substr(lines.size() - 21), u"\r\n<NBSP>\t ASCII:[160]");
}

}  // namespace
}  // namespace glyphery::win32
