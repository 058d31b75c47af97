// The categories of findings on the telling units (tests/support/telling_units.txt, which
// glyphery-list's test reads too): scanned whole, streamed in pieces as the command line feeds
// them, and through the window's TextFindings, each giving the same findings; and the same
// findings for the same units whether the text has line breaks or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/finding_scan.h"
#include "findings/text_findings.h"
#include "findings/unit_findings.h"
#include "listing/code_page_catalog.h"
#include "tests/support/telling_units_reader.h"
#include "unicode/utf16.h"

namespace glyphery::findings {
namespace {

using testing_support::TellingCase;

// Reduces each way of finding to a list of FoundAt values, so that one comparison covers unit,
// line, column and category names together. CollectingSink fills such a list from ScanFindings,
// Expected builds one from a TellingCase, and the window test makes the values from
// TextFindings::At. The TellingUnits tests take their cases from SetUp, which runs before each of
// them; the UnitFindings tests need no fixture and check a text built in place and the entries of
// the tables themselves.
struct FoundAt {
    std::uint64_t unit;
    TextPosition position;
    std::string categories;
    friend bool operator==(const FoundAt&, const FoundAt&) = default;
};

std::ostream& operator<<(std::ostream& out, const FoundAt& found) {
    return out << found.unit << ":" << found.position.line << ":" << found.position.column << ":"
               << found.categories;
}

struct CollectingSink {
    static constexpr bool kEveryUnit = false;
    std::vector<FoundAt> found;
    void Found(const ScannedUnit& unit) {
        // The names are kept as one joined text, so the comparisons depend on the order
        // OptionNames gives them as well as on which categories are set.
        found.push_back({unit.index, unit.position, OptionNames(unit.categories, ",")});
    }
};

// An unlisted number throws, which fails the running test with the number in the message; callers
// can therefore use the reference without a null check.
const CodePage& PageNumbered(int number) {
    const ListedCodePage* listed = FindListedCodePage(number);
    if (listed == nullptr) throw std::runtime_error("no code page " + std::to_string(number));
    return *listed->page;
}

std::vector<FoundAt> ScanWhole(const UnitFindingTable& table, std::u16string_view text) {
    CollectingSink sink;
    ScanState state;
    // The text is a single piece that starts at unit 0 and is also the last one, so no unit may be
    // held back and the index must end at the text's size.
    ScanFindings(table, text, 0, text.size(), true, state, sink);
    EXPECT_EQ(state.index, text.size());
    return sink.found;
}

// As the command line streams: pieces that end at `ends`, the last one the text's end; a unit
// the scan left for the next piece is passed again at that piece's start.
std::vector<FoundAt> ScanInPieces(const UnitFindingTable& table, std::u16string_view text,
                                  const std::vector<std::size_t>& ends) {
    CollectingSink sink;
    // One state serves all the pieces: its index says where the next piece starts, and a new state
    // for each piece would begin again at unit 0.
    ScanState state;
    for (const std::size_t end : ends) {
        // The start comes from the state and not from the previous end. With ends {1, 2} and a
        // first unit that the scan leaves, the index stays 0 and the second piece is units 0 and
        // 1, not unit 1 alone.
        const std::size_t first = static_cast<std::size_t>(state.index);
        // `ends` must rise and finish with the text's size. If it names that size twice, the
        // second call gets an empty piece, again marked last, and must add nothing.
        const bool last = end == text.size();
        ScanFindings(table, text.substr(first, end - first), first, end, last, state, sink);
        // The subtraction is unsigned, so an index that ran past the end of the piece wraps to a
        // huge number and fails here too.
        EXPECT_LE(end - state.index, 1u) << "at most one unit is left for the next piece";
    }
    EXPECT_EQ(state.index, text.size());
    return sink.found;
}

std::vector<FoundAt> Expected(const TellingCase& telling) {
    std::vector<FoundAt> expected;
    for (const testing_support::ExpectedFinding& finding : telling.findings) {
        expected.push_back({finding.unit, {finding.line, finding.column}, finding.categories});
    }
    return expected;
}

class TellingUnits : public testing::Test {
protected:
    void SetUp() override {
        cases_ = testing_support::TellingCases();
        // Without a lower bound, a data file that yields few or no cases would let the loops below
        // pass having checked next to nothing. A fatal failure in SetUp also keeps the test body
        // from running.
        ASSERT_GT(cases_.size(), 30u);
        for (const TellingCase& telling : cases_)
            ASSERT_NE(telling.codePage, 0) << "unreadable: " << telling.note;
    }
    std::vector<TellingCase> cases_;
};

TEST_F(TellingUnits, ScannedWholeAndInEveryTwoPiecesAndUnitByUnit) {
    for (const TellingCase& telling : cases_) {
        SCOPED_TRACE("telling_units.txt:" + std::to_string(telling.sourceLine) + ": " + telling.note);
        const UnitFindingTable& table = FindingTableFor(PageNumbered(telling.codePage));
        const std::vector<FoundAt> expected = Expected(telling);
        EXPECT_EQ(ScanWhole(table, telling.units), expected);
        // Both edges are included: three units give the ends {0,3}, {1,3}, {2,3} and {3,3}, so the
        // first piece may be empty and so may the second.
        for (std::size_t split = 0; split <= telling.units.size(); ++split) {
            EXPECT_EQ(ScanInPieces(table, telling.units, {split, telling.units.size()}), expected) << split;
        }
        std::vector<std::size_t> each;
        // Ends 1, 2, 3 and so on offer one new unit at a time, so a unit that needs its successor
        // has to be held back and passed again with it.
        for (std::size_t end = 1; end <= telling.units.size(); ++end) each.push_back(end);
        EXPECT_EQ(ScanInPieces(table, telling.units, each), expected);
    }
}

TEST_F(TellingUnits, TheWindowListsTheSameAndKnowsEachUnitsCategories) {
    for (const TellingCase& telling : cases_) {
        SCOPED_TRACE("telling_units.txt:" + std::to_string(telling.sourceLine) + ": " + telling.note);
        TextFindings findings(PageNumbered(telling.codePage));
        findings.Update(telling.units);
        // Before any scan, each unit's categories come from the unit and its neighbours.
        std::vector<std::string> before;
        for (std::size_t unit = 0; unit < telling.units.size(); ++unit) {
            before.push_back(OptionNames(findings.CategoriesOfUnit(unit), ","));
        }
        EXPECT_TRUE(findings.ScanSome(1000));
        const std::vector<FoundAt> expected = Expected(telling);
        // Fatal, because the loop below uses the same n for the expected list and for the window's
        // list.
        ASSERT_EQ(findings.Count(), expected.size());
        std::vector<std::string> units(telling.units.size());
        for (std::size_t n = 0; n < expected.size(); ++n) {
            const ListedFinding listed = findings.At(n);
            EXPECT_EQ(listed.ordinal, n);
            EXPECT_EQ((FoundAt{listed.unit, listed.position, OptionNames(listed.categories, ",")}),
                      expected[n]);
            // A finding may span more than one unit, such as both halves of a pair; its categories
            // are spread over its whole length because CategoriesOfUnit is asked about each half
            // separately.
            for (std::size_t k = 0; k < listed.length; ++k) units[listed.unit + k] = expected[n].categories;
        }
        for (std::size_t unit = 0; unit < telling.units.size(); ++unit) {
            EXPECT_EQ(OptionNames(findings.CategoriesOfUnit(unit), ","), units[unit]) << "unit " << unit;
            EXPECT_EQ(before[unit], units[unit]) << "unit " << unit << " before the scan";
        }
    }
}

// The findings of characters that are no line ends, in text of one line and in text in lines of
// every form: the same categories for the same units.
TEST(UnitFindings, LineBreaksChangeNoOtherFinding) {
    // Twelve characters in 14 units: U+E0001 and U+1F600 take two units each, and the last unit is
    // a high surrogate with no partner.
    const std::u16string units =
        u"A\u202E\u200B\u00A0\u0378\u3042\u0101\u001B\u2028\U000E0001\U0001F600\xD800";
    const std::u16string_view separators[] = {u"x", u"\r\n", u"\n", u"\r", u"\u2029", u""};
    const UnitFindingTable& table = FindingTableFor(PageNumbered(1252));
    std::vector<std::string> reference;
    for (const std::u16string_view separator : separators) {
        SCOPED_TRACE(testing::Message() << "separator of " << separator.size() << " units");
        std::u16string text;
        std::vector<std::size_t> starts;  // where each piece of `units` begins in the text
        for (std::size_t i = 0; i < units.size(); ++i) {
            // A separator between the halves would turn a pair into two lone surrogates, so both
            // go in together. Looking at the high half is enough here, since the only high
            // surrogate without a low one after it is the last unit, which the bounds check treats
            // as single.
            const bool pair = unicode::IsHighSurrogate(units[i]) && i + 1 < units.size();
            starts.push_back(text.size());
            text.append(units, i, pair ? 2 : 1);
            text.append(separator);
            if (pair) ++i;
        }
        std::vector<std::string> categories(starts.size());
        for (const FoundAt& found : ScanWhole(table, text)) {
            for (std::size_t k = 0; k < starts.size(); ++k) {
                // Findings on the separators themselves begin at no recorded start and so drop out
                // of the comparison.
                if (starts[k] == found.unit) categories[k] = found.categories;
            }
        }
        // The first separator sets the reference and the later ones are held to it. The two fixed
        // expectations keep the reference from being uniformly wrong; their indexes count
        // characters, so 1 is U+202E and 9 is U+E0001.
        if (reference.empty()) {
            reference = categories;
            EXPECT_EQ(reference[1], "bidi,no-mapping");
            EXPECT_EQ(reference[9], "invisible,no-mapping");
        }
        EXPECT_EQ(categories, reference);
    }
}

TEST(UnitFindings, EveryUnitIsInTheTableAsItStandsAlone) {
    for (const int number : {1252, 932, 874, 65001}) {
        const UnitFindingTable& table = FindingTableFor(PageNumbered(number));
        EXPECT_EQ(table.CodePageNumber(), number);
        EXPECT_EQ(&table, &FindingTableFor(PageNumbered(number))) << "built once";
        // The counter is wider than a unit so that the loop can end: a char16_t would wrap from
        // 0xFFFF to 0 and stay within the bound.
        for (char32_t c = 0; c <= 0xFFFF; ++c) {
            const std::uint16_t entry = table.Entry(static_cast<char16_t>(c));
            const bool context = c == U'\r' || c == U'\n' || unicode::IsHighSurrogate(c);
            ASSERT_EQ((entry & UnitFindingTable::kContextBit) != 0, context)
                << number << " U+" << std::hex << static_cast<unsigned>(c);
            // The context bit shares the entry with the categories and has to be masked off before
            // the rest is read as a set.
            const CategorySet set(static_cast<std::uint16_t>(entry & ~UnitFindingTable::kContextBit));
            // The Unicode categories are those of the code point, whatever the page adds.
            const CategorySet pageCategories =
                CategorySet(FindingCategory::NoMapping) | FindingCategory::BestFit;
            ASSERT_EQ(set.Without(pageCategories), CodePointCategories(c))
                << number << " U+" << std::hex << static_cast<unsigned>(c);
            ASSERT_FALSE(set.Has(FindingCategory::NoMapping) && set.Has(FindingCategory::BestFit));
        }
        // U+1F600 has a UTF-8 form, F0 9F 98 80, but no mapping in the three table pages tried
        // here.
        EXPECT_EQ(table.PairCategories(0x1F600).Has(FindingCategory::NoMapping), number != 65001);
    }
}

}  // namespace
}  // namespace glyphery::findings
