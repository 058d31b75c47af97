// Tests of the Character Details text: for telling units, the lines a reader relies on, written
// out by hand from the Unicode Character Database and the published code page files.
#include "listing/character_details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/table_code_page.h"

namespace glyphery {
namespace {

// Cuts the details at each line feed, leaving the feed out of the line. Text after the last feed
// is never returned; it leaves start short of the size and fails the expectation below. "a\nb\n"
// moves start from 0 to 2 to 4, the size, and gives two lines; an empty text gives none and
// passes.
std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with a line feed";
    return lines;
}

// Compares whole lines, so the two-character prefix and a trailing "(active)" must match as well;
// a line that merely contains the expected text does not count.
bool Has(const std::vector<std::u16string>& lines, const std::u16string& line) {
    for (const std::u16string& each : lines)
        if (each == line) return true;
    return false;
}

// Makes a line printable in a failure message: each unit from 0x80 up becomes one '~', so
// positions still line up with the UTF-16 text.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '~';
    return out;
}

struct DetailsCase {
    const char* name;
    std::u16string text;
    // Counts UTF-16 units, not characters: the halves of U+1F600 are indexes 0 and 1 of the same
    // text, and each has its own case.
    std::size_t index;
    // Must be a number that FindTableCodePage knows, or the test stops at this case.
    int active;
    std::vector<std::u16string> lines;  // each must stand in the details as it is
};

TEST(CharacterDetails, TellingUnitsAreToldInFull) {
    // Codes are signed 16-bit values of lead * 256 + trail: C3 A9 is 50089, less 65536 gives
    // -15447. The three UTF-8 bytes of the euro cannot fit, so its line shows code 63 beside the
    // full bytes.
    const DetailsCase cases[] = {
        {"e acute",
         u"caf\u00E9",
         3,
         1252,
         {u"U+00E9, unit 4 of 4", u"Code point: U+00E9", u"Name: LATIN SMALL LETTER E WITH ACUTE",
          u"Category: Ll, Lowercase Letter", u"UTF-8: C3 A9", u"UTF-16: 00E9",
          u"Active code page: 1252 Western European", u"* 1252 Western European: 233, E9, exact (active)",
          u"  932 Japanese (Shift-JIS): 63, 3F, best fit: 65 e", u"  65001 UTF-8: -15447, C3 A9, exact"}},
        {"a macron",
         u"\u0101",
         0,
         1252,
         {u"Name: LATIN SMALL LETTER A WITH MACRON",
          u"* 1252 Western European: 63, 3F, best fit: 61 a (active)", u"  1257 Baltic: 226, E2, exact"}},
        {"yen in 932",
         u"\u00A5",
         0,
         932,
         {u"Name: YEN SIGN", u"Active code page: 932 Japanese (Shift-JIS)",
          u"* 932 Japanese (Shift-JIS): 63, 3F, best fit: 5C \\ (active)",
          u"  1252 Western European: 165, A5, exact"}},
        {"euro",
         u"\u20AC",
         0,
         1252,
         {u"Name: EURO SIGN", u"* 1252 Western European: 128, 80, exact (active)",
          u"  1251 Cyrillic: 136, 88, exact", u"  65001 UTF-8: 63, E2 82 AC, exact, too long for the code"}},
        {"right-to-left override",
         u"a\u202Eb",
         1,
         1252,
         {u"U+202E, unit 2 of 3", u"Name: RIGHT-TO-LEFT OVERRIDE", u"Category: Cf, Format",
          u"Properties: invisible, direction control, default-ignorable",
          u"* 1252 Western European: 63, 3F, no mapping (active)"}},
        {"byte order mark",
         u"\uFEFF",
         0,
         1252,
         {u"Name: ZERO WIDTH NO-BREAK SPACE", u"Properties: invisible, format control, default-ignorable",
          u"UTF-8: EF BB BF"}},
        {"a pair's high half",
         u"\U0001F600",
         0,
         1252,
         {u"U+D83D, unit 1 of 2", u"Code point: U+1F600, of which this unit is the high surrogate",
          u"Name: GRINNING FACE", u"Category: So, Other Symbol", u"UTF-8: F0 9F 98 80", u"UTF-16: D83D DE00",
          u"* 1252 Western European: 63, 3F, no mapping (active)"}},
        {"a pair's low half",
         u"\U0001F600",
         1,
         1252,
         {u"U+DE00, unit 2 of 2", u"Code point: U+1F600, of which this unit is the low surrogate"}},
        {"a lone surrogate",
         u"x\xDC00",
         1,
         1252,
         {u"Code point: none, a lone low surrogate", u"Name: (none)", u"Category: Cs, Surrogate",
          u"UTF-8: none, a lone surrogate has no UTF-8 form", u"UTF-16: DC00",
          u"  65001 UTF-8: 63, 3F, no mapping"}},
        {"hiragana a in 932",
         u"\u3042",
         0,
         932,
         {u"Name: HIRAGANA LETTER A", u"* 932 Japanese (Shift-JIS): -32096, 82 A0, exact (active)"}},
        {"an unassigned unit",
         u"\u0378",
         0,
         1252,
         {u"Name: (none)", u"Category: Cn, Unassigned", u"UTF-8: CD B8",
          u"* 1252 Western European: 63, 3F, no mapping (active)"}},
        {"carriage return",
         u"\r\n",
         0,
         1252,
         {u"Name: CARRIAGE RETURN", u"Category: Cc, Control", u"Properties: invisible",
          u"* 1252 Western European: 13, 0D, exact (active)"}},
    };
    for (const DetailsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CodePage* active = FindTableCodePage(c.active);
        // An ASSERT, since the page is dereferenced next.
        ASSERT_NE(active, nullptr);
        const std::vector<std::u16string> lines = Lines(CharacterDetailsText(c.text, c.index, *active));
        // An EXPECT, so that one run names every missing line of a case. Neither the order of the
        // lines nor lines absent from the case are checked here.
        for (const std::u16string& line : c.lines) EXPECT_TRUE(Has(lines, line)) << Narrow(line);
        // Every listed code page has its line, the active one marked once.
        int pages = 0, marked = 0;
        for (const std::u16string& line : lines) {
            // rfind from position 0 can match only at the start, so this is a prefix test. Any
            // other line of the details that began with two spaces would be counted as a code
            // page.
            if (line.rfind(u"  ", 0) == 0 || line.rfind(u"* ", 0) == 0) ++pages;
            if (line.rfind(u"* ", 0) == 0) ++marked;
        }
        // The fourteen table pages and 65001.
        EXPECT_EQ(pages, 15);
        EXPECT_EQ(marked, 1);
    }
}

// Index 2 of two units is the first one past the end; for an empty text that is already index 0.
// Both must give an empty text, not a partial set of lines.
TEST(CharacterDetails, AnIndexPastTheEndTellsNothing) {
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(CharacterDetailsText(u"ab", 2, *page).empty());
    EXPECT_TRUE(CharacterDetailsText(u"", 0, *page).empty());
}

}  // namespace
}  // namespace glyphery
