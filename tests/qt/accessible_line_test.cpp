// Tests that a screen reader asking the input box for the line at an offset gets the line the
// screen shows there, in raw units: where the box wraps, where a display break ends a piece and
// where a line break ends a paragraph, never the whole paragraph.
#include "platform/qt/raw_text_edit.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/qt_text.h"
#include "tests/support/shown_text.h"

namespace glyphery::qt {
namespace {

using testing_support::Shown;
using Span = std::pair<std::size_t, std::size_t>;

bool IsBreak(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

std::u16string Digits(std::size_t count) {
    std::u16string digits;
    for (std::size_t i = 0; i < count; ++i) digits.push_back(static_cast<char16_t>(u'0' + i % 10));
    return digits;
}

// The lines as the screen shows them: runs of units drawn at the same height, a line break
// ending a line (and standing on none), an empty paragraph an empty line of its own.
std::vector<Span> ScreenLines(const RawTextEdit& box) {
    const std::u16string& raw = box.RawUnits();
    std::vector<Span> lines;
    std::size_t start = 0;
    int top = 0;
    for (std::size_t i = 0; i <= raw.size(); ++i) {
        if (i == raw.size() || IsBreak(raw[i])) {
            lines.push_back({start, i});
            if (i == raw.size()) break;
            i += raw[i] == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n' ? 1 : 0;
            start = i + 1;
            continue;
        }
        const int y = box.RawUnitRect(i).top();
        if (i > start && y != top) {
            lines.push_back({start, i});
            start = i;
        }
        top = y;
    }
    return lines;
}

// The screen line a reader should hear for `offset`: the one showing the unit there, or the one
// a line break at `offset` ends, or at the end of the text the last one.
Span ScreenLineFor(const std::vector<Span>& lines, std::size_t offset) {
    for (const Span& line : lines) {
        if (offset >= line.first && offset < line.second) return line;
    }
    Span ended = lines.front();
    for (const Span& line : lines) {
        if (line.second <= offset) ended = line;
    }
    return ended;
}

struct Read {
    std::u16string text;
    Span span;
};

class AccessibleLineTest : public ::testing::Test {
protected:
    QAccessibleTextInterface* Text(RawTextEdit& box) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
        return accessible != nullptr ? accessible->textInterface() : nullptr;
    }
    template <class Call>
    Read ReadWith(RawTextEdit& box, Call call) {
        QAccessibleTextInterface* text = Text(box);
        if (text == nullptr) return {u"<no text interface>", {}};
        int start = -7;
        int end = -7;
        const QString read = call(text, &start, &end);
        return {ToU16String(read), {static_cast<std::size_t>(start), static_cast<std::size_t>(end)}};
    }
    Read LineAt(RawTextEdit& box, int offset) {
        return ReadWith(box, [offset](QAccessibleTextInterface* t, int* s, int* e) {
            return t->textAtOffset(offset, QAccessible::LineBoundary, s, e);
        });
    }

    // Every offset of the box's text read as a line, and the lines before and after it, against
    // the lines of the screen.
    void ExpectScreenLines(RawTextEdit& box) {
        const std::u16string& raw = box.RawUnits();
        const std::vector<Span> lines = ScreenLines(box);
        ASSERT_GE(lines.size(), 3u) << "the text must show on several lines for this test to mean anything";
        for (std::size_t offset = 0; offset <= raw.size(); ++offset) {
            SCOPED_TRACE("offset " + std::to_string(offset) + " of " + Shown(raw));
            const Span expected = ScreenLineFor(lines, offset);
            const Read at = LineAt(box, static_cast<int>(offset));
            ASSERT_EQ(at.span, expected);
            ASSERT_EQ(Shown(at.text), Shown(raw.substr(expected.first, expected.second - expected.first)));

            const auto line = std::find(lines.begin(), lines.end(), expected);
            const Read after = ReadWith(box, [offset](QAccessibleTextInterface* t, int* s, int* e) {
                return t->textAfterOffset(static_cast<int>(offset), QAccessible::LineBoundary, s, e);
            });
            if (line + 1 != lines.end()) {
                ASSERT_EQ(after.span, *(line + 1)) << "the line after";
            } else {
                ASSERT_TRUE(after.text.empty()) << "nothing after the last line";
            }
            const Read before = ReadWith(box, [offset](QAccessibleTextInterface* t, int* s, int* e) {
                return t->textBeforeOffset(static_cast<int>(offset), QAccessible::LineBoundary, s, e);
            });
            if (line != lines.begin()) {
                ASSERT_EQ(before.span, *(line - 1)) << "the line before";
            } else {
                ASSERT_TRUE(before.text.empty()) << "nothing before the first line";
            }
        }
    }
};

TEST_F(AccessibleLineTest, EveryOffsetReadsTheLineTheScreenShows) {
    struct Case {
        const char* name;
        DisplayBreakLimits limits;
        int width;
        std::u16string text;
    };
    const Case cases[] = {
        // Pieces of about 4 units: display breaks end most lines.
        {"a long word in pieces", DisplayBreakLimits{8, 6, 4}, 480, Digits(60)},
        {"words and line breaks in pieces", DisplayBreakLimits{8, 6, 4}, 480,
         u"Hello, world... foo-bar baz\tquux\r\n\r\nsecond paragraph\rof words\n"},
        // Whole paragraphs, wrapped where the box is too narrow for them.
        {"wrapped words", DisplayBreakLimits{}, 140,
         u"The quick brown fox jumps over the lazy dog, again and again.\r\nshort\n\nThe end "
         u"of it all comes here, in a second paragraph that wraps."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawTextEdit box(nullptr, c.limits);
        box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box.resize(c.width, 600);
        box.show();
        box.SetRawText(ToQString(c.text));
        QCoreApplication::processEvents();
        ExpectScreenLines(box);
    }
}

TEST_F(AccessibleLineTest, ALineOfAMillionUnitWordIsThePieceShown) {
    RawTextEdit box;
    box.resize(480, 300);
    box.show();
    const std::u16string word = Digits(1'000'000);
    box.SetRawText(ToQString(word));
    QCoreApplication::processEvents();
    for (const std::size_t offset :
         {std::size_t{0}, std::size_t{123'457}, std::size_t{500'000}, word.size() - 1}) {
        SCOPED_TRACE(offset);
        box.SetRawSelection(offset, offset);
        box.ensureCursorVisible();
        QCoreApplication::processEvents();
        const Read line = LineAt(box, static_cast<int>(offset));
        EXPECT_LE(line.text.size(), DisplayBreakLimits{}.longest);
        EXPECT_GT(line.text.size(), 0u);
        EXPECT_TRUE(offset >= line.span.first && offset < line.span.second);
        EXPECT_EQ(line.text, word.substr(line.span.first, line.span.second - line.span.first));
        // The same units the screen shows on that line: all at one height, the units around at
        // another.
        const int top = box.RawUnitRect(offset).top();
        EXPECT_EQ(box.RawUnitRect(line.span.first).top(), top);
        EXPECT_EQ(box.RawUnitRect(line.span.second - 1).top(), top);
        if (line.span.first > 0) {
            EXPECT_NE(box.RawUnitRect(line.span.first - 1).top(), top);
        }
        if (line.span.second < word.size()) {
            EXPECT_NE(box.RawUnitRect(line.span.second).top(), top);
        }
    }
}

TEST_F(AccessibleLineTest, WordsCharactersAndParagraphsComeFromTheRawText) {
    RawTextEdit box(nullptr, DisplayBreakLimits{8, 6, 4});
    box.resize(480, 300);
    box.show();
    using namespace std::string_literals;
    const std::u16string text = u"alpha " + Digits(40) + u" omega\r\nnext\u0000 e\u0301!"s;
    box.SetRawText(ToQString(text));
    QCoreApplication::processEvents();
    ASSERT_GE(box.DisplayBreakCount(), 3u);
    const auto read = [&](QAccessible::TextBoundaryType type, int offset) {
        return ReadWith(box, [type, offset](QAccessibleTextInterface* t, int* s, int* e) {
            return t->textAtOffset(offset, type, s, e);
        });
    };
    // The word of digits whole, though pieces show it.
    const Read word = read(QAccessible::WordBoundary, 20);
    EXPECT_EQ(word.span, Span(6, 46));
    const Read after = ReadWith(box, [](QAccessibleTextInterface* t, int* s, int* e) {
        return t->textAfterOffset(20, QAccessible::WordBoundary, s, e);
    });
    EXPECT_EQ(Shown(after.text), "omega");
    const Read paragraph = read(QAccessible::ParagraphBoundary, 30);
    EXPECT_EQ(paragraph.span, Span(0, 52));  // the CR LF is not part of it
    // A NUL is read as U+2400, one unit for one; a letter and its accent are one character.
    const Read nul = read(QAccessible::CharBoundary, 58);
    EXPECT_EQ(Shown(nul.text), Shown(u"\u2400"));
    const Read accented = read(QAccessible::CharBoundary, 60);
    EXPECT_EQ(accented.span, Span(60, 62));
    // Offsets outside the text are errors; -1 is the end.
    EXPECT_EQ(read(QAccessible::LineBoundary, static_cast<int>(text.size()) + 1).span.first,
              static_cast<std::size_t>(-1));
    EXPECT_EQ(read(QAccessible::LineBoundary, -1).span.second, text.size());
}

}  // namespace
}  // namespace glyphery::qt
