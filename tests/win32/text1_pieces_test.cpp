// Text1's long paragraphs under Wine: the edit shows them in pieces ended by display breaks that
// nobody else sees. The text, the list, a copy, Ctrl+X, undo, WM_GETTEXT, a screen reader, the
// caret and the selection stay exactly as typed, checked against a plain string for every shape.
#include "platform/win32/text1_pieces.h"

#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "form1_fixture.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/form1_window.h"
#include "platform/win32/text1_undo.h"
#include "platform/win32/unique_handles.h"
#include "resources/windows/resource_ids.h"
#include "unicode/utf16.h"
#include "win32_test_support.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

// What every piece layout must hold: each run between breaks no longer than `longest`, no break
// at a paragraph's start or end or between a CR and an LF or inside a surrogate pair, the shown
// text the raw text with a CR LF at each break, and positions that map back.
void ExpectPiecesHold(const Text1Pieces& pieces, std::size_t longest) {
    const std::u16string& raw = pieces.Raw();
    const std::vector<std::size_t>& breaks = pieces.Breaks();
    std::size_t run = 0;
    std::size_t next = 0;
    for (std::size_t at = 0; at <= raw.size(); ++at) {
        if (next < breaks.size() && breaks[next] == at) {
            ASSERT_GT(at, 0u);
            ASSERT_LT(at, raw.size());
            EXPECT_NE(raw[at - 1], u'\r') << "a break after a CR at " << at;
            EXPECT_NE(raw[at], u'\n') << "a break before an LF at " << at;
            EXPECT_FALSE(unicode::IsPairAt(raw, at - 1)) << "a break inside a pair at " << at;
            EXPECT_GT(run, 0u) << "an empty piece before " << at;
            EXPECT_LE(run, longest) << "a piece of " << run << " before " << at;
            run = 0;
            ++next;
        }
        if (at == raw.size()) break;
        if (raw[at] == u'\r' && at + 1 < raw.size() && raw[at + 1] == u'\n') {
            EXPECT_LE(run, longest) << "a run of " << run << " before " << at;
            EXPECT_FALSE(next < breaks.size() && breaks[next] == at + 1);
            run = 0;
            ++at;
            continue;
        }
        ++run;
    }
    EXPECT_LE(run, longest);
    std::u16string expected;
    std::size_t from = 0;
    for (const std::size_t at : breaks) {
        expected.append(raw, from, at - from);
        expected += u"\r\n";
        from = at;
    }
    expected.append(raw, from, std::u16string::npos);
    EXPECT_EQ(pieces.Shown(0, raw.size()), expected);
    for (std::size_t at = 0; at <= raw.size(); at += 1 + at / 64) {
        EXPECT_EQ(pieces.ToRaw(pieces.ToShown(at)), at);
        EXPECT_EQ(pieces.ToRaw(pieces.ToShown(at, true)), at);
    }
}

// The shapes people paste, each long enough for several pieces, with what makes a cut hard.
std::vector<std::pair<const char*, std::u16string>> Shapes() {
    std::u16string word, hex, words, pairs, mixed;
    while (word.size() < 1500) word += u"abcdefghij";
    for (int i = 0; hex.size() < 1500; ++i) hex += u"4f 6b 20 3a ";
    for (int i = 0; words.size() < 1500; ++i) words += u"{\"id\":12,\"ok\":true},";
    while (pairs.size() < 1500) pairs += u"\U0001F600\u0301\u200D";
    while (mixed.size() < 1500) mixed += u"caf\u00E9 \r\n\rlone\nline\u2028\t" + std::u16string(300, u'x');
    return {{"one long word", word},
            {"a hex dump", hex},
            {"minified", words},
            {"pairs and marks", pairs},
            {"long lines with every line end", mixed}};
}

TEST(Text1PiecesTest, ALongParagraphIsShownInShortPiecesThatMapBackExactly) {
    for (const auto& [name, text] : Shapes()) {
        SCOPED_TRACE(name);
        Text1Pieces pieces;
        pieces.Assign(text);
        EXPECT_EQ(pieces.Raw(), text);
        EXPECT_GE(pieces.Breaks().size(), 5u);
        ExpectPiecesHold(pieces, kText1Pieces.longest);
    }
    Text1Pieces shortText;
    shortText.Assign(u"short\r\nlines\r\nonly");
    EXPECT_TRUE(shortText.Breaks().empty());
    EXPECT_EQ(shortText.Shown(0, 18), u"short\r\nlines\r\nonly");
}

// Edits of every kind, anywhere (at and beside breaks most of all), against a plain string: the
// raw text is the string, the pieces hold, and the shown edit turns the old shown text into the
// new one, as the edit control applies it.
TEST(Text1PiecesTest, EveryEditKeepsTheTextExactAndShowsOnlyWhatChanged) {
    std::mt19937 random(20240601);
    const std::u16string inserts[] = {u"x",
                                      u"\r\n",
                                      u"\r",
                                      u"\n",
                                      u"\U0001F600",
                                      u"\u0301",
                                      u"a long insertion of words, a long insertion of words, "
                                      u"a long insertion of words, a long insertion of words",
                                      std::u16string(900, u'z'),
                                      u""};
    for (const auto& [name, text] : Shapes()) {
        SCOPED_TRACE(name);
        Text1Pieces pieces;
        std::u16string plain = text;
        std::u16string shown = pieces.Assign(text);
        for (int step = 0; step < 300; ++step) {
            std::size_t start = random() % (plain.size() + 1);
            if (!pieces.Breaks().empty() && step % 3 == 0) {  // at a break, or one unit beside it
                start = pieces.Breaks()[random() % pieces.Breaks().size()] + random() % 3 - 1;
            }
            start = std::min(start, plain.size());
            const std::size_t end =
                std::min(plain.size(), start + (step % 4 == 0 ? random() % 400 : random() % 3));
            const std::u16string& insert = inserts[random() % std::size(inserts)];
            const bool beforeBreak = step % 5 == 0;
            const Text1Pieces::ShownEdit edit = pieces.Replace(start, end, insert, beforeBreak);
            plain.replace(start, end - start, insert);
            ASSERT_EQ(pieces.Raw(), plain) << "step " << step;
            ASSERT_LE(edit.position + edit.removed, shown.size()) << "step " << step;
            shown.replace(edit.position, edit.removed, edit.inserted);
            ASSERT_EQ(shown, pieces.Shown(0, plain.size())) << "step " << step;
            if (step % 50 == 0) ExpectPiecesHold(pieces, kText1Pieces.longest);
        }
        ExpectPiecesHold(pieces, kText1Pieces.longest);
    }
}

TEST(Text1PiecesTest, AParagraphThatBecomesShortLosesItsPieces) {
    Text1Pieces pieces;
    pieces.Assign(u"ab\r\n" + std::u16string(3000, u'w') + u"\r\nyz");
    ASSERT_FALSE(pieces.Breaks().empty());
    pieces.Replace(4 + 100, 4 + 3000, u"");
    EXPECT_TRUE(pieces.Breaks().empty());
    EXPECT_EQ(pieces.Raw(), u"ab\r\n" + std::u16string(100, u'w') + u"\r\nyz");
}

// The edit control's own undo rule, kept for the exact text.
TEST(Text1UndoTest, OneStepThatGrowsWithTypingOrDeletingWhereItLeftOff) {
    struct Edit {
        std::size_t start;
        std::u16string removed;
        std::size_t inserted;
    };
    struct Case {
        const char* name;
        std::vector<Edit> edits;
        Text1Undo::Step undo;  // written out by hand
    };
    const std::vector<Case> cases = {
        {"typing on", {{4, u"", 1}, {5, u"", 1}, {6, u"", 1}}, {4, 3, u""}},
        {"typing elsewhere starts again", {{4, u"", 1}, {9, u"", 1}}, {9, 1, u""}},
        {"Backspace on", {{6, u"c", 0}, {5, u"b", 0}, {4, u"a", 0}}, {4, 0, u"abc"}},
        {"Delete on", {{4, u"a", 0}, {4, u"b", 0}}, {4, 0, u"ab"}},
        {"a replacement", {{2, u"xyz", 2}}, {2, 2, u"xyz"}},
        {"typing after a deletion", {{4, u"ab", 0}, {4, u"", 1}, {5, u"", 1}}, {4, 2, u"ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text1Undo undo;
        for (const Edit& e : c.edits) undo.Record(e.start, e.removed, e.inserted);
        ASSERT_TRUE(undo.CanUndo());
        const std::optional<Text1Undo::Step> step = undo.Take();
        ASSERT_TRUE(step);
        EXPECT_EQ(step->position, c.undo.position);
        EXPECT_EQ(step->inserted, c.undo.inserted);
        EXPECT_EQ(step->text, c.undo.text);
        EXPECT_FALSE(undo.CanUndo());
    }
}

// Counts the list's refills: each listing of a change sets the list's row count once.
LRESULT CALLBACK CountRefills(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR count) {
    if (message == LVM_SETITEMCOUNT) ++*reinterpret_cast<int*>(count);
    return ::DefSubclassProc(list, message, wParam, lParam);
}

class Text1BoxTest : public Form1Fixture {
protected:
    void SetUp() override {
        Form1Fixture::SetUp();
        if (HasFatalFailure()) return;
        font_ = reinterpret_cast<HFONT>(::SendMessageW(Text1(), WM_GETFONT, 0, 0));
        ::SetWindowSubclass(List(), &CountRefills, 7, reinterpret_cast<DWORD_PTR>(&refills_));
        text1_ = Text1();
        ::SetFocus(Text1());
    }
    void TearDown() override {
        ::RemoveWindowSubclass(List(), &CountRefills, 7);
        Form1Fixture::TearDown();
    }

    // The edit's own text, display breaks and all, read in its buffer.
    std::u16string EditShows() const {
        const auto buffer = reinterpret_cast<HLOCAL>(::SendMessageW(Text1(), EM_GETHANDLE, 0, 0));
        const auto* units = static_cast<const char16_t*>(::LocalLock(buffer));
        std::u16string shown = units != nullptr ? std::u16string(units) : std::u16string();
        ::LocalUnlock(buffer);
        return shown;
    }
    // What a screen reader reads as Text1's value through the system's accessible object.
    std::u16string ReaderReads() const {
        ComPtr<IAccessible> box;
        if (::AccessibleObjectFromWindow(Text1(), OBJID_CLIENT, IID_IAccessible,
                                         reinterpret_cast<void**>(box.Put())) != S_OK) {
            return u"<no accessible object>";
        }
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR value = nullptr;
        if (box->get_accValue(self, &value) != S_OK || value == nullptr) return u"<no value>";
        std::u16string read(reinterpret_cast<const char16_t*>(value), ::SysStringLen(value));
        ::SysFreeString(value);
        return read;
    }
    void Select(std::size_t start, std::size_t end) { ::SendMessageW(Text1(), EM_SETSEL, start, end); }
    void Type(wchar_t unit) { ::SendMessageW(Text1(), WM_CHAR, unit, 1); }
    // Everything a reader of Text1 and the list sees is `plain`; the caret and the selection are
    // [start, end); the edit shows `plain` with the pieces' breaks and nothing else.
    void ExpectExactly(const std::u16string& plain, std::size_t start, std::size_t end) {
        EXPECT_EQ(WindowText(Text1()), plain);
        EXPECT_EQ(window_->List1().Listing().Text(), plain);
        EXPECT_EQ(Text1Selection(),
                  (std::pair<DWORD, DWORD>(static_cast<DWORD>(start), static_cast<DWORD>(end))));
        const Text1Pieces& pieces = window_->Text1Text().Pieces();
        EXPECT_EQ(EditShows(), pieces.Shown(0, plain.size()));
        EXPECT_EQ(Text1(), text1_) << "Text1 is never made again";
        EXPECT_EQ(::GetFocus(), Text1());
    }

    HFONT font_ = nullptr;
    HWND text1_ = nullptr;
    int refills_ = 0;
};

// Typing, Backspace, Delete, Enter, a selection typed over, Ctrl+X and Ctrl+V, a copy and undo,
// at the ends of pieces most of all, for every shape, each against the plain string.
TEST_F(Text1BoxTest, EveryShapeKeepsTextCaretSelectionCopyAndUndoExactlyAsTyped) {
    for (const auto& [name, text] : Shapes()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SetClipboardText(window_->Hwnd(), text));
        Select(0, static_cast<std::size_t>(-1));
        refills_ = 0;
        Type(0x16);  // Ctrl+V
        EXPECT_EQ(refills_, 1) << "listed once";
        std::u16string plain = text;
        ExpectExactly(plain, plain.size(), plain.size());
        const std::vector<std::size_t>& breaks = window_->Text1Text().Pieces().Breaks();
        ASSERT_FALSE(breaks.empty()) << "shown in pieces";
        EXPECT_EQ(ReaderReads(), plain) << "a screen reader reads no piece's break";

        // A unit typed at a piece's start; undo takes it away, and undo again puts it back, as
        // the edit's own undo does.
        const std::size_t cut = breaks[breaks.size() / 2];
        Select(cut, cut);
        Type(L'Q');
        plain.insert(cut, u"Q");
        ExpectExactly(plain, cut + 1, cut + 1);
        Type(0x1A);  // Ctrl+Z
        plain.erase(cut, 1);
        ExpectExactly(plain, cut, cut);
        Type(0x1A);
        plain.insert(cut, u"Q");
        ExpectExactly(plain, cut, cut + 1);  // the unit put back, selected
        // Backspace and Delete at another piece's start, one unit each; undo brings back both at
        // once (the deletions met) and selects them.
        const std::size_t other = window_->Text1Text().Pieces().Breaks().back();
        Select(other, other);
        const std::u16string deleted = plain.substr(other - 1, 2);
        Type(L'\b');
        plain.erase(other - 1, 1);
        ExpectExactly(plain, other - 1, other - 1);
        Key(Text1(), VK_DELETE);
        plain.erase(other - 1, 1);
        ExpectExactly(plain, other - 1, other - 1);
        Type(0x1A);
        plain.insert(other - 1, deleted);
        ExpectExactly(plain, other - 1, other + 1);
        // Enter at a piece's start: a real CR LF, which the list shows.
        const std::size_t at = window_->Text1Text().Pieces().Breaks().front();
        Select(at, at);
        Type(L'\r');
        plain.insert(at, u"\r\n");
        ExpectExactly(plain, at + 2, at + 2);
        // A selection across pieces: copied exactly, cut exactly, pasted back, typed over.
        const std::size_t from = at / 2;
        const std::size_t to = std::min(plain.size(), at + 300);
        Select(from, to);
        ExpectExactly(plain, from, to);
        Type(0x03);  // Ctrl+C
        EXPECT_EQ(ClipboardText(window_->Hwnd()).value_or(u"<none>"), plain.substr(from, to - from));
        Type(0x18);  // Ctrl+X
        const std::u16string cutText = plain.substr(from, to - from);
        EXPECT_EQ(ClipboardText(window_->Hwnd()).value_or(u"<none>"), cutText);
        plain.erase(from, to - from);
        ExpectExactly(plain, from, from);
        Type(0x16);
        plain.insert(from, cutText);
        ExpectExactly(plain, from + cutText.size(), from + cutText.size());
        Select(from, from + 5);
        Type(L'!');
        plain.replace(from, 5, u"!");
        ExpectExactly(plain, from + 1, from + 1);
        EXPECT_EQ(ReaderReads(), plain);
        ExpectPiecesHold(window_->Text1Text().Pieces(), kText1Pieces.longest);
    }
}

enum class Insert { SetText, Paste, ReplaceSelection };

TEST_F(Text1BoxTest, ALongParagraphPutInIsShownInPiecesAndListedOnceExactly) {
    const std::u16string before = u"first line\r\nsecond ";
    const std::u16string longWord = std::u16string(2500, u'w') + u"\u00A0\u20AC";
    for (const Insert how : {Insert::SetText, Insert::Paste, Insert::ReplaceSelection}) {
        SCOPED_TRACE(static_cast<int>(how));
        const std::wstring start(before.begin(), before.end());
        ::SendMessageW(Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(start.c_str()));
        Pump(30);
        ASSERT_TRUE(window_->Text1Text().Pieces().Breaks().empty());
        Select(6, 10);  // "line" selected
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
        EXPECT_GT(window_->Text1Text().Pieces().Breaks().size(), 10u);
        EXPECT_EQ(WindowText(Text1()), expected);
        EXPECT_EQ(window_->List1().Listing().Text(), expected);
        EXPECT_EQ(::GetDlgItem(window_->Hwnd(), IDC_TEXT1), Text1());
        EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageW(Text1(), WM_GETFONT, 0, 0)), font_);
        EXPECT_EQ(::GetNextDlgTabItem(window_->Hwnd(), Text1(), FALSE), List());
        EXPECT_EQ((::GetWindowLongPtrW(Text1(), GWL_STYLE) & ES_AUTOHSCROLL), 0) << "Text1 still wraps";
        if (how != Insert::SetText) {
            EXPECT_EQ(Text1Selection(), (std::pair<DWORD, DWORD>(6 + 2502, 6 + 2502)));
        }
        Pump(30);
        EXPECT_EQ(refills_, 1);
    }
}

TEST_F(Text1BoxTest, TheEditsOwnChangeIsTakenInExactly) {
    // A change the edit makes without a message Text1Box answers, as another program's might.
    ::SendMessageW(Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
    refills_ = 0;
    Select(3, 3);
    ::SendMessageW(Text1(), WM_KEYDOWN, 'A', 0);  // Ctrl+A: the edit tells of a change, and makes none
    ::SendMessageW(Text1(), WM_KEYUP, 'A', 0xC0000001);
    EXPECT_EQ(refills_, 0);
    EXPECT_EQ(WindowText(Text1()), u"abc");
}

}  // namespace
}  // namespace glyphery::win32
