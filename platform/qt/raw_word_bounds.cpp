// Word and paragraph bounds in the raw text, found by Qt's text layout over a window of raw units
// that grows only while the answer lies beyond it.
#include "platform/qt/raw_word_bounds.h"

#include <QChar>
#include <QString>
#include <QTextLayout>

#include <algorithm>

namespace glyphery::qt {
namespace {

constexpr std::size_t kFirstWindow = 256;
constexpr std::size_t kLargestWindow = std::size_t{1} << 30;  // Qt counts a layout's text in int

// The units of a raw text from `start` to `end`, none of them a line break.
struct Window {
    std::size_t start = 0;
    std::size_t end = 0;
    bool whole = false;  // it reaches the paragraph's edge: a line break or the text's end
};

// Up to `limit` units from `start` on, stopping before a line break.
Window Ahead(std::u16string_view raw, std::size_t start, std::size_t limit, const DocumentBreaks& breaks) {
    const std::size_t end = start + std::min(limit, raw.size() - start);
    for (std::size_t i = start; i < end; ++i) {
        if (breaks.IsBreak(raw[i])) return {start, i, true};
    }
    return {start, end, end == raw.size()};
}

// Up to `limit` units before `end`, stopping after a line break.
Window Behind(std::u16string_view raw, std::size_t end, std::size_t limit, const DocumentBreaks& breaks) {
    const std::size_t start = end - std::min(limit, end);
    for (std::size_t i = end; i > start; --i) {
        if (breaks.IsBreak(raw[i - 1])) return {i, end, true};
    }
    return {start, end, start == 0};
}

// A layout of the window's units alone, for its word rules; nothing is drawn or measured.
class WindowLayout {
public:
    WindowLayout(std::u16string_view raw, const Window& window)
        : text_(QString::fromRawData(reinterpret_cast<const QChar*>(raw.data() + window.start),
                                     static_cast<qsizetype>(window.end - window.start))),
          layout_(text_) {}
    int Length() const { return static_cast<int>(text_.size()); }
    int Next(int position) const { return layout_.nextCursorPosition(position, QTextLayout::SkipWords); }
    int Previous(int position) const {
        return layout_.previousCursorPosition(position, QTextLayout::SkipWords);
    }

private:
    QString text_;  // the raw units themselves, not a copy
    QTextLayout layout_;
};

bool IsLineBreakAt(std::u16string_view raw, std::size_t at, const DocumentBreaks& breaks) {
    return at < raw.size() && breaks.IsBreak(raw[at]);
}

std::size_t BreakLength(std::u16string_view raw, std::size_t at) {
    return raw[at] == u'\r' && at + 1 < raw.size() && raw[at + 1] == u'\n' ? 2 : 1;
}

// A position between the CR and the LF of a pair stands for the end of their paragraph.
std::size_t OffCrLf(std::u16string_view raw, std::size_t position) {
    position = std::min(position, raw.size());
    if (position > 0 && position < raw.size() && raw[position - 1] == u'\r' && raw[position] == u'\n')
        return position - 1;
    return position;
}

bool AtParagraphStart(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks) {
    return position == 0 || breaks.IsBreak(raw[position - 1]);
}

bool AtParagraphEnd(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks) {
    return position >= raw.size() || breaks.IsBreak(raw[position]);
}

bool IsSpace(char16_t unit) { return QChar::isSpace(char32_t{unit}); }

// True for a unit that ends a word without being a space (a full stop, a bracket, ...), by the
// layout's own rule: in "a", the unit, "a" the first word then ends after the first letter.
bool IsWordSeparator(char16_t unit) {
    if (IsSpace(unit)) return false;
    const char16_t probe[] = {u'a', unit, u'a'};
    const std::u16string_view text(probe, 3);
    return WindowLayout(text, Window{0, 3, true}).Next(0) == 1;
}

// Where Ctrl+Right goes from a position inside a paragraph (not at its end).
std::size_t NextInParagraph(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks) {
    for (std::size_t limit = kFirstWindow;; limit = std::min(limit * 4, kLargestWindow)) {
        const Window window = Ahead(raw, position, limit, breaks);
        const WindowLayout layout(raw, window);
        const int moved = layout.Next(0);
        if (moved < layout.Length() || window.whole || limit == kLargestWindow)
            return position + static_cast<std::size_t>(moved);
    }
}

// Where Ctrl+Left goes from a position inside a paragraph (not at its start).
std::size_t PreviousInParagraph(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks) {
    for (std::size_t limit = kFirstWindow;; limit = std::min(limit * 4, kLargestWindow)) {
        const Window window = Behind(raw, position, limit, breaks);
        const WindowLayout layout(raw, window);
        const int at = layout.Previous(layout.Length());
        if (at > 0 || window.whole || limit == kLargestWindow)
            return window.start + static_cast<std::size_t>(at);
    }
}

}  // namespace

std::size_t NextWordPosition(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks) {
    if (position >= raw.size()) return raw.size();
    if (breaks.IsBreak(raw[position])) return position + BreakLength(raw, position);  // to the next paragraph
    return NextInParagraph(raw, position, breaks);
}

std::size_t PreviousWordPosition(std::u16string_view raw, std::size_t position,
                                 const DocumentBreaks& breaks) {
    position = std::min(position, raw.size());
    if (position == 0) return 0;
    if (breaks.IsBreak(raw[position - 1])) {
        // At a paragraph's start: to the end of the one before, in front of its line break.
        std::size_t before = position - 1;
        if (raw[before] == u'\n' && before > 0 && raw[before - 1] == u'\r') --before;
        return before;
    }
    return PreviousInParagraph(raw, position, breaks);
}

RawSpan WordAt(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks) {
    position = OffCrLf(raw, position);
    const bool atStart = AtParagraphStart(raw, position, breaks);
    const bool atEnd = AtParagraphEnd(raw, position, breaks);
    if (atStart && atEnd) return {position, position};  // an empty paragraph: nothing to select

    // The start of the word: the word the position is in, or the one before it.
    std::size_t start = position;
    if (!atStart) {
        const char16_t before = raw[position - 1];
        if (!atEnd) {
            start = PreviousInParagraph(raw, position + 1, breaks);
        } else if (!IsSpace(before) && !IsWordSeparator(before)) {
            start = PreviousInParagraph(raw, position, breaks);
        }
    }
    // Its end: past the word or the run of punctuation, not past the spaces after it.
    if (AtParagraphEnd(raw, start, breaks)) return {start, start};
    std::size_t end = NextInParagraph(raw, start, breaks);
    while (end > start && IsSpace(raw[end - 1])) --end;
    return {start, end};
}

RawSpan ParagraphAt(std::u16string_view raw, std::size_t position, const DocumentBreaks& breaks) {
    position = OffCrLf(raw, position);
    std::size_t start = position;
    while (start > 0 && !breaks.IsBreak(raw[start - 1])) --start;
    std::size_t end = position;
    while (end < raw.size() && !breaks.IsBreak(raw[end])) ++end;
    if (IsLineBreakAt(raw, end, breaks)) end += BreakLength(raw, end);
    return {start, end};
}

}  // namespace glyphery::qt
