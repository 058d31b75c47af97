// Which categories each UTF-16 unit, and each code point above U+FFFF, falls in by itself in one
// code page: a table per code page, built once on first use from the verdicts and the Unicode
// properties, so that classifying a unit is one look-up.
#pragma once

#include <cstdint>
#include <vector>

#include "findings/finding_category.h"
#include "listing/code_page.h"

namespace glyphery::findings {

// The categories a code point has by its Unicode properties alone, wherever it stands and in
// every code page: bidi, invisible, control, space, unassigned, line-end for NEL, LS and PS, and
// lone-surrogate for a surrogate's value. CR and LF have none of their own: whether a line end
// is a finding depends on its neighbours and on the text's first line end.
CategorySet CodePointCategories(char32_t c);

class UnitFindingTable {
public:
    // In an entry, beside the categories' bits: the unit's findings depend on the unit after it
    // (CR, LF and a high surrogate), or, for LF, on the text's first line end.
    static constexpr std::uint16_t kContextBit = 0x8000;

    explicit UnitFindingTable(const CodePage& page);

    int CodePageNumber() const { return codePageNumber_; }

    // The unit's categories where it stands alone (a high surrogate as a lone one), with
    // kContextBit for CR, LF and a high surrogate: a zero entry is a unit that is no finding.
    std::uint16_t Entry(char16_t unit) const { return entries_[unit]; }
    const std::uint16_t* Entries() const { return entries_.data(); }

    // The categories of a surrogate pair's code point (U+10000 to U+10FFFF): its Unicode ones
    // and, in every code page but UTF-8, no-mapping, since no ANSI code page has a code for any.
    CategorySet PairCategories(char32_t c) const;

private:
    int codePageNumber_;
    std::vector<std::uint16_t> entries_;  // 65,536
    CategorySet pairCategories_;
};

// The table of `page`, built on the first call for its code page number and kept for the run.
// Not for more than one thread at a time (the program has one).
const UnitFindingTable& FindingTableFor(const CodePage& page);

}  // namespace glyphery::findings
