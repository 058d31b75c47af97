// Unicode character names and name aliases, from tables generated from the Unicode Character
// Database at build time (tools/generate_unicode_tables.py).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace glyphery::unicode {

// The character's name exactly as the database gives it ("LATIN SMALL LETTER E WITH ACUTE"),
// the derived names of ideographs ("CJK UNIFIED IDEOGRAPH-4E00", "TANGUT IDEOGRAPH-17000") and
// Hangul syllables ("HANGUL SYLLABLE GA") included. Empty for a code point that has no name:
// controls, surrogates, private use, noncharacters, unassigned code points, values above U+10FFFF.
std::string CharacterName(char32_t c);

// The kinds of alias NameAliases.txt gives.
enum class AliasType : std::uint8_t { Correction, Control, Alternate, Figment, Abbreviation };

struct NameAlias {
    char32_t codePoint;
    AliasType type;
    std::string_view text;
};

// Every alias of the code point, in the order NameAliases.txt lists them; empty when it has none.
std::span<const NameAlias> CharacterAliases(char32_t c);

// The first alias of the type `control`, which is how controls are named ("CARRIAGE RETURN",
// "CHARACTER TABULATION", "NULL"); empty when there is none.
std::string_view CharacterAlias(char32_t c);

// The first alias of the type `abbreviation`: the short name ("CR", "NBSP", "ZWSP", "RLO",
// "BOM", "VS16"); empty when there is none.
std::string_view CharacterAbbreviation(char32_t c);

// The name, else the control alias, else empty.
std::string DisplayName(char32_t c);

}  // namespace glyphery::unicode
