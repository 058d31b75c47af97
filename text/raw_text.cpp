// The raw text of the input box: its document map (a treap of the CR LF breaks), the edits
// that keep text and map in step, and the undo history.
#include "text/raw_text.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace glyphery {

DocumentForm ToDocumentForm(std::u16string_view raw, const DocumentBreaks& breaks) {
    DocumentForm form;
    form.chars.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char16_t unit = raw[i];
        if (unit == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') {
            form.crlf.push_back(form.chars.size());
            form.chars.push_back(breaks.paragraph);
            ++i;
        } else {
            form.chars.push_back(breaks.IsBreak(unit) ? breaks.paragraph : unit);
        }
    }
    return form;
}

// ---------------------------------------------------------------------------------------------
// BreakIndex

struct BreakIndex::Node {
    std::size_t gap = 0;  // document characters between the previous break and this one
    std::uint32_t priority = 0;
    Kind kind = Kind::CrLf;
    std::size_t count = 1;    // breaks in this subtree
    std::size_t crlf = 0;     // ... of them CR LF
    std::size_t display = 0;  // ... of them display breaks
    std::size_t span = 0;     // document characters this subtree covers: its gaps and breaks
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

using Node = BreakIndex::Node;
using NodePtr = std::unique_ptr<Node>;
using Kind = BreakIndex::Kind;

std::size_t CountOf(const NodePtr& node) noexcept { return node ? node->count : 0; }
std::size_t SpanOf(const NodePtr& node) noexcept { return node ? node->span : 0; }
std::size_t DisplayOf(const NodePtr& node) noexcept { return node ? node->display : 0; }
// Raw units this subtree covers.
std::size_t RawSpanOf(const NodePtr& node) noexcept {
    return node ? node->span + node->crlf - node->display : 0;
}
std::uint32_t PriorityOf(const NodePtr& node) noexcept { return node ? node->priority : 0; }
// Raw units the break itself stands for.
std::size_t WidthOf(Kind kind) noexcept { return kind == Kind::CrLf ? 2 : 0; }

void Update(Node& node) noexcept {
    node.count = 1 + CountOf(node.left) + CountOf(node.right);
    node.crlf = (node.kind == Kind::CrLf ? 1 : 0) + (node.left ? node.left->crlf : 0) +
                (node.right ? node.right->crlf : 0);
    node.display = (node.kind == Kind::Display ? 1 : 0) + DisplayOf(node.left) + DisplayOf(node.right);
    node.span = SpanOf(node.left) + node.gap + 1 + SpanOf(node.right);
}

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
    const std::size_t at = SpanOf(tree->left) + tree->gap;
    if (at < position) {
        SplitAt(std::move(tree->right), position - at - 1, tree->right, rest);
        Update(*tree);
        below = std::move(tree);
    } else {
        SplitAt(std::move(tree->left), position, below, tree->left);
        Update(*tree);
        rest = std::move(tree);
    }
}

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
    if (!tree->left) {
        NodePtr first = std::move(tree);
        tree = std::move(first->right);
        Update(*first);
        return first;
    }
    NodePtr first = TakeFirst(tree->left);
    Update(*tree);
    return first;
}

// A balanced tree of the breaks with the given gaps and kinds, priorities kept in heap order.
NodePtr Build(const std::vector<std::size_t>& gaps, const std::vector<BreakIndex::Entry>& entries,
              std::size_t begin, std::size_t end, std::uint32_t& seed) {
    if (begin >= end) return nullptr;
    const std::size_t middle = begin + (end - begin) / 2;
    auto node = std::make_unique<Node>();
    node->gap = gaps[middle];
    node->kind = entries[middle].kind;
    node->left = Build(gaps, entries, begin, middle, seed);
    node->right = Build(gaps, entries, middle + 1, end, seed);
    node->priority = std::max({NextPriority(seed), PriorityOf(node->left), PriorityOf(node->right)});
    Update(*node);
    return node;
}

std::optional<std::size_t> LastDisplayIn(const Node* node, std::size_t base) noexcept {
    while (node != nullptr && node->display > 0) {
        const std::size_t at = base + SpanOf(node->left) + node->gap;
        if (DisplayOf(node->right) > 0) {
            base = at + 1;
            node = node->right.get();
        } else if (node->kind == Kind::Display) {
            return at;
        } else {
            node = node->left.get();
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> FirstDisplayIn(const Node* node, std::size_t base) noexcept {
    while (node != nullptr && node->display > 0) {
        const std::size_t at = base + SpanOf(node->left) + node->gap;
        if (DisplayOf(node->left) > 0) {
            node = node->left.get();
        } else if (node->kind == Kind::Display) {
            return at;
        } else {
            base = at + 1;
            node = node->right.get();
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> LastDisplayBelowIn(const Node* node, std::size_t base,
                                              std::size_t position) noexcept {
    if (node == nullptr || node->display == 0) return std::nullopt;
    const std::size_t at = base + SpanOf(node->left) + node->gap;
    if (at >= position) return LastDisplayBelowIn(node->left.get(), base, position);
    if (const auto found = LastDisplayBelowIn(node->right.get(), at + 1, position)) return found;
    if (node->kind == Kind::Display) return at;
    return LastDisplayIn(node->left.get(), base);
}

std::optional<std::size_t> FirstDisplayFromIn(const Node* node, std::size_t base,
                                              std::size_t position) noexcept {
    if (node == nullptr || node->display == 0) return std::nullopt;
    const std::size_t at = base + SpanOf(node->left) + node->gap;
    if (at < position) return FirstDisplayFromIn(node->right.get(), at + 1, position);
    if (const auto found = FirstDisplayFromIn(node->left.get(), base, position)) return found;
    if (node->kind == Kind::Display) return at;
    return FirstDisplayIn(node->right.get(), at + 1);
}

void CollectEntries(const Node* node, std::size_t base, std::size_t start, std::size_t end,
                    std::vector<BreakIndex::Entry>& out) {
    if (node == nullptr) return;
    const std::size_t at = base + SpanOf(node->left) + node->gap;
    if (start < at) CollectEntries(node->left.get(), base, start, end, out);
    if (start <= at && at < end) out.push_back({at - start, node->kind});
    if (at + 1 < end) CollectEntries(node->right.get(), at + 1, start, end, out);
}

}  // namespace

BreakIndex::BreakIndex() = default;
BreakIndex::~BreakIndex() = default;
BreakIndex::BreakIndex(BreakIndex&&) noexcept = default;
BreakIndex& BreakIndex::operator=(BreakIndex&&) noexcept = default;

std::size_t BreakIndex::Size() const noexcept { return CountOf(root_); }
std::size_t BreakIndex::DisplayCount() const noexcept { return DisplayOf(root_); }

std::size_t BreakIndex::RawBefore(std::size_t position) const noexcept {
    std::size_t raw = 0;
    for (const Node* node = root_.get(); node != nullptr;) {
        const std::size_t at = SpanOf(node->left) + node->gap;
        if (at < position) {
            raw += RawSpanOf(node->left) + node->gap + WidthOf(node->kind);
            position -= at + 1;
            node = node->right.get();
        } else {
            node = node->left.get();
        }
    }
    return raw + position;
}

BreakIndex::Found BreakIndex::LastAtOrBefore(std::size_t raw) const noexcept {
    std::size_t baseDoc = 0;
    std::size_t baseRaw = 0;
    for (const Node* node = root_.get(); node != nullptr;) {
        const std::size_t leftRaw = RawSpanOf(node->left);
        if (raw < leftRaw) {
            node = node->left.get();
            continue;
        }
        const std::size_t atRaw = leftRaw + node->gap;  // where the break's units begin
        const std::size_t atDoc = SpanOf(node->left) + node->gap;
        if (raw < atRaw) return {baseDoc + SpanOf(node->left) + (raw - leftRaw), baseRaw + raw};
        const std::size_t width = WidthOf(node->kind);
        if (raw < atRaw + width) return {baseDoc + atDoc, baseRaw + atRaw};  // inside CR LF
        baseDoc += atDoc + 1;
        baseRaw += atRaw + width;
        raw -= atRaw + width;
        node = node->right.get();
    }
    return {baseDoc + raw, baseRaw + raw};
}

std::optional<BreakIndex::Kind> BreakIndex::KindAt(std::size_t position) const noexcept {
    for (const Node* node = root_.get(); node != nullptr;) {
        const std::size_t at = SpanOf(node->left) + node->gap;
        if (position == at) return node->kind;
        if (position < at) {
            node = node->left.get();
        } else {
            position -= at + 1;
            node = node->right.get();
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> BreakIndex::LastDisplayBelow(std::size_t position) const noexcept {
    return LastDisplayBelowIn(root_.get(), 0, position);
}

std::optional<std::size_t> BreakIndex::FirstDisplayFrom(std::size_t position) const noexcept {
    return FirstDisplayFromIn(root_.get(), 0, position);
}

std::vector<BreakIndex::Entry> BreakIndex::EntriesIn(std::size_t start, std::size_t end) const {
    std::vector<Entry> entries;
    if (start < end) CollectEntries(root_.get(), 0, start, end, entries);
    return entries;
}

void BreakIndex::Replace(std::size_t start, std::size_t end, std::size_t length,
                         const std::vector<Entry>& entries) {
    NodePtr below, rest, inside, after;
    SplitAt(std::move(root_), start, below, rest);
    const std::size_t belowSpan = SpanOf(below);
    SplitAt(std::move(rest), end - belowSpan, inside, after);
    const std::size_t insideSpan = SpanOf(inside);
    inside.reset();

    // Characters between the last break kept in front and `start` go into the first new gap.
    const std::size_t lead = start - belowSpan;
    std::vector<std::size_t> gaps;
    gaps.reserve(entries.size());
    std::size_t trailing = lead + length;
    if (!entries.empty()) {
        gaps.push_back(lead + entries.front().offset);
        for (std::size_t i = 1; i < entries.size(); ++i)
            gaps.push_back(entries[i].offset - entries[i - 1].offset - 1);
        trailing = length - entries.back().offset - 1;
    }
    if (after) {
        NodePtr first = TakeFirst(after);
        const std::size_t next = belowSpan + insideSpan + first->gap;  // its old position
        first->gap = trailing + (next - end);
        Update(*first);
        after = Merge(std::move(first), std::move(after));
    }
    root_ = Merge(Merge(std::move(below), Build(gaps, entries, 0, gaps.size(), seed_)), std::move(after));
}

// ---------------------------------------------------------------------------------------------
// RawText

namespace {

// One step that does what `first` and then `second` did; `now` is the text after both.
RawText::Step Combine(const RawText::Step& first, const RawText::Step& second, const std::u16string& now) {
    const std::size_t start = std::min(first.position, second.position);
    const std::size_t endBetween =
        std::max(first.position + first.inserted.size(), second.position + second.removed.size());
    const std::size_t endNow = endBetween - second.removed.size() + second.inserted.size();
    const std::size_t secondEnd = second.position + second.inserted.size();

    // The text between the two edits over [start, end_between), then before both.
    std::u16string between = now.substr(start, second.position - start);
    between += second.removed;
    between.append(now, secondEnd, endNow - secondEnd);
    std::u16string before = between.substr(0, first.position - start);
    before += first.removed;
    before.append(between, first.position + first.inserted.size() - start);

    return RawText::Step{start, std::move(before), now.substr(start, endNow - start)};
}

std::size_t BytesOf(const RawText::Step& step) noexcept {
    return (step.removed.size() + step.inserted.size()) * sizeof(char16_t);
}

// A display break may stand after this unit and shows least there: a space or a punctuation
// mark after which text breaks anyway.
bool BreaksWellAfter(char16_t unit) noexcept {
    switch (unit) {
        case u' ':
        case u'\t':
        case u'\u3000':
        case u'\u200B':
        case u'-':
        case u',':
        case u';':
        case u'/':
        case u'|':
        case u'&':
        case u'}':
        case u']':
        case u')':
        case u'>':
            return true;
        default:
            return false;
    }
}

// False where a cut between `before` and `after` would split what draws as one character: a
// surrogate pair, a joiner sequence, a base and the marks or selectors that follow it.
bool CanCutBetween(char16_t before, char16_t after) noexcept {
    const auto in = [](char16_t unit, char16_t low, char16_t high) { return unit >= low && unit <= high; };
    if (in(before, 0xD800, 0xDBFF) || before == 0x200D) return false;
    return !(in(after, 0xDC00, 0xDFFF) || after == 0x200D || after == 0x200C || in(after, 0x0300, 0x036F) ||
             in(after, 0x0483, 0x0489) || in(after, 0x0591, 0x05C7) || in(after, 0x0610, 0x061A) ||
             in(after, 0x064B, 0x065F) || in(after, 0x0900, 0x0903) || in(after, 0x093A, 0x094F) ||
             in(after, 0x0E31, 0x0E3A) || in(after, 0x0E47, 0x0E4E) || in(after, 0x1AB0, 0x1AFF) ||
             in(after, 0x1DC0, 0x1DFF) || in(after, 0x20D0, 0x20FF) || in(after, 0x302A, 0x302F) ||
             in(after, 0x3099, 0x309A) || in(after, 0xFE00, 0xFE0F) || in(after, 0xFE20, 0xFE2F));
}

// Where to cut a long run near `ideal`, within `reach` of it and strictly between `low` and
// `high` (offsets into `units`): after a space or mark where one is near, never inside a
// character where that can be helped.
std::size_t CutNear(std::u16string_view units, std::size_t ideal, std::size_t reach, std::size_t low,
                    std::size_t high) {
    const auto fits = [&](std::size_t at) {
        return at > low && at < high && CanCutBetween(units[at - 1], units[at]);
    };
    for (std::size_t step = 0; step <= reach; ++step) {
        if (ideal >= step && fits(ideal - step) && BreaksWellAfter(units[ideal - step - 1]))
            return ideal - step;
        if (fits(ideal + step) && BreaksWellAfter(units[ideal + step - 1])) return ideal + step;
    }
    for (std::size_t step = 0; step <= reach; ++step) {
        if (ideal >= step && fits(ideal - step)) return ideal - step;
        if (fits(ideal + step)) return ideal + step;
    }
    return ideal;  // nothing in reach: cut there, only the display is cut, never the text
}

}  // namespace

// A stretch of raw text as the document shows it, display breaks placed.
struct RawText::Form {
    std::u16string chars;
    std::vector<BreakIndex::Entry> entries;
};

RawText::RawText(DocumentBreaks breaks, DisplayBreakLimits limits, std::size_t historyBytes)
    : rule_(breaks), limits_(limits), historyLimit_(historyBytes) {
    limits_.longest = std::max<std::size_t>(limits_.longest, 2);
    limits_.piece = std::clamp<std::size_t>(limits_.piece, 1, limits_.longest);
    limits_.merge = std::min(limits_.merge, limits_.longest);
}
RawText::~RawText() = default;
RawText::RawText(RawText&&) noexcept = default;
RawText& RawText::operator=(RawText&&) noexcept = default;

std::size_t RawText::ToRaw(std::size_t documentPosition) const noexcept {
    return breaks_.RawBefore(std::min(documentPosition, documentLength_));
}

std::size_t RawText::ToDocument(std::size_t rawPosition) const noexcept {
    const BreakIndex::Found found = breaks_.LastAtOrBefore(std::min(rawPosition, raw_.size()));
    // Between the CR and the LF of a pair: the end of their break.
    return found.raw < std::min(rawPosition, raw_.size()) ? found.position + 1 : found.position;
}

std::size_t RawText::DocumentBefore(std::size_t rawPosition) const noexcept {
    // The first document position whose raw position is at least `raw_position`.
    return rawPosition == 0 ? 0 : breaks_.LastAtOrBefore(rawPosition - 1).position + 1;
}

bool RawText::IsDisplayBreak(std::size_t documentPosition) const noexcept {
    return breaks_.KindAt(documentPosition) == BreakIndex::Kind::Display;
}

char16_t RawText::DocumentCharAt(std::size_t documentPosition) const {
    if (documentPosition >= documentLength_)
        throw std::out_of_range("RawText::DocumentCharAt: position past the end of the document");
    if (breaks_.KindAt(documentPosition)) return rule_.paragraph;
    const char16_t unit = raw_[ToRaw(documentPosition)];
    return rule_.IsBreak(unit) ? rule_.paragraph : unit;
}

std::u16string RawText::DocumentText() const { return DocumentChars(0, documentLength_, 0); }

std::u16string RawText::DocumentChars(std::size_t docStart, std::size_t docEnd, std::size_t rawStart) const {
    std::u16string chars;
    chars.reserve(docEnd - docStart);
    std::size_t raw = rawStart;
    std::size_t doc = docStart;
    for (const BreakIndex::Entry& entry : breaks_.EntriesIn(docStart, docEnd)) {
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

RawText::Form RawText::FormOf(std::u16string_view content) const {
    Form form;
    form.chars.reserve(content.size() + content.size() / limits_.piece + 1);
    // How far a cut may move from an even split to find a better place.
    const std::size_t reach = std::min({std::size_t{64}, limits_.longest - limits_.piece, limits_.piece / 2});
    const auto addRun = [&](std::size_t start, std::size_t end) {
        std::size_t from = start;
        while (end - from > limits_.longest) {
            const std::size_t left = end - from;
            const std::size_t pieces = (left + limits_.piece - 1) / limits_.piece;
            const std::size_t cut = CutNear(content, from + left / pieces, reach, from, end);
            form.chars.append(content.substr(from, cut - from));
            form.entries.push_back({form.chars.size(), BreakIndex::Kind::Display});
            form.chars.push_back(rule_.paragraph);
            from = cut;
        }
        form.chars.append(content.substr(from, end - from));
    };
    std::size_t run = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char16_t unit = content[i];
        if (!rule_.IsBreak(unit)) continue;
        addRun(run, i);
        if (unit == u'\r' && i + 1 < content.size() && content[i + 1] == u'\n') {
            form.entries.push_back({form.chars.size(), BreakIndex::Kind::CrLf});
            ++i;
        }
        form.chars.push_back(rule_.paragraph);
        run = i + 1;
    }
    addRun(run, content.size());
    return form;
}

RawText::DocumentEdit RawText::Replace(std::size_t start, std::size_t end, std::u16string_view text) {
    if (start > end || end > raw_.size())
        throw std::out_of_range("RawText::Replace: range past the end of the text");
    if (raw_.compare(start, end - start, text) == 0) return {};
    Step step{start, raw_.substr(start, end - start), std::u16string(text)};
    DocumentEdit edit = Apply(start, end, text);
    Record(std::move(step));
    return edit;
}

RawText::DocumentEdit RawText::Apply(std::size_t start, std::size_t end, std::u16string_view text) {
    // Take a CR before and an LF after the range into the edit: a break that joins (CR + LF)
    // or splits (text between CR and LF) is then replaced as a whole.
    std::size_t first = start;
    std::size_t last = end;
    std::u16string replacement;
    replacement.reserve(text.size() + 2);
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

RawText::Edge RawText::StartOfPiece(std::size_t raw, std::size_t docLimit) const noexcept {
    const std::optional<std::size_t> display = breaks_.LastDisplayBelow(docLimit);
    const std::size_t floor = display ? ToRaw(*display) : 0;
    std::size_t start = raw;
    while (start > floor && !rule_.IsBreak(raw_[start - 1])) --start;
    if (start > floor || !display) return {DocumentBefore(start), start, std::nullopt};
    return {*display + 1, start, display};
}

RawText::Edge RawText::EndOfPiece(std::size_t raw, std::size_t docFrom) const noexcept {
    const std::optional<std::size_t> display = breaks_.FirstDisplayFrom(docFrom);
    const std::size_t ceiling = display ? ToRaw(*display) : raw_.size();
    std::size_t end = raw;
    while (end < ceiling && !rule_.IsBreak(raw_[end])) ++end;
    if (end < ceiling || !display) return {breaks_.LastAtOrBefore(end).position, end, std::nullopt};
    return {*display, end, display};
}

// Replaces raw [first, last) with `replacement`, which neither end splits a CR LF pair, and
// lays out again the piece of paragraph around it: from the nearest line break or display
// break in front of it to the nearest one after it, with a neighbouring piece when the two fit
// together (or when a display break would otherwise stand next to another break).
RawText::DocumentEdit RawText::Reform(std::size_t first, std::size_t last, std::u16string_view replacement) {
    const std::size_t docLow = ToDocument(first);
    const std::size_t docHigh = std::max(docLow, DocumentBefore(last));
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
        head += replacement.size() + tail;
        tail = head;
    }
    while (start.display) {
        const Edge before = StartOfPiece(start.raw, *start.display);
        const std::size_t piece = start.raw - before.raw;
        if (piece != 0 && head != 0 && piece + head > limits_.merge) break;
        head += piece;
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
    const Form form = FormOf(content);

    // The document only needs the part that differs.
    const std::u16string oldChars = DocumentChars(start.doc, end.doc, start.raw);
    std::size_t prefix = 0;
    while (prefix < oldChars.size() && prefix < form.chars.size() && oldChars[prefix] == form.chars[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < oldChars.size() - prefix && suffix < form.chars.size() - prefix &&
           oldChars[oldChars.size() - 1 - suffix] == form.chars[form.chars.size() - 1 - suffix])
        ++suffix;
    DocumentEdit edit{start.doc + prefix, oldChars.size() - prefix - suffix,
                      form.chars.substr(prefix, form.chars.size() - prefix - suffix)};

    breaks_.Replace(start.doc, end.doc, form.chars.size(), form.entries);
    documentLength_ = documentLength_ - oldChars.size() + form.chars.size();
    if (first != last || !replacement.empty()) {
        ShiftPending(first, last, replacement.size());
        unchangedSuffix_ = std::min(unchangedSuffix_, raw_.size() - last);
        raw_.replace(first, last - first, replacement);
        unchanged_ = std::min(unchanged_, first);
    }
    return edit;
}

void RawText::ReleaseSpareRoom() {
    // A text that shrank by much gives its memory back.
    constexpr std::size_t kSlack = 1 << 16;
    if (raw_.capacity() > 2 * raw_.size() + kSlack) raw_.shrink_to_fit();
}

bool RawText::Mirror(std::size_t position, std::size_t removed, std::u16string_view documentChars,
                     std::u16string_view hint) {
    if (position > documentLength_ || removed > documentLength_ - position)
        throw std::out_of_range("RawText::Mirror: range past the end of the document");
    const std::size_t rawStart = ToRaw(position);
    const std::size_t rawEnd = ToRaw(position + removed);

    std::u16string replacement;
    std::vector<BreakIndex::Entry> entries;
    DocumentForm hinted;
    if (!hint.empty()) hinted = ToDocumentForm(hint, rule_);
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

    breaks_.Replace(position, position + removed, documentChars.size(), entries);
    documentLength_ = documentLength_ - removed + documentChars.size();
    const bool changed = raw_.compare(rawStart, rawEnd - rawStart, replacement) != 0;
    if (changed) {
        Step step{rawStart, raw_.substr(rawStart, rawEnd - rawStart), replacement};
        ShiftPending(rawStart, rawEnd, replacement.size());
        unchangedSuffix_ = std::min(unchangedSuffix_, raw_.size() - rawEnd);
        raw_.replace(rawStart, rawEnd - rawStart, replacement);
        unchanged_ = std::min(unchanged_, rawStart);
        NoteJoin(rawStart);
        if (!replacement.empty()) NoteJoin(rawStart + replacement.size());
        Record(std::move(step));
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
    if (breaks_.KindAt(ToDocument(cr)) == BreakIndex::Kind::CrLf) return;
    if (std::find(joins_.begin(), joins_.end(), cr) == joins_.end()) joins_.push_back(cr);
}

void RawText::NoteReflow(std::size_t rawPosition) {
    if (reflows_.empty() || reflows_.back() != rawPosition) reflows_.push_back(rawPosition);
}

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
        if (cr + 1 >= raw_.size() || raw_[cr] != u'\r' || raw_[cr + 1] != u'\n') continue;
        const std::size_t at = ToDocument(cr);
        // Display breaks that ended up between the two go with the LF's break.
        std::size_t lf = at + 1;
        while (lf < documentLength_ && IsDisplayBreak(lf)) ++lf;
        if (lf >= documentLength_ || breaks_.KindAt(at) || breaks_.KindAt(lf) || ToRaw(at + 1) != cr + 1)
            continue;
        breaks_.Replace(at, lf + 1, 1, {{0, BreakIndex::Kind::CrLf}});
        documentLength_ -= lf - at;
        return DocumentEdit{at + 1, lf - at, {}};
    }
    return std::nullopt;
}

std::optional<RawText::DocumentEdit> RawText::TakeReflow() {
    while (!reflows_.empty()) {
        std::size_t at = std::min(reflows_.back(), raw_.size());
        reflows_.pop_back();
        if (at > 0 && at < raw_.size() && raw_[at - 1] == u'\r' && raw_[at] == u'\n') --at;
        DocumentEdit edit = Reform(at, at, {});
        if (!edit.Empty()) return edit;
    }
    return std::nullopt;
}

RawText::DocumentEdit RawText::Rebuild() {
    Form form = FormOf(raw_);
    DocumentEdit edit{0, documentLength_, form.chars};
    breaks_ = BreakIndex();
    breaks_.Replace(0, 0, form.chars.size(), form.entries);
    documentLength_ = form.chars.size();
    joins_.clear();
    reflows_.clear();
    return edit;
}

void RawText::Record(Step step) {
    if (groupDepth_ > 0) {
        groupStep_ = groupStep_ ? Combine(*groupStep_, step, raw_) : std::move(step);
    } else if (step.removed != step.inserted) {
        Commit(std::move(step), false);
    }
}

void RawText::Commit(Step step, bool merge) {
    for (const Step& dropped : redo_) historyBytes_ -= BytesOf(dropped);
    redo_.clear();
    if (merge && lastStepOpen_ && !undo_.empty()) {
        Step& last = undo_.back();
        historyBytes_ -= BytesOf(last);
        if (step.removed.empty() && step.position == last.position + last.inserted.size())
            last.inserted += step.inserted;  // typing on: no need to rebuild the step
        else
            last = Combine(last, step, raw_);
        historyBytes_ += BytesOf(last);
    } else {
        historyBytes_ += BytesOf(step);
        undo_.push_back(std::move(step));
    }
    lastStepOpen_ = true;
    TrimHistory();
}

void RawText::TrimHistory() {
    while (historyBytes_ > historyLimit_ && undo_.size() > 1) {
        historyBytes_ -= BytesOf(undo_.front());
        undo_.pop_front();
    }
    if (undo_.empty() || undo_.size() > 1) return;
    // A deque keeps blocks of popped steps; a history of one step lets them go.
    if (undo_.front().removed.capacity() > undo_.front().removed.size())
        undo_.front().removed.shrink_to_fit();
    undo_.shrink_to_fit();
}

bool RawText::EndGroup(bool mergeWithPrevious) {
    if (groupDepth_ == 0) return false;
    if (--groupDepth_ > 0) return false;
    std::optional<Step> step = std::move(groupStep_);
    groupStep_.reset();
    if (!step || step->removed == step->inserted) return false;
    Commit(std::move(*step), mergeWithPrevious);
    return true;
}

std::optional<RawText::Restored> RawText::Undo() {
    if (!CanUndo()) return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    Restored restored{Apply(step.position, step.position + step.inserted.size(), step.removed),
                      step.position + step.removed.size()};
    redo_.push_back(std::move(step));
    lastStepOpen_ = false;
    return restored;
}

std::optional<RawText::Restored> RawText::Redo() {
    if (!CanRedo()) return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    Restored restored{Apply(step.position, step.position + step.removed.size(), step.inserted),
                      step.position + step.inserted.size()};
    undo_.push_back(std::move(step));
    lastStepOpen_ = false;
    return restored;
}

std::size_t DisplayCutNear(std::u16string_view units, std::size_t ideal, std::size_t reach, std::size_t low,
                           std::size_t high) {
    return CutNear(units, ideal, reach, low, high);
}

void RawText::ForgetHistory() {
    if (groupDepth_ > 0) return;
    undo_.clear();
    undo_.shrink_to_fit();
    redo_.clear();
    redo_.shrink_to_fit();
    historyBytes_ = 0;
    lastStepOpen_ = false;
}

}  // namespace glyphery
