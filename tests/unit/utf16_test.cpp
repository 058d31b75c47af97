// The UTF-16 facts the program shares: pairs joined and split, a code point's units, the
// character of any unit (either half of a pair, a lone surrogate), the hex forms.
#include <gtest/gtest.h>

#include <string>

#include "unicode/utf16.h"

namespace glyphery::unicode {
namespace {

TEST(Utf16, EveryCodePointAboveTheBmpSplitsIntoAPairThatJoinsBack) {
    for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
        const char16_t high = HighSurrogateOf(c);
        const char16_t low = LowSurrogateOf(c);
        ASSERT_TRUE(IsHighSurrogate(high) && IsLowSurrogate(low)) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(JoinSurrogates(high, low), c);
        std::u16string units;
        AppendUtf16(units, c);
        ASSERT_TRUE(units.size() == 2 && units[0] == high && units[1] == low);
    }
    std::u16string bmp;
    for (const char32_t c : {U'\0', U'A', char32_t{0xD83D}, char32_t{0xFFFF}}) AppendUtf16(bmp, c);
    EXPECT_TRUE(bmp == (std::u16string{u'\0', u'A', 0xD83D, 0xFFFF}));
    EXPECT_FALSE(IsSurrogate(0xD7FF));
    EXPECT_FALSE(IsSurrogate(0xE000));
    EXPECT_TRUE(IsHighSurrogate(0xDBFF) && !IsHighSurrogate(0xDC00));
}

TEST(Utf16, TheCharacterOfAUnitIsItsPairsForEitherHalfAndItselfWhenAlone) {
    const char16_t high = 0xD83D;
    const char16_t low = 0xDE00;
    // A, the pair of U+1F600, a low half alone, a high half alone at the end.
    const std::u16string text{u'A', high, low, low, high};
    struct Case {
        std::size_t index;
        char32_t codePoint;
        std::size_t first;
        std::size_t size;
    } const cases[] = {
        {0, u'A', 0, 1}, {1, 0x1F600, 1, 2}, {2, 0x1F600, 1, 2}, {3, low, 3, 1}, {4, high, 4, 1},
    };
    for (const Case& c : cases) {
        const CharacterAt at = CharacterOfUnit(text, c.index);
        EXPECT_EQ(at.codePoint, c.codePoint) << c.index;
        EXPECT_EQ(at.first, c.first) << c.index;
        EXPECT_EQ(at.size, c.size) << c.index;
    }
    // Two highs then a low: only the second high and the low are a pair.
    const std::u16string highs{high, high, low};
    EXPECT_EQ(CharacterOfUnit(highs, 0).size, 1u);
    EXPECT_EQ(CharacterOfUnit(highs, 2).first, 1u);
}

TEST(Utf16, HexFormsHaveAtLeastTheDigitsAsked) {
    EXPECT_TRUE(HexDigits(0) == u"0000");
    EXPECT_TRUE(HexDigits(0xE9) == u"00E9");
    EXPECT_TRUE(HexDigits(0xD83D) == u"D83D");
    EXPECT_TRUE(CodePointName(0x1F600) == u"U+1F600");
    EXPECT_TRUE(CodePointName(0x10FFFF) == u"U+10FFFF");
    EXPECT_TRUE(HexDigits(0xA, 2) == u"0A");
    EXPECT_TRUE(HexDigits(0x1F600, 2) == u"1F600");
    EXPECT_EQ(AsciiHexDigits(0x4E00), "4E00");
    EXPECT_EQ(AsciiHexDigits(0x2A700), "2A700");
    EXPECT_EQ(AsciiHexDigits(0x7, 2), "07");
    EXPECT_EQ(AsciiHexDigits(0xFFFFFFFF), "FFFFFFFF");
}

}  // namespace
}  // namespace glyphery::unicode
