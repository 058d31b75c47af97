// The generated Unicode tables compared with ICU's at every code point, U+0000 to U+10FFFF:
// the general category, the name, the correction alias, the binary properties and the script; and
// the Unicode categories of findings, each code point scanned alone, as a unit or a pair.
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <string>
#include <string_view>

#include "findings/finding_scan.h"
#include "findings/unit_findings.h"
#include "listing/table_code_page.h"
#include "listing/utf8_code_page.h"
#include "unicode/character_names.h"
#include "unicode/character_properties.h"
#include "unicode/character_scripts.h"
#include "unicode/utf16.h"

namespace glyphery::unicode {
namespace {

// Asks the project's lookups and ICU the same question for one code point after another and counts
// where the answers differ; a sweep passes only with a count of zero. Small helpers bring both
// answers into one form first, an ICU enum value or a string. The findings test has no ICU
// counterpart to ask, so it builds the expected categories from ICU's properties and holds them
// against a scan of a text of that one code point. The name and findings sweeps also check totals,
// so that two empty sides cannot pass as equal.
std::string Hex(char32_t c) { return "U+" + AsciiHexDigits(c); }

// The switch has no default, so a compiler that warns of unhandled enumerators can point at a
// category missing here. Such a value falls through to U_CHAR_CATEGORY_COUNT, which u_charType
// gives for no code point, and so it counts as a difference.
UCharCategory IcuCategory(GeneralCategory category) {
    switch (category) {
        case GeneralCategory::Lu:
            return U_UPPERCASE_LETTER;
        case GeneralCategory::Ll:
            return U_LOWERCASE_LETTER;
        case GeneralCategory::Lt:
            return U_TITLECASE_LETTER;
        case GeneralCategory::Lm:
            return U_MODIFIER_LETTER;
        case GeneralCategory::Lo:
            return U_OTHER_LETTER;
        case GeneralCategory::Mn:
            return U_NON_SPACING_MARK;
        case GeneralCategory::Mc:
            return U_COMBINING_SPACING_MARK;
        case GeneralCategory::Me:
            return U_ENCLOSING_MARK;
        case GeneralCategory::Nd:
            return U_DECIMAL_DIGIT_NUMBER;
        case GeneralCategory::Nl:
            return U_LETTER_NUMBER;
        case GeneralCategory::No:
            return U_OTHER_NUMBER;
        case GeneralCategory::Pc:
            return U_CONNECTOR_PUNCTUATION;
        case GeneralCategory::Pd:
            return U_DASH_PUNCTUATION;
        case GeneralCategory::Ps:
            return U_START_PUNCTUATION;
        case GeneralCategory::Pe:
            return U_END_PUNCTUATION;
        case GeneralCategory::Pi:
            return U_INITIAL_PUNCTUATION;
        case GeneralCategory::Pf:
            return U_FINAL_PUNCTUATION;
        case GeneralCategory::Po:
            return U_OTHER_PUNCTUATION;
        case GeneralCategory::Sm:
            return U_MATH_SYMBOL;
        case GeneralCategory::Sc:
            return U_CURRENCY_SYMBOL;
        case GeneralCategory::Sk:
            return U_MODIFIER_SYMBOL;
        case GeneralCategory::So:
            return U_OTHER_SYMBOL;
        case GeneralCategory::Zs:
            return U_SPACE_SEPARATOR;
        case GeneralCategory::Zl:
            return U_LINE_SEPARATOR;
        case GeneralCategory::Zp:
            return U_PARAGRAPH_SEPARATOR;
        case GeneralCategory::Cc:
            return U_CONTROL_CHAR;
        case GeneralCategory::Cf:
            return U_FORMAT_CHAR;
        case GeneralCategory::Cs:
            return U_SURROGATE;
        case GeneralCategory::Co:
            return U_PRIVATE_USE_CHAR;
        case GeneralCategory::Cn:
            return U_UNASSIGNED;
    }
    return U_CHAR_CATEGORY_COUNT;
}

// An empty result stands for a code point without such a name, for which ICU reports success and
// length 0, and also for a failed call, which is recorded as a test failure here. The failure is
// not fatal, so the sweep goes on.
std::string IcuName(char32_t c, UCharNameChoice choice) {
    char name[256];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_charName(static_cast<UChar32>(c), choice, name, sizeof name, &error);
    EXPECT_TRUE(U_SUCCESS(error)) << Hex(c) << ": " << u_errorName(error);
    return U_SUCCESS(error) ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

// Aliases of other types are passed over, because ICU's U_CHAR_NAME_ALIAS gives corrections only.
// U+01A2, for example, is named LATIN CAPITAL LETTER OI and corrected to LATIN CAPITAL LETTER GHA.
// Without a correction the result is empty, as ICU's is.
std::string_view FirstCorrection(char32_t c) {
    for (const NameAlias& alias : CharacterAliases(c)) {
        if (alias.type == AliasType::Correction) {
            return alias.text;
        }
    }
    return {};
}

// Both sides come from the same version of the database, or the comparison means nothing.
class UnicodeAgainstIcu : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a version mismatch gives this
    // one message and not thousands of differences.
    void SetUp() override {
        UVersionInfo version;
        u_getUnicodeVersion(version);
        // ICU gives four numbers and the first three are compared: 15, 0, 0, 0 becomes 15.0.0, the
        // form UnicodeVersion must have too.
        const std::string icu =
            std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]);
        const std::string_view ours = UnicodeVersion();
        ASSERT_EQ(ours, icu) << "the tables come from Unicode " << UnicodeVersion() << ", ICU has Unicode "
                             << icu;
    }
};

// Past this many differences a check stops naming code points, so that a broken table gives a
// readable report; the count of all differences is still given.
constexpr int kNamedDifferences = 20;

TEST_F(UnicodeAgainstIcu, GeneralCategoryAtEveryCodePoint) {
    int differences = 0;
    for (char32_t c = 0; c <= kLastCodePoint; ++c) {
        const GeneralCategory ours = GeneralCategoryOf(c);
        const auto icu = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
        // The order of the two conditions matters: the increment runs on a mismatch only, but on
        // each one, so `differences` goes on counting when the 21st and later ones are no longer
        // named.
        if (IcuCategory(ours) != icu && ++differences <= kNamedDifferences) {
            ADD_FAILURE() << Hex(c) << ": " << CategoryCode(ours) << ", ICU has "
                          << u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, icu, U_SHORT_PROPERTY_NAME);
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(UnicodeAgainstIcu, NameAtEveryCodePoint) {
    int differences = 0;
    int named = 0;
    for (char32_t c = 0; c <= kLastCodePoint; ++c) {
        const std::string ours = CharacterName(c);
        const std::string icu = IcuName(c, U_UNICODE_CHAR_NAME);
        // Adds 1 for a code point that has a name; the total is checked after the sweep.
        named += !ours.empty();
        if (ours != icu && ++differences <= kNamedDifferences) {
            ADD_FAILURE() << Hex(c) << ": \"" << ours << "\", ICU has \"" << icu << "\"";
        }
    }
    EXPECT_EQ(differences, 0);
    // Not a comparison of nothing with nothing: Unicode 15.0 has more than 149,000 names.
    EXPECT_GT(named, 149000);
}

TEST_F(UnicodeAgainstIcu, CorrectionAliasAtEveryCodePoint) {
    int differences = 0;
    for (char32_t c = 0; c <= kLastCodePoint; ++c) {
        const std::string_view ours = FirstCorrection(c);
        const std::string icu = IcuName(c, U_CHAR_NAME_ALIAS);
        if (ours != icu && ++differences <= kNamedDifferences) {
            ADD_FAILURE() << Hex(c) << ": \"" << ours << "\", ICU has \"" << icu << "\"";
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(UnicodeAgainstIcu, BinaryPropertiesAtEveryCodePoint) {
    // The project's function and ICU's property constant side by side, so that one loop serves all
    // the properties.
    struct Property {
        const char* name;
        bool (*ours)(char32_t);
        UProperty icu;
    };
    const Property properties[] = {
        {"Default_Ignorable_Code_Point", IsDefaultIgnorable, UCHAR_DEFAULT_IGNORABLE_CODE_POINT},
        {"Variation_Selector", IsVariationSelector, UCHAR_VARIATION_SELECTOR},
        {"Bidi_Control", IsBidiControl, UCHAR_BIDI_CONTROL},
    };
    for (const Property& property : properties) {
        // Starts again for each property, so each can name its own first twenty differences.
        int differences = 0;
        for (char32_t c = 0; c <= kLastCodePoint; ++c) {
            const bool ours = property.ours(c);
            const bool icu = u_hasBinaryProperty(static_cast<UChar32>(c), property.icu) != 0;
            if (ours != icu && ++differences <= kNamedDifferences) {
                ADD_FAILURE() << Hex(c) << ": " << property.name << " is " << ours << ", ICU has " << icu;
            }
        }
        EXPECT_EQ(differences, 0) << property.name;
    }
}

TEST_F(UnicodeAgainstIcu, ScriptAtEveryCodePoint) {
    int differences = 0;
    for (char32_t c = 0; c <= kLastCodePoint; ++c) {
        const std::string_view ours = ScriptCode(ScriptOf(c));
        UErrorCode error = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &error);
        // Fatal, unlike the differences: after an error the script may be no valid one, and its
        // short name a null pointer, from which no string_view may be made.
        ASSERT_TRUE(U_SUCCESS(error)) << Hex(c) << ": " << u_errorName(error);
        const std::string_view icu = uscript_getShortName(script);
        if (ours != icu && ++differences <= kNamedDifferences) {
            ADD_FAILURE() << Hex(c) << ": " << ours << ", ICU has " << icu;
        }
    }
    EXPECT_EQ(differences, 0);
}

// Every script the table numbers has ICU's long name and is found again by both its names.
TEST_F(UnicodeAgainstIcu, ScriptNames) {
    ASSERT_GT(ScriptCount(), 150);
    EXPECT_EQ(ScriptCode(kUnknownScript), "Zzzz");
    for (int i = 0; i < ScriptCount(); ++i) {
        const auto script = static_cast<ScriptId>(i);
        // The code is copied into a std::string because ICU needs a terminated string, which a
        // string_view does not promise. The copy lives until the call has returned.
        const int32_t icu = u_getPropertyValueEnum(UCHAR_SCRIPT, std::string(ScriptCode(script)).c_str());
        // Must stop the test here, since ICU has no long name for an invalid value and the next
        // line would build a string from null.
        ASSERT_NE(icu, UCHAR_INVALID_CODE) << ScriptCode(script);
        std::string name = u_getPropertyValueName(UCHAR_SCRIPT, icu, U_LONG_PROPERTY_NAME);
        // ICU joins the words of a long name with underscores, the table with spaces: Old_Italic
        // becomes Old Italic.
        for (char& ch : name) {
            ch = ch == '_' ? ' ' : ch;
        }
        EXPECT_EQ(ScriptName(script), name);
        EXPECT_EQ(FindScript(ScriptCode(script)), script);
        EXPECT_EQ(FindScript(ScriptName(script)), script);
    }
    // An unknown name gives no value at all, not kUnknownScript.
    EXPECT_EQ(FindScript("Klingon"), std::nullopt);
}

// The categories of a text of one code point as ICU's properties say: the rules of each
// category, written out again from ICU's side.
findings::CategorySet IcuFindings(char32_t c) {
    using findings::FindingCategory;
    const auto icuC = static_cast<UChar32>(c);
    const auto type = static_cast<UCharCategory>(u_charType(icuC));
    const bool bidi = u_hasBinaryProperty(icuC, UCHAR_BIDI_CONTROL) != 0;
    findings::CategorySet set;
    if (bidi) set |= FindingCategory::Bidi;
    // Bidi controls are format characters as well, so without the first condition U+202E would be
    // in both categories. The property adds characters of other types: U+034F is a nonspacing
    // mark, yet default ignorable and so invisible.
    if (!bidi &&
        (type == U_FORMAT_CHAR || u_hasBinaryProperty(icuC, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0)) {
        set |= FindingCategory::Invisible;
    }
    // The categories do not exclude each other: U+0085 is a control character and is marked here
    // and as a line end below.
    if (type == U_CONTROL_CHAR && c != 0x09 && c != 0x0A && c != 0x0D) set |= FindingCategory::Control;
    // NEL, LS and PS; and a CR alone, which this one-unit text makes a lone one.
    if (c == 0x85 || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR || c == 0x0D) {
        set |= FindingCategory::LineEnd;
    }
    if (type == U_SPACE_SEPARATOR && c != 0x20 && c != 0x3000) set |= FindingCategory::Space;
    // An unassigned code point can be default ignorable too: U+2065 is both Invisible and
    // Unassigned.
    if (type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR ||
        u_hasBinaryProperty(icuC, UCHAR_NONCHARACTER_CODE_POINT) != 0) {
        set |= FindingCategory::Unassigned;
    }
    if (type == U_SURROGATE) set |= FindingCategory::LoneSurrogate;
    return set;
}

// Receives what the scan reports: the categories of the last unit and the number of calls. The
// number matters because a scan that reported nothing would leave an empty set, just what a plain
// letter should give, and a pair reported as two units would show as 2.
struct OneFinding {
    static constexpr bool kEveryUnit = true;
    findings::CategorySet categories;
    int units = 0;
    void Unit(const findings::ScannedUnit& unit) {
        categories = unit.categories;
        ++units;
    }
};

TEST_F(UnicodeAgainstIcu, FindingCategoriesAtEveryCodePoint) {
    using findings::FindingCategory;
    // In UTF-8 every character has a code: only Unicode's own categories are left. In 1252 the
    // same, once the page's own are set aside.
    const findings::UnitFindingTable& utf8 = findings::FindingTableFor(Utf8CodePage());
    const findings::UnitFindingTable& ansi = findings::FindingTableFor(*FindTableCodePage(1252));
    // These two depend on the code page, not on the character, so IcuFindings has nothing to match
    // them with.
    const findings::CategorySet pageCategories =
        findings::CategorySet(FindingCategory::NoMapping) | FindingCategory::BestFit;
    int differences = 0;
    // Indexed by the category's own number, so the enumerators must run from 0 to below
    // kCategoryCount.
    std::array<int, findings::kCategoryCount> counts{};
    std::array<int, findings::kCategoryCount> aboveBmp{};
    for (char32_t c = 0; c <= kLastCodePoint; ++c) {
        std::u16string text;
        AppendUtf16(text, c);
        const findings::CategorySet icu = IcuFindings(c);
        for (const findings::UnitFindingTable* table : {&utf8, &ansi}) {
            // Sink and state are new for each scan, so nothing carries over from the code point
            // before, such as a CR ahead of a LF or a high surrogate ahead of a low one.
            OneFinding sink;
            findings::ScanState state;
            findings::ScanFindings(*table, text, 0, text.size(), true, state, sink);
            // For UTF-8 nothing is taken out, so a page category reported there counts as a
            // difference.
            const findings::CategorySet ours =
                sink.categories.Without(table == &ansi ? pageCategories : findings::CategorySet());
            // Counted per table: a code point that is wrong in both adds two.
            if ((ours != icu || sink.units != 1) && ++differences <= kNamedDifferences) {
                ADD_FAILURE() << Hex(c) << " in " << table->CodePageNumber() << ": "
                              << findings::OptionNames(ours) << ", ICU's properties give "
                              << findings::OptionNames(icu);
            }
        }
        // The totals are taken from ICU's side; with no differences they hold for the scan as
        // well. A code point in two categories adds to both.
        for (const FindingCategory category : findings::kAllCategories) {
            if (!icu.Has(category)) continue;
            ++counts[static_cast<std::size_t>(category)];
            if (c > 0xFFFF) ++aboveBmp[static_cast<std::size_t>(category)];
        }
    }
    EXPECT_EQ(differences, 0);
    // Not a comparison of nothing with nothing (Unicode 15.0).
    EXPECT_EQ(counts[static_cast<std::size_t>(FindingCategory::Bidi)], 12);
    // The 65 control characters, 32 below U+0020 and 33 from U+007F to U+009F, less tab, LF and
    // CR.
    EXPECT_EQ(counts[static_cast<std::size_t>(FindingCategory::Control)], 62);
    // U+000D, U+0085, U+2028 and U+2029.
    EXPECT_EQ(counts[static_cast<std::size_t>(FindingCategory::LineEnd)], 4);
    // The 17 space separators less U+0020 and U+3000.
    EXPECT_EQ(counts[static_cast<std::size_t>(FindingCategory::Space)], 15);
    EXPECT_EQ(counts[static_cast<std::size_t>(FindingCategory::LoneSurrogate)], 2048);
    // Shows that characters written as surrogate pairs are recognized: the block U+E0000 to
    // U+E0FFF alone has 4096 default ignorable code points.
    EXPECT_GT(aboveBmp[static_cast<std::size_t>(FindingCategory::Invisible)], 4000);
    EXPECT_GT(counts[static_cast<std::size_t>(FindingCategory::Unassigned)], 900000);
}

TEST_F(UnicodeAgainstIcu, CategoryCodesAndNames) {
    // Goes through the categories by number, so it also reaches the enumerators in an order
    // independent of the code points that use them.
    for (int i = 0; i < kGeneralCategoryCount; ++i) {
        const auto category = static_cast<GeneralCategory>(i);
        const UCharCategory icu = IcuCategory(category);
        EXPECT_EQ(CategoryCode(category),
                  u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, icu, U_SHORT_PROPERTY_NAME));
        std::string name = u_getPropertyValueName(UCHAR_GENERAL_CATEGORY, icu, U_LONG_PROPERTY_NAME);
        for (char& ch : name) {
            ch = ch == '_' ? ' ' : ch;
        }
        EXPECT_EQ(CategoryName(category), name);
    }
}

}  // namespace
}  // namespace glyphery::unicode
