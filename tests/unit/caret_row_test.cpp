// Tests of the caret and row rule: which row a caret or selection makes current, and which units
// a row marks, pairs whole and lone surrogates alone; expectations written out by hand.
#include "listing/caret_row.h"

#include <gtest/gtest.h>

#include <string>

namespace glyphery {
namespace {

TEST(CaretRow, TheRowIsTheUnitAfterTheCaretOrTheLast) {
    const struct {
        std::size_t selectionStart;
        std::size_t rows;
        std::optional<std::size_t> row;
    } cases[] = {
        {0, 5, 0},
        {3, 5, 3},
        {4, 5, 4},
        {5, 5, 4},  // at the end: the last unit
        {9, 5, 4},  // past it, as a stale caret may be
        {0, 1, 0},
        {0, 0, std::nullopt},
        {3, 0, std::nullopt},  // no rows, no row
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowForCaret(c.selectionStart, c.rows), c.row) << c.selectionStart << " of " << c.rows;
}

TEST(CaretRow, ARowMarksItsUnitOrItsWholePair) {
    // a, the pair of U+1F600, a lone high, b, a lone low, then a high at the very end
    const std::u16string text =
        u"a\xD83D\xDE00\xD83D"
        u"b\xDE00\xD83D";
    const struct {
        std::size_t row;
        UnitSpan span;
    } cases[] = {
        {0, {0, 1}}, {1, {1, 3}},  // high half: the pair
        {2, {1, 3}},               // low half: the pair
        {3, {3, 4}},               // a high before a letter is alone
        {4, {4, 5}}, {5, {5, 6}},  // a low after a letter is alone
        {6, {6, 7}},               // a high at the end is alone
        {7, {7, 7}},               // past the end: nothing
    };
    for (const auto& c : cases) {
        const UnitSpan span = UnitsOfRow(text, c.row);
        EXPECT_EQ(span.first, c.span.first) << c.row;
        EXPECT_EQ(span.end, c.span.end) << c.row;
    }
    // A low half right after a pair belongs to no pair of its own.
    const std::u16string twoLows = u"\xD83D\xDE00\xDE00";
    EXPECT_TRUE((UnitsOfRow(twoLows, 2) == UnitSpan{2, 3}));
}

}  // namespace
}  // namespace glyphery
