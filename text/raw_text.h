// The exact text of the input box as UTF-16 units, the map between its units and the positions
// of a text document that shows each line break as one character (and cuts long runs into
// pieces), and its undo history. Which units make a line break is the document's toolkit's to
// say (DocumentBreaks).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/break_index.h"
#include "text/display_layout.h"
#include "text/document_breaks.h"
#include "text/undo_history.h"

namespace glyphery {

// The raw text with its document map and undo history. Every change to the raw text goes
// through Replace (edits this program makes, which come back as the document edit to make) or
// Mirror (edits the document made on its own, read back from the document's characters).
// The document also holds display breaks (see DisplayBreakLimits); no reader of the raw text
// ever sees them, and a raw position at one maps to the document position after it.
class RawText {
public:
    // An edit of the document: replace `removed` characters at `position` with `inserted`.
    struct DocumentEdit {
        std::size_t position = 0;
        std::size_t removed = 0;
        std::u16string inserted;
        bool Empty() const noexcept { return removed == 0 && inserted.empty(); }
    };

    // What Undo and Redo did: the document edit to make and the raw caret position after it.
    struct Restored {
        DocumentEdit edit;
        std::size_t caret = 0;
    };

    // The undo history keeps at most this many bytes of removed and inserted text (see
    // UndoHistory).
    static constexpr std::size_t kHistoryBytes = UndoHistory::kDefaultBytes;

    explicit RawText(DocumentBreaks rule = {}, DisplayBreakLimits limits = {},
                     std::size_t historyBytes = kHistoryBytes);
    ~RawText();
    RawText(RawText&&) noexcept;
    RawText& operator=(RawText&&) noexcept;

    const std::u16string& Text() const noexcept { return raw_; }
    // A number that changes with every change of Text() and every move of its units in memory:
    // what was read of the text at one revision is void at any other.
    std::uint64_t Revision() const noexcept { return revision_; }
    std::size_t Size() const noexcept { return raw_.size(); }
    // The number of characters the document holds, its final paragraph end not counted.
    std::size_t DocumentLength() const noexcept { return documentLength_; }
    const DisplayBreakLimits& Limits() const noexcept { return limits_; }
    // Which units make a line break, and the character the document holds for one.
    const DocumentBreaks& BreakRule() const noexcept { return rule_; }

    // Raw position of a document position (clamped to the document's end).
    std::size_t ToRaw(std::size_t documentPosition) const noexcept;
    // Document position of a raw position (clamped to the text's end); the position between
    // the CR and the LF of a pair maps to the end of their break, a position at a display break
    // to the document position after it.
    std::size_t ToDocument(std::size_t rawPosition) const noexcept;
    // True if the document character at `documentPosition` is a display break.
    bool IsDisplayBreak(std::size_t documentPosition) const noexcept;
    std::size_t DisplayBreakCount() const noexcept { return index_.DisplayCount(); }
    // The character the document holds at `documentPosition` (below DocumentLength()).
    char16_t DocumentCharAt(std::size_t documentPosition) const;
    // The document's characters, built from the map; O(n), for checks.
    std::u16string DocumentText() const;

    // Replaces raw units [start, end) with `text` and returns the document edit that shows it.
    // A CR or LF next to the range is taken into the edit, so breaks that join or split stay one
    // document break per raw break. Throws std::out_of_range (changing nothing) for a bad range.
    DocumentEdit Replace(std::size_t start, std::size_t end, std::u16string_view text);

    // Takes in an edit the document made: `removed` characters at document `position` were
    // replaced by `documentChars` (breaks as the paragraph character). Each new break becomes the raw
    // text of `hint` when `hint` is what the document was given to insert, CR LF otherwise.
    // Returns true if the raw text changed. Throws std::out_of_range for a range past the end.
    // The display breaks around the edit are put right later, by TakeReflow.
    bool Mirror(std::size_t position, std::size_t removed, std::u16string_view documentChars,
                std::u16string_view hint = {});

    // After a mirrored edit, a CR and an LF may have met: the raw text holds one CR LF break
    // where the document still shows two. TakeJoin returns the document edit that merges the
    // next such pair (the raw text stays as it is), or nothing once none is left.
    bool HasPendingJoin() const noexcept { return !joins_.empty(); }
    std::optional<DocumentEdit> TakeJoin();
    // After a mirrored edit, a paragraph may have grown past the limit, or display breaks may
    // have lost their place. TakeReflow returns the document edit (display breaks only; the raw
    // text stays as it is) that puts the next such place right, or nothing once none is left.
    bool HasPendingReflow() const noexcept { return !reflows_.empty(); }
    std::optional<DocumentEdit> TakeReflow();

    // Rebuilds the map from the raw text alone and returns the edit that makes the whole
    // document show it (its `removed` is the old document length as the map had it).
    DocumentEdit Rebuild();

    // The number of units at the start of the text that no change has touched since the last
    // MarkListed (none before the first): what a list filled from the text can keep.
    std::size_t UnchangedPrefix() const noexcept { return std::min(unchanged_, raw_.size()); }
    void MarkListed() noexcept {
        unchanged_ = raw_.size();
        unchangedSuffix_ = raw_.size();
    }
    // The same for the end of the text: the number of units at its end that no change has
    // touched since the last MarkListed (none before the first). The units after a change keep
    // their place from the end, so a list can tell a unit typed in the middle from a new tail.
    std::size_t UnchangedSuffix() const noexcept {
        return std::min(unchangedSuffix_, raw_.size() - UnchangedPrefix());
    }

    // Changes made between BeginGroup and the matching EndGroup form one undo step. EndGroup
    // returns true, at the outermost level, if the group changed the raw text; with
    // `mergeWithPrevious` the change joins the previous step (for consecutive typing).
    // Changes made outside a group are a step each.
    void BeginGroup() noexcept { history_.BeginGroup(); }
    bool EndGroup(bool mergeWithPrevious = false) { return history_.EndGroup(mergeWithPrevious, raw_); }

    bool CanUndo() const noexcept { return history_.CanUndo(); }
    bool CanRedo() const noexcept { return history_.CanRedo(); }
    std::optional<Restored> Undo();
    std::optional<Restored> Redo();
    // The steps and bytes of text the history holds now, undo and redo together.
    std::size_t HistorySteps() const noexcept { return history_.Steps(); }
    std::size_t HistoryBytes() const noexcept { return history_.Bytes(); }
    // Forgets every undo and redo step: the text as it stands is where the history begins (a
    // text box's initial text, which is no edit of the user's). Outside a group only.
    void ForgetHistory() { history_.Forget(); }

private:
    // Where a piece of paragraph begins or ends: its document and raw positions, and the
    // display break that bounds it there, if a display break does.
    struct Edge {
        std::size_t doc = 0;
        std::size_t raw = 0;
        std::optional<std::size_t> display;
    };
    Edge StartOfPiece(std::size_t raw, std::size_t docLimit) const noexcept;
    Edge EndOfPiece(std::size_t raw, std::size_t docFrom) const noexcept;
    DocumentEdit Apply(std::size_t start, std::size_t end, std::u16string_view text);
    // Replaces `shown`, which stands at raw `position`, with `text` for Undo and Redo: the edit
    // and the caret after the text.
    Restored PutBack(std::size_t position, std::u16string_view shown, std::u16string_view text);
    DocumentEdit Reform(std::size_t first, std::size_t last, std::u16string_view replacement);
    std::u16string DocumentChars(std::size_t docStart, std::size_t docEnd, std::size_t rawStart) const;
    // The first document position whose raw position is at least `rawPosition`.
    std::size_t FirstDocumentAtOrAfter(std::size_t rawPosition) const noexcept;
    void ShiftPending(std::size_t start, std::size_t end, std::size_t length);
    void NoteJoin(std::size_t rawPosition);
    void NoteReflow(std::size_t rawPosition);
    void ReleaseSpareRoom();

    DocumentBreaks rule_;
    DisplayBreakLimits limits_;
    std::u16string raw_;
    std::size_t unchanged_ = 0;        // see UnchangedPrefix
    std::size_t unchangedSuffix_ = 0;  // see UnchangedSuffix
    std::uint64_t revision_ = 0;       // see Revision
    BreakIndex index_;
    std::size_t documentLength_ = 0;
    std::vector<std::size_t> joins_;    // raw positions of a CR whose LF shows as its own break
    std::vector<std::size_t> reflows_;  // raw positions whose display breaks need putting right
    UndoHistory history_;
};

}  // namespace glyphery
