// The input box's accessible text: the raw units, read and moved through RawTextEdit's map, in a
// form D-Bus can carry.
#include "platform/qt/raw_text_accessible.h"

#include <QAccessible>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/qt/qt_document_breaks.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/raw_text_edit.h"
#include "platform/qt/raw_word_bounds.h"

namespace glyphery::qt {
namespace {

// Accessible text goes over D-Bus as UTF-8, which holds neither a NUL nor a lone surrogate: each
// NUL is reported as U+2400 and each lone surrogate as U+FFFD, one unit for one, so that every
// offset still counts raw units.
QString Reportable(std::u16string_view units) {
    // This makes a deep copy, so the units patched below belong to the report alone and the box's
    // raw text stays as it is.
    QString text = ToQString(units);
    QChar* out = text.data();
    const qsizetype size = text.size();
    // For the units D83D DE00 0000 D800, the pair is stepped over whole, the NUL becomes U+2400
    // and the last unit, with nothing after it, becomes U+FFFD: four units in, four out.
    for (qsizetype i = 0; i < size; ++i) {
        const QChar unit = out[i];
        if (unit.unicode() == 0) {
            out[i] = QChar(0x2400);
        } else if (unit.isHighSurrogate() && i + 1 < size && out[i + 1].isLowSurrogate()) {
            // Without this extra step the low half would be examined by itself on the next turn
            // and replaced as if it were lone.
            ++i;  // a pair travels as it is
        } else if (unit.isSurrogate()) {
            // A surrogate that gets here has no partner: a high one with no low one behind it, or
            // a low one that no high one led to.
            out[i] = QChar(QChar::ReplacementCharacter);
        }
    }
    return text;
}

// Qt asks this for an interface when a client first needs one for an object, and owns what is
// returned. Null means "not ours" and lets Qt go on to its other factories.
QAccessibleInterface* Factory(const QString& /*className*/, QObject* object) {
    if (auto* edit = qobject_cast<RawTextEdit*>(object)) return new RawTextAccessible(edit);
    return nullptr;
}

}  // namespace

RawTextAccessible::RawTextAccessible(RawTextEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

void RawTextAccessible::Install() {
    // The initializer of a function-local static runs once, so although each RawTextEdit
    // constructor calls Install(), the factory is registered by the first call only.
    static const bool kInstalled = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    static_cast<void>(kInstalled);
}

// The unchecked downcast holds because the constructor takes nothing but a RawTextEdit.
RawTextEdit* RawTextAccessible::Edit() const { return static_cast<RawTextEdit*>(widget()); }

void* RawTextAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The text interface is the second base, at another address than the object itself. The caller
    // gets a void* and reads it as QAccessibleTextInterface, so the cast has to happen here, while
    // the type is still known.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State RawTextAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    // Both flags are read from the box on each call, so a change of its read-only setting shows
    // without any notice to this class, and the two never agree.
    state.editable = !Edit()->isReadOnly();
    state.readOnly = Edit()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString RawTextAccessible::text(QAccessible::Text kind) const {
    // Only the value is the box's text, and it is given whole; the name, description and other
    // kinds come from the widget as usual.
    if (kind == QAccessible::Value) return Reportable(Edit()->RawUnits());
    return QAccessibleWidget::text(kind);
}

void RawTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
    // RawSelection() gives its ends in ascending order whichever way the user selected. With no
    // selection, or an index other than 0, the offsets stay at the 0, 0 set above.
    const auto [start, end] = Edit()->RawSelection();
    if (selectionIndex != 0 || start == end) return;
    *startOffset = static_cast<int>(start);
    *endOffset = static_cast<int>(end);
}

int RawTextAccessible::selectionCount() const {
    const auto [start, end] = Edit()->RawSelection();
    // Compared in raw units, a selection that covers nothing but a display break has equal ends
    // and counts as none.
    return start == end ? 0 : 1;
}

void RawTextAccessible::addSelection(int startOffset, int endOffset) {
    // The box holds a single selection, so adding one replaces what was selected.
    setSelection(0, startOffset, endOffset);
}

void RawTextAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0) return;
    // The selection collapses onto the caret, not onto its start, so removing it does not move the
    // caret.
    const std::size_t caret = Edit()->RawCaretPosition();
    Edit()->SetRawSelection(caret, caret);
}

void RawTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    const std::size_t size = Edit()->RawUnits().size();
    const auto clamp = [size](int offset) {
        // The negative offset is raised to 0 before the cast; cast first, -1 would turn into a
        // huge number and land at the text's end. In a text of 10 units, -5 gives 0 and 50 gives
        // 10.
        return std::min<std::size_t>(static_cast<std::size_t>(std::max(offset, 0)), size);
    };
    // The first offset becomes the anchor and the second the caret, so a start greater than the
    // end selects backwards.
    Edit()->SetRawSelection(clamp(startOffset), clamp(endOffset));
}

int RawTextAccessible::cursorPosition() const { return static_cast<int>(Edit()->RawCaretPosition()); }

void RawTextAccessible::setCursorPosition(int position) { setSelection(0, position, position); }

QString RawTextAccessible::text(int startOffset, int endOffset) const {
    const std::u16string& units = Edit()->RawUnits();
    const std::size_t size = units.size();
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(std::max(startOffset, 0)), size);
    // A negative end means "to the end of the text": for "abcde", text(2, -1) gives "cde".
    const std::size_t end =
        endOffset < 0 ? size : std::min<std::size_t>(static_cast<std::size_t>(endOffset), size);
    if (end <= start) return {};
    // A range that cuts a surrogate pair leaves a lone half at its edge, which is then reported as
    // U+FFFD, so the length still equals end - start.
    return Reportable(std::u16string_view(units).substr(start, end - start));
}

int RawTextAccessible::characterCount() const { return static_cast<int>(Edit()->RawUnits().size()); }

QRect RawTextAccessible::characterRect(int offset) const {
    const QRect local = Edit()->RawUnitRect(static_cast<std::size_t>(std::max(offset, 0)));
    // RawUnitRect() answers in viewport coordinates and the interface wants screen ones; only the
    // corner is mapped, as the size is the same in both.
    return QRect(Edit()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int RawTextAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = Edit()->viewport()->mapFromGlobal(point);
    // The position lookup answers with the nearest text even for a point outside, so such points
    // are turned away first.
    if (!Edit()->viewport()->rect().contains(local)) return -1;
    return static_cast<int>(Edit()->RawPositionAt(local));
}

void RawTextAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // Scrolling works by selecting the substring: it replaces the current selection, and what is
    // brought into view is the caret, which stands at `endIndex`.
    setSelection(0, startIndex, endIndex);
    Edit()->ensureCursorVisible();
}

// --- items at an offset --------------------------------------------------------------------

namespace {

// A grapheme cluster longer than this (a letter under ten thousand accents) is cut into items
// of this many units, and a sentence is looked for this far around the offset.
constexpr std::size_t kGraphemeWindow = 64;
constexpr std::size_t kSentenceWindow = 4096;

std::size_t BreakLength(std::u16string_view raw, std::size_t at) {
    // `at` must be inside the text and on a break unit. CR LF counts as one break of two units; a
    // CR at the very end, or before anything else, is one.
    return raw[at] == u'\r' && at + 1 < raw.size() && raw[at + 1] == u'\n' ? 2 : 1;
}

// The raw paragraph around `position`, its line break left out.
std::pair<std::size_t, std::size_t> ParagraphAround(std::u16string_view raw, std::size_t position) {
    const RawSpan paragraph = ParagraphAt(raw, position, kDocumentBreaks);
    // The span from ParagraphAt() includes the break, which can be two units, hence a loop:
    // "ab\r\n" goes from [0, 4) to [0, 2).
    std::size_t end = paragraph.end;
    while (end > paragraph.start && kDocumentBreaks.IsBreak(raw[end - 1])) --end;
    return {paragraph.start, end};
}

// The item of a QTextBoundaryFinder of `type` around `position`, looked for in [from, to).
std::pair<std::size_t, std::size_t> FoundAround(std::u16string_view raw, std::size_t from, std::size_t to,
                                                std::size_t position,
                                                QTextBoundaryFinder::BoundaryType type) {
    // fromRawData() copies nothing, so the window is only good while `raw` lives unchanged; it
    // does not outlast this call.
    const QString window = QString::fromRawData(reinterpret_cast<const QChar*>(raw.data() + from),
                                                static_cast<qsizetype>(to - from));
    QTextBoundaryFinder finder(type, window);
    finder.setPosition(static_cast<qsizetype>(position - from));
    // toPreviousBoundary() called on a boundary would step back into the item before. With
    // sentence boundaries at 0, 4 and 8, position 4 keeps 4 as its start, and position 5 steps
    // back to 4; both end at 8.
    qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
    // The search for the start may have moved the finder, so the search for the end sets out from
    // `position` again.
    finder.setPosition(static_cast<qsizetype>(position - from));
    qsizetype end = finder.toNextBoundary();
    // The finder returns -1 when it runs out of boundaries; the window's own edges then stand in.
    if (start < 0) start = 0;
    if (end < 0) end = window.size();
    return {from + static_cast<std::size_t>(start), from + static_cast<std::size_t>(end)};
}

}  // namespace

std::pair<std::size_t, std::size_t> RawTextAccessible::ItemAt(std::size_t position,
                                                              QAccessible::TextBoundaryType type) const {
    const std::u16string_view raw = Edit()->RawUnits();
    position = std::min(position, raw.size());
    switch (type) {
        case QAccessible::CharBoundary: {
            // Past the last unit there is no character, only an empty item at the end.
            if (position >= raw.size()) return {position, position};
            if (kDocumentBreaks.IsBreak(raw[position]))
                return {position, position + BreakLength(raw, position)};
            // The window begins at `position` itself, so an offset inside a cluster yields the
            // rest of that cluster, not the whole of it.
            const std::size_t end = std::min(raw.size(), position + kGraphemeWindow);
            return {position,
                    FoundAround(raw, position, end, position, QTextBoundaryFinder::Grapheme).second};
        }
        case QAccessible::WordBoundary: {
            const RawSpan word = WordAt(raw, position, kDocumentBreaks);
            return {word.start, word.end};
        }
        case QAccessible::SentenceBoundary: {
            const auto [first, last] = ParagraphAround(raw, position);
            // Subtracting the smaller of the two keeps the unsigned result from wrapping below 0:
            // position 5000 looks from 904, position 100 from 0, and neither from before its
            // paragraph.
            const std::size_t from = std::max(first, position - std::min(position, kSentenceWindow));
            const std::size_t to = std::min(last, position + kSentenceWindow);
            // An empty paragraph leaves nothing to search.
            if (from >= to) return {position, position};
            // The paragraph leaves out its break, so an offset on the break can lie past `to`; the
            // clamp keeps it inside the finder's window.
            return FoundAround(raw, from, to, std::clamp(position, from, to), QTextBoundaryFinder::Sentence);
        }
        case QAccessible::LineBoundary:
            // Lines depend on how the text is wrapped on the screen, so the box's layout answers
            // this, not the raw units.
            return Edit()->RawLineAt(position);
        case QAccessible::ParagraphBoundary:
            return ParagraphAround(raw, position);
        case QAccessible::NoBoundary:
            return {0, raw.size()};
    }
    return {position, position};
}

QString RawTextAccessible::Reported(std::pair<std::size_t, std::size_t> item, int* startOffset,
                                    int* endOffset) const {
    *startOffset = static_cast<int>(item.first);
    *endOffset = static_cast<int>(item.second);
    // The offsets are already set, so an empty item still tells the caller where it stands.
    if (item.second <= item.first) return {};
    return Reportable(std::u16string_view(Edit()->RawUnits()).substr(item.first, item.second - item.first));
}

namespace {

// An offset as the interface gives it: -1 is the text's end, -2 the caret; nothing if it lies
// outside the text.
std::optional<std::size_t> RawOffset(int offset, const RawTextEdit& edit) {
    const std::size_t size = edit.RawUnits().size();
    if (offset == -1) return size;
    if (offset == -2) return edit.RawCaretPosition();
    // An offset equal to the size is allowed: it is the caret's place after the last unit.
    if (offset < 0 || static_cast<std::size_t>(offset) > size) return std::nullopt;
    return static_cast<std::size_t>(offset);
}

}  // namespace

QString RawTextAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    const std::optional<std::size_t> at = RawOffset(offset, *Edit());
    if (!at) {
        *startOffset = *endOffset = -1;
        // Offsets of -1 mark a position outside the text, unlike an empty item, which has a real
        // place in it.
        return {};
    }
    return Reported(ItemAt(*at, boundaryType), startOffset, endOffset);
}

QString RawTextAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    const std::optional<std::size_t> at = RawOffset(offset, *Edit());
    if (!at) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const std::size_t start = ItemAt(*at, boundaryType).first;
    if (start == 0) return Reported({0, 0}, startOffset, endOffset);  // nothing before the first
    // The unit just before this item belongs to the previous one. In "ab\r\ncd" the second
    // paragraph starts at 4; unit 3 is the LF ending the first, whose item is [0, 2).
    return Reported(ItemAt(start - 1, boundaryType), startOffset, endOffset);
}

QString RawTextAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    const std::optional<std::size_t> at = RawOffset(offset, *Edit());
    if (!at) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const std::u16string_view raw = Edit()->RawUnits();
    std::size_t next = ItemAt(*at, boundaryType).second;
    // A line or paragraph ends before its line break: the next one starts after it.
    const bool byLine =
        boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary;
    // In "ab\r\ncd" the paragraph at offset 1 ends at 2; skipping both units of the break gives 4,
    // where "cd" starts. Without the skip, the lookup would find the first paragraph again.
    if (byLine && next < raw.size() && kDocumentBreaks.IsBreak(raw[next])) next += BreakLength(raw, next);
    // Nothing follows the last item, so the answer is an empty item at the text's end.
    if (next >= raw.size()) return Reported({raw.size(), raw.size()}, startOffset, endOffset);
    // In "foo  bar" the word at offset 1 ends at 3, and the lookup at 3 still finds "foo", which
    // starts at 0. A start before `next` is the sign that the search has to move on to the next
    // word.
    std::pair<std::size_t, std::size_t> item = ItemAt(next, boundaryType);
    // Past a word's end, in the spaces after it, the word at the offset is still that word.
    if (item.first < next) item = ItemAt(NextWordPosition(raw, next, kDocumentBreaks), boundaryType);
    return Reported(item, startOffset, endOffset);
}

QString RawTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = offset;
    *endOffset = offset;
    // No formatting is reported: the run is empty and sits at the offset as given.
    return {};
}

}  // namespace glyphery::qt
