// Tests of the input box's raw-text model: the document it shows (line breaks folded, long runs
// cut by display breaks), the position map both ways, and the bounded undo history.
#include "text/raw_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "tests/support/shown_text.h"

namespace {

using glyphery::DisplayBreakLimits;
using glyphery::RawText;
using glyphery::testing_support::Shown;

// The document these tests see holds '\n' for every line break.
constexpr char16_t kDocumentBreak = u'\n';

// Small limits, so that short texts show display breaks: a run of more than 8 units is cut
// into pieces of about 4, and neighbouring pieces of 6 or fewer units are joined.
constexpr DisplayBreakLimits kSmall{8, 6, 4};

// The document as a readable string: '|' for a display break, '#' for a line break.
std::string Drawn(const RawText& raw) {
    std::string drawn;
    const std::u16string chars = raw.DocumentText();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (raw.IsDisplayBreak(i))
            drawn += '|';
        else if (chars[i] == kDocumentBreak)
            drawn += '#';
        else if (chars[i] >= 0x20 && chars[i] < 0x7F)
            drawn += static_cast<char>(chars[i]);
        else
            drawn += '~';
    }
    return drawn;
}

void Apply(std::u16string& shown, const RawText::DocumentEdit& edit) {
    ASSERT_LE(edit.position + edit.removed, shown.size());
    shown.replace(edit.position, edit.removed, edit.inserted);
}

// Everything a reader of the model could get wrong, checked against a recount of the document:
// the edits made the document the map describes; no display break stands at either end or next
// to another break; no run between breaks is longer than the limit; both mappings agree.
::testing::AssertionResult Consistent(const RawText& raw, const std::u16string& shown) {
    const std::u16string chars = raw.DocumentText();
    if (chars != shown)
        return ::testing::AssertionFailure()
               << "the edits made " << Shown(shown) << ", the map " << Shown(chars);
    std::u16string withoutDisplay;
    std::size_t run = 0;
    std::size_t at = 0;  // raw position of document position i
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        if (raw.ToRaw(i) != at)
            return ::testing::AssertionFailure()
                   << "ToRaw(" << i << ") = " << raw.ToRaw(i) << ", expected " << at;
        if (i == chars.size()) break;
        if (raw.IsDisplayBreak(i)) {
            if (i == 0 || i + 1 == chars.size() || chars[i - 1] == kDocumentBreak ||
                chars[i + 1] == kDocumentBreak)
                return ::testing::AssertionFailure() << "display break out of place at " << i;
            run = 0;
            continue;
        }
        withoutDisplay.push_back(chars[i]);
        if (chars[i] == kDocumentBreak) {
            run = 0;
            at += raw.Text().compare(at, 2, u"\r\n") == 0 ? 2 : 1;
        } else {
            if (++run > raw.Limits().longest)
                return ::testing::AssertionFailure() << "a run longer than the limit at " << i;
            ++at;
        }
    }
    if (withoutDisplay != glyphery::ToDocumentForm(raw.Text(), raw.BreakRule()).chars)
        return ::testing::AssertionFailure() << "the document without its display breaks differs";
    for (std::size_t r = 0; r <= raw.Size(); ++r) {
        const std::size_t d = raw.ToDocument(r);
        const bool insidePair = r > 0 && r < raw.Size() && raw.Text()[r - 1] == u'\r' &&
                                raw.Text()[r] == u'\n' && raw.ToRaw(d) == r + 1;
        if (raw.ToRaw(d) != r && !insidePair)
            return ::testing::AssertionFailure() << "ToDocument(" << r << ") maps back to " << raw.ToRaw(d);
        if (d < chars.size() && raw.IsDisplayBreak(d))
            return ::testing::AssertionFailure() << "ToDocument(" << r << ") stops before a display break";
    }
    return ::testing::AssertionSuccess();
}

struct EditCase {
    const char* name;
    std::u16string start;  // set first, as one edit
    std::size_t from, to;  // then raw [from, to) replaced...
    std::u16string text;   // ...by this
    std::string before;    // the document after the first edit
    std::string after;     // ... and after the second
};

TEST(RawTextDisplayBreaks, LongRunsAreCutWhereTheyShowLeastAndNowhereElse) {
    const EditCase cases[] = {
        {"a run within the limit is left whole", u"abcdefgh", 8, 8, u"", "abcdefgh", "abcdefgh"},
        {"one long word is cut evenly", u"abcdefghijkl", 12, 12, u"", "abcd|efghijkl", "abcd|efghijkl"},
        {"a space near the even cut is taken", u"ab cdefghij", 11, 11, u"", "ab |cdefghij", "ab |cdefghij"},
        {"a piece that grows past the limit is cut again", u"abcdefghijkl", 6, 6, u"X", "abcd|efghijkl",
         "abcd|efX|ghijkl"},
        {"deleting across a display break joins what is left", u"abcdefghijkl", 2, 6, u"", "abcd|efghijkl",
         "abghijkl"},
        {"a line break ends a run", u"abcdefghij\r\nklm", 15, 15, u"", "abc|defghij#klm", "abc|defghij#klm"},
        {"a line break typed at a display break takes its place", u"abcdefghijkl", 4, 4, u"\r\n",
         "abcd|efghijkl", "abcd#efghijkl"},
        {"a surrogate pair is never cut", u"abc\U0001F600defghij", 12, 12, u"", "abc|~~d|efghij",
         "abc|~~d|efghij"},
        {"a combining mark stays with its letter", u"abcd\u0301efghijk", 12, 12, u"", "abc|d~e|fghijk",
         "abc|d~e|fghijk"},
        {"so does a mark of any script", u"abcd\u0BCDefghijk", 12, 12, u"", "abc|d~e|fghijk",
         "abc|d~e|fghijk"},
        {"and a mark above the BMP", u"abcd\U0001D167efghijk", 13, 13, u"", "abc|d~~|efghijk",
         "abc|d~~|efghijk"},
        {"and a variation selector above the BMP", u"abcd\U000E0100efghijk", 13, 13, u"", "abc|d~~|efghijk",
         "abc|d~~|efghijk"},
        {"emptying the text leaves no display break", u"abcdefghijkl", 0, 12, u"", "abcd|efghijkl", ""},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawText raw({}, kSmall);
        std::u16string shown;
        Apply(shown, raw.Replace(0, 0, c.start));
        EXPECT_EQ(Drawn(raw), c.before);
        EXPECT_TRUE(Consistent(raw, shown));
        std::u16string expected = c.start;
        expected.replace(c.from, c.to - c.from, c.text);
        Apply(shown, raw.Replace(c.from, c.to, c.text));
        EXPECT_EQ(Drawn(raw), c.after);
        EXPECT_TRUE(raw.Text() == expected) << Shown(raw.Text());
        EXPECT_TRUE(Consistent(raw, shown));
        // Undone, the text is exactly what it was; the breaks need only be in good places.
        if (expected != c.start) {
            Apply(shown, raw.Undo()->edit);
            EXPECT_TRUE(raw.Text() == c.start) << Shown(raw.Text());
            EXPECT_TRUE(Consistent(raw, shown));
        }
    }
}

TEST(RawTextDisplayBreaks, MirroredEditsArePutRightByTheReflow) {
    struct MirrorCase {
        const char* name;
        std::size_t position, removed;  // document edit on "abcd|efghijkl"
        std::u16string chars;
        std::string after;  // once every reflow is taken
    };
    const MirrorCase cases[] = {
        {"typing into a piece within the limit", 2, 0, u"X", "abXcd|efghijkl"},
        {"typing a piece past the limit", 9, 0, u"XYZW", "abcd|efgh|XYZWijkl"},
        {"the display break deleted on its own", 4, 1, u"", "abcd|efghijkl"},
        {"a piece emptied leaves no break next to another", 0, 4, u"", "efghijkl"},
        {"a line break typed next to a display break", 5, 0, u"\n", "abcd#efghijkl"},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RawText raw({}, kSmall);
        std::u16string shown;
        Apply(shown, raw.Replace(0, 0, u"abcdefghijkl"));
        ASSERT_EQ(Drawn(raw), "abcd|efghijkl");
        raw.Mirror(c.position, c.removed, c.chars);
        shown.replace(c.position, c.removed, c.chars);
        while (const auto edit = raw.TakeReflow()) Apply(shown, *edit);
        EXPECT_FALSE(raw.HasPendingReflow());
        EXPECT_EQ(Drawn(raw), c.after);
        EXPECT_TRUE(Consistent(raw, shown));
    }
}

TEST(RawTextDisplayBreaks, RandomEditsKeepTheDocumentAndTheMapRight) {
    std::mt19937 random(20261224);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
    const std::u16string units = u"abc \r\n\xD83D\xDE00\u0301\u2029";
    for (int trial = 0; trial < 40; ++trial) {
        const std::size_t longest = 4 + trial % 9;
        RawText raw({}, DisplayBreakLimits{longest, longest * 3 / 4, longest / 2 + trial % 3});
        std::u16string shown;
        for (int step = 0; step < 300; ++step) {
            const std::size_t op = pick(9);
            if (op < 5) {
                const std::size_t start = pick(raw.Size());
                const std::size_t end = start + std::min(pick(op == 0 ? 40 : 6), raw.Size() - start);
                std::u16string text;
                for (std::size_t n = op == 1 ? pick(60) : pick(4); n > 0; --n)
                    text.push_back(units[pick(units.size() - 1)]);
                Apply(shown, raw.Replace(start, end, text));
            } else if (op < 7 && raw.DocumentLength() > 0) {
                const std::size_t at = pick(raw.DocumentLength());
                const std::size_t removed = std::min(pick(4), raw.DocumentLength() - at);
                std::u16string chars;
                for (std::size_t n = pick(3); n > 0; --n)
                    chars.push_back(pick(4) == 0 ? kDocumentBreak : u'x');
                raw.Mirror(at, removed, chars);
                shown.replace(at, removed, chars);
            } else if (const auto restored = op == 7 ? raw.Undo() : raw.Redo()) {
                Apply(shown, restored->edit);
            }
            while (const auto edit = raw.TakeJoin()) Apply(shown, *edit);
            while (const auto edit = raw.TakeReflow()) Apply(shown, *edit);
            ASSERT_TRUE(Consistent(raw, shown))
                << "trial " << trial << " step " << step << ": " << Shown(raw.Text());
            if (raw.Size() > 300) Apply(shown, raw.Replace(0, 150, {}));
        }
    }
}

TEST(RawTextHistory, TheOldestStepsGoFirstWhenTheHistoryOutgrowsItsBound) {
    // 50 bytes of history: 25 units of removed and inserted text together.
    RawText raw({}, DisplayBreakLimits{}, 50);
    raw.Replace(0, 0, u"aaaa");    // 4 units
    raw.Replace(4, 4, u"bbbb");    // 4
    raw.Replace(8, 8, u"cccc");    // 4
    raw.Replace(0, 4, u"dddddd");  // 4 removed + 6 inserted
    raw.Replace(0, 0, u"e");       // 1
    raw.Replace(0, 0, u"ff");      // 2: 25 units, just within
    EXPECT_EQ(raw.HistorySteps(), 6u);
    EXPECT_EQ(raw.HistoryBytes(), 50u);
    raw.Replace(0, 0, u"ggg");  // 3 more: the oldest step ("aaaa") goes
    EXPECT_EQ(raw.HistorySteps(), 6u);
    EXPECT_EQ(raw.HistoryBytes(), 48u);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(raw.Undo().has_value());
    EXPECT_FALSE(raw.CanUndo());
    EXPECT_TRUE(raw.Text() == u"aaaa") << Shown(raw.Text());  // the first step is no longer undone
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(raw.Redo().has_value());
    EXPECT_TRUE(raw.Text() == u"gggffeddddddbbbbcccc") << Shown(raw.Text());
    EXPECT_EQ(raw.HistoryBytes(), 48u);
}

TEST(RawTextHistory, AStepLargerThanTheBoundIsKeptAlone) {
    RawText raw({}, DisplayBreakLimits{}, 40);
    raw.Replace(0, 0, u"ab");
    raw.Replace(0, 2, std::u16string(30, u'x'));  // 2 + 30 units: 64 bytes, over the bound
    EXPECT_EQ(raw.HistorySteps(), 1u);
    EXPECT_EQ(raw.HistoryBytes(), 64u);
    ASSERT_TRUE(raw.Undo().has_value());
    EXPECT_TRUE(raw.Text() == u"ab");
    EXPECT_FALSE(raw.CanUndo());
    raw.Replace(2, 2, u"c");  // a new step drops the redo and the large step with it
    EXPECT_EQ(raw.HistorySteps(), 1u);
    EXPECT_EQ(raw.HistoryBytes(), 2u);
}

}  // namespace
