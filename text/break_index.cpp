// The break index's treap: each node holds one break and its distance from the break before,
// with the counts and spans of its subtree, so that splits and merges keep every sum right.
#include "text/break_index.h"

#include <algorithm>
#include <utility>

namespace glyphery {

// Keeps CR LF and display breaks in a treap ordered by document position, without storing any
// position: one is found by adding up left spans, gaps and one character per break on the way down
// from the root. Update rebuilds a node's sums from its children, so whatever changes a child or a
// gap has to call it, from the bottom up. Lookups walk down with the sum of what they skipped, and
// Replace cuts the tree with SplitAt and joins the pieces with Build and Merge.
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
    // Each break counts as one in `span`, so a CR LF adds one more unit and a display break takes
    // its own away. A gap of 3 and a CR LF give a span of 4 and 5 raw units.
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
        // The right part starts just behind this break. With breaks at 3 and 7 and a cut at 5, the
        // right subtree is cut at 5 - 3 - 1 = 1; the second break keeps its gap of 3 and goes to
        // `rest`, at 3 from the end of the first part.
        SplitAt(std::move(tree->right), position - at - 1, tree->right, rest);
        Update(*tree);
        below = std::move(tree);
    } else {
        SplitAt(std::move(tree->left), position, below, tree->left);
        Update(*tree);
        rest = std::move(tree);
    }
}

// The breaks of `first` must come before those of `second`, whose positions count from the end of
// `first`. The higher priority becomes the root, and no gap changes, as each is relative to what
// precedes it.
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
        // It has lost its right subtree, so its sums must shrink to itself alone.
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
    // Taking the largest of its own draw and its children's priorities keeps the heap order
    // without rotations, which is why both children are built first.
    node->priority = std::max({NextPriority(seed), PriorityOf(node->left), PriorityOf(node->right)});
    Update(*node);
    return node;
}

std::optional<std::size_t> LastDisplayIn(const Node* node, std::size_t base) noexcept {
    // As long as this holds, a display break lies in the subtree: if it is neither on the right
    // nor the node itself, it must be on the left.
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
    // The node and all on its right are at or past `position`, so only the left can hold the
    // answer.
    if (at >= position) return LastDisplayBelowIn(node->left.get(), base, position);
    if (const auto found = LastDisplayBelowIn(node->right.get(), at + 1, position)) return found;
    if (node->kind == Kind::Display) return at;
    // Everything on the left is below `position` by now, so the search needs no bound any more.
    return LastDisplayIn(node->left.get(), base);
}

std::optional<std::size_t> FirstDisplayFromIn(const Node* node, std::size_t base,
                                              std::size_t position) noexcept {
    if (node == nullptr || node->display == 0) return std::nullopt;
    const std::size_t at = base + SpanOf(node->left) + node->gap;
    // The bound is inclusive here: a break exactly at `position` is not skipped.
    if (at < position) return FirstDisplayFromIn(node->right.get(), at + 1, position);
    if (const auto found = FirstDisplayFromIn(node->left.get(), base, position)) return found;
    if (node->kind == Kind::Display) return at;
    return FirstDisplayIn(node->right.get(), at + 1);
}

void CollectEntries(const Node* node, std::size_t base, std::size_t start, std::size_t end,
                    std::vector<BreakIndex::Entry>& out) {
    if (node == nullptr) return;
    const std::size_t at = base + SpanOf(node->left) + node->gap;
    // Positions on the left are below `at`, so they can matter only if `start` is too. Left, node,
    // right keeps the entries in document order.
    if (start < at) CollectEntries(node->left.get(), base, start, end, out);
    if (start <= at && at < end) out.push_back({at - start, node->kind});
    if (at + 1 < end) CollectEntries(node->right.get(), at + 1, start, end, out);
}

}  // namespace

// Defaulted here because destroying or moving the root needs the full Node, which the header only
// declares.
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
        // A break at `position` itself does not count as before it. With a CR LF at 3, position 3
        // gives raw 3, while position 5 gives 3 + 2 + 1 = 6.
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
        // A display break has width 0 and never stops here: with one at 3, raw 3 gives position 4,
        // the last that maps there. With a CR LF at 3, raw 4 falls inside the pair and gives
        // position 3 and raw 3.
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

// Needs `start` <= `end` and strictly rising offsets below `length`; otherwise the unsigned
// subtractions wrap.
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
        // As an example, take breaks at 3 and 10 and replace [5, 7) by 4 characters with a break
        // at offset 1: `lead` is 5 - 4 = 1, so the new gap is 2 and the break lands at 4 + 2 = 6.
        gaps.push_back(lead + entries.front().offset);
        for (std::size_t i = 1; i < entries.size(); ++i)
            gaps.push_back(entries[i].offset - entries[i - 1].offset - 1);
        trailing = length - entries.back().offset - 1;
    }
    // Only the first break behind the range measures its gap across it; the others count from
    // their neighbours. Without such a break `trailing` is dropped, since the index stores nothing
    // about characters after its last break.
    if (after) {
        NodePtr first = TakeFirst(after);
        const std::size_t next = belowSpan + insideSpan + first->gap;  // its old position
        // In the example `trailing` is 4 - 1 - 1 = 2 and the old position 10, so the gap becomes 2
        // + 3 = 5 and the break moves to 7 + 5 = 12, two further on like the text.
        first->gap = trailing + (next - end);
        Update(*first);
        after = Merge(std::move(first), std::move(after));
    }
    root_ = Merge(Merge(std::move(below), Build(gaps, entries, 0, gaps.size(), seed_)), std::move(after));
}

}  // namespace glyphery
