// The window's findings: the summary's counts and first places, worked out by hand for a small
// text; the list and the steps across pairs, CR LF and the ends of the text; categories left
// out; a scan in slices; and every update giving what a fresh scan of the new text gives.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "findings/finding_text.h"
#include "findings/mix_up.h"
#include "findings/text_findings.h"
#include "listing/character_listing.h"
#include "listing/code_page_catalog.h"

namespace glyphery::findings {
namespace {

// The result of the lookup is dereferenced at once, so a number passed here must be one the
// catalog lists, as 1252, 65001 and 874 are in these tests.
const CodePage& PageNumbered(int number) { return *FindListedCodePage(number)->page; }

std::string Narrow(const std::u16string& text) {
    std::string narrow;
    for (const char16_t unit : text) narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return narrow;
}

// Ten lines of ordinary text, each unit a line of its own in the comments below.
//   line 1: "ab" RLO "c" CR LF           -> RLO at 1:3 (bidi, no mapping in 1252)
//   line 2: ZWSP NBSP "x" LF              -> ZWSP 2:1 (invisible, no mapping), NBSP 2:2 (space), LF 2:4 (line
//   end) line 3: U+1F600 RLO CR                -> pair 3:1 (no mapping), RLO 3:2, lone CR 3:3 (line end) line
//   4: ESC "z"                       -> ESC 4:1 (control)
const std::u16string kSmallText = u"ab\u202Ec\r\n\u200B\u00A0x\n\U0001F600\u202E\r\x1Bz";

// The units, counted from 0, are RLO 2, CR LF 4-5, ZWSP 6, NBSP 7, LF 9, the pair 10-11, RLO 12,
// the lone CR 13 and ESC 14. The first line end is a CR LF and sets the form, so it is no finding,
// while the bare LF at 9 and the CR at 13 are.
TEST(TextFindings, TheSummaryCountsAndFirstPlacesByHand) {
    TextFindings findings(PageNumbered(1252));
    findings.Update(kSmallText);
    // The budget is far more than the 16 units of the text, so one call reaches the end and
    // returns true.
    EXPECT_TRUE(findings.ScanSome(1 << 20));
    // Units count from 0 but lines and columns from 1, so RLO at unit 2 is column 3. A count of
    // one has the singular and "at"; a larger one has the plural and "first at".
    const struct {
        FindingCategory category;
        std::size_t count;
        std::size_t firstUnit;
        TextPosition first;
        const char16_t* summary;
    } expected[] = {
        {FindingCategory::Bidi, 2, 2, {1, 3}, u"2 bidi controls (first at line 1, column 3)"},
        {FindingCategory::Invisible, 1, 6, {2, 1}, u"1 invisible character (at line 2, column 1)"},
        {FindingCategory::Control, 1, 14, {4, 1}, u"1 control character (at line 4, column 1)"},
        {FindingCategory::LineEnd, 2, 9, {2, 4}, u"2 unusual line ends (first at line 2, column 4)"},
        {FindingCategory::Space, 1, 7, {2, 2}, u"1 unusual space (at line 2, column 2)"},
        {FindingCategory::NoMapping,
         4,
         2,
         {1, 3},
         u"4 characters with no mapping (first at line 1, column 3)"},
    };
    std::size_t total = 0;
    for (const auto& e : expected) {
        SCOPED_TRACE(NamesOf(e.category).option);
        EXPECT_EQ(findings.CountOf(e.category), e.count);
        const std::optional<FindingPlace> first = findings.FirstOf(e.category);
        // An assertion rather than an expectation, because the lines below dereference the place.
        ASSERT_TRUE(first);
        EXPECT_EQ(first->unit, e.firstUnit);
        EXPECT_EQ(first->position, e.first);
        EXPECT_EQ(CategorySummary(e.category, e.count, first->position), e.summary);
        total += e.count;
    }
    // The emoji is a whole pair, so neither of its halves may count as a lone surrogate.
    for (const FindingCategory category : {FindingCategory::Unassigned, FindingCategory::LoneSurrogate,
                                           FindingCategory::BestFit, FindingCategory::Invalid}) {
        EXPECT_EQ(findings.CountOf(category), 0u) << NamesOf(category).option;
        EXPECT_FALSE(findings.FirstOf(category));
    }
    // 2 + 1 + 1 + 2 + 1 + 4 counts each category of a unit by itself. Both RLOs and the ZWSP have
    // two categories, so 11 - 3 = 8 units are listed.
    EXPECT_EQ(total, 11u);
    EXPECT_EQ(findings.Count(), 8u) << "eight units with findings, some with two";
    const char* rows[] = {
        "1:3  U+202E RIGHT-TO-LEFT OVERRIDE  bidi, no-mapping",
        "2:1  U+200B ZERO WIDTH SPACE  invisible, no-mapping",
        "2:2  U+00A0 NO-BREAK SPACE  space",
        "2:4  U+000A LINE FEED  line-end",
        "3:1  U+1F600 GRINNING FACE  no-mapping",
        "3:2  U+202E RIGHT-TO-LEFT OVERRIDE  bidi, no-mapping",
        "3:3  U+000D CARRIAGE RETURN  line-end",
        "4:1  U+001B ESCAPE  control",
    };
    for (std::size_t n = 0; n < findings.Count(); ++n) EXPECT_EQ(Narrow(findings.RowText(n)), rows[n]) << n;
}

TEST(TextFindings, NextAndPreviousAcrossPairsCrLfAndTheEnds) {
    // 0 "A", 1-2 the pair, 3 "B", 4 CR 5 LF, 6 ZWSP, 7 LF (among CR LF), 8-9 a pair at the end.
    const std::u16string text = u"A\U0001F600B\r\n\u200B\n\U000E0001";
    // 65001 is UTF-8, which can write every character here, so no finding comes from a missing
    // mapping.
    TextFindings findings(PageNumbered(65001));
    findings.Update(text);
    // Gives the unit alone, with -1 for no finding, so that a failure prints plain numbers. Next
    // includes the unit it starts from: next(6) is 6.
    const auto next = [&](std::size_t from) {
        const std::optional<ListedFinding> found = findings.Next(from);
        return found ? static_cast<long>(found->unit) : -1L;
    };
    // Previous leaves out the unit it is given: previous(8) is 7 although a finding starts at 8.
    // Stepping on from a finding therefore needs no adjustment backwards, but forwards it has to
    // start behind the finding.
    const auto previous = [&](std::size_t before) {
        const std::optional<ListedFinding> found = findings.Previous(before);
        return found ? static_cast<long>(found->unit) : -1L;
    };
    // In UTF-8 the emoji is no finding; ZWSP, the LF and the tag are.
    EXPECT_EQ(next(0), 6) << "found before any ScanSome: Next scans on";
    EXPECT_EQ(next(6), 6);
    EXPECT_EQ(next(7), 7);
    EXPECT_EQ(next(8), 8);
    EXPECT_EQ(next(9), -1) << "from a pair's low half, the pair is behind";
    // 10 is the size of the text, a valid place to step from in both directions: nothing lies
    // ahead, and the tag at 8 lies behind.
    EXPECT_EQ(next(10), -1);
    EXPECT_EQ(previous(10), 8);
    EXPECT_EQ(previous(9), 8) << "before the low half: the pair";
    EXPECT_EQ(previous(8), 7);
    EXPECT_EQ(previous(6), -1);
    EXPECT_EQ(previous(0), -1);
    const std::optional<ListedFinding> tag = findings.Next(8);
    ASSERT_TRUE(tag);
    // The ordinal is the index in the list, from 0: ZWSP is 0, the LF is 1 and the tag is 2.
    EXPECT_EQ(tag->ordinal, 2u);
    EXPECT_EQ(tag->length, 2u);
    EXPECT_EQ(tag->codePoint, U'\U000E0001');
    EXPECT_EQ(tag->position, (TextPosition{3, 1}));

    // In 1252 the emoji is one; a CR LF among LF line ends is one at its CR.
    const std::u16string lf = u"a\nb\r\n\U0001F600";
    // The units are "a" 0, LF 1, "b" 2, CR LF 3-4 and the pair 5-6, seven in all. The first line
    // end is now an LF, so the CR LF is the odd one out.
    TextFindings pairs(PageNumbered(1252));
    pairs.Update(lf);
    ASSERT_TRUE(pairs.Next(0));
    EXPECT_EQ(pairs.Next(0)->unit, 3u);
    // The finding covers the CR and its LF, so it is one step and one row, not two.
    EXPECT_EQ(pairs.Next(0)->length, 2u);
    EXPECT_EQ(pairs.Next(4)->unit, 5u) << "from the LF of the CR LF";
    EXPECT_EQ(pairs.Previous(5)->unit, 3u);
    // From the LF at 4, the finding that starts at its CR is behind, just as a pair is behind its
    // low half.
    EXPECT_EQ(pairs.Previous(4)->unit, 3u);
    EXPECT_EQ(pairs.Previous(7)->unit, 5u);
    // Any unit inside a finding answers for the whole of it, although the finding is listed only
    // at its first unit.
    EXPECT_EQ(pairs.CategoriesOfUnit(4), CategorySet(FindingCategory::LineEnd)) << "the LF belongs to its CR";
    EXPECT_EQ(pairs.CategoriesOfUnit(6), CategorySet(FindingCategory::NoMapping))
        << "the low half to its pair";
    EXPECT_EQ(pairs.CategoriesOfUnit(1), CategorySet()) << "the first LF sets the form";
    EXPECT_EQ(pairs.CategoriesOfUnit(7), CategorySet()) << "past the end";
}

TEST(TextFindings, LeftOutCategoriesAreNeitherListedNorSteppedTo) {
    TextFindings findings(PageNumbered(1252));
    findings.Update(kSmallText);
    findings.ScanSome(1 << 20);
    // Set after the scan and with no further ScanSome, so the list has to be filtered from what
    // the scan already holds.
    findings.SetLeftOut(CategorySet(FindingCategory::NoMapping) | FindingCategory::LineEnd);
    // Left: RLO (bidi), ZWSP (invisible), NBSP, RLO, ESC; the pair and the line ends are not.
    ASSERT_EQ(findings.Count(), 5u);
    const std::size_t units[] = {2, 6, 7, 12, 14};
    for (std::size_t n = 0; n < 5; ++n) {
        EXPECT_EQ(findings.At(n).unit, units[n]);
        // A unit that stays listed for another reason drops the category too: RLO has no mapping
        // in 1252, yet its entry shows only bidi.
        EXPECT_FALSE(findings.At(n).categories.Has(FindingCategory::NoMapping));
    }
    EXPECT_EQ(Narrow(findings.RowText(0)), "1:3  U+202E RIGHT-TO-LEFT OVERRIDE  bidi");
    EXPECT_EQ(findings.Next(8)->unit, 12u) << "past the LF and the pair";
    // Ordinals follow the shortened list 2, 6, 7, 12, 14, so the RLO at 12 is number 3. In the
    // full list it would be number 5.
    EXPECT_EQ(findings.Next(8)->ordinal, 3u);
    EXPECT_EQ(findings.Previous(12)->unit, 7u);
    EXPECT_EQ(findings.CountOf(FindingCategory::NoMapping), 4u) << "counted all the same";
    EXPECT_TRUE(findings.CategoriesOfUnit(10).Has(FindingCategory::NoMapping)) << "a unit keeps them all";
    // Leaving out nothing brings all eight back without a new scan, so leaving a category out must
    // not discard its findings.
    findings.SetLeftOut({});
    EXPECT_EQ(findings.Count(), 8u);
    findings.SetLeftOut(CategorySet::All());
    EXPECT_EQ(findings.Count(), 0u);
    // With everything left out there is no place to step to, from either end of the text.
    EXPECT_FALSE(findings.Next(0));
    EXPECT_FALSE(findings.Previous(kSmallText.size()));
}

// A text of several chunks, with pairs and CR LF straddling the chunks' edges.
std::u16string ChunkedText() {
    std::u16string text;
    const std::u16string_view pieces[] = {u"word ",  u"\r\n",   u"\U0001F600", u"\u202E",     u"\n",
                                          u"\u00A0", u"\u3042", u"\r",         u"\U000E0041", u"\xD800"};
    for (std::size_t i = 0; text.size() < 3 * TextFindings::kChunkUnits + 500; ++i) {
        // The index mixes the order of the pieces, so that different ones meet. It starts 0, 7, 4,
        // 2: "word ", CR, LF, the emoji. No piece starts with a low surrogate, so the lone high
        // one at the end of the list never becomes half of a pair.
        text.append(pieces[(i * 7 + i / 3) % std::size(pieces)]);
        // Fills up with x until one unit of the chunk is left, so the next piece starts on the
        // chunk's last unit. At i = 0 the text is "word ", 5 units, and kChunkUnits - 6 of x
        // follow; then CR takes the last unit and LF the first of the next chunk. The remainder is
        // at most kChunkUnits - 1, so the subtraction never goes below zero.
        if (i % 50 == 0)
            text.append(TextFindings::kChunkUnits - 1 - text.size() % TextFindings::kChunkUnits, u'x');
    }
    return text;
}

// Everything the window can ask, in one comparable form.
std::vector<std::string> Everything(TextFindings& findings, std::size_t size) {
    std::vector<std::string> all;
    // Counts, first places and rows are read before the steps below, because Next may scan on by
    // itself and change what a part-scanned object would answer.
    for (const FindingCategory category : kAllCategories) {
        const std::optional<FindingPlace> first = findings.FirstOf(category);
        all.push_back(
            std::string(NamesOf(category).option) + " " + std::to_string(findings.CountOf(category)) +
            (first ? " " + std::to_string(first->unit) + " " + std::to_string(first->position.line) + ":" +
                         std::to_string(first->position.column)
                   : ""));
    }
    for (std::size_t n = 0; n < findings.Count(); ++n) {
        const ListedFinding listed = findings.At(n);
        all.push_back(std::to_string(listed.unit) + " " + Narrow(findings.RowText(n)));
    }
    // Steps are sampled at 0, 97, 194 and so on. The ordinals stand for the findings, whose units
    // and rows are already in the list above.
    for (std::size_t unit = 0; unit < size; unit += 97) {
        const std::optional<ListedFinding> next = findings.Next(unit);
        const std::optional<ListedFinding> previous = findings.Previous(unit);
        all.push_back("next " + std::to_string(unit) + " " + (next ? std::to_string(next->ordinal) : "-") +
                      " previous " + (previous ? std::to_string(previous->ordinal) : "-") + " " +
                      OptionNames(findings.CategoriesOfUnit(unit)));
    }
    return all;
}

// The reference for the other tests: a new object, one update, and a budget as large as the text.
// The left-out set comes after the update here, but before it in the update test, so the order of
// the two must not matter.
std::vector<std::string> Fresh(std::u16string_view text, CategorySet leftOut) {
    TextFindings fresh(PageNumbered(1252));
    fresh.Update(text);
    fresh.SetLeftOut(leftOut);
    fresh.ScanSome(text.size());
    return Everything(fresh, text.size());
}

TEST(TextFindings, ASliceAtATimeFindsWhatOneGoFinds) {
    const std::u16string text = ChunkedText();
    // A slice of 1 is smaller than a pair or a CR LF, which must still be taken whole.
    for (const std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{4095}, std::size_t{4097}}) {
        TextFindings findings(PageNumbered(1252));
        findings.Update(text);
        // Counts only the calls that leave something to scan; the last one returns true and ends
        // the loop.
        std::size_t calls = 0;
        while (!findings.ScanSome(slice)) {
            ++calls;
            ASSERT_LE(findings.Scanned(), text.size());
        }
        // A call may go one unit over its slice, which for a slice of 1 doubles it. Half the plain
        // quotient therefore holds as a lower bound for every slice, and it fails if a call
        // ignores its budget.
        EXPECT_GE(calls, text.size() / slice / 2) << "a pair or a CR LF may take two units at once";
        EXPECT_EQ(Everything(findings, text.size()), Fresh(text, {})) << "slices of " << slice;
    }
}

// Each edit is applied to an object that has scanned some of the old text. It is compared twice
// with a fresh scan: right after the update, when only a part may be known, and again when the
// scan is complete.
TEST(TextFindings, AnUpdateGivesWhatAFreshScanOfTheNewTextGives) {
    const std::u16string base = ChunkedText();
    const std::size_t edge = TextFindings::kChunkUnits;
    // Place and length are in UTF-16 units of the base text and go straight to
    // std::u16string::replace. An edit may therefore split a pair or a CR LF, and at may equal the
    // size, which appends.
    struct Edit {
        const char* what;
        std::size_t at;
        std::size_t removed;
        std::u16string inserted;
    };
    // The places are searched for in the base or derived from the chunk size, so they follow the
    // text if its pieces or kChunkUnits change.
    const Edit edits[] = {
        {"a key at the end", base.size(), 0, u"\u202E"},
        {"a CR at the end", base.size(), 0, u"\r"},
        {"a key in the middle", base.size() / 2, 0, u"q"},
        {"the first LF becomes a CR LF: the form changes",
         base.find(u'\n') - (base[base.find(u'\n') - 1] == u'\r'), 0, u"\r"},
        {"a pair's low half cut off", base.find(u"\U0001F600") + 1, 1, u""},
        {"a high surrogate before a low one", base.find(u'\xD800'), 1, u"\xD83D"},
        {"an LF after a lone CR", base.find(u"\r\U000E0041") + 1, 0, u"\n"},
        {"a pair across a chunk's edge", edge - 1, 2, u"\U0001F600"},
        {"a CR LF across the next edge", 2 * edge - 1, 2, u"\r\n"},
        {"the start", 0, 5, u"\n\n"},
        {"everything", 0, base.size(), u"short \u200B"},
        {"the second half", base.size() / 2, base.size() - base.size() / 2, u""},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        for (const CategorySet leftOut : {CategorySet(), CategorySet(FindingCategory::NoMapping)}) {
            TextFindings findings(PageNumbered(1252));
            // Set before the first update and never again, so the set has to survive both updates.
            findings.SetLeftOut(leftOut);
            CharacterListing listing(PageNumbered(1252));  // the window's copy of the text
            listing.Update(base);
            findings.Update(listing.Text());
            findings.ScanSome(base.size() / 3);  // part scanned, or all of it
            // An edit at the end would lie far behind a scan of one third. Finishing the scan
            // first makes the update reopen a scan that was done.
            if (edit.at == base.size()) findings.ScanSome(base.size());
            std::u16string changed = base;
            changed.replace(edit.at, edit.removed, edit.inserted);
            // The listing goes first: it takes the new text and returns how much stayed the same,
            // which the findings need, together with that text, to know what they may keep.
            const std::size_t unchanged = listing.Update(changed);
            findings.Update(listing.Text(), unchanged);
            {
                // Before the next scan, what the update kept answers as a fresh scan does.
                TextFindings fresh(PageNumbered(1252));
                fresh.Update(changed);
                fresh.SetLeftOut(leftOut);
                fresh.ScanSome(changed.size());
                // The kept findings must be the beginning of the fresh list. The assertion also
                // keeps every index of the loop below within the fresh list.
                ASSERT_LE(findings.Count(), fresh.Count());
                for (std::size_t n = 0; n < findings.Count(); ++n)
                    EXPECT_EQ(findings.RowText(n), fresh.RowText(n));
                for (const FindingCategory category : kAllCategories) {
                    // At most, not equal: what lies behind the scanned part is not counted yet. A
                    // count above the fresh one would mean a finding of the old text was kept.
                    EXPECT_LE(findings.CountOf(category), fresh.CountOf(category));
                    const std::optional<FindingPlace> first = findings.FirstOf(category);
                    // A category first met behind the scanned part has no first place yet. One
                    // that has a place must already have the final one, because the scan runs from
                    // the start.
                    if (first) EXPECT_EQ(first->position, fresh.FirstOf(category)->position);
                }
                // This runs to the end of the text although the scan may have stopped earlier, so
                // a unit's categories must be right for unscanned text too.
                for (std::size_t unit = 0; unit < changed.size(); unit += 31) {
                    EXPECT_EQ(findings.CategoriesOfUnit(unit), fresh.CategoriesOfUnit(unit)) << unit;
                }
                // Matters where the text shrinks, as when the second half goes: the scanned length
                // may not stay at its old value.
                EXPECT_LE(findings.Scanned(), changed.size());
            }
            findings.ScanSome(changed.size());
            ASSERT_TRUE(findings.Done());
            EXPECT_EQ(Everything(findings, changed.size()), Fresh(changed, leftOut));
        }
    }
}

// The mix-ups as a fresh search of the whole text finds them, and as the findings hold them.
std::vector<std::string> MixUpsOf(std::span<const MixUp> mixUps) {
    // One line for each mix-up, with its bounds, its chain and its repair, so that a failed
    // comparison prints readable text. Narrow writes repaired letters as '?', so the bounds carry
    // much of the comparison.
    std::vector<std::string> listed;
    for (const MixUp& mixUp : mixUps) {
        listed.push_back(std::to_string(mixUp.first) + "-" + std::to_string(mixUp.end) + " " +
                         Narrow(MixUpChainText(mixUp.chain)) + ": " + Narrow(mixUp.repaired));
    }
    return listed;
}

// Mix-ups in short lines, in a long line cut into segments at its blanks, and in a long line
// with no blank, which is cut anywhere.
std::u16string MixedUpText() {
    std::u16string text;
    // C3 A1 and C3 A9 are á and é in UTF-8, here read as two characters each. A line has 21 units,
    // so this part has 14,700.
    for (int i = 0; i < 700; ++i) text += u"Nicol\u00C3\u00A1s caf\u00C3\u00A9 plain\n";
    // 2,000 times 12 units make one line of 24,000 with blanks to cut at.
    for (int i = 0; i < 2000; ++i) text += u"Isso \u00C3\u00A9 bom ";
    text += u"\r\n";
    // 3,000 times 5 units make a line of 15,000 without a blank, so a cut may fall anywhere, even
    // between the two characters of a mix-up.
    for (int i = 0; i < 3000; ++i) text += u"abc\u00C3\u00A9";
    text += u"\n";
    for (int i = 0; i < 300; ++i) text += u"na\u00C3\u00AFve \u00C3\u00BCber\n";
    return text;
}

TEST(TextFindings, AnUpdateKeepsOnlyTheMixUpsAFreshSearchOfTheNewTextFinds) {
    const std::u16string base = MixedUpText();
    // In turn: a new blank, a deletion, a new line end, one more mix-up, and the control NEL. They
    // can move the cuts or break and join what stands around them.
    const std::u16string inserted[] = {u" ", u"", u"\n", u"\u00C3\u00A1", u"\u0085"};
    // Five kinds of edit and four scan depths give 20 combinations, so 40 rounds meet each of them
    // twice.
    for (std::size_t i = 0; i < 40; ++i) {
        // Spreads the edits over the 57,603 units in a repeatable way: i = 1 gives 8,050, in the
        // short lines; i = 2 gives 16,362, in the line with blanks; i = 39 gives 47,268, in the
        // line without.
        const std::size_t at = (i * 7919 + i * i * 131) % base.size();
        std::u16string changed = base;
        // Only the second kind removes a unit, and it inserts nothing; the others insert without
        // removing.
        changed.replace(at, i % 5 == 1 ? 1 : 0, inserted[i % 5]);
        SCOPED_TRACE("edit " + std::to_string(i) + " at " + std::to_string(at));
        TextFindings findings(PageNumbered(1252));
        CharacterListing listing(PageNumbered(1252));
        listing.Update(base);
        findings.Update(listing.Text());
        findings.ScanSome(base.size() * (i % 4) / 3);  // none, a third, two thirds, all
        const std::size_t unchanged = listing.Update(changed);
        findings.Update(listing.Text(), unchanged);
        findings.ScanSome(changed.size());
        ASSERT_TRUE(findings.Done());
        const std::vector<MixUp> fresh = FindMixUps(changed);
        ASSERT_EQ(MixUpsOf(findings.MixUps()), MixUpsOf(fresh));
        EXPECT_EQ(findings.CountOf(FindingCategory::MixUp), fresh.size());
        // Mix-ups have rows of their own in the full list, ahead of the findings, and Count leaves
        // them out.
        EXPECT_EQ(findings.ListRowCount(), fresh.size() + findings.Count());
    }
}

// The units are x 0, CR LF 1-2, "Mar" 3-5, C3 6, AD 7 and "a" 8. The mix-up is at column 4, but
// its row shows the whole word before and after the repair.
TEST(TextFindings, AMixUpsRowWritesWhatCannotBeSeenReadably) {
    // í is C3 AD in UTF-8, and AD is the soft hyphen in 1252.
    const std::u16string text = u"x\r\nMar\u00C3\u00ADa";
    TextFindings findings(PageNumbered(1252));
    findings.Update(text);
    ASSERT_TRUE(findings.ScanSome(text.size()));
    ASSERT_EQ(findings.MixUps().size(), 1u);
    EXPECT_TRUE(findings.ListRowText(0) ==
                u"Mix-up at line 2, column 4: UTF-8 read as 1252: Mar\u00C3<SHY>a \u2192 Mar\u00EDa")
        << Narrow(findings.ListRowText(0));
    // The row leads to the first wrong character, not to the start of the word, which is unit 3.
    EXPECT_EQ(findings.ListRowUnit(0), 6u);
    // The soft hyphen is also a finding of its own, so it has a second row, one column further on.
    EXPECT_TRUE(findings.ListRowText(1) == u"2:5  U+00AD SOFT HYPHEN  invisible")
        << Narrow(findings.ListRowText(1));
}

TEST(TextFindings, ATextThatIsAllFindingsTakesFourBytesAFinding) {
    const std::u16string text(100000, u'\u3042');  // no code in 1252
    TextFindings findings(PageNumbered(1252));
    findings.Update(text);
    findings.ScanSome(text.size());
    EXPECT_EQ(findings.Count(), text.size());
    EXPECT_EQ(findings.CountOf(FindingCategory::NoMapping), text.size());
    EXPECT_EQ(findings.At(99999).position, (TextPosition{1, 100000}));
    // Between 400,000 and 800,000 bytes for 100,000 findings: the upper bound leaves as much again
    // for spare capacity and the other data.
    EXPECT_LE(findings.MemoryBytes(), text.size() * 8);
    EXPECT_GE(findings.MemoryBytes(), text.size() * 4);
}

TEST(FindingText, MessagesNameWhatIsWrittenReadably) {
    // Builds the scanned unit by hand, at unit 0, so a message can be checked without a scan. The
    // length is in UTF-16 units.
    const auto message = [](FindingCategory category, char32_t c, std::uint8_t length, int page) {
        return Narrow(FindingMessage(category, ScannedUnit{0, c, length, category, {}}, PageNumbered(page)));
    };
    // The byte written is a control here, which would not show in a message, so its abbreviation
    // stands in angle brackets. A visible result, such as the "a" for U+0101, is written as
    // itself.
    EXPECT_EQ(message(FindingCategory::BestFit, 0x2190, 1, 874),
              "best fit in code page 874: written as 1B, U+001B <ESC>");
    EXPECT_EQ(message(FindingCategory::BestFit, 0x25D9, 1, 874),
              "best fit in code page 874: written as 0A, U+000A <LF>");
    EXPECT_EQ(message(FindingCategory::BestFit, 0x3000, 1, 1252),
              "best fit in code page 1252: written as 20, U+0020 <SP>");
    EXPECT_EQ(message(FindingCategory::BestFit, 0x0101, 1, 1252),
              "best fit in code page 1252: written as 61, U+0061 a");
    EXPECT_EQ(message(FindingCategory::NoMapping, 0x3042, 1, 1252), "no mapping in code page 1252");
    EXPECT_EQ(message(FindingCategory::LineEnd, U'\r', 1, 1252), "unusual line end: a lone CR");
    // The same CR as above: only the length of 2 says that an LF belongs to it.
    EXPECT_EQ(message(FindingCategory::LineEnd, U'\r', 2, 1252),
              "unusual line end: CR LF among LF line ends");
    EXPECT_EQ(message(FindingCategory::LineEnd, U'\n', 1, 1252),
              "unusual line end: LF among CR LF line ends");
    EXPECT_EQ(message(FindingCategory::LineEnd, 0x2028, 1, 1252), "unusual line end");
    EXPECT_EQ(message(FindingCategory::Bidi, 0x202E, 1, 1252), "bidi control");
    // A surrogate has no name, so the label ends after the number, with no blank behind it. U+0085
    // has no name either, but its control alias takes that place.
    EXPECT_EQ(Narrow(CharacterLabel(0xD83D)), "U+D83D");
    EXPECT_EQ(Narrow(CharacterLabel(0x85)), "U+0085 NEXT LINE");
    EXPECT_EQ(Narrow(CharacterLabel(0xE0041)), "U+E0041 TAG LATIN CAPITAL LETTER A");
}

TEST(FindingCategories, OptionNamesListsAndDisplayNames) {
    EXPECT_EQ(OptionList(),
              "mix-up, bidi, invisible, control, line-end, space, unassigned, lone-surrogate, no-mapping, "
              "best-fit, invalid");
    for (const FindingCategory category : kAllCategories) {
        // Goes from category to option and back, so two categories with the same option would
        // fail.
        EXPECT_EQ(CategoryByOption(NamesOf(category).option), category);
        EXPECT_NE(NamesOf(category).singular, NamesOf(category).plural);
    }
    std::string unknown;
    EXPECT_EQ(ParseCategoryList("bidi,best-fit"),
              CategorySet(FindingCategory::Bidi) | FindingCategory::BestFit);
    // An empty item makes the whole list invalid instead of being skipped. The unknown item is
    // then the empty text, so only the missing result tells the failure.
    EXPECT_FALSE(ParseCategoryList("bidi,,space", &unknown));
    EXPECT_EQ(unknown, "");
    // Options are matched by exact case, and the item is reported as it was typed.
    EXPECT_FALSE(ParseCategoryList("bidi,Space", &unknown));
    EXPECT_EQ(unknown, "Space");
    EXPECT_EQ(NamesOf(FindingCategory::Bidi).plural, "bidi controls");
}

}  // namespace
}  // namespace glyphery::findings
