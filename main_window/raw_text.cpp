// The raw text of the input box: its document map (a treap of the CR LF breaks), the edits
// that keep text and map in step, and the undo history.
#include "main_window/raw_text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace glyphery {

DocumentForm ToDocumentForm(std::u16string_view raw) {
    DocumentForm form;
    form.chars.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char16_t unit = raw[i];
        if (unit == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') {
            // Taken before the push, the size is the index the break is about to get: "a\r\nb"
            // gives three characters and crlf {1}.
            form.crlf.push_back(form.chars.size());
            form.chars.push_back(kDocumentBreak);
            ++i;
        } else {
            form.chars.push_back(IsBreakUnit(unit) ? kDocumentBreak : unit);
        }
    }
    return form;
}

// ---------------------------------------------------------------------------------------------
// CrLfIndex

struct CrLfIndex::Node {
    std::size_t gap = 0;  // document characters between the previous CR LF break and this one
    // Max-heap order: no child's priority is above its parent's, which Merge relies on to choose
    // the root.
    std::uint32_t priority = 0;
    std::size_t count = 1;  // breaks in this subtree
    std::size_t span = 0;   // document characters this subtree covers: its gaps and breaks
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

using Node = CrLfIndex::Node;
using NodePtr = std::unique_ptr<Node>;

std::size_t CountOf(const NodePtr& node) noexcept { return node ? node->count : 0; }
std::size_t SpanOf(const NodePtr& node) noexcept { return node ? node->span : 0; }
std::uint32_t PriorityOf(const NodePtr& node) noexcept { return node ? node->priority : 0; }

// Reads the children's stored totals, so it must run after any change to a child or to the gap,
// from the bottom up. The 1 in the span is the break itself.
void Update(Node& node) noexcept {
    node.count = 1 + CountOf(node.left) + CountOf(node.right);
    node.span = SpanOf(node.left) + node.gap + 1 + SpanOf(node.right);
}

// A zero seed would stay zero for good; a nonzero one never becomes zero, since each xorshift step
// can be inverted.
std::uint32_t NextPriority(std::uint32_t& seed) noexcept {
    // xorshift32: cheap, deterministic, good enough to keep the treap balanced.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
}

// Splits `tree` into the breaks at positions below `position` (relative to the tree's start)
// and the others, whose positions then count from the end of the first part.
void SplitAt(NodePtr tree, std::size_t position, NodePtr& below, NodePtr& rest) {
    if (!tree) {
        below.reset();
        rest.reset();
        return;
    }
    // The position of this node's break, counted from the start of its own subtree.
    const std::size_t at = SpanOf(tree->left) + tree->gap;
    if (at < position) {
        // Positions in the right subtree start after this break, hence the subtraction. With
        // breaks at 2 and 6 (gaps 2 and 3) and the first as root, splitting at 5 looks for 5 - 2 -
        // 1 = 2 on the right; that break sits at 3 there, so it goes to `rest` with its gap
        // unchanged.
        SplitAt(std::move(tree->right), position - at - 1, tree->right, rest);
        Update(*tree);
        below = std::move(tree);
    } else {
        SplitAt(std::move(tree->left), position, below, tree->left);
        Update(*tree);
        rest = std::move(tree);
    }
}

// Every break of `first` comes before those of `second`. Since gaps are relative, joining the
// trees moves the second part behind the first without touching its nodes, apart from the totals
// along the seam.
NodePtr Merge(NodePtr first, NodePtr second) {
    if (!first) return second;
    if (!second) return first;
    if (first->priority > second->priority) {
        first->right = Merge(std::move(first->right), std::move(second));
        Update(*first);
        return first;
    }
    second->left = Merge(std::move(first), std::move(second->left));
    Update(*second);
    return second;
}

// Detaches the first break of a non-empty tree.
NodePtr TakeFirst(NodePtr& tree) {
    // Without a left child this node is the first break, and its right subtree takes its place.
    // The detached node is updated because its totals still include that subtree.
    if (!tree->left) {
        NodePtr first = std::move(tree);
        tree = std::move(first->right);
        Update(*first);
        return first;
    }
    NodePtr first = TakeFirst(tree->left);
    // Each ancestor on the left edge has lost one break and its span, so the totals are renewed on
    // the way back up.
    Update(*tree);
    return first;
}

// A balanced tree of the breaks with the given gaps, priorities kept in heap order.
NodePtr Build(const std::vector<std::size_t>& gaps, std::size_t begin, std::size_t end,
              std::uint32_t& seed) {
    if (begin >= end) return nullptr;
    // Taking the middle as root gives a balanced shape whatever the priorities are.
    const std::size_t middle = begin + (end - begin) / 2;
    auto node = std::make_unique<Node>();
    node->gap = gaps[middle];
    node->left = Build(gaps, begin, middle, seed);
    node->right = Build(gaps, middle + 1, end, seed);
    // The largest of a fresh number and both children's priorities keeps heap order without
    // rotations, so the children must be built first.
    node->priority =
        std::max({NextPriority(seed), PriorityOf(node->left), PriorityOf(node->right)});
    Update(*node);
    return node;
}

}  // namespace

// Defined here, where Node is complete, because destroying or replacing the unique_ptr needs the
// full type.
CrLfIndex::CrLfIndex() = default;
CrLfIndex::~CrLfIndex() = default;
CrLfIndex::CrLfIndex(CrLfIndex&&) noexcept = default;
CrLfIndex& CrLfIndex::operator=(CrLfIndex&&) noexcept = default;

std::size_t CrLfIndex::size() const noexcept { return CountOf(root_); }

// Going right counts the left subtree and this break, then makes `position` relative to the right
// subtree. With breaks at 2 and 6, CountBefore(6) counts the first, goes on with 6 - 3 = 3, finds
// the second at 3, not below it, and returns 1.
std::size_t CrLfIndex::CountBefore(std::size_t position) const noexcept {
    std::size_t count = 0;
    for (const Node* node = root_.get(); node != nullptr;) {
        const std::size_t at = SpanOf(node->left) + node->gap;
        if (at < position) {
            count += CountOf(node->left) + 1;
            position -= at + 1;
            node = node->right.get();
        } else {
            node = node->left.get();
        }
    }
    return count;
}

// The same descent measured in raw units, where `end` is the offset just after the LF. In
// "ab\r\ncd\r\n" the pairs end at 4 and 8, so raw 7, between the second CR and LF, counts only the
// first.
std::size_t CrLfIndex::CountEndingBy(std::size_t raw) const noexcept {
    std::size_t count = 0;
    for (const Node* node = root_.get(); node != nullptr;) {
        // Raw units of the left subtree: its document characters plus one more per CR LF.
        const std::size_t end = SpanOf(node->left) + CountOf(node->left) + node->gap + 2;
        if (end <= raw) {
            count += CountOf(node->left) + 1;
            raw -= end;
            node = node->right.get();
        } else {
            node = node->left.get();
        }
    }
    return count;
}

bool CrLfIndex::Contains(std::size_t position) const noexcept {
    return CountBefore(position + 1) != CountBefore(position);
}

void CrLfIndex::Replace(std::size_t start, std::size_t end, std::size_t length,
                        const std::vector<std::size_t>& crlf) {
    NodePtr below, rest, inside, after;
    SplitAt(std::move(root_), start, below, rest);
    const std::size_t below_span = SpanOf(below);
    // Positions in `rest` count from the end of `below`, so `end` has to be made relative in the
    // same way.
    SplitAt(std::move(rest), end - below_span, inside, after);
    const std::size_t inside_span = SpanOf(inside);
    inside.reset();

    // Characters between the last break kept in front and `start` go into the first new gap.
    const std::size_t lead = start - below_span;
    std::vector<std::size_t> gaps;
    gaps.reserve(crlf.size());
    // Characters after the last new break belong to the gap of the next kept break. If no break
    // follows they are stored nowhere, which is why RawText keeps the document length itself.
    std::size_t trailing = lead + length;
    if (!crlf.empty()) {
        gaps.push_back(lead + crlf.front());
        for (std::size_t i = 1; i < crlf.size(); ++i) gaps.push_back(crlf[i] - crlf[i - 1] - 1);
        trailing = length - crlf.back() - 1;
    }
    // Only this one break needs a new gap; later ones are relative to it. With breaks at 2 and 6,
    // replacing [3, 5) by one character gives it gap 1 + (6 - 5) = 2, so it lands at 3 + 2 = 5.
    if (after) {
        NodePtr first = TakeFirst(after);
        const std::size_t next = below_span + inside_span + first->gap;  // its old position
        first->gap = trailing + (next - end);
        Update(*first);
        after = Merge(std::move(first), std::move(after));
    }
    root_ = Merge(Merge(std::move(below), Build(gaps, 0, gaps.size(), seed_)), std::move(after));
}

// ---------------------------------------------------------------------------------------------
// RawText

namespace {

// One step that does what `first` and then `second` did; `now` is the text after both.
RawText::Step Combine(const RawText::Step& first, const RawText::Step& second,
                      const std::u16string& now) {
    // The combined range spans both edits and any untouched text between them. Inserting "xy" at 5
    // and then replacing the "y" at 6 with "z" yields one step at 5 that removes nothing and
    // inserts "xz".
    const std::size_t start = std::min(first.position, second.position);
    const std::size_t end_between = std::max(first.position + first.inserted.size(),
                                             second.position + second.removed.size());
    const std::size_t end_now = end_between - second.removed.size() + second.inserted.size();
    const std::size_t second_end = second.position + second.inserted.size();

    // The text between the two edits over [start, end_between), then before both.
    std::u16string between = now.substr(start, second.position - start);
    // Undoes the second edit within the range by putting its removed text back between the parts
    // of `now` around it; the lines below undo the first edit in the same way.
    between += second.removed;
    between.append(now, second_end, end_now - second_end);
    std::u16string before = between.substr(0, first.position - start);
    before += first.removed;
    before.append(between, first.position + first.inserted.size() - start);

    return RawText::Step{start, std::move(before), now.substr(start, end_now - start)};
}

}  // namespace

RawText::RawText() = default;
RawText::~RawText() = default;
RawText::RawText(RawText&&) noexcept = default;
RawText& RawText::operator=(RawText&&) noexcept = default;

std::size_t RawText::ToRaw(std::size_t document_position) const noexcept {
    const std::size_t position = std::min(document_position, document_length_);
    // Each CR LF break in front adds one unit: in "a\r\nb" document position 2 is raw 2 + 1 = 3.
    return position + crlf_.CountBefore(position);
}

std::size_t RawText::ToDocument(std::size_t raw_position) const noexcept {
    const std::size_t position = std::min(raw_position, raw_.size());
    return position - crlf_.CountEndingBy(position);
}

char16_t RawText::DocumentCharAt(std::size_t document_position) const {
    if (document_position >= document_length_)
        throw std::out_of_range("RawText::DocumentCharAt: position past the end of the document");
    // For a CR LF break this is the CR, itself a break unit, so the pair needs no case of its own.
    const char16_t unit = raw_[ToRaw(document_position)];
    return IsBreakUnit(unit) ? kDocumentBreak : unit;
}

std::u16string RawText::DocumentText() const {
    std::u16string chars;
    chars.reserve(document_length_);
    for (std::size_t i = 0; i < document_length_; ++i) chars.push_back(DocumentCharAt(i));
    return chars;
}

RawText::DocumentEdit RawText::Replace(std::size_t start, std::size_t end,
                                       std::u16string_view text) {
    if (start > end || end > raw_.size())
        throw std::out_of_range("RawText::Replace: range past the end of the text");
    // Replacing text with itself leaves no undo step and keeps the redo steps.
    if (raw_.compare(start, end - start, text) == 0) return {};
    // Built before Apply, which overwrites the removed units.
    Step step{start, raw_.substr(start, end - start), std::u16string(text)};
    DocumentEdit edit = Apply(start, end, text);
    Record(std::move(step));
    return edit;
}

RawText::DocumentEdit RawText::Apply(std::size_t start, std::size_t end,
                                     std::u16string_view text) {
    // Take a CR before and an LF after the range into the edit: a break that joins (CR + LF)
    // or splits (text between CR and LF) is then replaced as a whole.
    std::size_t first = start;
    std::size_t last = end;
    std::u16string replacement;
    replacement.reserve(text.size() + 2);
    // With "a\r" and an LF inserted at 2, the range grows back to the CR and the replacement
    // becomes "\r\n". The document already shows one break there, so the returned edit is empty
    // while the map now records a pair.
    if (first > 0 && raw_[first - 1] == u'\r') {
        --first;
        replacement.push_back(u'\r');
    }
    replacement.append(text);
    if (last < raw_.size() && raw_[last] == u'\n') {
        ++last;
        replacement.push_back(u'\n');
    }

    // Converted with the old map, so this has to come before crlf_ changes. After the widening
    // neither end lies between a CR and its LF.
    const std::size_t doc_start = ToDocument(first);
    const std::size_t doc_end = ToDocument(last);
    const std::size_t doc_removed = doc_end - doc_start;
    DocumentForm form = ToDocumentForm(replacement);

    // The document only needs the part that differs.
    std::size_t prefix = 0;
    while (prefix < doc_removed && prefix < form.chars.size() &&
           DocumentCharAt(doc_start + prefix) == form.chars[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The suffix may only use what the prefix left over, or the two would overlap: for "aa"
    // replaced by "a" the prefix takes 1, the suffix 0, and one character is removed.
    while (suffix < doc_removed - prefix && suffix < form.chars.size() - prefix &&
           DocumentCharAt(doc_end - 1 - suffix) == form.chars[form.chars.size() - 1 - suffix])
        ++suffix;
    DocumentEdit edit{doc_start + prefix, doc_removed - prefix - suffix,
                      form.chars.substr(prefix, form.chars.size() - prefix - suffix)};

    // Only now may the map and the text change, since the comparisons above read the old ones
    // through DocumentCharAt.
    crlf_.Replace(doc_start, doc_end, form.chars.size(), form.crlf);
    document_length_ = document_length_ - doc_removed + form.chars.size();
    ShiftJoins(first, last, replacement.size());
    raw_.replace(first, last - first, replacement);
    unchanged_ = std::min(unchanged_, first);
    return edit;
}

bool RawText::Mirror(std::size_t position, std::size_t removed,
                     std::u16string_view document_chars, std::u16string_view hint) {
    if (position > document_length_ || removed > document_length_ - position)
        throw std::out_of_range("RawText::Mirror: range past the end of the document");
    const std::size_t raw_start = ToRaw(position);
    const std::size_t raw_end = ToRaw(position + removed);

    std::u16string replacement;
    std::vector<std::size_t> crlf;
    DocumentForm hinted;
    if (!hint.empty()) hinted = ToDocumentForm(hint);
    // The hint counts only if it would show as exactly these characters. It then keeps its own
    // kinds of break, such as a lone LF, which the document's characters cannot tell apart.
    if (!hint.empty() && hinted.chars == document_chars) {
        replacement.assign(hint);
        crlf = std::move(hinted.crlf);
    } else {
        replacement.reserve(document_chars.size());
        for (std::size_t i = 0; i < document_chars.size(); ++i) {
            if (document_chars[i] == kDocumentBreak) {
                crlf.push_back(i);
                replacement.append(u"\r\n");
            } else {
                replacement.push_back(document_chars[i]);
            }
        }
    }

    // The map is updated even if the raw text turns out equal: when a CR and LF shown as two
    // breaks are replaced by one, the units stay "\r\n" but the map gains a pair.
    crlf_.Replace(position, position + removed, document_chars.size(), crlf);
    document_length_ = document_length_ - removed + document_chars.size();
    if (raw_.compare(raw_start, raw_end - raw_start, replacement) == 0) return false;

    Step step{raw_start, raw_.substr(raw_start, raw_end - raw_start), replacement};
    ShiftJoins(raw_start, raw_end, replacement.size());
    raw_.replace(raw_start, raw_end - raw_start, replacement);
    unchanged_ = std::min(unchanged_, raw_start);
    // A CR and an LF can meet at either seam of the edit. With an empty replacement both seams are
    // the same place. The checks read the new text and map, so they come after both updates.
    NoteJoin(raw_start);
    if (!replacement.empty()) NoteJoin(raw_start + replacement.size());
    Record(std::move(step));
    return true;
}

void RawText::NoteJoin(std::size_t raw_position) {
    if (raw_position == 0 || raw_position >= raw_.size()) return;
    if (raw_[raw_position - 1] != u'\r' || raw_[raw_position] != u'\n') return;
    const std::size_t cr = raw_position - 1;
    // A pair the map already holds shows as one break and needs no join.
    if (crlf_.Contains(ToDocument(cr))) return;
    if (std::find(joins_.begin(), joins_.end(), cr) == joins_.end()) joins_.push_back(cr);
}

void RawText::ShiftJoins(std::size_t start, std::size_t end, std::size_t length) {
    std::vector<std::size_t> kept;
    kept.reserve(joins_.size());
    for (const std::size_t cr : joins_) {
        // A pair takes two units, so it lies wholly in front only if cr + 2 <= start. Pairs behind
        // move by the change in length: replacing [3, 5) with four units moves a CR at 10 to 12.
        if (cr + 2 <= start)
            kept.push_back(cr);
        else if (cr >= end)
            kept.push_back(cr - (end - start) + length);
        // A pair the edit touched is gone or was replaced whole.
    }
    joins_ = std::move(kept);
}

std::optional<RawText::DocumentEdit> RawText::TakeJoin() {
    while (!joins_.empty()) {
        const std::size_t cr = joins_.back();
        joins_.pop_back();
        // Entries may be out of date, so each is checked against the text and then the map; one
        // that no longer shows as two separate breaks is dropped.
        if (cr + 1 >= raw_.size() || raw_[cr] != u'\r' || raw_[cr + 1] != u'\n') continue;
        const std::size_t at = ToDocument(cr);
        if (at + 1 >= document_length_ || crlf_.Contains(at) || ToRaw(at + 1) != cr + 1) continue;
        // Two document positions become one CR LF break, and the returned edit deletes the second.
        // The raw text does not change, so the other noted positions stay valid and there is no
        // undo step.
        crlf_.Replace(at, at + 2, 1, {0});
        --document_length_;
        return DocumentEdit{at + 1, 1, {}};
    }
    return std::nullopt;
}

RawText::DocumentEdit RawText::Rebuild() {
    DocumentForm form = ToDocumentForm(raw_);
    // Takes the old document length before it is overwritten below. The undo history is left
    // alone, as the raw text is the same.
    DocumentEdit edit{0, document_length_, form.chars};
    crlf_ = CrLfIndex();
    crlf_.Replace(0, 0, form.chars.size(), form.crlf);
    document_length_ = form.chars.size();
    joins_.clear();
    return edit;
}

void RawText::Record(Step step) {
    // Combine reads raw_ as the text after `step`, so callers record only once the change is made.
    if (group_depth_ > 0) {
        group_step_ = group_step_ ? Combine(*group_step_, step, raw_) : std::move(step);
    } else if (step.removed != step.inserted) {
        Commit(std::move(step), false);
    }
}

void RawText::Commit(Step step, bool merge) {
    redo_.clear();
    // Undo and Redo close the top step, so typing after them starts a new one even when a merge is
    // asked for.
    if (merge && last_step_open_ && !undo_.empty()) {
        Step& last = undo_.back();
        // Pure insertion right at the end of the last one: after "ab" at 4, a "c" at 6 simply
        // extends it to "abc".
        if (step.removed.empty() && step.position == last.position + last.inserted.size())
            last.inserted += step.inserted;  // typing on: no need to rebuild the step
        else
            last = Combine(last, step, raw_);
    } else {
        undo_.push_back(std::move(step));
    }
    last_step_open_ = true;
}

bool RawText::EndGroup(bool merge_with_previous) {
    if (group_depth_ == 0) return false;
    if (--group_depth_ > 0) return false;
    std::optional<Step> step = std::move(group_step_);
    // A moved-from optional still holds a value, so without the reset the next group would combine
    // with an emptied step.
    group_step_.reset();
    // A group whose changes cancel out leaves no step and keeps the redo steps.
    if (!step || step->removed == step->inserted) return false;
    Commit(std::move(*step), merge_with_previous);
    return true;
}

std::optional<RawText::Restored> RawText::Undo() {
    if (!CanUndo()) return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    // Apply is called without Record, so undoing makes no new step. For a step at 3 that replaced
    // "ab" with "xyz", [3, 6) becomes "ab" again and the caret goes to 5.
    Restored restored{Apply(step.position, step.position + step.inserted.size(), step.removed),
                      step.position + step.removed.size()};
    redo_.push_back(std::move(step));
    last_step_open_ = false;
    return restored;
}

std::optional<RawText::Restored> RawText::Redo() {
    if (!CanRedo()) return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    Restored restored{Apply(step.position, step.position + step.removed.size(), step.inserted),
                      step.position + step.inserted.size()};
    // Pushed directly rather than through Commit, which would clear the steps still waiting to be
    // redone.
    undo_.push_back(std::move(step));
    last_step_open_ = false;
    return restored;
}

}  // namespace glyphery
