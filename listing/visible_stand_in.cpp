// Stand-ins for controls, invisible spaces, format and direction marks, and lone surrogates.
#include "listing/visible_stand_in.h"

#include <array>
#include <string_view>

namespace glyphery {
namespace {

// Picks how one UTF-16 unit is drawn by putting it through a fixed series of tests, where the
// first match decides. C0 controls and DEL become Control Pictures; C1 controls, surrogates and
// noncharacters become hex tags; then come the table of named units, the variation selectors and
// the combining marks. A unit that passes every test is drawn as itself. The tables are
// compile-time constants and nothing is kept between calls, so the result depends on the two
// arguments alone.
struct NamedUnit {
    char16_t unit;
    std::u16string_view tag;
};

// Units that draw as nothing, or as a blank that cannot be told from a space.
constexpr std::array kNamedUnits{
    NamedUnit{0x00A0, u"NBSP"},   NamedUnit{0x00AD, u"SHY"},    NamedUnit{0x034F, u"CGJ"},
    NamedUnit{0x061C, u"ALM"},    NamedUnit{0x115F, u"HCF"},    NamedUnit{0x1160, u"HJF"},
    NamedUnit{0x180E, u"MVS"},    NamedUnit{0x2000, u"NQSP"},   NamedUnit{0x2001, u"MQSP"},
    NamedUnit{0x2002, u"ENSP"},   NamedUnit{0x2003, u"EMSP"},   NamedUnit{0x2004, u"3/MSP"},
    NamedUnit{0x2005, u"4/MSP"},  NamedUnit{0x2006, u"6/MSP"},  NamedUnit{0x2007, u"FSP"},
    NamedUnit{0x2008, u"PSP"},    NamedUnit{0x2009, u"THSP"},   NamedUnit{0x200A, u"HSP"},
    NamedUnit{0x200B, u"ZWSP"},   NamedUnit{0x200C, u"ZWNJ"},   NamedUnit{0x200D, u"ZWJ"},
    NamedUnit{0x200E, u"LRM"},    NamedUnit{0x200F, u"RLM"},    NamedUnit{0x2028, u"LSEP"},
    NamedUnit{0x2029, u"PSEP"},   NamedUnit{0x202A, u"LRE"},    NamedUnit{0x202B, u"RLE"},
    NamedUnit{0x202C, u"PDF"},    NamedUnit{0x202D, u"LRO"},    NamedUnit{0x202E, u"RLO"},
    NamedUnit{0x202F, u"NNBSP"},  NamedUnit{0x205F, u"MMSP"},   NamedUnit{0x2060, u"WJ"},
    NamedUnit{0x2066, u"LRI"},
    NamedUnit{0x2067, u"RLI"},    NamedUnit{0x2068, u"FSI"},    NamedUnit{0x2069, u"PDI"},
    NamedUnit{0x206A, u"ISS"},
    NamedUnit{0x206B, u"ASS"},    NamedUnit{0x206C, u"IAFS"},   NamedUnit{0x206D, u"AAFS"},
    NamedUnit{0x206E, u"NADS"},   NamedUnit{0x206F, u"NODS"},   NamedUnit{0x3000, u"IDSP"},
    NamedUnit{0x3164, u"HF"},     NamedUnit{0xFEFF, u"ZWNBSP"}, NamedUnit{0xFFA0, u"HWHF"},
    NamedUnit{0xFFF9, u"IAA"},    NamedUnit{0xFFFA, u"IAS"},    NamedUnit{0xFFFB, u"IAT"},
};

// Indexed by the unit's own value, so the order must stay that of U+0000 to U+001F: entry 13 is
// CR.
constexpr std::array<std::u16string_view, 32> kControlNames{
    u"NUL", u"SOH", u"STX", u"ETX", u"EOT", u"ENQ", u"ACK", u"BEL", u"BS",  u"HT",  u"LF",
    u"VT",  u"FF",  u"CR",  u"SO",  u"SI",  u"DLE", u"DC1", u"DC2", u"DC3", u"DC4", u"NAK",
    u"SYN", u"ETB", u"CAN", u"EM",  u"SUB", u"ESC", u"FS",  u"GS",  u"RS",  u"US",
};

// Always gives four digits, filled from the right with the lowest four bits first, so leading
// zeros stay: 0x0085 gives "0085", and 0xD83D puts D, 3, 8, D at indexes 3 down to 0.
std::u16string HexTag(char16_t unit) {
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string tag(4, u'0');
    for (int i = 3; i >= 0; --i) {
        tag[static_cast<std::size_t>(i)] = kDigits[unit & 0xF];
        unit = static_cast<char16_t>(unit >> 4);
    }
    return tag;
}

// Noncharacters, and the invisible mathematical operators, which have no names worth a tag.
bool IsNoncharacter(char16_t unit) {
    return (unit >= 0x2061 && unit <= 0x2064) || (unit >= 0xFDD0 && unit <= 0xFDEF) || unit == 0xFFFE || unit == 0xFFFF;
}

// Variation selectors draw nothing of their own.
bool IsVariationSelector(char16_t unit) {
    return (unit >= 0xFE00 && unit <= 0xFE0F) || (unit >= 0x180B && unit <= 0x180D) ||
           unit == 0x180F;
}

}  // namespace

StandIn VisibleStandIn(char16_t unit, bool isCombiningMark) {
    if (unit < 0x20) {
        // Control Pictures run parallel to the C0 controls: 0x0A gives U+240A. The test above also
        // keeps the index within the 32 names.
        return {StandIn::Kind::Picture, std::u16string(1, char16_t(0x2400 + unit)),
                std::u16string(kControlNames[unit])};
    }
    // DEL's picture lies outside that run, since 0x2400 + 0x7F would be U+247F.
    if (unit == 0x7F) return {StandIn::Kind::Picture, std::u16string(1, char16_t(0x2421)), u"DEL"};
    // C1 controls, lone surrogates (every unit of a pair is listed alone) and noncharacters.
    if ((unit >= 0x80 && unit <= 0x9F) || (unit >= 0xD800 && unit <= 0xDFFF) ||
        IsNoncharacter(unit)) {
        return {StandIn::Kind::Tag, HexTag(unit)};
    }
    // Searched before the combining mark test, because U+034F is itself a combining mark and would
    // otherwise be drawn as an invisible mark on a circle.
    for (const NamedUnit& named : kNamedUnits) {
        if (named.unit == unit) return {StandIn::Kind::Tag, std::u16string(named.tag)};
    }
    // Variation selectors are combining marks too, so this test must also come before the next.
    if (IsVariationSelector(unit)) return {StandIn::Kind::Tag, u"VS"};
    // The braces make a string of two units, U+25CC and then the mark; parentheses would mean a
    // count and a fill character.
    if (isCombiningMark) return {StandIn::Kind::Mark, std::u16string{char16_t(0x25CC), unit}};
    return {StandIn::Kind::Plain, std::u16string(1, unit)};
}

}  // namespace glyphery
