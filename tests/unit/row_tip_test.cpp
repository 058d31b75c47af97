// Tests of a row's tooltip: the code point and the name as the database gives them, written out
// by hand, then the row as drawn, its stand-in isolated.
#include "listing/row_tip.h"

#include <gtest/gtest.h>

#include <string>

#include "unicode/utf16.h"

namespace glyphery {
namespace {

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (const char16_t unit : text) {
        if (unit < 0x80)
            out += static_cast<char>(unit);
        else
            out += "<" + unicode::AsciiHexDigits(unit) + ">";
    }
    return out;
}

TEST(RowTip, NamesTheCharacterThenShowsTheRowAsDrawn) {
    const struct {
        std::u16string line;
        std::u16string tip;
    } cases[] = {
        {u"A\t ASCII:[65]", u"U+0041 LATIN CAPITAL LETTER A\n\u2066A\u2069 ASCII:[65]"},
        {u"\u00E9\t ASCII:[233]", u"U+00E9 LATIN SMALL LETTER E WITH ACUTE\n\u2066\u00E9\u2069 ASCII:[233]"},
        // Controls have no name: their alias stands in, and the row shows the short name.
        {u"\r\t ASCII:[13]", u"U+000D CARRIAGE RETURN\n\u2066CR\u2069 ASCII:[13]"},
        {std::u16string(1, u'\0') + u"\t ASCII:[0]", u"U+0000 NULL\n\u2066NUL\u2069 ASCII:[0]"},
        // A direction control never acts on the tip.
        {u"\u202E\t ASCII:[63]", u"U+202E RIGHT-TO-LEFT OVERRIDE\n\u2066RLO\u2069 ASCII:[63]"},
        // Derived names.
        {u"\u4E00\t ASCII:[63]", u"U+4E00 CJK UNIFIED IDEOGRAPH-4E00\n\u2066\u4E00\u2069 ASCII:[63]"},
        {u"\uAC00\t ASCII:[63]", u"U+AC00 HANGUL SYLLABLE GA\n\u2066\uAC00\u2069 ASCII:[63]"},
        // No name: a surrogate, an unassigned unit.
        {u"\xD83D\t ASCII:[63]", u"U+D83D\n\u2066D83D\u2069 ASCII:[63]"},
        {u"\u0378\t ASCII:[63]", u"U+0378\n\u2066\u0378\u2069 ASCII:[63]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Narrow(RowTip(c.line)), Narrow(c.tip));
    EXPECT_TRUE(RowTip(u"").empty());
}

}  // namespace
}  // namespace glyphery
