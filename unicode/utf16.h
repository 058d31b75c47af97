// UTF-16 facts the whole program shares: which units are surrogates, how a pair joins into a
// code point and splits again, the character a unit belongs to, a code point's units, and the
// hex forms of a value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphery::unicode {

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point of a high and a low surrogate.
constexpr char32_t JoinSurrogates(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
}
// The two halves of a code point above U+FFFF.
constexpr char16_t HighSurrogateOf(char32_t c) {
    return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
}
constexpr char16_t LowSurrogateOf(char32_t c) {
    return static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

// Whether units `index` and `index + 1` of `text` are a surrogate pair.
constexpr bool IsPairAt(std::u16string_view text, std::size_t index) {
    return index + 1 < text.size() && IsHighSurrogate(text[index]) && IsLowSurrogate(text[index + 1]);
}

// The character unit `index` of `text` belongs to: its own value, or for either half of a pair
// the pair's code point. `first` is the index of the character's first unit and `size` its
// number of units (1, or 2 for a pair). A lone surrogate is a character of one unit, itself.
struct CharacterAt {
    char32_t codePoint = 0;
    std::size_t first = 0;
    std::size_t size = 1;
};
constexpr CharacterAt CharacterOfUnit(std::u16string_view text, std::size_t index) {
    if (IsPairAt(text, index)) return {JoinSurrogates(text[index], text[index + 1]), index, 2};
    if (index > 0 && IsPairAt(text, index - 1))
        return {JoinSurrogates(text[index - 1], text[index]), index - 1, 2};
    return {text[index], index, 1};
}

// Appends the UTF-16 form of a code point: the unit itself, or above U+FFFF its two halves.
inline void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        out.push_back(HighSurrogateOf(c));
        out.push_back(LowSurrogateOf(c));
    }
}

// A value in upper-case hex digits, at least `minDigits`: "00E9", "D83D", "1F600" (or, with
// two, a byte: "0A").
std::u16string HexDigits(char32_t value, int minDigits = 4);
// The same digits in ASCII, for names and messages.
std::string AsciiHexDigits(char32_t value, int minDigits = 4);
// The form a character's number is written in: "U+00E9", "U+1F600".
std::u16string CodePointName(char32_t c);

}  // namespace glyphery::unicode
