// Which stand-in each kind of invisible or unruly unit is drawn with.
#include <gtest/gtest.h>

#include "listing/visible_stand_in.h"

namespace glyphery {
namespace {

struct StandInCase {
    char16_t unit;
    bool combining;
    StandIn::Kind kind;
    std::u16string text;
    std::u16string name = {};
};

TEST(VisibleStandIn, InvisibleUnitsGetAVisibleForm) {
    using K = StandIn::Kind;
    const StandInCase cases[] = {
        {u'\0', false, K::Picture, u"\u2400", u"NUL"},
        {u'\t', false, K::Picture, u"\u2409", u"HT"},
        {u'\n', false, K::Picture, u"\u240A", u"LF"},
        {u'\r', false, K::Picture, u"\u240D", u"CR"},
        {0x1F, false, K::Picture, u"\u241F", u"US"},
        {0x7F, false, K::Picture, u"\u2421", u"DEL"},
        {0x85, false, K::Tag, u"0085"},
        {0x00A0, false, K::Tag, u"NBSP"},
        {0x200B, false, K::Tag, u"ZWSP"},
        {0x202E, false, K::Tag, u"RLO"},
        {0x2028, false, K::Tag, u"LSEP"},
        {0xFEFF, false, K::Tag, u"ZWNBSP"},
        {0xD83D, false, K::Tag, u"D83D"},
        {0xDE00, false, K::Tag, u"DE00"},
        {0xFDD0, false, K::Tag, u"FDD0"},
        {0xFFFF, false, K::Tag, u"FFFF"},
        {0xFE0F, true, K::Tag, u"VS"},
        {0x0301, true, K::Mark, u"\u25CC\u0301"},
        {u' ', false, K::Plain, u" "},
        {u'A', false, K::Plain, u"A"},
        {0x05D0, false, K::Plain, u"\u05D0"},
        {0x3042, false, K::Plain, u"\u3042"},
    };
    for (const StandInCase& c : cases) {
        const StandIn standIn = VisibleStandIn(c.unit, c.combining);
        // The widening to int makes the message print the unit as a number, 1f for 0x1F.
        EXPECT_EQ(standIn.kind, c.kind) << "unit " << std::hex << int{c.unit};
        EXPECT_EQ(standIn.text, c.text) << "unit " << std::hex << int{c.unit};
        EXPECT_EQ(standIn.name, c.name) << "unit " << std::hex << int{c.unit};
    }
}

}  // namespace
}  // namespace glyphery
