// The per-unit tables: the Unicode rules of the categories, once, and the code page's verdicts.
#include "findings/unit_findings.h"

#include <map>
#include <memory>
#include <optional>

#include "listing/unit_verdict.h"
#include "listing/utf8_code_page.h"
#include "unicode/character_properties.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

using unicode::GeneralCategory;

// The mask drops the plane and the lowest bit, so the last two code points of every plane match:
// 0x1FFFE and 0x1FFFF both give 0xFFFE.
bool IsNoncharacter(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// Above U+FFFF the categories depend on the code point alone: a table of blocks of 256 code
// points, equal blocks stored once (most planes are one unassigned block over and over).
class SupplementaryTable {
public:
    static constexpr unsigned kBlockShift = 8;
    static constexpr char32_t kFirst = 0x10000;

    SupplementaryTable() {
        constexpr std::size_t kBlock = std::size_t{1} << kBlockShift;
        std::map<std::vector<std::uint16_t>, std::uint16_t> known;
        std::vector<std::uint16_t> block(kBlock);
        for (char32_t start = kFirst; start <= unicode::kLastCodePoint; start += kBlock) {
            for (std::size_t i = 0; i < kBlock; ++i) {
                block[i] = CodePointCategories(start + static_cast<char32_t>(i)).Bits();
            }
            // The size is read before the insertion, so a new block gets the next number, which is
            // also its place in blocks_. For a block already known emplace changes nothing and
            // returns the entry with its earlier number.
            const auto [entry, added] = known.emplace(block, static_cast<std::uint16_t>(known.size()));
            if (added) blocks_.insert(blocks_.end(), block.begin(), block.end());
            index_.push_back(entry->second);
        }
    }

    // Needs c >= kFirst, as the unsigned subtraction would wrap below it. For U+E0001 the index is
    // 0xD0001 >> 8 = 0xD00 and the offset in the block is 1.
    CategorySet Of(char32_t c) const {
        const std::uint16_t block = index_[(c - kFirst) >> kBlockShift];
        return CategorySet(blocks_[(std::size_t{block} << kBlockShift) | (c & ((1u << kBlockShift) - 1))]);
    }

private:
    std::vector<std::uint16_t> index_;
    std::vector<std::uint16_t> blocks_;
};

// Built on the first call, which classifies 0x100000 code points; later calls return the same
// table.
const SupplementaryTable& Supplementary() {
    static const SupplementaryTable kTable;
    return kTable;
}

}  // namespace

CategorySet CodePointCategories(char32_t c) {
    CategorySet set;
    const GeneralCategory category = unicode::GeneralCategoryOf(c);
    // Bidi controls such as U+202E are format characters too; testing them first keeps them from
    // also counting as Invisible.
    if (unicode::IsBidiControl(c)) {
        set |= FindingCategory::Bidi;
    } else if (category == GeneralCategory::Cf || unicode::IsDefaultIgnorable(c)) {
        set |= FindingCategory::Invisible;
    }
    if (category == GeneralCategory::Cc && c != U'\t' && c != U'\n' && c != U'\r') {
        set |= FindingCategory::Control;
    }
    // U+0085 is a control as well, so it carries both Control and LineEnd.
    if (c == 0x85 || c == 0x2028 || c == 0x2029) set |= FindingCategory::LineEnd;
    if (category == GeneralCategory::Zs && c != U' ' && c != 0x3000) set |= FindingCategory::Space;
    if (category == GeneralCategory::Cn || category == GeneralCategory::Co || IsNoncharacter(c)) {
        set |= FindingCategory::Unassigned;
    }
    if (category == GeneralCategory::Cs) set |= FindingCategory::LoneSurrogate;
    return set;
}

UnitFindingTable::UnitFindingTable(const CodePage& page)
    : codePageNumber_(page.Number()),
      entries_(0x10000),
      pairCategories_(page.Number() == kUtf8CodePageNumber ? CategorySet() : FindingCategory::NoMapping) {
    // The counter is wider than a unit: a char16_t would wrap after 0xFFFF and the loop would
    // never end.
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const auto unit = static_cast<char16_t>(c);
        CategorySet set = CodePointCategories(c);
        const bool surrogate = unicode::IsSurrogate(c);
        // A lone surrogate is that finding alone: it has no code anywhere, and that is why.
        if (!surrogate) {
            const std::optional<UnitVerdict> verdict = JudgeUnit(page, unit);
            if (verdict && verdict->verdict == Verdict::NoMapping) set |= FindingCategory::NoMapping;
            if (verdict && verdict->verdict == Verdict::BestFit) set |= FindingCategory::BestFit;
        }
        std::uint16_t entry = set.Bits();
        // The bit tells the reader that the entry alone does not decide and the next unit or the
        // text's line end form must be looked at. Low surrogates go without it: CategoriesOfUnit
        // steps back to the high half of a pair first, so one looked up here is alone.
        if (c == U'\r' || c == U'\n' || unicode::IsHighSurrogate(c)) entry |= kContextBit;
        entries_[c] = entry;
    }
}

CategorySet UnitFindingTable::PairCategories(char32_t c) const {
    return Supplementary().Of(c) | pairCategories_;
}

// Tables are keyed by page number and never removed, so the reference a TextFindings keeps stays
// valid as others are added.
const UnitFindingTable& FindingTableFor(const CodePage& page) {
    static std::map<int, std::unique_ptr<UnitFindingTable>> tables;
    // For a new number operator[] inserts a null pointer, which the next line fills.
    std::unique_ptr<UnitFindingTable>& table = tables[page.Number()];
    if (!table) table = std::make_unique<UnitFindingTable>(page);
    return *table;
}

}  // namespace glyphery::findings
