// The Unicode tables generated at build time, checked at telling code points against
// expectations written out from the Unicode Character Database by hand.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "unicode/character_names.h"
#include "unicode/character_properties.h"
#include "unicode/utf16.h"

namespace glyphery::unicode {
namespace {

using GC = GeneralCategory;

// Binary properties of a case.
constexpr unsigned kNone = 0;
// The flags are separate bits, so a case can join them: U+FE0F is 1 | 2 | 8 = 11.
constexpr unsigned kIgnorable = 1;  // Default_Ignorable_Code_Point
constexpr unsigned kSelector = 2;   // Variation_Selector
constexpr unsigned kBidi = 4;       // Bidi_Control
// A flag of its own, because it does not follow from the others: a space, a control and U+2800 are
// invisible without being default ignorable.
constexpr unsigned kInvisible = 8;  // IsInvisible

// What a case leaves out is still checked. The short row for U+0041 also expects an empty alias,
// an empty abbreviation and all four properties false.
struct CharacterCase {
    char32_t c;
    GeneralCategory category;
    std::string_view name;
    // Empty for most rows, even where the character has aliases of another type: U+FEFF has the
    // alternate "BYTE ORDER MARK", but no control alias.
    std::string_view alias = {};         // the first control alias
    // Only the first one counts: U+000A also has NL and EOL, but LF comes before them.
    std::string_view abbreviation = {};  // the first abbreviation
    unsigned properties = kNone;
};

// Names the code point in a failure message, since the loops below run through many cases under a
// single test.
std::string Hex(char32_t c) { return "U+" + AsciiHexDigits(c); }

// All three tests below run through this table, so one row checks category, names and properties
// together. Names are compared exactly, hyphens included: U+116C and U+1180 differ only in "OE"
// and "O-E". The rows for ranges take first and last members, such as U+4E00 and U+9FFF, where a
// wrong bound would show.
const CharacterCase kCases[] = {
    // Letters, with names from the dictionary: the first record, words with hyphens, the
    // longest name, the last record.
    {0x0020, GC::Zs, "SPACE", {}, "SP", kInvisible},
    {0x0041, GC::Lu, "LATIN CAPITAL LETTER A"},
    {0x00E9, GC::Ll, "LATIN SMALL LETTER E WITH ACUTE"},
    {0x01C5, GC::Lt, "LATIN CAPITAL LETTER D WITH SMALL LETTER Z WITH CARON"},
    {0x02B0, GC::Lm, "MODIFIER LETTER SMALL H"},
    {0x0F0A, GC::Po, "TIBETAN MARK BKA- SHOG YIG MGO"},
    {0x116C, GC::Lo, "HANGUL JUNGSEONG OE"},
    {0x1180, GC::Lo, "HANGUL JUNGSEONG O-E"},
    {0xFBF9, GC::Lo, "ARABIC LIGATURE UIGHUR KIRGHIZ YEH WITH HAMZA ABOVE WITH ALEF MAKSURA ISOLATED FORM"},
    {0x1F600, GC::So, "GRINNING FACE"},
    {0xE01EF, GC::Mn, "VARIATION SELECTOR-256", {}, "VS256", kIgnorable | kSelector | kInvisible},
    // Numbers, punctuation, symbols, marks.
    {0x0030, GC::Nd, "DIGIT ZERO"},
    {0x2160, GC::Nl, "ROMAN NUMERAL ONE"},
    {0x00B2, GC::No, "SUPERSCRIPT TWO"},
    {0x005F, GC::Pc, "LOW LINE"},
    {0x2014, GC::Pd, "EM DASH"},
    {0x0028, GC::Ps, "LEFT PARENTHESIS"},
    {0x0029, GC::Pe, "RIGHT PARENTHESIS"},
    {0x00AB, GC::Pi, "LEFT-POINTING DOUBLE ANGLE QUOTATION MARK"},
    {0x00BB, GC::Pf, "RIGHT-POINTING DOUBLE ANGLE QUOTATION MARK"},
    {0x0021, GC::Po, "EXCLAMATION MARK"},
    {0x002B, GC::Sm, "PLUS SIGN"},
    {0x20AC, GC::Sc, "EURO SIGN"},
    {0x005E, GC::Sk, "CIRCUMFLEX ACCENT"},
    {0x0301, GC::Mn, "COMBINING ACUTE ACCENT"},
    {0x0903, GC::Mc, "DEVANAGARI SIGN VISARGA"},
    {0x20DD, GC::Me, "COMBINING ENCLOSING CIRCLE"},
    // Names derived from the code point.
    {0x3400, GC::Lo, "CJK UNIFIED IDEOGRAPH-3400"},
    {0x4E00, GC::Lo, "CJK UNIFIED IDEOGRAPH-4E00"},
    {0x9FFF, GC::Lo, "CJK UNIFIED IDEOGRAPH-9FFF"},
    {0x20000, GC::Lo, "CJK UNIFIED IDEOGRAPH-20000"},
    {0x31350, GC::Lo, "CJK UNIFIED IDEOGRAPH-31350"},
    {0xF900, GC::Lo, "CJK COMPATIBILITY IDEOGRAPH-F900"},
    {0x2F800, GC::Lo, "CJK COMPATIBILITY IDEOGRAPH-2F800"},
    {0x17000, GC::Lo, "TANGUT IDEOGRAPH-17000"},
    {0x18D08, GC::Lo, "TANGUT IDEOGRAPH-18D08"},
    {0x18B00, GC::Lo, "KHITAN SMALL SCRIPT CHARACTER-18B00"},
    {0x1B170, GC::Lo, "NUSHU CHARACTER-1B170"},
    {0xAC00, GC::Lo, "HANGUL SYLLABLE GA"},
    {0xAC01, GC::Lo, "HANGUL SYLLABLE GAG"},
    {0xD4DB, GC::Lo, "HANGUL SYLLABLE PWILH"},
    {0xD7A3, GC::Lo, "HANGUL SYLLABLE HIH"},
    {0xC544, GC::Lo, "HANGUL SYLLABLE A"},  // the leading consonant with the empty short name
    // Controls: no name, named by their control alias.
    {0x0000, GC::Cc, "", "NULL", "NUL", kInvisible},
    {0x0009, GC::Cc, "", "CHARACTER TABULATION", "HT", kInvisible},
    {0x000A, GC::Cc, "", "LINE FEED", "LF", kInvisible},
    {0x000D, GC::Cc, "", "CARRIAGE RETURN", "CR", kInvisible},
    {0x007F, GC::Cc, "", "DELETE", "DEL", kInvisible},
    {0x0080, GC::Cc, "", "", "PAD", kInvisible},  // its only other alias is a figment
    {0x0085, GC::Cc, "", "NEXT LINE", "NEL", kInvisible},
    // Spaces, format characters, direction controls, variation selectors.
    {0x00A0, GC::Zs, "NO-BREAK SPACE", {}, "NBSP", kInvisible},
    {0x3000, GC::Zs, "IDEOGRAPHIC SPACE", {}, {}, kInvisible},
    {0x2028, GC::Zl, "LINE SEPARATOR", {}, {}, kInvisible},
    {0x2029, GC::Zp, "PARAGRAPH SEPARATOR", {}, {}, kInvisible},
    {0x00AD, GC::Cf, "SOFT HYPHEN", {}, "SHY", kIgnorable | kInvisible},
    {0x200B, GC::Cf, "ZERO WIDTH SPACE", {}, "ZWSP", kIgnorable | kInvisible},
    {0x200E, GC::Cf, "LEFT-TO-RIGHT MARK", {}, "LRM", kIgnorable | kBidi | kInvisible},
    {0x061C, GC::Cf, "ARABIC LETTER MARK", {}, "ALM", kIgnorable | kBidi | kInvisible},
    {0x202E, GC::Cf, "RIGHT-TO-LEFT OVERRIDE", {}, "RLO", kIgnorable | kBidi | kInvisible},
    {0xFEFF, GC::Cf, "ZERO WIDTH NO-BREAK SPACE", {}, "BOM", kIgnorable | kInvisible},
    {0xFE0F, GC::Mn, "VARIATION SELECTOR-16", {}, "VS16", kIgnorable | kSelector | kInvisible},
    {0xE0100, GC::Mn, "VARIATION SELECTOR-17", {}, "VS17", kIgnorable | kSelector | kInvisible},
    {0x180B,
     GC::Mn,
     "MONGOLIAN FREE VARIATION SELECTOR ONE",
     {},
     "FVS1",
     kIgnorable | kSelector | kInvisible},
    {0xE0001, GC::Cf, "LANGUAGE TAG", {}, {}, kIgnorable | kInvisible},
    {0x17B4, GC::Mn, "KHMER VOWEL INHERENT AQ", {}, {}, kIgnorable | kInvisible},
    {0x17B5, GC::Mn, "KHMER VOWEL INHERENT AA", {}, {}, kIgnorable | kInvisible},
    // Letters and symbols that are drawn blank.
    {0x115F, GC::Lo, "HANGUL CHOSEONG FILLER", {}, {}, kIgnorable | kInvisible},
    {0x3164, GC::Lo, "HANGUL FILLER", {}, {}, kIgnorable | kInvisible},
    {0xFFA0, GC::Lo, "HALFWIDTH HANGUL FILLER", {}, {}, kIgnorable | kInvisible},
    {0x2800, GC::So, "BRAILLE PATTERN BLANK", {}, {}, kInvisible},
    {0xFFFC, GC::So, "OBJECT REPLACEMENT CHARACTER", {}, {}, kInvisible},
    // No name: unassigned (U+2065 default ignorable all the same), private use, surrogates,
    // noncharacters, and values beyond the code space.
    {0x0378, GC::Cn, ""},
    {0x2065, GC::Cn, "", {}, {}, kIgnorable | kInvisible},
    {0xE0FFF, GC::Cn, "", {}, {}, kIgnorable | kInvisible},
    {0xE000, GC::Co, ""},
    {0xF0000, GC::Co, ""},
    {0x10FFFD, GC::Co, ""},
    {0xD800, GC::Cs, ""},
    {0xDBFF, GC::Cs, ""},
    {0xDFFF, GC::Cs, ""},
    {0xFDD0, GC::Cn, ""},
    {0xFFFF, GC::Cn, ""},
    {0x10FFFF, GC::Cn, ""},
    {0x110000, GC::Cn, ""},
    {0xFFFFFFFF, GC::Cn, ""},
};

// The values 0x110000 and 0xFFFFFFFF are in the table too, so the lookup must answer Unassigned
// for them and not index beyond its data.
TEST(UnicodeCharacterDatabase, CategoriesOfTellingCodePoints) {
    for (const CharacterCase& c : kCases) {
        // Compares the two-letter codes rather than the enumeration values, so that a failure
        // prints "Lo" and "Lu" instead of bare numbers.
        EXPECT_EQ(CategoryCode(GeneralCategoryOf(c.c)), CategoryCode(c.category)) << Hex(c.c);
    }
}

// Hangul syllable names are put together from the position. U+D4DB is 10,459 after U+AC00: 10,459
// / 588 = 17 (P), the rest 463 / 28 = 16 (WI), and 15 remains (LH), which gives PWILH. U+C544 is
// 6,468 after it, exactly 11 * 588, and lead 11 has an empty short name, so only "A" is left.
TEST(UnicodeCharacterDatabase, NamesAndAliasesOfTellingCodePoints) {
    for (const CharacterCase& c : kCases) {
        EXPECT_EQ(CharacterName(c.c), c.name) << Hex(c.c);
        // The control alias alone: corrections and alternates must not turn up here.
        EXPECT_EQ(CharacterAlias(c.c), c.alias) << Hex(c.c);
        EXPECT_EQ(CharacterAbbreviation(c.c), c.abbreviation) << Hex(c.c);
        // The name goes first, and the alias stands in only where there is none, as "LINE FEED"
        // for U+000A. The abbreviation is no further substitute: U+0080 has PAD, yet its display
        // name is empty.
        EXPECT_EQ(DisplayName(c.c), c.name.empty() ? c.alias : c.name) << Hex(c.c);
    }
}

// Each property is checked for every case, so a table that answers true too often fails as surely
// as one that misses a character. U+2065 shows that an unassigned code point can have properties.
TEST(UnicodeCharacterDatabase, PropertiesOfTellingCodePoints) {
    for (const CharacterCase& c : kCases) {
        // The comparison with 0 makes a bool of the masked bit. Without it, the 4 of kBidi would
        // be compared with true, which counts as 1.
        EXPECT_EQ(IsDefaultIgnorable(c.c), (c.properties & kIgnorable) != 0) << Hex(c.c);
        EXPECT_EQ(IsVariationSelector(c.c), (c.properties & kSelector) != 0) << Hex(c.c);
        EXPECT_EQ(IsBidiControl(c.c), (c.properties & kBidi) != 0) << Hex(c.c);
        EXPECT_EQ(IsInvisible(c.c), (c.properties & kInvisible) != 0) << Hex(c.c);
    }
}

// The order is part of the result, because the first alias of a type is the one the single lookups
// give. For U+000A the control aliases come before the abbreviations.
TEST(UnicodeCharacterDatabase, EveryAliasOfACodePointInTheFilesOrder) {
    // Copies the texts into strings, so that a whole list is compared, and printed on failure, at
    // once.
    auto texts = [](char32_t c) {
        std::vector<std::string> result;
        for (const NameAlias& alias : CharacterAliases(c)) {
            // The aliases must all belong to the code point asked for, so a range that reaches
            // into a neighbour's aliases fails here.
            EXPECT_EQ(alias.codePoint, c);
            result.push_back(std::string(alias.text));
        }
        return result;
    };
    using Texts = std::vector<std::string>;
    EXPECT_EQ(texts(0x000A), (Texts{"LINE FEED", "NEW LINE", "END OF LINE", "LF", "NL", "EOL"}));
    EXPECT_EQ(texts(0xFEFF), (Texts{"BYTE ORDER MARK", "BOM", "ZWNBSP"}));
    // A character without aliases and a value beyond the code space both give an empty list.
    EXPECT_EQ(texts(0x0041), Texts{});
    EXPECT_EQ(texts(0x110000), Texts{});
    // Asserted, because the next lines index the first and the third alias.
    ASSERT_EQ(CharacterAliases(0xFEFF).size(), 3u);
    EXPECT_EQ(CharacterAliases(0xFEFF)[0].type, AliasType::Alternate);
    EXPECT_EQ(CharacterAliases(0xFEFF)[2].type, AliasType::Abbreviation);
    // A correction: the name stays as the database gives it, the alias holds the right spelling.
    EXPECT_EQ(CharacterName(0x01A2), "LATIN CAPITAL LETTER OI");
    // Also asserted before the indexing below.
    ASSERT_FALSE(CharacterAliases(0x01A2).empty());
    EXPECT_EQ(CharacterAliases(0x01A2)[0].type, AliasType::Correction);
    EXPECT_EQ(CharacterAliases(0x01A2)[0].text, "LATIN CAPITAL LETTER GHA");
}

// Every assigned character has a name but the controls; surrogates, private use and unassigned
// code points have none. Over the whole code space, in every build.
TEST(UnicodeCharacterDatabase, EveryCharacterButTheControlsHasAName) {
    // Counts all mismatches, while the messages below stop at 20, so a broken table does not flood
    // the output with a line for each code point.
    int differences = 0;
    int named = 0;
    // The last code point is included. char32_t has room beyond it, so the loop ends.
    for (char32_t c = 0; c <= kLastCodePoint; ++c) {
        const GeneralCategory category = GeneralCategoryOf(c);
        const bool nameless =
            category == GC::Cc || category == GC::Cs || category == GC::Co || category == GC::Cn;
        const std::string name = CharacterName(c);
        // Adds 1 for each name that is not empty, for the lower bound at the end.
        named += !name.empty();
        // A mismatch in either direction counts: a name where none belongs, or none where one
        // does. The increment stands behind the &&, so it runs only on a mismatch, and it goes on
        // after the twentieth although nothing more is printed.
        if (name.empty() != nameless && ++differences <= 20) {
            ADD_FAILURE() << Hex(c) << " (" << CategoryCode(category) << "): \"" << name << "\"";
        }
    }
    // Fails with the full number, including the mismatches that were not printed.
    EXPECT_EQ(differences, 0);
    EXPECT_GT(named, 149000);  // not a check of nothing: Unicode 15.0 names more than 149,000
}

TEST(UnicodeCharacterDatabase, CategoryCodesAndNames) {
    struct Names {
        GeneralCategory category;
        std::string_view code;
        std::string_view name;
    };
    // The array has the size of the enumeration. One row too many does not compile, and a missing
    // one is filled with empty texts, which then fail against the code of a real category.
    const Names all[kGeneralCategoryCount] = {
        {GC::Lu, "Lu", "Uppercase Letter"},
        {GC::Ll, "Ll", "Lowercase Letter"},
        {GC::Lt, "Lt", "Titlecase Letter"},
        {GC::Lm, "Lm", "Modifier Letter"},
        {GC::Lo, "Lo", "Other Letter"},
        {GC::Mn, "Mn", "Nonspacing Mark"},
        {GC::Mc, "Mc", "Spacing Mark"},
        {GC::Me, "Me", "Enclosing Mark"},
        {GC::Nd, "Nd", "Decimal Number"},
        {GC::Nl, "Nl", "Letter Number"},
        {GC::No, "No", "Other Number"},
        {GC::Pc, "Pc", "Connector Punctuation"},
        {GC::Pd, "Pd", "Dash Punctuation"},
        {GC::Ps, "Ps", "Open Punctuation"},
        {GC::Pe, "Pe", "Close Punctuation"},
        {GC::Pi, "Pi", "Initial Punctuation"},
        {GC::Pf, "Pf", "Final Punctuation"},
        {GC::Po, "Po", "Other Punctuation"},
        {GC::Sm, "Sm", "Math Symbol"},
        {GC::Sc, "Sc", "Currency Symbol"},
        {GC::Sk, "Sk", "Modifier Symbol"},
        {GC::So, "So", "Other Symbol"},
        {GC::Zs, "Zs", "Space Separator"},
        {GC::Zl, "Zl", "Line Separator"},
        {GC::Zp, "Zp", "Paragraph Separator"},
        {GC::Cc, "Cc", "Control"},
        {GC::Cf, "Cf", "Format"},
        {GC::Cs, "Cs", "Surrogate"},
        {GC::Co, "Co", "Private Use"},
        {GC::Cn, "Cn", "Unassigned"},
    };
    // Each row gives its category itself, so the order of the rows need not follow the
    // enumeration.
    for (const Names& n : all) {
        EXPECT_EQ(CategoryCode(n.category), n.code);
        EXPECT_EQ(CategoryName(n.category), n.name) << n.code;
    }
    // A value outside the enumeration has no name rather than another category's.
    EXPECT_EQ(CategoryCode(static_cast<GeneralCategory>(kGeneralCategoryCount)), "");
    // The value just past the last category and this one far beyond it both have to be caught
    // before they index a table.
    EXPECT_EQ(CategoryName(static_cast<GeneralCategory>(255)), "");
}

// Other expectations here hold for this release, such as U+0378 being unassigned and the lower
// bound on the names. Data of another release fails here first, as a sign to go through them
// again.
TEST(UnicodeCharacterDatabase, TheVersionOfTheData) { EXPECT_EQ(UnicodeVersion(), "15.0.0"); }

}  // namespace
}  // namespace glyphery::unicode
