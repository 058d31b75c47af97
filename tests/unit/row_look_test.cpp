// The one description of a row both front ends draw: which units get which stand-in and name,
// the layout in font units, and the line's forms for the tooltip and for narrow carriers.
#include <gtest/gtest.h>

#include <algorithm>

#include "listing/row_look.h"
#include "listing/table_code_page.h"
#include "unicode/utf16.h"

namespace glyphery {
namespace {

using K = StandIn::Kind;

struct StandInCase {
    char16_t unit;
    K kind;
    std::u16string text;
};

std::string Hex(char16_t unit) { return "U+" + unicode::AsciiHexDigits(unit); }

TEST(RowLook, EachTellingUnitGetsItsStandIn) {
    const StandInCase cases[] = {
        {u' ', K::Tag, u"SP"},  // told apart from NBSP
        {0x00A0, K::Tag, u"NBSP"},
        {0x2800, K::Tag, u"2800"},  // braille blank: a symbol drawn blank, no abbreviation
        {0x2065, K::Tag, u"2065"},  // unassigned but default ignorable
        {0x17B4, K::Tag, u"17B4"},  // a vowel with no shape of its own (Mn, ignorable)
        {0xFE0F, K::Tag, u"VS16"},
        {0xFE00, K::Tag, u"VS1"},
        {0x180B, K::Tag, u"FVS1"},
        {0xD83D, K::Hex, u"D83D"},
        {0xDE00, K::Hex, u"DE00"},
        {u'\r', K::Tag, u"CR"},
        {u'\0', K::Tag, u"NUL"},
        {u'\t', K::Tag, u"HT"},
        {0x7F, K::Tag, u"DEL"},
        {0x85, K::Tag, u"NEL"},
        {0x00E9, K::Plain, u"\u00E9"},  // é is a letter, never a mark
        {0x0301, K::Mark, u"\u25CC\u0301"},
        {0x0903, K::Mark, u"\u25CC\u0903"},  // Mc
        {0x20DD, K::Mark, u"\u25CC\u20DD"},  // Me
        {0x034F, K::Tag, u"CGJ"},            // Mn, but ignorable: named, not on a circle
        {0x202E, K::Tag, u"RLO"},
        {0x2028, K::Tag, u"2028"},
        {0xFEFF, K::Tag, u"BOM"},
        {0x3164, K::Tag, u"3164"},
        {0xFFFC, K::Tag, u"FFFC"},
        {0xFDD0, K::Tag, u"FDD0"},
        {0xFFFF, K::Tag, u"FFFF"},
        {u'A', K::Plain, u"A"},
        {0x05D0, K::Plain, u"\u05D0"},
        {0x25CC, K::Plain, u"\u25CC"},
    };
    for (const StandInCase& c : cases) {
        const StandIn standIn = StandInFor(c.unit);
        EXPECT_EQ(standIn.kind, c.kind) << Hex(c.unit);
        EXPECT_EQ(standIn.text, c.text) << Hex(c.unit);
    }
}

TEST(RowLook, TheRowIsTheStandInThenTheLineAfterItsTab) {
    const std::u16string line = u"\u202E\t ASCII:[63]";
    const RowLook look = LookOfLine(line);
    EXPECT_EQ(look.standIn.kind, K::Tag);
    EXPECT_EQ(look.standIn.text, u"RLO");
    EXPECT_EQ(look.rest, u" ASCII:[63]");
    EXPECT_EQ(ShownLine(line), u"\u2066RLO\u2069 ASCII:[63]");
    EXPECT_EQ(ShownLine(u"\u05D0\t ASCII:[63]"), u"\u2066\u05D0\u2069 ASCII:[63]");
    EXPECT_EQ(ShownLine(u"\u0301\t ASCII:[63]"), u"\u2066\u25CC\u0301\u2069 ASCII:[63]");
}

TEST(RowLook, AReadableLineHoldsNoControlDirectionOrBreakButItsTab) {
    struct Case {
        std::u16string line;
        std::u16string readable;
    };
    const Case cases[] = {
        {u"A\t ASCII:[65]", u"A\t ASCII:[65]"},
        {u"\r\t ASCII:[13]", u"<CR>\t ASCII:[13]"},
        {u"\n\t ASCII:[10]", u"<LF>\t ASCII:[10]"},
        {u"\t\t ASCII:[9]", u"<HT>\t ASCII:[9]"},
        {std::u16string(1, u'\0') + u"\t ASCII:[0]", u"<NUL>\t ASCII:[0]"},
        {u"\u00A0\t ASCII:[160]", u"<NBSP>\t ASCII:[160]"},
        {u" \t ASCII:[32]", u"<SP>\t ASCII:[32]"},
        {u"\u202E\t ASCII:[63]", u"<RLO>\t ASCII:[63]"},
        {u"\u2028\t ASCII:[63]", u"<U+2028>\t ASCII:[63]"},
        {u"\u2065\t ASCII:[63]", u"<U+2065>\t ASCII:[63]"},  // framed, no abbreviation
        {u"\u0085\t ASCII:[63]", u"<NEL>\t ASCII:[63]"},
        {u"\xD83D\t ASCII:[63]", u"<U+D83D>\t ASCII:[63]"},
        {u"\u0301\t ASCII:[63]", u"\u25CC\u0301\t ASCII:[63]"},
        {u"\u65E5\t ASCII:[63]", u"\u65E5\t ASCII:[63]"},
    };
    const CodePage* page = FindTableCodePage(1252);
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        EXPECT_TRUE(ReadableLine(c.line) == c.readable) << Hex(c.line[0]);
        // Built from the unit, the same line (the 1252 codes of the cases above).
        std::u16string appended = u"x";
        AppendReadableLine(appended, c.line[0], *page);
        EXPECT_TRUE(appended == u"x" + c.readable) << Hex(c.line[0]);
    }
}

TEST(RowLook, AUnitACarrierCannotHoldTravelsAsItsShortName) {
    const struct {
        std::u16string line;
        TextCarrier carrier;
        std::u16string expected;
    } cases[] = {
        {std::u16string(u"\0\t ASCII:[0]", 12), TextCarrier::Utf8, u"NUL\t ASCII:[0]"},
        {std::u16string(u"\0\t ASCII:[0]", 12), TextCarrier::TerminatedUtf16, u"NUL\t ASCII:[0]"},
        {std::u16string(u"\0\t ASCII:[0]", 12), TextCarrier::Utf16, std::u16string(u"\0\t ASCII:[0]", 12)},
        {u"\xD83D\t ASCII:[63]", TextCarrier::Utf8, u"D83D\t ASCII:[63]"},
        {u"\xDE00\t ASCII:[63]", TextCarrier::Utf8, u"DE00\t ASCII:[63]"},
        {u"\xD83D\t ASCII:[63]", TextCarrier::TerminatedUtf16, u"\xD83D\t ASCII:[63]"},
        {u"\r\t ASCII:[13]", TextCarrier::Utf8, u"\r\t ASCII:[13]"},
        {u"\u202E\t ASCII:[63]", TextCarrier::Utf8, u"\u202E\t ASCII:[63]"},
        {u"\uFFFF\t ASCII:[63]", TextCarrier::Utf8, u"\uFFFF\t ASCII:[63]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LineFor(c.line, c.carrier), c.expected) << Hex(c.line[0]) << " carrier " << int(c.carrier);
    }
}

TEST(RowLook, TheLayoutScalesWithTheFont) {
    const struct {
        int fontHeight;
        RowPixels expected;
    } cases[] = {
        {13, {13, 3, 4, 3, 17}},
        {16, {16, 4, 5, 3, 20}},
        {26, {26, 7, 8, 5, 33}},
        {2, {2, 1, 1, 1, 4}},  // tiny fonts keep a pixel of each and room for a frame
    };
    for (const auto& c : cases) {
        const RowPixels pixels = RowPixelsFor(c.fontHeight);
        EXPECT_EQ(pixels.margin, c.expected.margin) << c.fontHeight;
        EXPECT_EQ(pixels.gap, c.expected.gap) << c.fontHeight;
        EXPECT_EQ(pixels.tagPadding, c.expected.tagPadding) << c.fontHeight;
        EXPECT_EQ(pixels.rowHeight, c.expected.rowHeight) << c.fontHeight;
    }
    // A frame fits in its row with a pixel to spare above and below.
    EXPECT_EQ(RowPixelsFor(13).FrameHeight(10), 13);
    EXPECT_EQ(RowPixelsFor(13).FrameHeight(16), 15);
    EXPECT_EQ(FirstColumnWidth(20, 30, RowPixelsFor(13)), 36);
    EXPECT_EQ(FirstColumnWidth(40, 30, RowPixelsFor(13)), 40);
}

TEST(RowLook, TheColumnIsMeasuredForEveryNameItCanShow) {
    const std::vector<std::u16string>& samples = TagSamples();
    for (std::u16string_view name : {u"NNBSP", u"VS16", u"NUL", u"SP", u"FVS4", u"DDDD", u"8888"}) {
        EXPECT_NE(std::find(samples.begin(), samples.end(), name), samples.end())
            << std::string(name.begin(), name.end());
    }
    // Hex names are covered by the digit samples; only the database's abbreviations are listed.
    EXPECT_EQ(std::find(samples.begin(), samples.end(), u"2065"), samples.end());
    EXPECT_LT(samples.size(), 200u);
}

}  // namespace
}  // namespace glyphery
