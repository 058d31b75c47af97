// The code rule and the conversions used when the system's ANSI code page is UTF-8.
#include "listing/utf8_code_page.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "listing/character_line.h"

namespace glyphery {
namespace {

// Checks UTF-8 at three levels: the signed 16-bit code of one unit, the page's Encode and Decode,
// which put a replacement where the input is ill-formed, and the strict Utf8ToUtf16 and
// Utf16ToUtf8, which return nothing in that case. Bytes builds its strings from numbers, so a zero
// byte is kept and no hex escape can run into the letter after it. Many ill-formed sequences
// appear in both the Decode and the strict tables, so a change to either behaviour can be compared
// with the other.
std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct CodeCase {
    char16_t unit;
    // The two bytes read as a signed 16-bit number: C2 80 is 49792, and 49792 - 65536 gives
    // -15744. The cases U+07FF and U+0800 stand on either side of the limit where a third byte is
    // needed and the code becomes 63.
    int code;
};

TEST(Utf8CodeOf, OneAndTwoByteFormsAreTheirBytesLongerFormsAreTheDefault) {
    const CodeCase cases[] = {
        {u'\0', 0},          {u'\t', 9},      {u'A', 65},      {u'\x7F', 127},  {u'\x80', -15744},  // C2 80
        {u'\u00E9', -15447},                                                                        // C3 A9
        {u'\u07FF', -8257},                                                                         // DF BF
        {u'\u0800', 63},  // E0 A0 80: three bytes do not fit
        {u'\u20AC', 63},     {u'\uFFFF', 63}, {u'\xD800', 63}, {u'\xDFFF', 63}, {u'?', 63},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(Utf8CodeOf(c.unit), c.code) << "U+" << std::hex << int(c.unit);
        EXPECT_EQ(Utf8CodePage().CodeOf(c.unit), c.code);
    }
    EXPECT_EQ(Utf8CodePage().Number(), 65001);
}

TEST(Utf8CodeOf, EveryTwoByteCodeIsItsUtf8BytesReadBack) {
    for (char16_t unit = 0x80; unit < 0x800; ++unit) {
        // The cast removes the sign before the shift: -15447 becomes 0xC3A9, whose high byte is
        // the lead C3 and whose low byte is the trail A9. Shifting the negative value itself would
        // carry the sign along.
        const auto pair = static_cast<std::uint16_t>(Utf8CodeOf(unit));
        const std::string bytes{static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
        ASSERT_EQ(Utf8CodePage().Encode(std::u16string(1, unit)), bytes);
        ASSERT_EQ(Utf8CodePage().Decode(bytes), std::u16string(1, unit));
    }
}

TEST(Utf8CodePage, EncodesPairsAsOneCharacterAndLoneSurrogatesAsQuestionMarks) {
    EXPECT_EQ(Utf8CodePage().Encode(u"A\u00E9\u20AC\U0001F600"),
              Bytes({'A', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}));
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one: \xD800b would be a single escape.
    EXPECT_EQ(Utf8CodePage().Encode(u"a\xD800"
                                    u"b\xDC00"),
              "a?b?");
    EXPECT_EQ(Utf8CodePage().Encode(u""), "");
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

TEST(Utf8CodePage, DecodesWellFormedTextAndReplacesEachIllFormedPart) {
    // The number of U+FFFD is part of the expectation. The cut-off E2 82 becomes one, while the
    // three bytes ED A0 80 become two and the four bytes F4 90 80 80 become three. The x after a
    // cut-off sequence must survive as itself.
    const DecodeCase cases[] = {
        {"plain", "Caf\xC3\xA9", u"Caf\u00E9"},
        {"four bytes", Bytes({0xF0, 0x9F, 0x98, 0x80}), u"\U0001F600"},
        {"stray trail byte", Bytes({'a', 0x80, 'b'}), u"a\uFFFDb"},
        {"cut off at the end", Bytes({'a', 0xE2, 0x82}), u"a\uFFFD"},
        {"cut off before ASCII", Bytes({0xE2, 0x82, 'x'}), u"\uFFFDx"},
        {"overlong", Bytes({0xC0, 0xAF}), u"\uFFFD\uFFFD"},
        {"overlong three bytes", Bytes({0xE0, 0x80, 0xAF}), u"\uFFFD\uFFFD"},
        {"encoded surrogate", Bytes({0xED, 0xA0, 0x80}), u"\uFFFD\uFFFD"},
        {"beyond U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", Bytes({0xFF, 'a'}), u"\uFFFDa"},
        {"empty", "", u""},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Utf8CodePage().Decode(c.bytes), c.text) << c.name;
    }
}

// The strict conversions file names go through: well-formed text both ways, exactly; anything
// else refused whole, never patched.
TEST(StrictUtf8, ConvertsWellFormedTextExactlyAndRefusesEverythingElse) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::u16string> text;  // nothing: the bytes are refused
    };
    // Empty input is well-formed and must give an empty text, which the optional keeps distinct
    // from a refusal.
    const Case fromBytes[] = {
        {"empty", "", u""},
        {"ASCII", "/usr/bin/tool", u"/usr/bin/tool"},
        {"two, three and four bytes", Bytes({0xC5, 0x81, 0xE6, 0x97, 0xA5, 0xF0, 0x9F, 0x98, 0x80}),
         u"\u0141\u65E5\U0001F600"},
        {"the last character", Bytes({0xF4, 0x8F, 0xBF, 0xBF}), u"\U0010FFFF"},
        {"stray trail byte", Bytes({'a', 0x80}), std::nullopt},
        {"cut off at the end", Bytes({'a', 0xE2, 0x82}), std::nullopt},
        {"cut off before ASCII", Bytes({0xE2, 0x82, 'x'}), std::nullopt},
        {"overlong", Bytes({0xC0, 0xAF}), std::nullopt},
        {"overlong three bytes", Bytes({0xE0, 0x80, 0xAF}), std::nullopt},
        {"encoded surrogate", Bytes({0xED, 0xA0, 0x80}), std::nullopt},
        {"beyond U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), std::nullopt},
        {"invalid lead", Bytes({0xFF}), std::nullopt},
        {"Latin-1, not UTF-8", "caf\xE9", std::nullopt},
    };
    for (const Case& c : fromBytes) {
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.text) << c.name;
        // Accepted bytes must come back unchanged, so the conversion is checked both ways; a
        // refused row has no text to convert back.
        if (c.text) EXPECT_EQ(Utf16ToUtf8(*c.text), c.bytes) << c.name;
    }
    EXPECT_EQ(Utf16ToUtf8(u"a\xD800"), std::nullopt);
    // Split for the same reason as above, since the letter a is a hex digit too.
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00"
                          u"a"),
              std::nullopt);
    EXPECT_EQ(Utf16ToUtf8(u"\xDE00\xD83D"), std::nullopt);  // a pair in the wrong order
    // The explicit length 3 keeps the zero inside the string; without it, construction would stop
    // at the zero and only the first letter would be tested.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}

// The line shows the signed code as it stands, so C3 A9 appears as -15447, while the three-byte
// U+3042 shows the default 63 although the character itself is still printed.
TEST(Utf8CodePage, ListingLinesUseTheRule) {
    EXPECT_EQ(FormatCharacterLine(u'\u00E9', Utf8CodePage()), u"\u00E9\t ASCII:[-15447]");
    EXPECT_EQ(FormatCharacterLine(u'\u3042', Utf8CodePage()), u"\u3042\t ASCII:[63]");
}

}  // namespace
}  // namespace glyphery
