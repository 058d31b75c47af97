// Unicode character properties: the general category and the few binary properties the list
// needs to decide which units cannot be seen, from tables generated from the Unicode Character
// Database at build time (tools/generate_unicode_tables.py).
#pragma once

#include <cstdint>
#include <string_view>

namespace glyphery::unicode {

// The 30 general categories, by their short names. tools/generate_unicode_tables.py reads this
// list (one enumerator a line, in this order) to number the categories in its tables.
enum class GeneralCategory : std::uint8_t {
    Lu,
    Ll,
    Lt,
    Lm,
    Lo,
    Mn,
    Mc,
    Me,
    Nd,
    Nl,
    No,
    Pc,
    Pd,
    Ps,
    Pe,
    Pi,
    Pf,
    Po,
    Sm,
    Sc,
    Sk,
    So,
    Zs,
    Zl,
    Zp,
    Cc,
    Cf,
    Cs,
    Co,
    Cn,
};

inline constexpr int kGeneralCategoryCount = 30;
inline constexpr char32_t kLastCodePoint = 0x10FFFF;

// The category of a code point: Cn for one the database does not assign and for values above
// U+10FFFF, Cs for surrogates, Co for private use.
GeneralCategory GeneralCategoryOf(char32_t c);

// The short name ("Ll") and the long name with spaces ("Lowercase Letter").
std::string_view CategoryCode(GeneralCategory category);
std::string_view CategoryName(GeneralCategory category);

// Default_Ignorable_Code_Point (DerivedCoreProperties.txt): also true for some unassigned code
// points, such as U+2065.
bool IsDefaultIgnorable(char32_t c);
// Whether the code point is a combining mark (general category Mn, Mc or Me): it draws on the
// character before it. Variation selectors are Mn.
bool IsCombiningMark(char32_t c);
// Variation_Selector and Bidi_Control (PropList.txt).
bool IsVariationSelector(char32_t c);
bool IsBidiControl(char32_t c);

// Whether the code point shows nothing of its own where it stands: controls, format characters,
// separators (spaces included), default ignorables, variation selectors, the letters and
// symbols that are drawn blank (U+115F, U+1160, U+2800, U+3164, U+FFA0) and U+FFFC.
bool IsInvisible(char32_t c);

// The version of the Unicode Character Database the tables were generated from ("15.0.0").
std::string_view UnicodeVersion();

}  // namespace glyphery::unicode
