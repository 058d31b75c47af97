// The verdict for one unit (exact, best fit, no mapping) in the listed code pages, and the list
// of code pages itself. Expectations are read by hand from listing/codepages/bestfit*.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "listing/best_fit.h"
#include "listing/code_page_catalog.h"
#include "listing/table_code_page.h"
#include "listing/unit_verdict.h"
#include "listing/utf8_code_page.h"
#include "unicode/utf16.h"

namespace glyphery {
namespace {

// Checks the judgement of single units from two sides. kCases ties chosen units to hand-read
// verdicts, codes and bytes, which Hex turns into text such as "82 A0" for the comparison; a sweep
// then holds the verdict of each unit in each listed page to that page's own CodeOf, Encode and
// Decode. The other tests cover pages outside the list, the names of the verdicts, and the
// catalog, whose entries must point to the very page objects that the table and UTF-8 lookups
// return.
std::string Hex(const UnitBytes& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t i = 0; i < bytes.size; ++i) {
        if (i > 0) text += ' ';
        text += kDigits[bytes.value[i] >> 4];
        text += kDigits[bytes.value[i] & 0xF];
    }
    return text;
}

struct Case {
    int page;
    char16_t unit;
    Verdict verdict;
    // A two-byte code is read with its first byte high and then as a signed number: 82 A0 is
    // 33440, and 33440 - 65536 gives -32096. A single byte such as B1 stays positive, 177.
    std::int16_t code;
    // The bytes behind `code`, which differ from `written` when the code falls back to the
    // default. For U+0101 in 1252 the code is 63, byte 3F, while the best fit writes 61.
    const char* codeBytes;  // as hex, e.g. "82 A0"
    const char* written;
    // What `written` decodes to in the same page, which need not be the unit judged: the cent sign
    // in 932 is written as 81 91, and those bytes read back as U+FFE0.
    char16_t standsFor;
    const char* what;
};

constexpr Case kCases[] = {
    {1252, u'\u00E9', Verdict::Exact, 233, "E9", "E9", u'\u00E9', "e acute: 0x00e9 0xe9 both ways"},
    {1252, u'\u0101', Verdict::BestFit, 63, "3F", "61", u'a', "a macron: WCTABLE 0x0101 0x61"},
    {1252, u'\u20AC', Verdict::Exact, 128, "80", "80", u'\u20AC', "euro: 0x20ac 0x80 both ways"},
    {1252, u'\uFF21', Verdict::BestFit, 63, "3F", "41", u'A', "fullwidth A: WCTABLE 0xff21 0x41"},
    {1252, u'\u202E', Verdict::NoMapping, 63, "3F", "3F", u'?', "right-to-left override: not in WCTABLE"},
    {1252, u'\uFEFF', Verdict::NoMapping, 63, "3F", "3F", u'?', "byte order mark: not in WCTABLE"},
    {1252, u'\u0378', Verdict::NoMapping, 63, "3F", "3F", u'?', "unassigned in Unicode"},
    {1252, u'\xD83D', Verdict::NoMapping, 63, "3F", "3F", u'?', "high surrogate of U+1F600, on its own"},
    {1252, u'\xDE00', Verdict::NoMapping, 63, "3F", "3F", u'?', "low surrogate, on its own"},
    {1252, u'?', Verdict::Exact, 63, "3F", "3F", u'?', "the question mark itself is exact"},
    {1252, u'\0', Verdict::Exact, 0, "00", "00", u'\0', "null"},

    {932, u'\u3042', Verdict::Exact, -32096, "82 A0", "82 A0", u'\u3042',
     "Hiragana A: 0x3042 0x82a0 both ways"},
    {932, u'\u00A5', Verdict::BestFit, 63, "3F", "5C", u'\\', "yen sign: WCTABLE 0x00a5 0x005c"},
    {932, u'\u00A2', Verdict::BestFit, 63, "3F", "81 91", u'\uFFE0', "cent sign: 0x8191, which is U+FFE0"},
    {932, u'\u00E9', Verdict::BestFit, 63, "3F", "65", u'e', "e acute: WCTABLE 0x00e9 0x0065"},
    // The file names '?' for these; the system cannot tell that from no mapping and says so.
    {932, u'\u00BF', Verdict::NoMapping, 63, "3F", "3F", u'?', "inverted question mark: WCTABLE 0x003f"},
    {1252, u'\uFF1F', Verdict::NoMapping, 63, "3F", "3F", u'?', "fullwidth question mark: WCTABLE 0x3f"},
    {932, u'\u20AC', Verdict::NoMapping, 63, "3F", "3F", u'?', "euro: not in the WCTABLE of 932"},
    {932, u'\u0101', Verdict::NoMapping, 63, "3F", "3F", u'?', "a macron: not in the WCTABLE of 932"},
    {932, u'\u202E', Verdict::NoMapping, 63, "3F", "3F", u'?', "right-to-left override"},
    {932, u'\uFEFF', Verdict::NoMapping, 63, "3F", "3F", u'?', "byte order mark"},
    {932, u'\xD83D', Verdict::NoMapping, 63, "3F", "3F", u'?', "high surrogate, on its own"},
    {932, u'\uFF71', Verdict::Exact, 177, "B1", "B1", u'\uFF71', "halfwidth katakana A: single byte 0xb1"},

    {936, u'\u20AC', Verdict::Exact, 128, "80", "80", u'\u20AC', "euro: single byte 0x80 both ways"},
    {936, u'\u0101', Verdict::Exact, -22367, "A8 A1", "A8 A1", u'\u0101', "a macron: 0xa8a1 both ways"},
    {949, u'\u20AC', Verdict::Exact, -23834, "A2 E6", "A2 E6", u'\u20AC', "euro: 0xa2e6 both ways"},
    {949, u'\u00E9', Verdict::BestFit, 63, "3F", "65", u'e', "e acute: WCTABLE 0x0065"},
    {950, u'\u00E9', Verdict::BestFit, 63, "3F", "65", u'e', "e acute: WCTABLE 0x0065"},
    {874, u'\u00A7', Verdict::BestFit, 63, "3F", "15", u'\x15', "section sign: WCTABLE 0x15, a control byte"},
    {1256, u'\u06CC', Verdict::BestFit, 63, "3F", "ED", u'\u064A', "Farsi Yeh: 0xed, which is Arabic Yeh"},

    {65001, u'\u00E9', Verdict::Exact, -15447, "C3 A9", "C3 A9", u'\u00E9', "e acute: two UTF-8 bytes"},
    {65001, u'A', Verdict::Exact, 65, "41", "41", u'A', "ASCII"},
    {65001, u'\u3042', Verdict::ExactTooLong, 63, "3F", "E3 81 82", u'\u3042', "three UTF-8 bytes"},
    {65001, u'\uFEFF', Verdict::ExactTooLong, 63, "3F", "EF BB BF", u'\uFEFF', "byte order mark"},
    {65001, u'\xD83D', Verdict::NoMapping, 63, "3F", "EF BF BD", u'\uFFFD', "lone surrogate: U+FFFD"},
};

TEST(UnitVerdict, GivesTheVerdictsTheMappingFilesGive) {
    for (const Case& c : kCases) {
        const auto verdict = JudgeUnit(c.page, c.unit);
        // Fatal, since the lines below dereference the optional.
        ASSERT_TRUE(verdict.has_value()) << c.page;
        const std::string where = std::to_string(c.page) + " " + c.what;
        EXPECT_EQ(verdict->verdict, c.verdict) << where << ": " << VerdictName(verdict->verdict);
        EXPECT_EQ(verdict->code, c.code) << where;
        EXPECT_EQ(Hex(verdict->codeBytes), c.codeBytes) << where;
        EXPECT_EQ(Hex(verdict->written), c.written) << where;
        // Compared as integers so that a failure shows plain numbers even for units that cannot be
        // printed.
        EXPECT_EQ(static_cast<int>(verdict->writtenStandsFor), static_cast<int>(c.standsFor)) << where;
    }
}

// Over every unit of every page: the verdict agrees with the page's own code and decoding.
TEST(UnitVerdict, AgreesWithTheCodeAndTheDecodingOfEveryUnit) {
    for (const ListedCodePage& listed : ListedCodePages()) {
        const CodePage& page = *listed.page;
        // One slot for each of the four verdicts, indexed by the enumerator's value; a further
        // verdict needs a larger array as well as its own case in the switch.
        int counts[4] = {};
        for (unsigned value = 0; value <= 0xFFFF; ++value) {
            const auto unit = static_cast<char16_t>(value);
            const UnitVerdict v = *JudgeUnit(page, unit);
            ++counts[static_cast<int>(v.verdict)];
            // GoogleTest evaluates what is streamed into an assertion only when it fails, so
            // calling this lambda there spares building a message for each of the 15 x 65,536 =
            // 983,040 judgements.
            const auto fail = [&] {
                return ::testing::Message() << listed.number << " U+" << std::hex << value;
            };
            ASSERT_EQ(v.code, page.CodeOf(unit)) << fail();
            // For a form too long for the code, codeBytes and Encode differ by design: U+3042 in
            // UTF-8 has the code byte 3F, but Encode gives E3 81 82.
            if (v.verdict != Verdict::ExactTooLong) {
                ASSERT_EQ(v.codeBytes.AsString(), page.Encode(std::u16string(1, unit))) << fail();
            }
            // Ties the two written fields together through the page's own decoder: in 932 the yen
            // sign is written as 5C, which must decode to the backslash reported in
            // writtenStandsFor.
            const std::u16string back = page.Decode(v.written.AsString());
            ASSERT_EQ(back, std::u16string(1, v.writtenStandsFor)) << fail();
            switch (v.verdict) {
                case Verdict::Exact:
                    ASSERT_EQ(v.written, v.codeBytes) << fail();
                    ASSERT_EQ(v.writtenStandsFor, unit) << fail();
                    break;
                case Verdict::ExactTooLong:
                    // A table page's codes are one or two bytes and always fit. In UTF-8 the units
                    // from U+0800 up, surrogates aside, take three bytes, one more than a 16-bit
                    // code can hold.
                    ASSERT_EQ(listed.number, kUtf8CodePageNumber) << fail();
                    ASSERT_EQ(v.written.size, 3) << fail();
                    ASSERT_EQ(v.writtenStandsFor, unit) << fail();
                    break;
                case Verdict::BestFit:
                    ASSERT_EQ(v.code, kDefaultCharacterCode) << fail();
                    // If the bytes read back as the same unit, the mapping would be a round trip
                    // and the verdict Exact.
                    ASSERT_NE(v.writtenStandsFor, unit) << fail();
                    ASSERT_TRUE(BestFitOf(listed.number, unit).has_value()) << fail();
                    break;
                case Verdict::NoMapping:
                    ASSERT_EQ(v.code, kDefaultCharacterCode) << fail();
                    // The question mark also has code 63 and byte 3F, the same as the default, so
                    // it must be told apart by the unit itself and judged Exact.
                    ASSERT_NE(unit, u'?') << fail();
                    // UTF-8 is left out because a lone surrogate is written there as EF BF BD, the
                    // bytes of U+FFFD, and not as a question mark.
                    if (listed.number != kUtf8CodePageNumber) {
                        ASSERT_EQ(v.written.AsString(), "?") << fail();
                    }
                    break;
            }
            if (unicode::IsSurrogate(value)) {
                ASSERT_EQ(v.verdict, Verdict::NoMapping) << fail();
            }
        }
        // Every table page has round trips, best fits and units without either.
        EXPECT_GT(counts[static_cast<int>(Verdict::Exact)], 128) << listed.number;
        // This holds for UTF-8 as well, through the 2,048 surrogates from D800 to DFFF.
        EXPECT_GT(counts[static_cast<int>(Verdict::NoMapping)], 0) << listed.number;
        // UTF-8 has no best-fit table, so its count of best fits is not expected to be above zero.
        if (listed.number != kUtf8CodePageNumber) {
            EXPECT_GT(counts[static_cast<int>(Verdict::BestFit)], 0) << listed.number;
        }
    }
}

TEST(UnitVerdict, KnowsNoBestFitsOfAPageOutsideTheList) {
    EXPECT_FALSE(JudgeUnit(437, u'A').has_value());
    EXPECT_FALSE(JudgeUnit(0, u'A').has_value());
    EXPECT_FALSE(JudgeUnit(-1, u'A').has_value());
    EXPECT_FALSE(BestFitOf(437, u'\u0101').has_value());
    EXPECT_FALSE(HasBestFitTable(65001));

    // A code page the program does not list, however its codes come: no verdict.
    class Oem437 final : public CodePage {
    public:
        int Number() const override { return 437; }
        std::int16_t CodeOf(char16_t unit) const override {
            return unit < 0x80 ? unit : kDefaultCharacterCode;
        }
        std::string Encode(std::u16string_view) const override { return {}; }
        std::u16string Decode(std::string_view) const override { return {}; }
    };
    // CodeOf gives 'A' the code 65 here, and the answer must still be empty: a page that can
    // supply codes does not thereby become one with verdicts.
    EXPECT_FALSE(JudgeUnit(Oem437(), u'A').has_value());
}

TEST(UnitVerdict, NamesEachVerdict) {
    EXPECT_EQ(VerdictName(Verdict::Exact), "exact");
    EXPECT_EQ(VerdictName(Verdict::ExactTooLong), "exact, too long for the code");
    EXPECT_EQ(VerdictName(Verdict::BestFit), "best fit");
    EXPECT_EQ(VerdictName(Verdict::NoMapping), "no mapping");
}

// The labels are compared as a sequence, so the catalog's order by rising number is fixed here
// along with the wording.
TEST(CodePageCatalog, ListsTheFourteenTablePagesAndUtf8WithTheirNames) {
    const std::vector<std::string> expected = {
        "874 Thai",
        "932 Japanese (Shift-JIS)",
        "936 Chinese Simplified (GBK)",
        "949 Korean (Unified Hangul Code)",
        "950 Chinese Traditional (Big5)",
        "1250 Central European",
        "1251 Cyrillic",
        "1252 Western European",
        "1253 Greek",
        "1254 Turkish",
        "1255 Hebrew",
        "1256 Arabic",
        "1257 Baltic",
        "1258 Vietnamese",
        "65001 UTF-8",
    };
    std::vector<std::string> labels;
    for (const ListedCodePage& listed : ListedCodePages()) {
        labels.push_back(CodePageLabel(listed));
        ASSERT_NE(listed.page, nullptr);
        EXPECT_EQ(listed.page->Number(), listed.number);
        // Compares addresses, so the catalog must hand out the same stored entries on each call; a
        // list built anew each time would fail even with equal contents.
        EXPECT_EQ(FindListedCodePage(listed.number), &listed);
    }
    EXPECT_EQ(labels, expected);
    // The opposite direction to the loop above: a table page added without a catalog entry is
    // caught here, and its entry must share the table's page object instead of holding another.
    for (const int number : TableCodePageNumbers()) {
        EXPECT_NE(FindListedCodePage(number), nullptr) << number << " has no name";
        EXPECT_EQ(FindListedCodePage(number)->page, FindTableCodePage(number));
    }
    EXPECT_EQ(FindListedCodePage(65001)->page, &Utf8CodePage());
    EXPECT_EQ(FindListedCodePage(437), nullptr);
    EXPECT_EQ(FindListedCodePage(0), nullptr);
}

}  // namespace
}  // namespace glyphery
