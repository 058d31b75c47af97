// The exact text of the input box as UTF-16 units, the map between its units and the positions
// of a text document that shows each line break as one character, and its undo history.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphery {

// The character a text document holds for a paragraph break.
inline constexpr char16_t kDocumentBreak = u'\u2029';

// True for a unit that a text document turns into a paragraph break: CR, LF, U+2029 and the
// two frame markers U+FDD0 and U+FDD1. A CR directly followed by an LF makes a single break.
constexpr bool IsBreakUnit(char16_t unit) noexcept {
    return unit == u'\r' || unit == u'\n' || unit == kDocumentBreak || unit == u'\uFDD0' ||
           unit == u'\uFDD1';
}

// What a document shows for a raw text: every break becomes kDocumentBreak (a CR LF pair
// becomes one), every other unit stays as it is. `crlf` lists, in order, the document positions
// whose break stands for a CR LF pair.
struct DocumentForm {
    std::u16string chars;
    std::vector<std::size_t> crlf;
};
DocumentForm ToDocumentForm(std::u16string_view raw);

// The document positions of the breaks that stand for two raw units (CR LF). Lookups and edits
// take O(log n): the breaks sit in a treap that stores, for each one, its distance from the
// previous one, so an edit only touches the breaks it removes and the one right after it.
class CrLfIndex {
public:
    CrLfIndex();
    ~CrLfIndex();
    CrLfIndex(CrLfIndex&&) noexcept;
    CrLfIndex& operator=(CrLfIndex&&) noexcept;

    // The number of CR LF breaks.
    std::size_t size() const noexcept;
    // The number of CR LF breaks at document positions below `position`.
    std::size_t CountBefore(std::size_t position) const noexcept;
    // The number of CR LF breaks whose two raw units both lie below raw position `raw`.
    std::size_t CountEndingBy(std::size_t raw) const noexcept;
    // True if the break at document position `position` stands for CR LF.
    bool Contains(std::size_t position) const noexcept;
    // Replaces document positions [start, end) by `length` new ones, of which those at the
    // offsets `crlf` (sorted, relative to `start`) are CR LF breaks.
    void Replace(std::size_t start, std::size_t end, std::size_t length,
                 const std::vector<std::size_t>& crlf);

    struct Node;  // defined in raw_text.cpp

private:
    std::unique_ptr<Node> root_;
    std::uint32_t seed_ = 0x9E3779B9u;
};

// The raw text with its document map and undo history. Every change to the raw text goes
// through Replace (edits this program makes, which come back as the document edit to make) or
// Mirror (edits the document made on its own, read back from the document's characters).
class RawText {
public:
    // An edit of the document: replace `removed` characters at `position` with `inserted`.
    struct DocumentEdit {
        std::size_t position = 0;
        std::size_t removed = 0;
        std::u16string inserted;
        bool empty() const noexcept { return removed == 0 && inserted.empty(); }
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

    RawText();
    ~RawText();
    RawText(RawText&&) noexcept;
    RawText& operator=(RawText&&) noexcept;

    const std::u16string& text() const noexcept { return raw_; }
    std::size_t size() const noexcept { return raw_.size(); }
    // The number of characters the document holds, its final paragraph end not counted.
    std::size_t DocumentLength() const noexcept { return document_length_; }

    // Raw position of a document position (clamped to the document's end).
    std::size_t ToRaw(std::size_t document_position) const noexcept;
    // Document position of a raw position (clamped to the text's end); the position between
    // the CR and the LF of a pair maps to the end of their break.
    std::size_t ToDocument(std::size_t raw_position) const noexcept;
    // The character the document holds at `document_position` (below DocumentLength()).
    char16_t DocumentCharAt(std::size_t document_position) const;
    // The document's characters, built from the map; O(n), for checks.
    std::u16string DocumentText() const;

    // Replaces raw units [start, end) with `text` and returns the document edit that shows it.
    // A CR or LF next to the range is taken into the edit, so breaks that join or split stay one
    // document break per raw break. Throws std::out_of_range (changing nothing) for a bad range.
    DocumentEdit Replace(std::size_t start, std::size_t end, std::u16string_view text);

    // Takes in an edit the document made: `removed` characters at document `position` were
    // replaced by `document_chars` (breaks as kDocumentBreak). Each new break becomes the raw
    // text of `hint` when `hint` is what the document was given to insert, CR LF otherwise.
    // Returns true if the raw text changed. Throws std::out_of_range for a range past the end.
    bool Mirror(std::size_t position, std::size_t removed, std::u16string_view document_chars,
                std::u16string_view hint = {});

    // After a mirrored edit, a CR and an LF may have met: the raw text holds one CR LF break
    // where the document still shows two. TakeJoin returns the document edit that merges the
    // next such pair (the raw text stays as it is), or nothing once none is left.
    bool HasPendingJoin() const noexcept { return !joins_.empty(); }
    std::optional<DocumentEdit> TakeJoin();

    // Rebuilds the map from the raw text alone and returns the edit that makes the whole
    // document show it (its `removed` is the old document length as the map had it).
    DocumentEdit Rebuild();

    // The number of units at the start of the text that no change has touched since the last
    // MarkListed (none before the first): what a list filled from the text can keep.
    std::size_t UnchangedPrefix() const noexcept { return std::min(unchanged_, raw_.size()); }
    void MarkListed() noexcept { unchanged_ = raw_.size(); }

    // Changes made between BeginGroup and the matching EndGroup form one undo step. EndGroup
    // returns true, at the outermost level, if the group changed the raw text; with
    // `merge_with_previous` the change joins the previous step (for consecutive typing).
    // Changes made outside a group are a step each.
    void BeginGroup() noexcept { ++group_depth_; }
    bool EndGroup(bool merge_with_previous = false);

    bool CanUndo() const noexcept { return group_depth_ == 0 && !undo_.empty(); }
    bool CanRedo() const noexcept { return group_depth_ == 0 && !redo_.empty(); }
    std::optional<Restored> Undo();
    std::optional<Restored> Redo();

private:
    DocumentEdit Apply(std::size_t start, std::size_t end, std::u16string_view text);
    void Record(Step step);
    void Commit(Step step, bool merge);
    void ShiftJoins(std::size_t start, std::size_t end, std::size_t length);
    void NoteJoin(std::size_t raw_position);

    std::u16string raw_;
    std::size_t unchanged_ = 0;  // see UnchangedPrefix
    CrLfIndex crlf_;
    std::size_t document_length_ = 0;
    std::vector<std::size_t> joins_;  // raw positions of a CR whose LF shows as its own break

    int group_depth_ = 0;
    std::optional<Step> group_step_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    bool last_step_open_ = false;  // the top undo step may still take a merge
};

}  // namespace glyphery
