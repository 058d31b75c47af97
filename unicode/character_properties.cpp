// Unicode character properties, looked up in the generated three-stage table.
#include "unicode/character_properties.h"

#include "unicode/unicode_table_data.h"

namespace glyphery::unicode {
namespace {

using tables::kPropertyTables;

// StageByte does not check its index, so `c` must be at most kLastCodePoint; Properties makes sure
// of that.
std::uint8_t PropertyByte(char32_t c) { return tables::StageByte(kPropertyTables, c); }

// Outside the code space: Cn, and no binary property.
constexpr std::uint8_t kOutsideCodeSpace = static_cast<std::uint8_t>(GeneralCategory::Cn);

std::uint8_t Properties(char32_t c) { return c <= kLastCodePoint ? PropertyByte(c) : kOutsideCodeSpace; }

}  // namespace

GeneralCategory GeneralCategoryOf(char32_t c) {
    // The upper three bits are binary properties and must be masked off before the cast: a byte of
    // 0x65 is category 5, Mn, with the default ignorable and variation selector bits set.
    return static_cast<GeneralCategory>(Properties(c) & tables::kCategoryMask);
}

std::string_view CategoryCode(GeneralCategory category) {
    const auto index = static_cast<unsigned>(category);
    // The name tables are declared as arrays without a size, so kGeneralCategoryCount is the
    // bound. They are indexed by enumerator value and must keep the enum's order.
    return index < kGeneralCategoryCount ? tables::kCategoryCodes[index] : std::string_view{};
}

std::string_view CategoryName(GeneralCategory category) {
    const auto index = static_cast<unsigned>(category);
    return index < kGeneralCategoryCount ? tables::kCategoryNames[index] : std::string_view{};
}

bool IsCombiningMark(char32_t c) {
    switch (GeneralCategoryOf(c)) {
        case GeneralCategory::Mn:
        case GeneralCategory::Mc:
        case GeneralCategory::Me:
            return true;
        default:
            return false;
    }
}

bool IsDefaultIgnorable(char32_t c) { return (Properties(c) & tables::kDefaultIgnorableBit) != 0; }
bool IsVariationSelector(char32_t c) { return (Properties(c) & tables::kVariationSelectorBit) != 0; }
bool IsBidiControl(char32_t c) { return (Properties(c) & tables::kBidiControlBit) != 0; }

bool IsInvisible(char32_t c) {
    // One lookup serves both the bit tests and the category switch.
    const std::uint8_t properties = Properties(c);
    // Tested before the category because these bits can be set on code points of other categories,
    // such as the variation selectors, which are Mn. Bidi controls need no test here: they are
    // format characters, Cf, and the switch catches them.
    if ((properties & (tables::kDefaultIgnorableBit | tables::kVariationSelectorBit)) != 0) {
        return true;
    }
    switch (static_cast<GeneralCategory>(properties & tables::kCategoryMask)) {
        case GeneralCategory::Cc:
        case GeneralCategory::Cf:
        case GeneralCategory::Zs:
        case GeneralCategory::Zl:
        case GeneralCategory::Zp:
            return true;
        default:
            break;
    }
    // Blank characters whose category does not tell them apart from visible ones: U+2800 and
    // U+FFFC, for example, are So like many drawn symbols, so they are matched by value.
    switch (c) {
        case 0x115F:  // HANGUL CHOSEONG FILLER
        case 0x1160:  // HANGUL JUNGSEONG FILLER
        case 0x2800:  // BRAILLE PATTERN BLANK
        case 0x3164:  // HANGUL FILLER
        case 0xFFA0:  // HALFWIDTH HANGUL FILLER
        case 0xFFFC:  // OBJECT REPLACEMENT CHARACTER
            return true;
        default:
            return false;
    }
}

std::string_view UnicodeVersion() { return tables::kUnicodeVersion; }

}  // namespace glyphery::unicode
