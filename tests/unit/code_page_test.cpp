// The table code pages: known codes read from listing/codepages/bestfit*.txt, the round trip
// of every code over the whole UTF-16 range, and decoding at the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "listing/code_page.h"
#include "listing/table_code_page.h"

namespace glyphery {
namespace {

// Must stay in ascending order, as it is compared element by element with TableCodePageNumbers. A
// page added here also needs at least three rows in kKnownCodes, and an entry below if it has
// two-byte codes.
constexpr int kAllNumbers[] = {874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};
// Decides what the tests expect of a page: one not named here may have no two-byte code and must
// give exactly 255 units a code other than 63.
constexpr int kDoubleByteNumbers[] = {932, 936, 949, 950};

// Lets a test use a page without a null check of its own. A missing number is recorded as a
// failure and the test goes on with page 1252, because gtest's ASSERT macros return without a
// value and cannot be used in a function that returns a reference.
const CodePage& Page(int number) {
    const CodePage* page = FindTableCodePage(number);
    if (page == nullptr) {
        ADD_FAILURE() << "no table code page " << number;
        return *FindTableCodePage(1252);
    }
    return *page;
}

bool IsDoubleByte(int number) {
    return std::find(std::begin(kDoubleByteNumbers), std::end(kDoubleByteNumbers), number) !=
           std::end(kDoubleByteNumbers);
}

// The bytes that a code stands for: one byte for 0..255, else the lead and trail bytes.
std::string BytesOf(std::int16_t code) {
    // Negative codes fail the first half of this test and so go on to the two-byte form, as does
    // anything over 255.
    if (code >= 0 && code <= 0xFF) {
        return std::string(1, static_cast<char>(code));
    }
    // The cast adds 65536 back to a negative code: -32096 becomes 33440, 0x82A0, whose bytes are
    // 82 and A0. Shifting the signed value directly would carry its sign into the high bits.
    const auto pair = static_cast<std::uint16_t>(code);
    return std::string{static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
}

TEST(TableCodePage, HoldsTheFourteenPagesInAscendingOrder) {
    const auto numbers = TableCodePageNumbers();
    // With both ends given for both ranges, std::equal also compares the lengths, so a page too
    // many or too few fails as well.
    EXPECT_TRUE(std::equal(numbers.begin(), numbers.end(), std::begin(kAllNumbers), std::end(kAllNumbers)));
    for (const int number : kAllNumbers) {
        const CodePage* page = FindTableCodePage(number);
        ASSERT_NE(page, nullptr) << number;
        EXPECT_EQ(page->Number(), number);
    }
    // A number without a table gives null, not a nearby or default page. That holds for 65001 too:
    // UTF-8 is not among the table pages.
    EXPECT_EQ(FindTableCodePage(0), nullptr);
    EXPECT_EQ(FindTableCodePage(437), nullptr);
    EXPECT_EQ(FindTableCodePage(65001), nullptr);
    EXPECT_EQ(FindTableCodePage(-1), nullptr);
}

// One expected result of CodeOf. The code is signed, as CodeOf returns it, and 63 means that the
// unit has no code of its own on the page, even where the file offers a best fit.
struct KnownCode {
    int page;
    char16_t unit;
    std::int16_t code;
    const char* what;
};

// Each expected code is the WCTABLE entry of the unit in bestfit<page>.txt, checked against
// the MBTABLE / DBCSTABLE entry for those bytes; lead * 256 + trail is written minus 65536.
constexpr KnownCode kKnownCodes[] = {
    {874, u'A', 65, "Latin A"},
    {874, u'\u0E01', 161, "Thai Ko Kai, 0xa1"},
    {874, u'\u0E3F', 223, "Baht sign, 0xdf"},
    {874, u'\u20AC', 128, "euro, 0x80"},
    {874, u'\u00E9', 63, "e acute: not in the WCTABLE"},
    {874, u'\uFF21', 63, "fullwidth A: WCTABLE best fit 0x41, which decodes to 'A'"},

    {932, u'\u3042', -32096, "Hiragana A, 0x82a0"},
    {932, u'\u65E5', -27654, "CJK 'day', 0x93fa"},
    {932, u'\u2252', -32288, "approximately equal, 0x81e0 (0x8790 also decodes to it)"},
    {932, u'\uFF71', 177, "halfwidth katakana A, single byte 0xb1"},
    {932, u'\\', 92, "backslash, 0x5c"},
    {932, u'\u00A5', 63, "yen sign: WCTABLE gives 0x5c, which decodes to U+005C"},
    {932, u'\u00A2', 63, "cent sign: WCTABLE gives 0x8191, which decodes to U+FFE0"},
    {932, u'\uFFE0', -32367, "fullwidth cent sign, 0x8191"},

    {936, u'\u4E2D', -10544, "CJK 'middle', 0xd6d0"},
    {936, u'\u20AC', 128, "euro, single byte 0x80"},
    {936, u'z', 122, "Latin z"},

    {949, u'\uAC00', -20319, "Hangul GA, 0xb0a1"},
    {949, u'\u4E2D', -3607, "CJK 'middle', 0xf1e9"},
    {949, u'K', 75, "Latin K"},

    {950, u'\u4E2D', -23388, "CJK 'middle', 0xa4a4"},
    {950, u'\u20AC', -23583, "euro, 0xa3e1"},
    {950, u'\uEEB8', -32448, "EUDC, 0x8140"},
    {950, u'\u3000', -24256, "ideographic space, 0xa140"},

    {1250, u'\u0141', 163, "L stroke, 0xa3"},
    {1250, u'\u010D', 232, "c caron, 0xe8"},
    {1250, u'\u0151', 245, "o double acute, 0xf5"},
    {1250, u'\u20AC', 128, "euro, 0x80"},

    {1251, u'\u042F', 223, "Cyrillic YA, 0xdf"},
    {1251, u'\u044F', 255, "Cyrillic ya, 0xff"},
    {1251, u'\u0401', 168, "Cyrillic IO, 0xa8"},
    {1251, u'\u20AC', 136, "euro, 0x88"},

    {1252, u'\u0081', 129, "the file maps 0x81 <-> U+0081"},
    {1252, u'\u008D', 141, "the file maps 0x8d <-> U+008D"},
    {1252, u'\u008F', 143, "the file maps 0x8f <-> U+008F"},
    {1252, u'\u0090', 144, "the file maps 0x90 <-> U+0090"},
    {1252, u'\u009D', 157, "the file maps 0x9d <-> U+009D"},
    {1252, u'\u20AC', 128, "euro, 0x80"},
    {1252, u'\u0152', 140, "OE ligature, 0x8c"},
    {1252, u'\u00E9', 233, "e acute, 0xe9"},
    {1252, u'\u00FF', 255, "y diaeresis, 0xff"},
    {1252, u'\u0101', 63, "a macron: WCTABLE best fit 0x61, which decodes to 'a'"},
    {1252, u'\u0000', 0, "null"},

    {1253, u'\u03A9', 217, "Omega, 0xd9"},
    {1253, u'\u03B1', 225, "alpha, 0xe1"},
    {1253, u'\u20AC', 128, "euro, 0x80"},
    {1253, u'\uF8F9', 170, "0xaa, undefined in Greek, maps to EUDC U+F8F9 both ways"},

    {1254, u'\u011F', 240, "g breve, 0xf0"},
    {1254, u'\u0130', 221, "I dot above, 0xdd"},
    {1254, u'\u015F', 254, "s cedilla, 0xfe"},

    {1255, u'\u05D0', 224, "Alef, 0xe0"},
    {1255, u'\u05EA', 250, "Tav, 0xfa"},
    {1255, u'\u20AA', 164, "new sheqel sign, 0xa4"},

    {1256, u'\u0627', 199, "Alef, 0xc7"},
    {1256, u'\u064A', 237, "Yeh, 0xed"},
    {1256, u'\u06CC', 63, "Farsi Yeh: WCTABLE best fit 0xed, which decodes to U+064A"},
    {1256, u'\u060C', 161, "Arabic comma, 0xa1"},

    {1257, u'\u0105', 224, "a ogonek, 0xe0"},
    {1257, u'\u017E', 254, "z caron, 0xfe"},
    {1257, u'\u0160', 208, "S caron, 0xd0"},

    {1258, u'\u20AB', 254, "dong sign, 0xfe"},
    {1258, u'\u01A1', 245, "o horn, 0xf5"},
    {1258, u'\u0102', 195, "A breve, 0xc3"},
};

TEST(TableCodePage, GivesTheKnownCodes) {
    for (const KnownCode& known : kKnownCodes) {
        const CodePage& page = Page(known.page);
        // The page is written before std::hex and so stays decimal; the unit is cast to int to be
        // printed as a number.
        EXPECT_EQ(page.CodeOf(known.unit), known.code)
            << known.page << " U+" << std::hex << static_cast<int>(known.unit) << ": " << known.what;
        // The free function must agree with the page's own CodeOf for every row.
        EXPECT_EQ(AnsiCodeOf(known.unit, page), known.code) << known.page << ": " << known.what;
    }
}

// Guards the table above: a page listed in kAllNumbers without at least three rows there fails
// here, so a new page cannot pass GivesTheKnownCodes merely by having nothing to check.
TEST(TableCodePage, EveryPageHasKnownCodes) {
    for (const int number : kAllNumbers) {
        EXPECT_GE(std::count_if(std::begin(kKnownCodes), std::end(kKnownCodes),
                                [number](const KnownCode& k) { return k.page == number; }),
                  3)
            << number;
    }
}

TEST(TableCodePage, LoneSurrogatesAndQuestionMarkHaveTheDefaultCode) {
    for (const int number : kAllNumbers) {
        const CodePage& page = Page(number);
        // The first and last unit of the high surrogates, D800 to DBFF, and of the low ones, DC00
        // to DFFF.
        for (const char16_t unit : {u'\xD800', u'\xDBFF', u'\xDC00', u'\xDFFF'}) {
            EXPECT_EQ(page.CodeOf(unit), kDefaultCharacterCode) << number << " " << static_cast<int>(unit);
        }
        // Code 63 is ambiguous: it is the true code of '?' and also the mark of a unit without a
        // code. The tests below have to allow for both meanings.
        EXPECT_EQ(page.CodeOf(u'?'), kDefaultCharacterCode) << number;
        EXPECT_EQ(page.CodeOf(u'\xFFFF'), kDefaultCharacterCode) << number;
        EXPECT_EQ(page.Encode(u"\xD83D\xDE00"), "??") << number;  // each half on its own
    }
}

// Every unit with a code decodes back from the bytes of that code, and only '?' itself and the
// units without a round trip have 63.
TEST(TableCodePage, EveryCodeRoundTrips) {
    for (const int number : kAllNumbers) {
        const CodePage& page = Page(number);
        int withCode = 0;
        int failures = 0;
        // The counter is wider than a unit on purpose: a 16-bit one would wrap from 0xFFFF to 0
        // and the loop would never end.
        for (std::uint32_t value = 0; value <= 0xFFFF; ++value) {
            const auto unit = static_cast<char16_t>(value);
            const std::int16_t code = page.CodeOf(unit);
            // Skips '?' along with the units that have no code, which is why a single-byte page is
            // expected to count 255 and not 256.
            if (code == kDefaultCharacterCode) {
                continue;
            }
            ++withCode;
            const std::string bytes = BytesOf(code);
            // A code outside 0..255 on a single-byte page is wrong even if it should round trip,
            // so it is counted separately.
            if (bytes.size() == 2 && !IsDoubleByte(number)) {
                ++failures;
                ADD_FAILURE() << number << ": U+" << std::hex << value << " has a double-byte code";
            }
            // Checks both directions: the bytes must decode to exactly this one unit, and Encode
            // must produce the same bytes that CodeOf implies.
            if (page.Decode(bytes) != std::u16string(1, unit) ||
                page.Encode(std::u16string(1, unit)) != bytes) {
                // Prints at most ten of these messages for a page, so a broken table does not
                // flood the output; the count goes on and is checked after the loop.
                if (++failures <= 10) {
                    ADD_FAILURE() << number << ": U+" << std::hex << value << " -> " << std::dec << code
                                  << " does not round trip";
                }
            }
        }
        EXPECT_EQ(failures, 0) << number;
        // A single-byte page maps all 256 bytes one to one in these files; a double-byte page
        // holds thousands of characters.
        if (IsDoubleByte(number)) {
            // A loose lower bound, which catches a table that is empty or mostly missing; such a
            // table would have few codes to fail the round trip.
            EXPECT_GT(withCode, 5000) << number;
        } else {
            EXPECT_EQ(withCode, 256 - 1) << number;  // every byte but '?' (0x3f, code 63)
        }
    }
}

// The converse: whatever a byte or pair decodes to has a code whose bytes decode to it too
// (in 932 several pairs decode to one character, which has one code).
TEST(TableCodePage, EveryDecodedCharacterHasACode) {
    for (const int number : kAllNumbers) {
        const CodePage& page = Page(number);
        int failures = 0;
        for (int first = 0; first < 256; ++first) {
            const std::string one(1, static_cast<char>(first));
            const std::u16string decoded = page.Decode(one);
            // Holds for lead bytes too: alone, they decode to a single '?'. It has to be an ASSERT
            // because decoded[0] is read below.
            ASSERT_EQ(decoded.size(), 1u);
            // Compares characters, not bytes, because the way back may use another pair: in 932,
            // 0x8790 decodes to U+2252, whose code is 0x81E0, and that decodes to U+2252 again. A
            // '?' is passed over, as it may only stand for something undefined.
            if (decoded != u"?" && page.Decode(BytesOf(page.CodeOf(decoded[0]))) != decoded) {
                ++failures;
            }
            if (!IsDoubleByte(number)) {
                EXPECT_EQ(page.CodeOf(decoded[0]), first == '?' ? 63 : first) << number << " byte " << first;
                continue;
            }
            // Tries every second byte after every first one. Whether the first is a lead byte is
            // read from the result: a lead byte takes both and gives one unit, any other gives
            // two.
            for (int second = 0; second < 256; ++second) {
                const std::string two{static_cast<char>(first), static_cast<char>(second)};
                const std::u16string pair = page.Decode(two);
                if (pair.size() != 1) {
                    continue;  // not a lead byte: two characters
                }
                // The replacement U+30FB of 932 is not '?', so undefined pairs of that page are
                // not skipped here; U+30FB must itself have a code that decodes back to it.
                if (pair != u"?" && page.Decode(BytesOf(page.CodeOf(pair[0]))) != pair) {
                    ++failures;
                }
            }
        }
        EXPECT_EQ(failures, 0) << number;
    }
}

// Each unit is encoded on its own, and one without a code becomes a single '?', never its best
// fit: U+0101 in 1252 does not become 'a', nor U+00A5 in 932 a backslash. A double-byte page mixes
// lengths: U+3042 takes two bytes, U+FF71 the single byte B1.
TEST(TableCodePage, EncodesEachUnitAsItsBytes) {
    EXPECT_EQ(Page(1252).Encode(u"A\u20AC\u0101\u00E9"), "A\x80?\xE9");
    EXPECT_EQ(Page(1251).Encode(u"\u042F\u20AC"), "\xDF\x88");
    EXPECT_EQ(Page(932).Encode(u"a\u3042\u00A5\uFF71"), "a\x82\xA0?\xB1");
    EXPECT_EQ(Page(936).Encode(u"\u4E2D\u20AC"), "\xD6\xD0\x80");
    EXPECT_EQ(Page(949).Encode(u"\uAC00"), "\xB0\xA1");
    EXPECT_EQ(Page(950).Encode(u"\u4E2D\u20AC"), "\xA4\xA4\xA3\xE1");
    for (const int number : kAllNumbers) {
        EXPECT_EQ(Page(number).Encode(u""), "");
    }
}

// The double-byte cases mix one-byte and two-byte characters, so a decoder that lost step after a
// pair would get the rest wrong: in 932, 82 A0 is one character, while 5C and B1 after it stand
// alone.
TEST(TableCodePage, DecodesText) {
    EXPECT_EQ(Page(1252).Decode("A\x80\x81\xE9"), u"A\u20AC\u0081\u00E9");
    EXPECT_EQ(Page(1251).Decode("\xDF\x88"), u"\u042F\u20AC");
    EXPECT_EQ(Page(932).Decode("a\x82\xA0\x5C\xB1"), u"a\u3042\\\uFF71");
    EXPECT_EQ(Page(932).Decode("\x87\x90"), u"\u2252");  // NEC duplicate of 0x81e0
    EXPECT_EQ(Page(936).Decode("\xD6\xD0\x80"), u"\u4E2D\u20AC");
    EXPECT_EQ(Page(949).Decode("\xB0\xA1"), u"\uAC00");
    EXPECT_EQ(Page(950).Decode("\xA4\xA4\xA3\xE1"), u"\u4E2D\u20AC");
}

TEST(TableCodePage, DecodesEmptyInputToEmptyText) {
    for (const int number : kAllNumbers) {
        EXPECT_EQ(Page(number).Decode(""), u"") << number;
        // A default string_view has a null data pointer as well as size 0, unlike the view of "",
        // so Decode must accept both.
        EXPECT_EQ(Page(number).Decode(std::string_view()), u"") << number;
    }
}

// A lead byte with nothing after it gives '?' on all four double-byte pages. Pairs are taken from
// the left: in A4 A4 A4 the first two bytes form U+4E2D and only the third is left over.
TEST(TableCodePage, DecodesATrailingLeadByteAsQuestionMark) {
    EXPECT_EQ(Page(932).Decode("\x82"), u"?");  // not U+30FB, the pair replacement
    EXPECT_EQ(Page(932).Decode("a\x82\xA0\x82"), u"a\u3042?");
    EXPECT_EQ(Page(936).Decode("\xD6"), u"?");
    EXPECT_EQ(Page(949).Decode("x\xB0"), u"x?");
    EXPECT_EQ(Page(950).Decode("\xA4\xA4\xA4"), u"\u4E2D?");
}

TEST(TableCodePage, DecodesAnUndefinedPairAsTheReplacementAndConsumesBoth) {
    // 0x81 0x7f is in no DBCSTABLE of these files (949 and 950 start at 0x81 0x41 / 0x40).
    EXPECT_EQ(Page(932).Decode("\x81\x7F"), u"\u30FB");  // CPINFO field 3 of 932
    // The literal is split because a hex escape takes in every hex digit that follows: "\x7FA"
    // would be read as one escape, not as 7F and the letter A.
    EXPECT_EQ(Page(932).Decode("\x81\x7F"
                               "A"),
              u"\u30FB"
              "A");
    EXPECT_EQ(Page(932).Decode("\x81 A"),
              u"\u30FB"
              "A");  // the space is taken as the trail byte
    EXPECT_EQ(Page(936).Decode("\x81\x7F"
                               "b"),
              u"?b");
    EXPECT_EQ(Page(949).Decode("\x81\x40"), u"?");
    EXPECT_EQ(Page(950).Decode("\xA1\x00"), u"?");
    // The explicit length keeps the zero byte in the view; a view made from the literal alone
    // would end before it. The zero is consumed as the trail byte and the z after it survives.
    EXPECT_EQ(Page(950).Decode(std::string_view("\xA1\x00z", 3)), u"?z");
}

// None of the 14 files leaves a single byte undefined: the ones Windows calls undefined map to
// themselves (1252: 0x81 <-> U+0081) or to the private use area (1253: 0xaa <-> U+F8F9; 932:
// 0xa0 <-> U+F8F0), so each byte decodes to a character, never to the replacement.
TEST(TableCodePage, DecodesTheBytesWindowsCallsUndefined) {
    EXPECT_EQ(Page(1252).Decode("\x81\x8D\x8F\x90\x9D"), u"\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(Page(1253).Decode("\xAA"), u"\uF8F9");
    EXPECT_EQ(Page(932).Decode("\xA0\xFD"), u"\uF8F0\uF8F1");
    EXPECT_EQ(Page(936).Decode("\xFF"), u"\uF8F5");
    for (const int number : kAllNumbers) {
        // In a string of all byte values a lead byte would take the next byte as its trail, so the
        // check of one unit for each byte suits only single-byte pages.
        if (IsDoubleByte(number)) {
            continue;
        }
        std::string all;
        for (int byte = 0; byte < 256; ++byte) {
            all.push_back(static_cast<char>(byte));
        }
        const std::u16string text = Page(number).Decode(all);
        ASSERT_EQ(text.size(), 256u) << number;
        // The way back covers all 256 bytes, including 3F, which the round trip by code has to
        // skip: '?' decodes to itself and is encoded as 3F again.
        EXPECT_EQ(Page(number).Encode(text), all) << number;
    }
}

TEST(TableCodePage, DecodesArbitraryBytesWithinBounds) {
    // The fixed seed makes the generator yield the same sequence on every run, so a failure can be
    // repeated.
    std::mt19937 random(1252);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 64);
    for (const int number : kAllNumbers) {
        const CodePage& page = Page(number);
        for (int round = 0; round < 2000; ++round) {
            std::string bytes(static_cast<std::size_t>(length(random)), '\0');
            for (char& c : bytes) {
                c = static_cast<char>(byte(random));
            }
            const std::u16string text = page.Decode(bytes);
            // Each unit comes from one or two bytes, which bounds the length on both sides: 5
            // bytes give at least 3 units, as 3 * 2 >= 5, and at most 5. More units would mean a
            // byte used twice, fewer would mean bytes dropped.
            EXPECT_LE(text.size(), bytes.size());
            EXPECT_GE(text.size() * 2, bytes.size());
            // Decoding a view that ends in the middle of a buffer must not read past its end.
            if (!bytes.empty()) {
                // Dropping the last byte may leave a lead byte at the end of the view while its
                // former trail byte still lies just behind it in the buffer. An empty string is
                // left out because size() - 1 would wrap around.
                const std::string_view shorter(bytes.data(), bytes.size() - 1);
                EXPECT_LE(page.Decode(shorter).size(), shorter.size());
            }
        }
    }
}

}  // namespace
}  // namespace glyphery
