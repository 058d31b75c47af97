// The exact text of the input box as UTF-16 units, the map between its units and the positions
// of a text document that shows each line break as one character, and its undo history. Which
// units make a line break is the document's toolkit's to say (DocumentBreaks).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphery {

// How a text box's document shows line breaks: CR and LF each make a paragraph break (a CR
// directly followed by an LF makes a single one), as do the `more` units the document's toolkit
// also takes for one; `paragraph` is the character the document holds for a break.
struct DocumentBreaks {
    std::u16string_view more;
    char16_t paragraph = u'\n';
    constexpr bool IsBreak(char16_t unit) const noexcept {
        return unit == u'\r' || unit == u'\n' || more.find(unit) != std::u16string_view::npos;
    }
};

// What a document shows for a raw text: every break becomes `breaks.paragraph` (a CR LF pair
// becomes one), every other unit stays as it is. `crlf` lists, in order, the document positions
// whose break stands for a CR LF pair.
struct DocumentForm {
    std::u16string chars;
    std::vector<std::size_t> crlf;
};
DocumentForm ToDocumentForm(std::u16string_view raw, const DocumentBreaks& breaks);

// How long a paragraph of the document may grow. A text box lays out a whole paragraph again at
// each change, and wrapping a long run with no break opportunity costs far more than linear, so
// a run of raw units longer than `longest` (between line breaks) is shown as several document
// paragraphs: display breaks, which stand for no raw unit, cut it into pieces of about `piece`
// units, at a space or other break opportunity where one is near. Two neighbouring pieces whose
// units add up to `merge` or less are joined again. The defaults keep a key typed into any shape
// of paragraph within twice the cost of one typed into text in lines of 72 (measured: bench/).
struct DisplayBreakLimits {
    std::size_t longest = 192;
    std::size_t merge = 144;
    std::size_t piece = 96;
};

// The document positions of the breaks that do not stand for exactly one raw unit: a CR LF pair
// (two units) and a display break (none). Lookups and edits take O(log n): the breaks sit in a
// treap that stores, for each one, its distance from the previous one, so an edit only touches
// the breaks it removes and the one right after it.
class BreakIndex {
public:
    enum class Kind : std::uint8_t { CrLf, Display };
    struct Entry {
        std::size_t offset = 0;  // a document position, relative to where it is used
        Kind kind = Kind::CrLf;
    };

    BreakIndex();
    ~BreakIndex();
    BreakIndex(BreakIndex&&) noexcept;
    BreakIndex& operator=(BreakIndex&&) noexcept;

    // The number of breaks of both kinds.
    std::size_t Size() const noexcept;
    std::size_t DisplayCount() const noexcept;
    // The raw position of document position `position`: one unit per document character, two
    // for a CR LF break, none for a display break.
    std::size_t RawBefore(std::size_t position) const noexcept;
    // The last document position whose raw position is at most `raw` (positions run on past the
    // last break, one raw unit each), and that raw position.
    struct Found {
        std::size_t position = 0;
        std::size_t raw = 0;
    };
    Found LastAtOrBefore(std::size_t raw) const noexcept;
    // The kind of the break at document position `position`, if one of these stands there.
    std::optional<Kind> KindAt(std::size_t position) const noexcept;
    // The last display break below `position`, and the first at or after it.
    std::optional<std::size_t> LastDisplayBelow(std::size_t position) const noexcept;
    std::optional<std::size_t> FirstDisplayFrom(std::size_t position) const noexcept;
    // The breaks at document positions [start, end), relative to `start`, in order.
    std::vector<Entry> EntriesIn(std::size_t start, std::size_t end) const;
    // Replaces document positions [start, end) by `length` new ones, of which those at the
    // offsets of `entries` (sorted, relative to `start`) are breaks of the given kinds.
    void Replace(std::size_t start, std::size_t end, std::size_t length, const std::vector<Entry>& entries);

    struct Node;  // defined in raw_text.cpp

private:
    std::unique_ptr<Node> root_;
    std::uint32_t seed_ = 0x9E3779B9u;
};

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

    // One undo step: at raw `position`, `removed` was replaced with `inserted`.
    struct Step {
        std::size_t position = 0;
        std::u16string removed;
        std::u16string inserted;
    };

    // What Undo and Redo did: the document edit to make and the raw caret position after it.
    struct Restored {
        DocumentEdit edit;
        std::size_t caret = 0;
    };

    // The undo history keeps at most this many bytes of removed and inserted text; the oldest
    // steps go first. The newest step is always kept, however large, so that the last change
    // can be undone.
    static constexpr std::size_t kHistoryBytes = std::size_t{64} << 20;

    explicit RawText(DocumentBreaks breaks = {}, DisplayBreakLimits limits = {},
                     std::size_t historyBytes = kHistoryBytes);
    ~RawText();
    RawText(RawText&&) noexcept;
    RawText& operator=(RawText&&) noexcept;

    const std::u16string& Text() const noexcept { return raw_; }
    std::size_t Size() const noexcept { return raw_.size(); }
    // The number of characters the document holds, its final paragraph end not counted.
    std::size_t DocumentLength() const noexcept { return documentLength_; }
    const DisplayBreakLimits& Limits() const noexcept { return limits_; }
    const DocumentBreaks& Breaks() const noexcept { return rule_; }

    // Raw position of a document position (clamped to the document's end).
    std::size_t ToRaw(std::size_t documentPosition) const noexcept;
    // Document position of a raw position (clamped to the text's end); the position between
    // the CR and the LF of a pair maps to the end of their break, a position at a display break
    // to the document position after it.
    std::size_t ToDocument(std::size_t rawPosition) const noexcept;
    // True if the document character at `document_position` is a display break.
    bool IsDisplayBreak(std::size_t documentPosition) const noexcept;
    std::size_t DisplayBreakCount() const noexcept { return breaks_.DisplayCount(); }
    // The character the document holds at `document_position` (below DocumentLength()).
    char16_t DocumentCharAt(std::size_t documentPosition) const;
    // The document's characters, built from the map; O(n), for checks.
    std::u16string DocumentText() const;

    // Replaces raw units [start, end) with `text` and returns the document edit that shows it.
    // A CR or LF next to the range is taken into the edit, so breaks that join or split stay one
    // document break per raw break. Throws std::out_of_range (changing nothing) for a bad range.
    DocumentEdit Replace(std::size_t start, std::size_t end, std::u16string_view text);

    // Takes in an edit the document made: `removed` characters at document `position` were
    // replaced by `document_chars` (breaks as the paragraph character). Each new break becomes the raw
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
    // `merge_with_previous` the change joins the previous step (for consecutive typing).
    // Changes made outside a group are a step each.
    void BeginGroup() noexcept { ++groupDepth_; }
    bool EndGroup(bool mergeWithPrevious = false);

    bool CanUndo() const noexcept { return groupDepth_ == 0 && !undo_.empty(); }
    bool CanRedo() const noexcept { return groupDepth_ == 0 && !redo_.empty(); }
    std::optional<Restored> Undo();
    std::optional<Restored> Redo();
    // The steps and bytes of text the history holds now, undo and redo together.
    std::size_t HistorySteps() const noexcept { return undo_.size() + redo_.size(); }
    std::size_t HistoryBytes() const noexcept { return historyBytes_; }
    // Forgets every undo and redo step: the text as it stands is where the history begins (a
    // text box's initial text, which is no edit of the user's). Outside a group only.
    void ForgetHistory();

private:
    struct Form;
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
    DocumentEdit Reform(std::size_t first, std::size_t last, std::u16string_view replacement);
    Form FormOf(std::u16string_view content) const;
    std::u16string DocumentChars(std::size_t docStart, std::size_t docEnd, std::size_t rawStart) const;
    std::size_t DocumentBefore(std::size_t rawPosition) const noexcept;
    void Record(Step step);
    void Commit(Step step, bool merge);
    void TrimHistory();
    void ShiftPending(std::size_t start, std::size_t end, std::size_t length);
    void NoteJoin(std::size_t rawPosition);
    void NoteReflow(std::size_t rawPosition);
    void ReleaseSpareRoom();

    DocumentBreaks rule_;
    DisplayBreakLimits limits_;
    std::size_t historyLimit_;
    std::u16string raw_;
    std::size_t unchanged_ = 0;        // see UnchangedPrefix
    std::size_t unchangedSuffix_ = 0;  // see UnchangedSuffix
    BreakIndex breaks_;
    std::size_t documentLength_ = 0;
    std::vector<std::size_t> joins_;    // raw positions of a CR whose LF shows as its own break
    std::vector<std::size_t> reflows_;  // raw positions whose display breaks need putting right

    int groupDepth_ = 0;
    std::optional<Step> groupStep_;
    std::deque<Step> undo_;
    std::vector<Step> redo_;
    std::size_t historyBytes_ = 0;
    bool lastStepOpen_ = false;  // the top undo step may still take a merge
};

// Where a display break cuts a run of `units` that is too long, near offset `ideal`, within
// `reach` of it and strictly between `low` and `high`: after a space or punctuation mark where
// one is near, never inside what draws as one character where that can be helped. The rule
// RawText's pieces follow, for another document's pieces to follow it too.
std::size_t DisplayCutNear(std::u16string_view units, std::size_t ideal, std::size_t reach, std::size_t low,
                           std::size_t high);

}  // namespace glyphery
