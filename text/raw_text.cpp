// The raw text of the input box: the edits that keep the text, its document form and the break
// index in step, the position map both ways, the pending joins and reflows, and the undo history
// each change goes into.
#include "text/raw_text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace glyphery {

// The limits pass through UsableLimits before anything is laid out: LayOutPieces divides by
// `piece`, so a zero there must not reach it, and Reform counts on `merge` never exceeding
// `longest`.
RawText::RawText(DocumentBreaks rule, DisplayBreakLimits limits, std::size_t historyBytes)
    : rule_(rule), limits_(UsableLimits(limits)), history_(historyBytes) {}
RawText::~RawText() = default;
RawText::RawText(RawText&&) noexcept = default;
RawText& RawText::operator=(RawText&&) noexcept = default;

std::size_t RawText::ToRaw(std::size_t documentPosition) const noexcept {
    return index_.RawBefore(std::min(documentPosition, documentLength_));
}

std::size_t RawText::ToDocument(std::size_t rawPosition) const noexcept {
    const BreakIndex::Found found = index_.LastAtOrBefore(std::min(rawPosition, raw_.size()));
    // Between the CR and the LF of a pair: the end of their break.
    return found.raw < std::min(rawPosition, raw_.size()) ? found.position + 1 : found.position;
}

std::size_t RawText::FirstDocumentAtOrAfter(std::size_t rawPosition) const noexcept {
    return rawPosition == 0 ? 0 : index_.LastAtOrBefore(rawPosition - 1).position + 1;
}

bool RawText::IsDisplayBreak(std::size_t documentPosition) const noexcept {
    return index_.KindAt(documentPosition) == BreakIndex::Kind::Display;
}

char16_t RawText::DocumentCharAt(std::size_t documentPosition) const {
    if (documentPosition >= documentLength_)
        throw std::out_of_range("RawText::DocumentCharAt: position past the end of the document");
    // The index must be asked before the raw text: a display break stands for no unit, so ToRaw
    // there would give the unit after it.
    if (index_.KindAt(documentPosition)) return rule_.paragraph;
    const char16_t unit = raw_[ToRaw(documentPosition)];
    return rule_.IsBreak(unit) ? rule_.paragraph : unit;
}

std::u16string RawText::DocumentText() const { return DocumentChars(0, documentLength_, 0); }

// Walks the document range and the raw text side by side, so `rawStart` must be the raw position
// of `docStart`. The index and raw_ must still agree, which is why Reform calls this before it
// changes either.
std::u16string RawText::DocumentChars(std::size_t docStart, std::size_t docEnd, std::size_t rawStart) const {
    std::u16string chars;
    chars.reserve(docEnd - docStart);
    std::size_t raw = rawStart;
    std::size_t doc = docStart;
    // Indexed breaks are the ones whose raw length is not one unit. A lone CR or LF has no entry
    // and is turned into the paragraph character by the IsBreak test.
    for (const BreakIndex::Entry& entry : index_.EntriesIn(docStart, docEnd)) {
        for (; doc < docStart + entry.offset; ++doc, ++raw)
            chars.push_back(rule_.IsBreak(raw_[raw]) ? rule_.paragraph : raw_[raw]);
        chars.push_back(rule_.paragraph);
        ++doc;
        raw += entry.kind == BreakIndex::Kind::CrLf ? 2 : 0;
    }
    for (; doc < docEnd; ++doc, ++raw)
        chars.push_back(rule_.IsBreak(raw_[raw]) ? rule_.paragraph : raw_[raw]);
    return chars;
}

RawText::DocumentEdit RawText::Replace(std::size_t start, std::size_t end, std::u16string_view text) {
    if (start > end || end > raw_.size())
        throw std::out_of_range("RawText::Replace: range past the end of the text");
    // Putting in the text that is already there makes no undo step and leaves the revision alone.
    if (raw_.compare(start, end - start, text) == 0) return {};
    // The step is copied before Apply overwrites the removed units, and holds the range as asked
    // for, not as Apply widens it. Undo and Redo go through Apply too, which widens it again.
    EditStep step{start, raw_.substr(start, end - start), std::u16string(text)};
    DocumentEdit edit = Apply(start, end, text);
    history_.Record(std::move(step), raw_);
    return edit;
}

RawText::DocumentEdit RawText::Apply(std::size_t start, std::size_t end, std::u16string_view text) {
    // Take a CR before and an LF after the range into the edit: a break that joins (CR + LF)
    // or splits (text between CR and LF) is then replaced as a whole.
    std::size_t first = start;
    std::size_t last = end;
    std::u16string replacement;
    replacement.reserve(text.size() + 2);
    // For "a", CR, "b", LF, "c", deleting the "b" (2 to 3) becomes replacing 1 to 4 with CR LF, so
    // the two document breaks turn into one.
    if (first > 0 && raw_[first - 1] == u'\r') {
        --first;
        replacement.push_back(u'\r');
    }
    replacement.append(text);
    if (last < raw_.size() && raw_[last] == u'\n') {
        ++last;
        replacement.push_back(u'\n');
    }
    DocumentEdit edit = Reform(first, last, replacement);
    ReleaseSpareRoom();
    return edit;
}

// Scans back from `raw` to the nearest line break, but no further than the last display break
// below `docLimit`, which keeps the scan within one piece. The returned edge lies just after the
// break that bounds it, so that break stays outside the stretch.
RawText::Edge RawText::StartOfPiece(std::size_t raw, std::size_t docLimit) const noexcept {
    const std::optional<std::size_t> display = index_.LastDisplayBelow(docLimit);
    const std::size_t floor = display ? ToRaw(*display) : 0;
    std::size_t start = raw;
    while (start > floor && !rule_.IsBreak(raw_[start - 1])) --start;
    // Stopping short of the floor means a line break bounds the piece. Reaching the floor means
    // the display break does, and naming it in the edge lets Reform try to join the piece beyond.
    if (start > floor || !display) return {FirstDocumentAtOrAfter(start), start, std::nullopt};
    return {*display + 1, start, display};
}

// The mirror of StartOfPiece: the edge lies on the bounding break itself, or at the end of the
// text, so the break is again left out of the stretch.
RawText::Edge RawText::EndOfPiece(std::size_t raw, std::size_t docFrom) const noexcept {
    const std::optional<std::size_t> display = index_.FirstDisplayFrom(docFrom);
    const std::size_t ceiling = display ? ToRaw(*display) : raw_.size();
    std::size_t end = raw;
    while (end < ceiling && !rule_.IsBreak(raw_[end])) ++end;
    if (end < ceiling || !display) return {index_.LastAtOrBefore(end).position, end, std::nullopt};
    return {*display, end, display};
}

// Replaces raw [first, last) with `replacement`, which neither end splits a CR LF pair, and
// lays out again the piece of paragraph around it: from the nearest line break or display
// break in front of it to the nearest one after it, with a neighbouring piece when the two fit
// together (or when a display break would otherwise stand next to another break).
RawText::DocumentEdit RawText::Reform(std::size_t first, std::size_t last, std::u16string_view replacement) {
    const std::size_t docLow = ToDocument(first);
    // For an empty range at a display break the two maps cross: with the break at document 96 and
    // raw 96, docLow is 97 but FirstDocumentAtOrAfter gives 96. Taking the larger keeps that one
    // break from bounding both ends.
    const std::size_t docHigh = std::max(docLow, FirstDocumentAtOrAfter(last));
    Edge start = StartOfPiece(first, docLow);
    Edge end = EndOfPiece(last, docHigh);

    // Units of the new stretch's first and last runs (up to and from its line breaks).
    const auto isBreak = [this](char16_t unit) { return rule_.IsBreak(unit); };
    const auto firstBreak = std::find_if(replacement.begin(), replacement.end(), isBreak);
    const bool hasBreak = firstBreak != replacement.end();
    std::size_t head = first - start.raw;
    std::size_t tail = end.raw - last;
    if (hasBreak) {
        head += static_cast<std::size_t>(firstBreak - replacement.begin());
        tail += static_cast<std::size_t>(std::find_if(replacement.rbegin(), replacement.rend(), isBreak) -
                                         replacement.rbegin());
    } else {
        // Without a line break the stretch is a single run, so head and tail both hold its whole
        // length and must be kept equal while pieces join.
        head += replacement.size() + tail;
        tail = head;
    }
    // Joins pieces in front while the sum stays within `merge`. With the default 144, a run of 40
    // takes in a piece of 96 (136) but not another 96 (232). An empty piece or run is joined
    // whatever the size, as its display break would touch another break.
    while (start.display) {
        const Edge before = StartOfPiece(start.raw, *start.display);
        const std::size_t piece = start.raw - before.raw;
        if (piece != 0 && head != 0 && piece + head > limits_.merge) break;
        head += piece;
        // What joined in front counts against the pieces behind as well: 50 units that took in 60
        // in front make 110, and a following piece of 40 would bring 150, past 144.
        if (!hasBreak) tail = head;
        start = before;
    }
    while (end.display) {
        const Edge after = EndOfPiece(end.raw, *end.display + 1);
        const std::size_t piece = after.raw - end.raw;
        if (piece != 0 && tail != 0 && piece + tail > limits_.merge) break;
        tail += piece;
        if (!hasBreak) head = tail;
        end = after;
    }

    std::u16string content;
    content.reserve((first - start.raw) + replacement.size() + (end.raw - last));
    content.append(raw_, start.raw, first - start.raw);
    content.append(replacement);
    content.append(raw_, last, end.raw - last);
    const DisplayLayout layout = LayOutPieces(content, rule_, limits_);

    // The document only needs the part that differs.
    const std::u16string oldChars = DocumentChars(start.doc, end.doc, start.raw);
    // The suffix may only use what the prefix left over. Going from "aa" to "aaa", the prefix
    // takes 2 and the suffix must stay 0; counting 2 again would make the removed length wrap
    // below zero.
    std::size_t prefix = 0;
    while (prefix < oldChars.size() && prefix < layout.chars.size() &&
           oldChars[prefix] == layout.chars[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < oldChars.size() - prefix && suffix < layout.chars.size() - prefix &&
           oldChars[oldChars.size() - 1 - suffix] == layout.chars[layout.chars.size() - 1 - suffix])
        ++suffix;
    DocumentEdit edit{start.doc + prefix, oldChars.size() - prefix - suffix,
                      layout.chars.substr(prefix, layout.chars.size() - prefix - suffix)};

    // The index takes the whole stretch, not just the part that differs: turning CR LF into LF
    // shows the same characters and gives an empty edit, yet the pair's entry has to go.
    index_.Replace(start.doc, end.doc, layout.chars.size(), layout.breaks);
    documentLength_ = documentLength_ - oldChars.size() + layout.chars.size();
    // TakeReflow calls with an empty range and no replacement. The raw text, its revision and the
    // unchanged counts then stay as they are, and only the display breaks move.
    if (first != last || !replacement.empty()) {
        ShiftPending(first, last, replacement.size());
        // Measured against the old size, so it must come before the replace: with 10 units and
        // `last` at 7, at most 3 units at the end are still untouched.
        unchangedSuffix_ = std::min(unchangedSuffix_, raw_.size() - last);
        raw_.replace(first, last - first, replacement);
        ++revision_;
        unchanged_ = std::min(unchanged_, first);
    }
    return edit;
}

// Shrinking moves the units in memory, so it counts as a revision of its own. A text of 1000 units
// keeps its room until the capacity passes 67536.
void RawText::ReleaseSpareRoom() {
    // A text that shrank by much gives its memory back.
    constexpr std::size_t kSlack = 1 << 16;
    if (raw_.capacity() > 2 * raw_.size() + kSlack) {
        raw_.shrink_to_fit();
        ++revision_;
    }
}

bool RawText::Mirror(std::size_t position, std::size_t removed, std::u16string_view documentChars,
                     std::u16string_view hint) {
    if (position > documentLength_ || removed > documentLength_ - position)
        throw std::out_of_range("RawText::Mirror: range past the end of the document");
    // Both ends are mapped while the index still describes the document before the edit. If the
    // document removed just a display break, both give the same raw position and no raw unit is
    // lost.
    const std::size_t rawStart = ToRaw(position);
    const std::size_t rawEnd = ToRaw(position + removed);

    std::u16string replacement;
    std::vector<BreakIndex::Entry> entries;
    DocumentForm hinted;
    if (!hint.empty()) hinted = ToDocumentForm(hint, rule_);
    // The hint counts only if its document form is exactly what arrived. A hint with a lone LF
    // then keeps that LF, where the fallback would write CR LF for the same paragraph character.
    if (!hint.empty() && hinted.chars == documentChars) {
        replacement.assign(hint);
        for (const std::size_t at : hinted.crlf) entries.push_back({at, BreakIndex::Kind::CrLf});
    } else {
        replacement.reserve(documentChars.size());
        for (std::size_t i = 0; i < documentChars.size(); ++i) {
            if (documentChars[i] == rule_.paragraph) {
                entries.push_back({i, BreakIndex::Kind::CrLf});
                replacement.append(u"\r\n");
            } else {
                replacement.push_back(documentChars[i]);
            }
        }
    }

    // Done even if the raw text turns out equal, since the document has changed in any case, for
    // instance by losing a display break.
    index_.Replace(position, position + removed, documentChars.size(), entries);
    documentLength_ = documentLength_ - removed + documentChars.size();
    const bool changed = raw_.compare(rawStart, rawEnd - rawStart, replacement) != 0;
    if (changed) {
        EditStep step{rawStart, raw_.substr(rawStart, rawEnd - rawStart), replacement};
        ShiftPending(rawStart, rawEnd, replacement.size());
        unchangedSuffix_ = std::min(unchangedSuffix_, raw_.size() - rawEnd);
        raw_.replace(rawStart, rawEnd - rawStart, replacement);
        ++revision_;
        unchanged_ = std::min(unchanged_, rawStart);
        // The two seams of the edit are where a CR and an LF can newly meet. This reads the new
        // text and adds to joins_ in new positions, so it has to follow both the replace and
        // ShiftPending.
        NoteJoin(rawStart);
        if (!replacement.empty()) NoteJoin(rawStart + replacement.size());
        history_.Record(std::move(step), raw_);
    }
    if (removed > 0 || !documentChars.empty()) {
        // Every piece the edit reached: the one at its start, the runs it brought in (after
        // each of its line breaks), the one that holds its last unit and the one after it.
        NoteReflow(rawStart);
        for (std::size_t i = 0; i + 1 < replacement.size(); ++i)
            if (rule_.IsBreak(replacement[i]) && !rule_.IsBreak(replacement[i + 1]))
                NoteReflow(rawStart + i + 1);
        if (!replacement.empty()) {
            NoteReflow(rawStart + replacement.size() - 1);
            NoteReflow(rawStart + replacement.size());
        }
    }
    return changed;
}

void RawText::NoteJoin(std::size_t rawPosition) {
    if (rawPosition == 0 || rawPosition >= raw_.size()) return;
    if (raw_[rawPosition - 1] != u'\r' || raw_[rawPosition] != u'\n') return;
    const std::size_t cr = rawPosition - 1;
    // A pair the index already shows as one break needs no joining.
    if (index_.KindAt(ToDocument(cr)) == BreakIndex::Kind::CrLf) return;
    if (std::find(joins_.begin(), joins_.end(), cr) == joins_.end()) joins_.push_back(cr);
}

void RawText::NoteReflow(std::size_t rawPosition) {
    // Only a repeat of the last place is dropped. Another repeat may cost a further Reform, and
    // TakeReflow passes over it if that gives no edit.
    if (reflows_.empty() || reflows_.back() != rawPosition) reflows_.push_back(rawPosition);
}

// Moves the noted places along with a raw edit that puts `length` units in place of [start, end).
// Replacing 4 to 6 with 5 units moves a CR at 10 to 13. Places to reflow are never dropped: one
// inside the range falls back to its start, where the layout still needs a look.
void RawText::ShiftPending(std::size_t start, std::size_t end, std::size_t length) {
    std::vector<std::size_t> kept;
    kept.reserve(joins_.size());
    for (const std::size_t cr : joins_) {
        if (cr + 2 <= start)
            kept.push_back(cr);
        else if (cr >= end)
            kept.push_back(cr - (end - start) + length);
        // A pair the edit touched is gone or was replaced whole.
    }
    joins_ = std::move(kept);
    for (std::size_t& at : reflows_) {
        if (at >= end)
            at = at - (end - start) + length;
        else if (at > start)
            at = start;
    }
}

std::optional<RawText::DocumentEdit> RawText::TakeJoin() {
    while (!joins_.empty()) {
        const std::size_t cr = joins_.back();
        joins_.pop_back();
        // Positions were shifted, not checked again, since they were noted, so the pair is
        // confirmed in the text before the map is touched.
        if (cr + 1 >= raw_.size() || raw_[cr] != u'\r' || raw_[cr + 1] != u'\n') continue;
        const std::size_t at = ToDocument(cr);
        // Display breaks that ended up between the two go with the LF's break.
        std::size_t lf = at + 1;
        while (lf < documentLength_ && IsDisplayBreak(lf)) ++lf;
        // Passes over a pair whose CR or LF position already has an index entry, or where the
        // position after the CR does not map to the LF.
        if (lf >= documentLength_ || index_.KindAt(at) || index_.KindAt(lf) || ToRaw(at + 1) != cr + 1)
            continue;
        index_.Replace(at, lf + 1, 1, {{0, BreakIndex::Kind::CrLf}});
        documentLength_ -= lf - at;
        // The CR's paragraph character stays and stands for the pair. With the CR at document 5
        // and the LF at 6, one character goes at 6; with a display break between them the LF is at
        // 7 and two go.
        return DocumentEdit{at + 1, lf - at, {}};
    }
    return std::nullopt;
}

std::optional<RawText::DocumentEdit> RawText::TakeReflow() {
    while (!reflows_.empty()) {
        std::size_t at = std::min(reflows_.back(), raw_.size());
        reflows_.pop_back();
        // Reform must not be given a position that splits a CR LF pair, so one between the two
        // steps back to the CR.
        if (at > 0 && at < raw_.size() && raw_[at - 1] == u'\r' && raw_[at] == u'\n') --at;
        DocumentEdit edit = Reform(at, at, {});
        if (!edit.Empty()) return edit;
    }
    return std::nullopt;
}

RawText::DocumentEdit RawText::Rebuild() {
    DisplayLayout layout = LayOutPieces(raw_, rule_, limits_);
    // The edit takes the old document length, so it is made before documentLength_ is set anew.
    DocumentEdit edit{0, documentLength_, layout.chars};
    index_ = BreakIndex();
    index_.Replace(0, 0, layout.chars.size(), layout.breaks);
    documentLength_ = layout.chars.size();
    // The fresh layout already shows each CR LF as one break and cuts every long run, so nothing
    // noted earlier is still owed.
    joins_.clear();
    reflows_.clear();
    return edit;
}

RawText::Restored RawText::PutBack(std::size_t position, std::u16string_view shown,
                                   std::u16string_view text) {
    // Goes through Apply, not Replace, so that undoing records no new step. Undoing "ab" replaced
    // by "xyz" at 10 puts "ab" over 10 to 13 and leaves the caret at 12.
    return {Apply(position, position + shown.size(), text), position + text.size()};
}

std::optional<RawText::Restored> RawText::Undo() {
    if (!history_.CanUndo()) return std::nullopt;
    // `step` refers into the history and its strings are passed on as views, so the history is
    // moved on by Undone only after the text is back.
    const EditStep& step = history_.NextUndo();
    Restored restored = PutBack(step.position, step.inserted, step.removed);
    history_.Undone();
    return restored;
}

std::optional<RawText::Restored> RawText::Redo() {
    if (!history_.CanRedo()) return std::nullopt;
    const EditStep& step = history_.NextRedo();
    // The same step as Undo uses, with the roles swapped: the removed text is what stands there
    // now, and the inserted text replaces it.
    Restored restored = PutBack(step.position, step.removed, step.inserted);
    history_.Redone();
    return restored;
}

}  // namespace glyphery
