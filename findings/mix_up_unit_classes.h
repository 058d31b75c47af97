// What the mix-up finder knows of each UTF-16 unit, in one table built once from the Unicode
// properties and the pages' tables: its kind (letter, mark, symbol ...), its script, how rare it
// is, and which read-as pages can give it from bytes above 0x7F. Internal to findings/mix_up_*.
#pragma once

#include <array>
#include <cstdint>

#include "findings/mix_up_pages.h"

namespace glyphery::findings {

// The kinds the finder's costs tell apart.
enum class UnitKind : std::uint8_t {
    AsciiLetter,
    AsciiDigit,
    AsciiSpace,       // space and tab: what words are cut at
    AsciiOther,       // ASCII punctuation and symbols
    Upper,            // a cased letter above ASCII: Lu, Lt
    Lower,            // Ll
    Letter,           // a letter without case: Lo, Lm
    Mark,             // Mn, Mc, Me
    Number,           // Nd, Nl, No above ASCII, and the ordinal indicators ª º
    Joiner,           // punctuation that stands inside words: apostrophes, hyphens, the middle dot
    Opening,          // punctuation that opens: brackets (Ps), and the Spanish inverted marks
    Closing,          // other punctuation: closing brackets, quotation marks (they open or close by
                      // language), Po
    Symbol,           // Sm, Sc, Sk, So
    Space,            // Zs above ASCII: the no-break space and the other spaces
    WidePunctuation,  // the ideographic and full-width punctuation and symbols of Chinese,
                      // Japanese and Korean text (U+3000..U+303F, U+FF01..U+FF65), and the ideographic space
    Format,           // Cf: the soft hyphen, zero-width and direction marks
    Junk,             // what no text means: controls other than tab, C1 controls, unassigned, private
                      // use, noncharacters, surrogates, line ends
    Lost,             // U+FFFD, where a byte was lost on the way
};

// How rare a unit is, read off the pages themselves: 0 in a Windows single-byte page or in the
// first level of a double-byte one (the characters those pages put first are the common ones),
// and a letter of a script no page has (Devanagari, Ethiopic); 1 in a second level (less common
// ideographs), a letter of a script the pages have that none of them has (IPA, archaic
// Cyrillic), and a symbol in no page (emoji); 2 only in a double-byte page's extensions
// (half-width kana, the rare Hangul syllables) or only in a page that is not Windows'.
using Rarity = std::uint8_t;

struct UnitClass {
    UnitKind kind;
    std::uint8_t script;  // a script number (unicode/character_scripts.h) with the scripts of
                          // Chinese, Japanese and Korean (Han, kana, Hangul) as one;
                          // 0 for the neutral ones (Common, Inherited, Unknown)
    Rarity rarity;        // 0 for ASCII
};

inline constexpr int kReadAsPageCount = 20;

// The read-as pages as bits, in the order of ReadAsPages().
using PageMask = std::uint32_t;

// The read-as pages that are double-byte (932, 936, 949, 950), as bits.
PageMask DoubleBytePages();

// The form of a unit's bytes under each read-as page, one bit a page.
struct UnitPages {
    // The UTF-8 form of its bytes: its (first) byte is a continuation byte (80..BF), or the lead
    // byte of two, three or four (C2..DF, E0..EF, F0..F4), in bits 0 to 19; for a pair of a
    // double-byte page, the same of its second byte at the page's bit + kSecondByteShift.
    PageMask continuation = 0;
    PageMask lead2 = 0;
    PageMask lead3 = 0;
    PageMask lead4 = 0;
    // Bits 0 to 19: the pages where it takes two bytes; at + kSecondByteShift: those where the
    // second of them is ASCII (a trail byte 40..7E).
    PageMask pair = 0;
};

// Where the second byte's bits of a double-byte page's pair lie in UnitPages.
inline constexpr int kSecondByteShift = 20;

struct UnitTables {
    std::array<UnitClass, 0x10000> classes;
    // The read-as pages that decode bytes above 0x7F to a unit (for a double-byte page, a pair or a
    // single byte above 0x7F); 0 for ASCII. U+FFFD has every bit: a lost byte may stand anywhere.
    // (Apart from `pages`: most units are looked up here only.)
    std::array<PageMask, 0x10000> readAs;
    std::array<UnitPages, 0x10000> pages;
    // For each unit above ASCII, in how many of the 10 single-byte Windows pages it is: the characters many
    // pages share (á, é) are more common than those few have (å, ŕ). What breaks a tie between
    // two readings that are otherwise as good.
    std::array<std::uint8_t, 0x10000> pageCount;
    // The script numbers of Latin and of Chinese, Japanese and Korean (UnitClass::script).
    std::uint8_t latin = 0;
    std::uint8_t han = 0;
};

// Built at the first call (a few milliseconds), then shared.
const UnitTables& TheUnitTables();

// How rare the character of a double-byte page's code (lead * 256 + trail, or a single byte) is
// in that page, by the level of the page it is in: what a text written in that page makes of it.
Rarity RarityInPage(MixUpPage page, int code);

// The class of a code point above U+FFFF (what a repair can give: emoji, historic scripts).
UnitClass ClassOfCodePoint(char32_t c);

inline bool IsLetterKind(UnitKind kind) {
    constexpr unsigned kLetters =
        1u << static_cast<unsigned>(UnitKind::AsciiLetter) | 1u << static_cast<unsigned>(UnitKind::Upper) |
        1u << static_cast<unsigned>(UnitKind::Lower) | 1u << static_cast<unsigned>(UnitKind::Letter);
    return ((kLetters >> static_cast<unsigned>(kind)) & 1u) != 0;
}

}  // namespace glyphery::findings
