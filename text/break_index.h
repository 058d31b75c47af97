// The document positions of the breaks that stand for other than one raw unit (CR LF pairs and
// display breaks), kept in a treap so that mapping positions and editing take O(log n).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace glyphery {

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

    struct Node;  // defined in break_index.cpp

private:
    std::unique_ptr<Node> root_;
    std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace glyphery
